// Reading the boards (src/logic/boards.cpp): pixels, palette indices into the three maps, each
// level's files, unusable files.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "game.h"
#include "logic.h"
#include "logic_fixture.h"
#include "test_paths.h"

namespace {

// Writes small BMP boards into a temporary directory, loads them through LoadTilePlayfield and
// inspects the three maps, the pellet count, the printed text and CoreFailure. The fixture makes
// that directory the working directory, so the relative names in kLevels lead to the test's own
// files. Load returns the loader's output, which is how the tests tell which of the two pictures
// was accepted. GetPixel is tested apart from the fixture, on surfaces built in memory.
class LogicBoardTest : public testing::Test {
protected:
    LogicBoardTest() : directory(MakeTemporaryDirectory()), workingDirectory(directory) {
        std::filesystem::create_directories(directory + "/data/boards");
    }
    ~LogicBoardTest() override { std::filesystem::remove_all(directory); }

    // Loads the current level's pictures and returns what the loader printed.
    std::string Load() {
        testing::internal::CaptureStdout();
        logic->LoadTilePlayfield();
        return testing::internal::GetCapturedStdout();
    }

    LogicWorld world;
    std::string directory;
    // Built from directory, so it has to stay declared after it: members are initialised in the
    // order of their declaration.
    ScopedWorkingDirectory workingDirectory;
};

// Pictures are stored row by row, so the pixel at (x, y) is entry y * kBoardSize + x.
std::vector<Uint8> Uniform(Uint8 index) {
    return std::vector<Uint8>(kBoardSize * kBoardSize, index);
}

TEST(LogicPixels, ReadsEachPixelSizeAtItsAddress) {
    struct PixelCase {
        const char* name;
        int bitsPerPixel;
        Uint8 bytes[4];
    };
    const PixelCase cases[] = {
        {"8 bits", 8, {0xA7, 0, 0, 0}},
        {"16 bits", 16, {0x34, 0x12, 0, 0}},
        {"24 bits", 24, {0x56, 0x34, 0x12, 0}},
        {"32 bits", 32, {0x78, 0x56, 0x34, 0x12}},
    };
    Logic reader;
    for (const PixelCase& test : cases) {
        // Width and height differ, so mixing them up cannot go unnoticed, yet both (3, 2) and (2,
        // 3) lie inside the 5 by 4 surface.
        SDL_Surface* surface =
            SDL_CreateRGBSurface(SDL_SWSURFACE, 5, 4, test.bitsPerPixel, 0, 0, 0, 0);
        ASSERT_NE(surface, nullptr) << test.name;
        const int bytes = surface->format->BytesPerPixel;
        std::memset(surface->pixels, 0, surface->h * surface->pitch);
        // Rows are pitch bytes apart, which can be more than the width needs. At 24 bits a row has
        // 15 bytes but a pitch of 16, so the pixel starts at 2 * 16 + 3 * 3 = 41.
        Uint8* pixel = static_cast<Uint8*>(surface->pixels) + 2 * surface->pitch + 3 * bytes;
        std::memcpy(pixel, test.bytes, bytes);
        Uint32 expected = 0;
        if (bytes == 1) expected = test.bytes[0];
        // Two and four bytes are read in the machine's own order, while three bytes are put
        // together lowest first: 56 34 12 gives 0x123456.
        if (bytes == 2) {
            Uint16 value;
            std::memcpy(&value, test.bytes, 2);
            expected = value;
        }
        if (bytes == 3) expected = test.bytes[0] | test.bytes[1] << 8 | test.bytes[2] << 16;
        if (bytes == 4) std::memcpy(&expected, test.bytes, 4);
        SDL_LockSurface(surface);
        EXPECT_EQ(reader.GetPixel(surface, 3, 2), expected) << test.name;
        // Only (3, 2) was written and the rest is zero, so anything else here means that x and y
        // were exchanged.
        EXPECT_EQ(reader.GetPixel(surface, 2, 3), 0u) << test.name << ": the transposed pixel";
        SDL_UnlockSurface(surface);
        SDL_FreeSurface(surface);
    }
}

TEST_F(LogicBoardTest, TurnsPaletteIndicesIntoTheThreeMaps) {
    struct CodeCase {
        Uint8 index;
        Uint8 tile;
        Uint8 pellet;
        Uint8 wayHome;
    };
    // The same picture is used as board and as way home, so every index is tried in both roles.
    // Index 10 is a pellet of kind 2 on the board and code 5 on the way home; 11 gives 1 and 2.
    // Indices without a meaning, such as 255, must give 0 in all the maps.
    const CodeCase cases[] = {
        {0, 1, 0, 0},  {10, 0, 2, 5}, {11, 0, 1, 2}, {9, 0, 0, 1},   {6, 0, 0, 3},
        {14, 0, 0, 4}, {1, 0, 0, 0},  {12, 0, 0, 0}, {255, 0, 0, 0},
    };
    // Every pixel gets a different case, so a swapped X and Y or a shifted row shows.
    std::vector<Uint8> picture;
    int expectedPellets = 0;
    for (int y = 0; y < kBoardSize; y++) {
        for (int x = 0; x < kBoardSize; x++) {
            // The factors 2 and 5 make a swap visible: pixel (1, 0) takes case 2 and pixel (0, 1)
            // takes case 5.
            const CodeCase& test = cases[(x * 2 + y * 5) % (sizeof cases / sizeof cases[0])];
            picture.push_back(test.index);
            expectedPellets += test.pellet != 0;
        }
    }
    ASSERT_TRUE(WriteIndexedBmp("data/boards/Level2.bmp", kBoardSize, kBoardSize, picture));
    ASSERT_TRUE(WriteIndexedBmp("data/boards/Level2_Return.bmp", kBoardSize, kBoardSize, picture));
    // Old contents in the map and in the counter show whether the loader overwrites every cell and
    // starts counting from zero.
    std::memset(logic->PelletsPlayfield, 7, sizeof logic->PelletsPlayfield);
    logic->NumberOfPelletsOnBoard = 999;
    logic->Level = 2;

    const std::string output = Load();

    EXPECT_EQ(output, "Tile map BMPtoARRAY loaded\nReturn tile map BMPtoARRAY loaded\n");
    EXPECT_FALSE(game->CoreFailure);
    EXPECT_EQ(logic->BMPtoARRAY, nullptr);
    EXPECT_EQ(logic->NumberOfPelletsOnBoard, expectedPellets);
    for (int y = 0; y < kBoardSize; y++) {
        for (int x = 0; x < kBoardSize; x++) {
            const CodeCase& test = cases[(x * 2 + y * 5) % (sizeof cases / sizeof cases[0])];
            // The maps are indexed [x][y], although the picture is stored row by row.
            ASSERT_EQ(logic->TilePlayfield[x][y], test.tile) << "index " << int(test.index);
            ASSERT_EQ(logic->PelletsPlayfield[x][y], test.pellet) << "index " << int(test.index);
            ASSERT_EQ(logic->ReturnToHome[x][y], test.wayHome) << "index " << int(test.index);
        }
    }
}

TEST_F(LogicBoardTest, EachLevelLoadsItsOwnPictures) {
    // Board k (from 0) carries k + 1 pellets; its way home has a code at (1, 1) that
    // tells it from its neighbours in the table.
    const Uint8 wayIndices[] = {9, 11, 6, 14, 10};
    const int kinds = sizeof wayIndices / sizeof wayIndices[0];
    for (int k = 0; k < kLastBoardLevel; k++) {
        std::vector<Uint8> board = Uniform(0);
        // Pellets are laid one after another from (1, 1); only their number matters, because it
        // identifies the board.
        for (int p = 0; p <= k; p++)
            board[kBoardSize + 1 + p] = 11;
        std::vector<Uint8> ways = Uniform(0);
        // The indices are listed in the order of their codes 1 to 5, so board k gives k % 5 + 1.
        // Board 7 gets index 6, which is code 3.
        ways[kBoardSize + 1] = wayIndices[k % kinds];
        ASSERT_TRUE(WriteIndexedBmp(kLevels[k].BoardFile, kBoardSize, kBoardSize, board));
        ASSERT_TRUE(WriteIndexedBmp(kLevels[k].ReturnFile, kBoardSize, kBoardSize, ways));
    }
    std::vector<std::pair<int, int>> cases;  // level, the board it loads
    for (int level = 1; level <= kLastBoardLevel; level++)
        cases.emplace_back(level, level - 1);
    // A level outside the table falls back to the last board, below it as well as above it.
    for (int level : {int(kAllBoardsClearedLevel), 0, 200})
        cases.emplace_back(level, kLastBoardLevel - 1);
    for (const auto& [level, k] : cases) {
        logic->Level = static_cast<Uint8>(level);
        Load();
        EXPECT_EQ(logic->NumberOfPelletsOnBoard, k + 1) << "level " << level;
        EXPECT_EQ(logic->ReturnToHome[1][1], k % kinds + 1) << "level " << level;
        EXPECT_FALSE(game->CoreFailure) << "level " << level;
    }
}

TEST_F(LogicBoardTest, AnUnusableBoardFileIsReportedAndLeavesAClosedEmptyBoard) {
    struct FailureCase {
        const char* name;
        const char* brokenFile;  // the one file not written properly
        int width, height, bitsPerPixel;
        bool written;  // false: the file is missing, or not a picture when text is given
        const char* text;
    };
    // A board must measure exactly 27 by 27, so one column too few and one row too many are both
    // refused. True colour is refused at the right size, since its pixels are not palette indices.
    const FailureCase cases[] = {
        {"missing board", "data/boards/Level3.bmp", 0, 0, 8, false, nullptr},
        {"missing way home", "data/boards/Level3_Return.bmp", 0, 0, 8, false, nullptr},
        {"board too narrow", "data/boards/Level3.bmp", 26, 27, 8, true, nullptr},
        {"way home too tall", "data/boards/Level3_Return.bmp", 27, 28, 8, true, nullptr},
        {"board in true colour", "data/boards/Level3.bmp", 27, 27, 24, true, nullptr},
        {"board not a picture", "data/boards/Level3.bmp", 0, 0, 8, false, "BM not really"},
    };
    for (const FailureCase& test : cases) {
        SCOPED_TRACE(test.name);
        // Both files are written anew for each case, so the damage of the last one cannot carry
        // over.
        std::filesystem::remove_all("data/boards");
        std::filesystem::create_directories("data/boards");
        ASSERT_TRUE(WriteBoardPictures("data/boards/Level3.bmp", "data/boards/Level3_Return.bmp",
                                       OpenFixtureBoard()));
        // For the two missing-file cases this removal is the whole damage; the others put an
        // unusable file in its place.
        std::filesystem::remove(test.brokenFile);
        if (test.written) {
            ASSERT_TRUE(WriteIndexedBmp(test.brokenFile, test.width, test.height,
                                        std::vector<Uint8>(test.width * test.height, 11),
                                        test.bitsPerPixel));
        }
        if (test.text) WriteTextFile(test.brokenFile, test.text);
        // The 7s stand for the way home of an earlier level. CoreFailure has to be cleared as
        // well, because the case before left it true.
        std::memset(logic->ReturnToHome, 7, sizeof logic->ReturnToHome);
        game->CoreFailure = false;
        logic->Level = 3;

        const std::string output = Load();

        EXPECT_NE(output.find(std::string("ERROR: Couldn't load board ") + test.brokenFile + "\n"),
                  std::string::npos)
            << output;
        EXPECT_TRUE(game->CoreFailure);
        EXPECT_EQ(logic->BMPtoARRAY, nullptr);
        const bool boardBroken = std::strstr(test.brokenFile, "_Return") == nullptr;
        // The search respects case, so "Return tile map" with its small t does not match, and only
        // the board's own success line counts.
        EXPECT_EQ(output.find("Tile map BMPtoARRAY loaded") != std::string::npos, !boardBroken);
        int walls = 0, pellets = 0, ways = 0;
        for (int x = 0; x < kBoardSize; x++) {
            for (int y = 0; y < kBoardSize; y++) {
                walls += logic->TilePlayfield[x][y] == 1;
                pellets += logic->PelletsPlayfield[x][y] != 0;
                ways += logic->ReturnToHome[x][y] != 0;
            }
        }
        EXPECT_EQ(pellets, logic->NumberOfPelletsOnBoard);
        // The two pictures fail independently. Without a board every cell becomes a wall and there
        // are no pellets, but the way home is still read.
        if (boardBroken) {
            EXPECT_EQ(walls, kBoardSize * kBoardSize);
            EXPECT_EQ(pellets, 0);
            EXPECT_GT(ways, 0) << "the way home still loads";
        } else {
            // With only the way home broken, the board keeps its open cells and pellets, and
            // ReturnToHome must be all zero, with none of the 7s left.
            EXPECT_LT(walls, kBoardSize * kBoardSize);
            EXPECT_GT(pellets, 0);
            EXPECT_EQ(ways, 0) << "no way home is better than a stale one";
        }
    }
}

}  // namespace
