// What the player sees, held by reference pictures committed under
// tests/reference/: each case puts the real game objects into a fixed state,
// lets the real main loop draw and present one frame, and compares the window
// with its picture. The state is set through the game's own fields (board,
// hero, ghosts, screens), never through picture positions, so that new art
// only asks for the pictures to be made again:
//
//     CHOMPRIX_ACCEPT_PICTURES=1 ctest -R screen_tests
//
// rewrites every reference picture from what the game draws now. A failing
// case saves the frame it saw and a map of the differing pixels next to the
// test binary, in reference-failures/.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "SDL.h"
#include "data.h"
#include "game.h"
#include "input.h"
#include "interface.h"
#include "logic.h"
#include "screen_harness.h"
#include "screens.h"
#include "test_paths.h"
#include "test_pictures.h"
#include "visuals.h"

namespace {

// One channel may be off by this much (rounding in the rasteriser); any more
// on any pixel fails the picture.
constexpr int kChannelTolerance = 2;
constexpr unsigned kSeed = 20261220;
// Input stays shut out while a picture is set up and drawn.
constexpr int kNoInputFrames = 1000;

std::string ReferencePath(const std::string& name) {
    return SourceDirectory() + "/tests/reference/" + name + ".png";
}

std::string FailureDirectory() {
    const std::string directory = std::string(CHOMPRIX_TEST_BINARY_DIR) + "/reference-failures";
    mkdir(directory.c_str(), 0755);
    return directory;
}

// Compares the presented picture with the reference; on a difference saves the
// frame and a map of the differences (red where a pixel differs, the frame
// dimmed elsewhere).
void ExpectMatchesReference(const std::string& name) {
    int width = 0, height = 0;
    const std::vector<std::uint8_t> actual = ReadScreen(&width, &height);
    const char* accept = std::getenv("CHOMPRIX_ACCEPT_PICTURES");
    if (accept && std::strcmp(accept, "1") == 0) {
        ASSERT_TRUE(WritePng(ReferencePath(name), actual, width, height)) << ReferencePath(name);
        std::printf("rewrote reference picture %s\n", ReferencePath(name).c_str());
        return;
    }
    const Picture reference = LoadPicture(ReferencePath(name));
    ASSERT_TRUE(reference.Loaded())
        << "no reference picture " << ReferencePath(name)
        << "; run the screen tests with CHOMPRIX_ACCEPT_PICTURES=1 to make it";
    ASSERT_EQ(reference.width, width) << name;
    ASSERT_EQ(reference.height, height) << name;

    std::vector<std::uint8_t> differences(actual.size());
    int differing = 0, firstX = -1, firstY = -1, largest = 0;
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            const size_t at = (static_cast<size_t>(y) * width + x) * 3;
            const Rgba& expected = reference.At(x, y);
            const int channels[3] = {expected.r, expected.g, expected.b};
            int worst = 0;
            for (int c = 0; c < 3; c++)
                worst = std::max(worst, std::abs(actual[at + c] - channels[c]));
            const bool differs = worst > kChannelTolerance;
            if (differs && differing++ == 0) firstX = x, firstY = y;
            largest = std::max(largest, worst);
            differences[at] = differs ? 255 : actual[at] / 4;
            differences[at + 1] = differs ? 0 : actual[at + 1] / 4;
            differences[at + 2] = differs ? 0 : actual[at + 2] / 4;
        }
    }
    if (differing == 0) return;
    const std::string saved = FailureDirectory() + "/" + name;
    WritePng(saved + ".actual.png", actual, width, height);
    WritePng(saved + ".diff.png", differences, width, height);
    ADD_FAILURE() << "picture \"" << name << "\" differs from " << ReferencePath(name) << " in "
                  << differing << " pixels (first at " << firstX << "," << firstY
                  << ", largest channel difference " << largest << "); saw " << saved
                  << ".actual.png, differences in " << saved << ".diff.png";
}

// ---------------------------------------------------------------------------
// Fixed states.

void ShutOutInput() {
    input->DelayAllUserInput = kNoInputFrames;
}

