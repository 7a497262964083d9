/*
 * Checks board pictures against the rules of play, working on palette indices alone.
 * LoadBoardPicture turns a BMP into a grid, ValidateBoard walks that grid together with its
 * way-home picture and returns a list of findings, and an empty list means a sound board. The
 * tests run this over the shipped boards, then over a small built cross that is broken in one way
 * at a time, which shows that the validator does notice. Grids are indexed [x][y] with y growing
 * downwards, and tiles outside count as walls.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "test_paths.h"

namespace {

constexpr int kBoardTiles = 27;
constexpr int kHomeX = 13;
constexpr int kHomeY = 13;
constexpr int kStartX = 13;
constexpr int kStartY = 19;
constexpr int kMinimumPowerPellets = 4;

// Palette indices the game gives a meaning to.
constexpr Uint8 kWallIndex = 0;
// The same number as kHomeMarkerIndex, without a clash: this one is looked for in the board
// picture, while the home marker is written to the way-home picture.
constexpr Uint8 kPowerPelletIndex = 10;
constexpr Uint8 kPelletIndex = 11;
constexpr Uint8 kFloorIndex = 1;
constexpr Uint8 kHomeMarkerIndex = 10;

// One way-home code and the move it stands for. With y growing downwards, a dy of -1 is a step up.
struct Step {
    Uint8 returnIndex;
    int dx;
    int dy;
};
// 9 leads up, 11 down, 6 left and 14 right. The table also serves as the list of the four
// neighbours, for code that ignores returnIndex.
constexpr Step kSteps[] = {{9, 0, -1}, {11, 0, 1}, {6, -1, 0}, {14, 1, 0}};
static_assert(sizeof(kSteps) / sizeof(kSteps[0]) == 4, "one step per way-home direction");

// Palette indices of one picture, indexed [X][Y] like the game's maps.
struct BoardPicture {
    // Starts as all zeros, which is kWallIndex: a fresh picture is solid wall, and the cross below
    // is carved out of that.
    Uint8 index[kBoardTiles][kBoardTiles] = {};
};

// The order must match kFaultNames, which is indexed by these values. kNoPellets has to stay last,
// because the size check of the names counts up to it.
enum class Fault {
    kBorderOpen,
    kStartClosed,
    kStartRunsDown,
    kHomeClosed,
    kEnclosedTile,
    kUnreachable,
    kWayHomeBroken,
    kTooFewPowerPellets,
    kNoPellets,
};
constexpr const char* kFaultNames[] = {
    "border open", "hero start closed", "open below the hero start", "home closed", "enclosed tile",
    "unreachable", "way home broken",   "too few power pellets",     "no pellets",
};
static_assert(sizeof(kFaultNames) / sizeof(kFaultNames[0]) ==
                  static_cast<int>(Fault::kNoPellets) + 1,
              "one name per fault");

// where holds a tile such as "(13, 0)", or the number counted for the two pellet faults.
struct Finding {
    Fault fault;
    std::string where;
};

bool InsideBoard(int x, int y) {
    return x >= 0 && y >= 0 && x < kBoardTiles && y < kBoardTiles;
}

// A tile outside the board counts as closed, so callers can ask about the neighbours of border
// tiles. The range test must come first, since it guards the array access.
bool IsOpen(const BoardPicture& board, int x, int y) {
    return InsideBoard(x, y) && board.index[x][y] != kWallIndex;
}

int OpenNeighbours(const BoardPicture& board, int x, int y) {
    int count = 0;
    for (const Step& step : kSteps)
        count += IsOpen(board, x + step.dx, y + step.dy) ? 1 : 0;
    return count;
}

std::string Tile(int x, int y) {
    char text[32];
    snprintf(text, sizeof text, "(%d, %d)", x, y);
    return text;
}

// Flood fill over open tiles; reached[X][Y] is set for every tile connected to the origin.
void Reach(const BoardPicture& board, int originX, int originY,
           bool reached[kBoardTiles][kBoardTiles]) {
    // A stack of tiles whose neighbours are still to be looked at. A tile is marked when it is
    // pushed, so it enters at most once and the loop ends. The caller must pass reached zeroed; a
    // closed origin leaves it so.
    std::vector<std::pair<int, int>> pending;
    if (IsOpen(board, originX, originY)) {
        reached[originX][originY] = true;
        pending.push_back({originX, originY});
    }
    while (!pending.empty()) {
        const auto [x, y] = pending.back();
        pending.pop_back();
        for (const Step& step : kSteps) {
            const int nx = x + step.dx;
            const int ny = y + step.dy;
            if (IsOpen(board, nx, ny) && !reached[nx][ny]) {
                reached[nx][ny] = true;
                pending.push_back({nx, ny});
            }
        }
    }
}

// Follows the way-home codes from (x, y); true when they lead onto the home tile.
bool WayHomeArrives(const BoardPicture& board, const BoardPicture& wayHome, int x, int y) {
    // A route that repeats no tile visits at most 27 * 27 = 729 of them, so running out of steps
    // proves a loop. The starting tile must lie on the board, because its code is looked up
    // unchecked; later tiles pass IsOpen before their code is read.
    for (int steps = 0; steps <= kBoardTiles * kBoardTiles; ++steps) {
        if (x == kHomeX && y == kHomeY) return true;
        const Step* taken = nullptr;
        for (const Step& step : kSteps) {
            if (wayHome.index[x][y] == step.returnIndex) taken = &step;
        }
        if (taken == nullptr) return false;
        x += taken->dx;
        y += taken->dy;
        if (!IsOpen(board, x, y)) return false;
    }
    return false;  // more steps than tiles: the codes run in a loop
}

// Collects faults instead of stopping at the first, and one fault can bring others: with the start
// walled up, the fill from there reaches nothing and each open tile is also reported as
// unreachable.
std::vector<Finding> ValidateBoard(const BoardPicture& board, const BoardPicture& wayHome) {
    std::vector<Finding> findings;
    for (int i = 0; i < kBoardTiles; ++i) {
        const std::pair<int, int> edges[] = {
            {i, 0}, {i, kBoardTiles - 1}, {0, i}, {kBoardTiles - 1, i}};
        // Each corner belongs to two edges, so an open corner is reported twice.
        for (const auto& [x, y] : edges) {
            if (IsOpen(board, x, y)) findings.push_back({Fault::kBorderOpen, Tile(x, y)});
        }
    }
    if (!IsOpen(board, kStartX, kStartY)) {
        findings.push_back({Fault::kStartClosed, Tile(kStartX, kStartY)});
    }
    // The hero starts every life facing down: an open tile there runs him off unasked.
    if (IsOpen(board, kStartX, kStartY + 1)) {
        findings.push_back({Fault::kStartRunsDown, Tile(kStartX, kStartY + 1)});
    }
    if (!IsOpen(board, kHomeX, kHomeY)) {
        findings.push_back({Fault::kHomeClosed, Tile(kHomeX, kHomeY)});
    }
    // Zeroed because Reach only sets entries. Filling from both ends also catches a board whose
    // start and home lie in separate regions.
    bool fromStart[kBoardTiles][kBoardTiles] = {};
    bool fromHome[kBoardTiles][kBoardTiles] = {};
    Reach(board, kStartX, kStartY, fromStart);
    Reach(board, kHomeX, kHomeY, fromHome);
    int powerPellets = 0;
    int pellets = 0;
    for (int x = 0; x < kBoardTiles; ++x) {
        for (int y = 0; y < kBoardTiles; ++y) {
            if (!IsOpen(board, x, y)) continue;
            powerPellets += board.index[x][y] == kPowerPelletIndex ? 1 : 0;
            pellets += board.index[x][y] == kPelletIndex ? 1 : 0;
            if (OpenNeighbours(board, x, y) == 0) {
                findings.push_back({Fault::kEnclosedTile, Tile(x, y)});
            }
            if (!fromStart[x][y] || !fromHome[x][y]) {
                findings.push_back({Fault::kUnreachable, Tile(x, y)});
            }
            if (!WayHomeArrives(board, wayHome, x, y)) {
                findings.push_back({Fault::kWayHomeBroken, Tile(x, y)});
            }
        }
    }
    if (powerPellets < kMinimumPowerPellets) {
        findings.push_back({Fault::kTooFewPowerPellets, std::to_string(powerPellets)});
    }
    if (pellets + powerPellets == 0) findings.push_back({Fault::kNoPellets, "0"});
    return findings;
}

// Reads a picture the way the game does: an "rb" read-write file handed to the BMP loader.
bool LoadBoardPicture(const std::string& path, BoardPicture* picture, std::string* why) {
    // The 1 makes SDL close the stream itself, whether or not loading succeeds.
    SDL_Surface* surface = SDL_LoadBMP_RW(SDL_RWFromFile(path.c_str(), "rb"), 1);
    if (surface == nullptr) {
        *why = path + ": " + SDL_GetError();
        return false;
    }
    // The format is checked before a pixel is touched: the copy below takes one byte per tile as
    // its palette index, which holds only for 8-bit surfaces. On failure the caller's picture
    // stays as it was.
    bool usable = surface->w == kBoardTiles && surface->h == kBoardTiles &&
                  surface->format->BitsPerPixel == 8 && surface->format->palette != nullptr;
    if (!usable) {
        *why = path + ": not a 27x27 picture with 8-bit palette indices";
    } else if (SDL_LockSurface(surface) == 0) {
        const Uint8* pixels = static_cast<const Uint8*>(surface->pixels);
        for (int y = 0; y < kBoardTiles; ++y) {
            // Rows lie pitch bytes apart, which can exceed the width: with a pitch of 28, tile
            // (13, 19) is at 19 * 28 + 13 = 545.
            for (int x = 0; x < kBoardTiles; ++x)
                picture->index[x][y] = pixels[y * surface->pitch + x];
        }
        SDL_UnlockSurface(surface);
    } else {
        usable = false;
        *why = path + ": cannot lock the surface";
    }
    SDL_FreeSurface(surface);
    return usable;
}

bool HasFault(const std::vector<Finding>& findings, Fault fault) {
    return std::any_of(findings.begin(), findings.end(),
                       [fault](const Finding& finding) { return finding.fault == fault; });
}

std::string Describe(const std::vector<Finding>& findings) {
    std::string text;
    for (const Finding& finding : findings) {
        text += std::string(" [") + kFaultNames[static_cast<int>(finding.fault)] + " at " +
                finding.where + "]";
    }
    return text;
}

struct ShippedBoard {
    const char* name;
    const char* picture;
    const char* wayHome;
};
constexpr ShippedBoard kShippedBoards[] = {
    {"Level1", "data/boards/Level1.bmp", "data/boards/Level1_Return.bmp"},
    {"Level2", "data/boards/Level2.bmp", "data/boards/Level2_Return.bmp"},
    {"Level3", "data/boards/Level3.bmp", "data/boards/Level3_Return.bmp"},
    {"Level4", "data/boards/Level4.bmp", "data/boards/Level4_Return.bmp"},
    {"Original", "data/boards/Original.bmp", "data/boards/Original_Return.bmp"},
};
static_assert(sizeof(kShippedBoards) / sizeof(kShippedBoards[0]) == 5, "five boards a game");

// A failed board picture skips the way home, so why keeps the first reason. The expectation
// records the failure without ending the test, and the result lets the caller go on to the next
// board.
bool LoadShippedBoard(const ShippedBoard& shipped, BoardPicture* board, BoardPicture* wayHome) {
    std::string why;
    const bool loaded = LoadBoardPicture(SourceDirectory() + "/" + shipped.picture, board, &why) &&
                        LoadBoardPicture(SourceDirectory() + "/" + shipped.wayHome, wayHome, &why);
    EXPECT_TRUE(loaded) << shipped.name << ": " << why;
    return loaded;
}

// A plain cross through the home tile: row 13 open from wall to wall, column 13 from the top
// wall down to the hero's start, where it meets a second bar along row 19. Power pellets at
// the ends of the bars and the top arm; the way home points along the arms.
void BuildCrossFixture(BoardPicture* board, BoardPicture* wayHome) {
    *board = BoardPicture{};
    *wayHome = BoardPicture{};
    // Runs from 1 to 25, leaving the outer ring as wall. Column 13 stops at y = 19, so the tile
    // below the start stays closed.
    for (int i = 1; i < kBoardTiles - 1; ++i) {
        if (i <= kStartY) {
            board->index[kHomeX][i] = kPelletIndex;
            wayHome->index[kHomeX][i] = i < kHomeY ? 11 : 9;
        }
        board->index[i][kHomeY] = kPelletIndex;
        wayHome->index[i][kHomeY] = i < kHomeX ? 14 : 6;
        // The crossing at (13, 19) keeps the column's code 9. From (1, 19) the way home is then 12
        // steps right and 6 steps up; with a 6 there it would turn back left.
        if (i != kStartX) {
            board->index[i][kStartY] = kPelletIndex;
            wayHome->index[i][kStartY] = i < kStartX ? 14 : 6;
        }
    }
    // Must follow the loop, which writes a pellet and an ordinary direction code onto the home
    // tile.
    board->index[kHomeX][kHomeY] = kFloorIndex;
    wayHome->index[kHomeX][kHomeY] = kHomeMarkerIndex;
    const int last = kBoardTiles - 2;
    // Five power pellets in all, one above the minimum.
    board->index[kHomeX][1] = kPowerPelletIndex;
    board->index[1][kHomeY] = board->index[last][kHomeY] = kPowerPelletIndex;
    board->index[1][kStartY] = board->index[last][kStartY] = kPowerPelletIndex;
}

}  // namespace

TEST(BoardValidator, EveryShippedBoardKeepsTheRulesOfPlay) {
    for (const ShippedBoard& shipped : kShippedBoards) {
        BoardPicture board;
        BoardPicture wayHome;
        if (!LoadShippedBoard(shipped, &board, &wayHome)) continue;
        const std::vector<Finding> findings = ValidateBoard(board, wayHome);
        EXPECT_TRUE(findings.empty()) << shipped.name << Describe(findings);
    }
}

TEST(BoardValidator, ShippedBoardsPlayWell) {
    for (const ShippedBoard& shipped : kShippedBoards) {
        BoardPicture board;
        BoardPicture wayHome;
        if (!LoadShippedBoard(shipped, &board, &wayHome)) continue;
        // The ghosts leave home facing up.
        EXPECT_TRUE(IsOpen(board, kHomeX, kHomeY - 1)) << shipped.name;
        for (int x = 0; x < kBoardTiles; ++x) {
            for (int y = 0; y < kBoardTiles; ++y) {
                const int mirrorX = kBoardTiles - 1 - x;
                EXPECT_EQ(IsOpen(board, x, y), IsOpen(board, mirrorX, y))
                    << shipped.name << " not mirrored at " << Tile(x, y);
                if (!IsOpen(board, x, y) || OpenNeighbours(board, x, y) != 1) continue;
                // A dead end may be one tile deep at most: its only way out is a junction.
                for (const Step& step : kSteps) {
                    // The tile has one open neighbour, so this holds for one step. That neighbour
                    // needs three ways: back into the dead end and two onward.
                    if (IsOpen(board, x + step.dx, y + step.dy)) {
                        EXPECT_GE(OpenNeighbours(board, x + step.dx, y + step.dy), 3)
                            << shipped.name << " long dead end at " << Tile(x, y);
                    }
                }
            }
        }
    }
}

TEST(BoardValidator, ShippedBoardsAreDistinct) {
    BoardPicture boards[5];
    BoardPicture wayHome;
    for (int i = 0; i < 5; ++i)
        LoadShippedBoard(kShippedBoards[i], &boards[i], &wayHome);
    // j starts above i, so the five boards give ten pairs, each compared once. Only open against
    // wall counts, not where the pellets lie.
    for (int i = 0; i < 5; ++i) {
        for (int j = i + 1; j < 5; ++j) {
            int differentTiles = 0;
            for (int x = 0; x < kBoardTiles; ++x) {
                for (int y = 0; y < kBoardTiles; ++y) {
                    differentTiles += IsOpen(boards[i], x, y) != IsOpen(boards[j], x, y) ? 1 : 0;
                }
            }
            EXPECT_GT(differentTiles, 40)
                << kShippedBoards[i].name << " and " << kShippedBoards[j].name << " look alike";
        }
    }
}

// Each case breaks a sound cross and expects one kind of fault among the findings. Further
// findings are allowed, because a single break can have side effects.
TEST(BoardValidator, CatchesEachBrokenBoard) {
    struct BrokenCase {
        const char* name;
        void (*breakIt)(BoardPicture& board, BoardPicture& wayHome);
        Fault expected;
    };
    const BrokenCase cases[] = {
        {"arm runs through the top border",
         [](BoardPicture& board, BoardPicture& wayHome) {
             board.index[kHomeX][0] = kPelletIndex;
             // The code 11 leads back down the arm, so the open border is the single fault here.
             wayHome.index[kHomeX][0] = 11;
         },
         Fault::kBorderOpen},
        {"start tile open below",
         [](BoardPicture& board, BoardPicture& wayHome) {
             board.index[kStartX][kStartY + 1] = kPelletIndex;
             wayHome.index[kStartX][kStartY + 1] = 9;
         },
         Fault::kStartRunsDown},
        {"hero start walled up",
         [](BoardPicture& board, BoardPicture&) { board.index[kStartX][kStartY] = kWallIndex; },
         Fault::kStartClosed},
        {"home walled up",
         [](BoardPicture& board, BoardPicture&) { board.index[kHomeX][kHomeY] = kWallIndex; },
         Fault::kHomeClosed},
        {"single open tile inside walls",
         [](BoardPicture& board, BoardPicture& wayHome) {
             // All four neighbours of (5, 5) are wall, so OpenNeighbours gives 0.
             board.index[5][5] = kPelletIndex;
             wayHome.index[5][5] = 14;
         },
         Fault::kEnclosedTile},
        {"island of two tiles",
         [](BoardPicture& board, BoardPicture& wayHome) {
             // The two tiles neighbour each other, so neither counts as enclosed; the fills from
             // start and home show them cut off.
             board.index[4][4] = board.index[5][4] = kPelletIndex;
             wayHome.index[4][4] = wayHome.index[5][4] = 14;
         },
         Fault::kUnreachable},
        {"way home runs in a loop",
         [](BoardPicture&, BoardPicture& wayHome) {
             // (13, 5) points down to (13, 6), which points back up, so the walk ends by running
             // out of steps.
             wayHome.index[kHomeX][5] = 11;
             wayHome.index[kHomeX][6] = 9;
         },
         Fault::kWayHomeBroken},
        {"way home points into a wall",
         [](BoardPicture&, BoardPicture& wayHome) { wayHome.index[kHomeX][5] = 6; },
         Fault::kWayHomeBroken},
        {"open tile without a way home",
         [](BoardPicture&, BoardPicture& wayHome) { wayHome.index[20][kHomeY] = kFloorIndex; },
         Fault::kWayHomeBroken},
        {"three power pellets",
         [](BoardPicture& board, BoardPicture&) {
             board.index[1][kHomeY] = kPelletIndex;
             board.index[1][kStartY] = kPelletIndex;
         },
         Fault::kTooFewPowerPellets},
        {"nothing to eat",
         [](BoardPicture& board, BoardPicture&) {
             for (auto& column : board.index) {
                 for (Uint8& index : column)
                     index = index == kWallIndex ? kWallIndex : kFloorIndex;
             }
         },
         Fault::kNoPellets},
    };
    BoardPicture board;
    BoardPicture wayHome;
    BuildCrossFixture(&board, &wayHome);
    const std::vector<Finding> sound = ValidateBoard(board, wayHome);
    // If the unbroken cross already had findings, the cases below would prove nothing, so the test
    // stops here.
    ASSERT_TRUE(sound.empty()) << "the unbroken cross" << Describe(sound);
    for (const BrokenCase& test : cases) {
        // The previous case's damage is still in both pictures, so each case starts from a rebuilt
        // cross.
        BuildCrossFixture(&board, &wayHome);
        test.breakIt(board, wayHome);
        const std::vector<Finding> findings = ValidateBoard(board, wayHome);
        EXPECT_TRUE(HasFault(findings, test.expected)) << test.name << Describe(findings);
    }
}

TEST(BoardValidator, LoaderRefusesPicturesWithoutPaletteIndices) {
    const std::string directory = MakeTemporaryDirectory();
    struct PictureCase {
        const char* name;
        int size;
        int bitsPerPixel;
        bool loads;
    };
    const PictureCase cases[] = {
        {"27x27 palette", kBoardTiles, 8, true},
        {"27x27 true colour", kBoardTiles, 24, false},
        {"28x28 palette", kBoardTiles + 1, 8, false},
    };
    for (const PictureCase& test : cases) {
        // Masks of 0 let SDL pick its default layout; for 8 bits it creates a palette, which the
        // save writes and LoadBoardPicture asks for.
        SDL_Surface* surface = SDL_CreateRGBSurface(SDL_SWSURFACE, test.size, test.size,
                                                    test.bitsPerPixel, 0, 0, 0, 0);
        ASSERT_NE(surface, nullptr) << test.name << ": " << SDL_GetError();
        const std::string path = directory + "/picture.bmp";
        ASSERT_EQ(SDL_SaveBMP(surface, path.c_str()), 0) << test.name << ": " << SDL_GetError();
        SDL_FreeSurface(surface);
        BoardPicture picture;
        std::string why;
        EXPECT_EQ(LoadBoardPicture(path, &picture, &why), test.loads) << test.name << ": " << why;
    }
    BoardPicture picture;
    std::string why;
    EXPECT_FALSE(LoadBoardPicture(directory + "/missing.bmp", &picture, &why));
}