// Hands the game to a screen and runs its fade-in to the end.
void ShowScreen(Uint8 number) {
    screens->ScreenToDisplay = number;
    screens->ScreenTransitionStatus = kFadedOut;
    screens->ScreenFadeTransparency = 1.0f;
    screens->DisplayScreenTimer = -1;
    ShutOutInput();
    ASSERT_TRUE(RunFramesUntil(
        [number] {
            return screens->ScreenToDisplay == number &&
                   screens->ScreenTransitionStatus == kFadeShown;
        },
        40))
        << "screen " << int(number);
    // The frame after the fade draws the screen without its overlay.
    RunFrames(1);
}

// A game on the given board with a fixed scene: a third of the pellets eaten
// (so the mini-map shows gaps), the hero half a tile along a corridor and
// every active ghost scared on a floor tile near him. The board view and the
// mini-map are drawn from this state; the ghosts take one step of their own.
void SetUpBoard(int level) {
    screens->ScreenToDisplay = kScreenPlayingGame;
    screens->ScreenTransitionStatus = kFadedOut;
    ShutOutInput();
    RunFrames(1);  // starts a new game on board 1
    ASSERT_EQ(screens->ScreenToDisplay, kScreenPlayingGame);
    screens->ScreenTransitionStatus = kFadeShown;
    screens->ScreenFadeTransparency = 0.0f;
    logic->Level = static_cast<Uint8>(level - 1);
    logic->SetupForNewBoard();
    ASSERT_EQ(logic->Level, level);
    ShutOutInput();

    for (int y = 0; y < kBoardSize; y++)
        for (int x = 0; x < kBoardSize; x++)
            if ((x + 2 * y) % 3 == 0 && logic->PelletsPlayfield[x][y] != 0) {
                logic->PelletsPlayfield[x][y] = 0;
                logic->NumberOfPelletsOnBoard--;
            }
    // Half a tile towards an open neighbour, so the view scrolls off the tile grid.
    const int heroX = logic->PlayerPlayfieldX, heroY = logic->PlayerPlayfieldY;
    if (logic->TilePlayfield[heroX + 1][heroY] == 0) {
        logic->PlayerDirection = kDirectionRight;
        logic->PlayerXInBetweenTiles = kTileUnits / 2 - 2;
    } else if (logic->TilePlayfield[heroX - 1][heroY] == 0) {
        logic->PlayerDirection = kDirectionLeft;
        logic->PlayerXInBetweenTiles = -(kTileUnits / 2 - 2);
    }
    logic->PlayerNextDirection = logic->PlayerDirection;

    logic->PowerPelletEatTimer = logic->PowerPelletTime[1];
    std::vector<std::pair<int, int>> floor;
    for (int dy = -2; dy <= 2; dy++)
        for (int dx = -4; dx <= 4; dx++) {
            const int x = heroX + dx, y = heroY + dy;
            if ((dx != 0 || dy != 0) && x > 0 && y > 0 && x < kBoardSize - 1 &&
                y < kBoardSize - 1 && logic->TilePlayfield[x][y] == 0)
                floor.emplace_back(x, y);
        }
    int placed = 0;
    for (int ghost = 0; ghost < kNumberOfGhosts; ghost++) {
        if (!logic->GhostActive[ghost]) continue;
        ASSERT_LT(placed, static_cast<int>(floor.size())) << "floor for every ghost";
        const auto tile = floor[(placed * 5) % floor.size()];
        placed++;
        logic->GhostPlayfieldX[ghost] = static_cast<Uint8>(tile.first);
        logic->GhostPlayfieldY[ghost] = static_cast<Uint8>(tile.second);
        logic->GhostXInBetweenTiles[ghost] = 0;
        logic->GhostYInBetweenTiles[ghost] = 0;
        logic->GhostStatus[ghost] = kGhostScared;
        logic->StopGhostOnHomeBug[ghost] = false;
    }
    ASSERT_GT(placed, 0);
    std::srand(kSeed);
}

struct ReferenceCase {
    const char* name;
    void (*draw)();  // leaves the frame to compare presented
};

const ReferenceCase kCases[] = {
    {"title", [] { ShowScreen(kScreenTitle); }},
    {"options",
     [] {
         // The second arrow set selected, so the highlight bar sits on a lower row.
         ShowScreen(kScreenOptions);
         interface->ArrowSetSelected = 2;
         screens->ScreenMustBeDrawn = true;
         RunFrames(1);
     }},
    {"title-saving-off",
     [] {
         data->SavingNotPossible = true;
         ShowScreen(kScreenTitle);
     }},
    {"how-to-play", [] { ShowScreen(kScreenHowToPlay); }},
    {"name-entry",
     [] {
         // A placed score with two letters typed: the caret stands after them, in the first
         // half of its blink when the fade-in is over.
         logic->Score = 900000;
         logic->Level = 4;
         data->CheckForNewHighScore();
         ASSERT_EQ(data->PlayerRankOnGameOver, 0);
         std::strcpy(data->HighScoresName[logic->GameMode][0], "Ki");
         data->NameInputArayIndex = 2;
         ShowScreen(kScreenNameInputKeyboard);
     }},
    {"title-fading",
     [] {
         // A chosen button starts the fade out from a fresh drawing of the title;
         // three frames in, the menu lies under an overlay of 0.6.
         ShowScreen(kScreenTitle);
         screens->ScreenTransitionStatus = kFadingOut;
         screens->ScreenMustBeDrawn = true;
         RunFrames(3);
         ASSERT_EQ(screens->ScreenToDisplay, kScreenTitle);
         ASSERT_NEAR(screens->ScreenFadeTransparency, 0.6f, 1e-5f);
     }},
    {"board-1",
     [] {
         SetUpBoard(1);
         RunFrames(1);
     }},
    {"board-5",
     [] {
         SetUpBoard(5);
         RunFrames(1);
     }},
    {"board-1-fading",
     [] {
         SetUpBoard(1);
         screens->ScreenTransitionStatus = kFadingOut;
         screens->ScreenFadeTransparency = 0.4f;
         RunFrames(1);
     }},
    {"credits",
     [] {
         // The credits partly rolled up: headings and lines at their half-unit places,
         // over the dimmed arcade room.
         ShowScreen(kScreenAbout);
         RunFrames(300);
         ASSERT_EQ(screens->ScreenToDisplay, kScreenAbout);
     }},
    {"ending-scene",
     [] {
         // The hero growing in front of the falling ghost: both scaled, overlapping.
         ShowScreen(kScreenEndingScene);
         ASSERT_TRUE(RunFramesUntil([] { return screens->EndingSceneAnimationFrame == 1; }, 400));
         RunFrames(25);
     }},
};

struct ReferenceRun {
    ReferenceCase picture;
    int width, height;  // 640 by 480 is the game's own size; others stretch it
};

void PrintTo(const ReferenceRun& run, std::ostream* out) {
    *out << run.picture.name << " at " << run.width << "x" << run.height;
}

std::string RunName(const testing::TestParamInfo<ReferenceRun>& info) {
    std::string name = info.param.picture.name;
    for (char& c : name)
        if (c == '-') c = '_';
    return name + "_" + std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

std::vector<ReferenceRun> AllRuns() {
    std::vector<ReferenceRun> runs;
    for (const auto& size : {std::make_pair(640, 480), std::make_pair(960, 600)})
        for (const ReferenceCase& picture : kCases)
            runs.push_back({picture, size.first, size.second});
    return runs;
}

class ReferencePictures : public testing::TestWithParam<ReferenceRun> {
protected:
    // One game per case: no state of an earlier picture can leak into the next.
    void SetUp() override {
        StartGame();
        ASSERT_FALSE(game->CoreFailure);
        if (GetParam().width != 640 || GetParam().height != 480) {
            // A player's own stretch of the window: the real resize event.
            SDL_Event event{};
            event.type = SDL_VIDEORESIZE;
            event.resize.w = GetParam().width;
            event.resize.h = GetParam().height;
            ASSERT_EQ(SDL_PushEvent(&event), 0);
            RunFrames(1);
            ASSERT_EQ(visuals->ScreenWidth, GetParam().width);
        }
        // Off every button and arrow, and inside the window so it keeps the focus.
        MovePointer(2, 2);
        std::srand(kSeed);
    }
    void TearDown() override { StopGame(); }
};

TEST_P(ReferencePictures, FrameMatchesItsPicture) {
    GetParam().picture.draw();
    if (HasFatalFailure()) return;
    const std::string name = std::string(GetParam().picture.name) + "-" +
                             std::to_string(GetParam().width) + "x" +
                             std::to_string(GetParam().height);
    ExpectMatchesReference(name);
}

INSTANTIATE_TEST_SUITE_P(Screens, ReferencePictures, testing::ValuesIn(AllRuns()), RunName);

}  // namespace
