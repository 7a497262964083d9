// The playing screen as the player sees it on the first and the last board: the walls stay
// darker than every actor and never take a ghost's colour, the scared ghosts stand apart
// from every ghost's own colour, and the hero stays visible while he dies. On every board,
// under its own tint, the walls' faces stand out from the floor and their bevels read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "game.h"
#include "input.h"
#include "logic.h"
#include "screen_harness.h"
#include "screens.h"
#include "test_pictures.h"

namespace {

// Indexed by ghost number, like the ghost arrays in `logic`. kBlueGhost points into the same
// order, so the two must change together.
constexpr const char* kGhostNames[kNumberOfGhosts] = {"red",   "orange", "cyan",   "yellow",
                                                      "green", "blue",   "purple", "black"};
constexpr int kBlueGhost = 5;

// What the eye takes in over a box of the picture: mean colour and mean relative luminance.
struct Patch {
    // Channels run from 0 to 255. Measure uses the fields as running sums first and turns them
    // into means at the end, so they must start at 0.
    double r = 0, g = 0, b = 0, luminance = 0;
    // Hue in degrees from 0 up to 360. Pure blue gives 4.0 * 60 = 240, and (255, 0, 128) gives
    // about -30, which is turned into 330. Grey has no hue and would divide by zero, so it returns
    // 0.
    double Hue() const {
        const double high = std::max({r, g, b}), low = std::min({r, g, b});
        if (high - low < 1e-6) return 0.0;
        double hue = high == r   ? (g - b) / (high - low)
                     : high == g ? 2.0 + (b - r) / (high - low)
                                 : 4.0 + (r - g) / (high - low);
        hue *= 60.0;
        return hue < 0 ? hue + 360.0 : hue;
    }
    // Straight-line distance in RGB, leaving luminance out. A difference of 35 in all three
    // channels gives about 60.6, and black to white is about 442.
    double DistanceTo(const Patch& other) const {
        return std::sqrt((r - other.r) * (r - other.r) + (g - other.g) * (g - other.g) +
                         (b - other.b) * (b - other.b));
    }
};

// Averages a box of 2 * halfWidth by 2 * halfHeight pixels; the right and bottom ends are not
// included. Halves of 16 and 18 read 32 by 36 = 1152 pixels. The box must lie inside the picture
// and both halves must be at least 1, or there is nothing to divide by.
Patch Measure(const std::vector<std::uint8_t>& rgb, int width, int cx, int cy, int halfWidth,
              int halfHeight) {
    Patch patch;
    int count = 0;
    for (int y = cy - halfHeight; y < cy + halfHeight; y++)
        for (int x = cx - halfWidth; x < cx + halfWidth; x++) {
            // Rows follow one another without gaps, three bytes to a pixel.
            const size_t at = (static_cast<size_t>(y) * width + x) * 3;
            patch.r += rgb[at];
            patch.g += rgb[at + 1];
            patch.b += rgb[at + 2];
            patch.luminance += RelativeLuminance(rgb[at], rgb[at + 1], rgb[at + 2]);
            count++;
        }
    patch.r /= count;
    patch.g /= count;
    patch.b /= count;
    patch.luminance /= count;
    return patch;
}

// Relative luminance contrast, (L1 + 0.05) / (L2 + 0.05).
double Contrast(double lighter, double darker) {
    // Equal values give 1, and swapped arguments give less than 1. A minimum above 1 therefore
    // also checks which side is the lighter.
    return (lighter + 0.05) / (darker + 0.05);
}

// Goes the shorter way round the circle: 350 and 10 differ by 340, so the result is 20. It serves
// the printed report; the checks use DistanceTo.
double HueDistance(double a, double b) {
    const double d = std::fabs(a - b);
    return std::min(d, 360.0 - d);
}

class PlayingViews : public testing::Test {
protected:
    void SetUp() override {
        StartGame();
        ASSERT_FALSE(game->CoreFailure);
        // Asking for the playing screen while faded out makes the next frame start a new game on
        // board 1, so `logic` holds a real board before a test touches it.
        screens->ScreenToDisplay = kScreenPlayingGame;
        screens->ScreenTransitionStatus = kFadedOut;
        screens->DisplayScreenTimer = -1;
        RunFrames(1);
    }
    void TearDown() override { StopGame(); }

    // Starts `board` with all eight ghosts placed in view around the hero, nobody moving.
    void ShowBoard(int board) {
        // SetUp has already started board 1. For the others SetupForNewBoard moves on by one
        // level, so board 5 is reached by setting 4 first.
        if (board > 1) {
            logic->Level = static_cast<Uint8>(board - 1);
            logic->SetupForNewBoard();
        }
        ASSERT_EQ(logic->Level, board);
        // Nobody may move during the fade-in either, or the hero would have left his start before
        // the ghosts are placed around him.
        Still();
        RunFramesUntil([] { return screens->ScreenTransitionStatus == kFadeShown; }, 60);
        // Rows clear of the score line, columns clear of the mini-map's corner.
        int placed = 0;
        for (int dy = -2; dy <= 3; dy++)
            for (int dx = -4; dx <= 4; dx++) {
                const int x = logic->PlayerPlayfieldX + dx, y = logic->PlayerPlayfieldY + dy;
                // The hero's tile and its four direct neighbours stay free, so no ghost covers
                // him; a diagonal neighbour has 1 + 1 = 2 and is allowed.
                const bool clear = std::abs(dx) + std::abs(dy) >= 2 && !(dx >= 3 && dy >= 2);
                // The range checks stand before the lookup, so the board is not read outside its
                // bounds. Once all ghosts are placed, the remaining rounds just skip.
                if (placed == kNumberOfGhosts || !clear || x < 0 || y < 0 || x >= kBoardSize ||
                    y >= kBoardSize || logic->TilePlayfield[x][y] != 0)
                    continue;
                logic->GhostActive[placed] = true;
                logic->GhostStatus[placed] = kGhostHunting;
                logic->GhostPlayfieldX[placed] = static_cast<Uint8>(x);
                logic->GhostPlayfieldY[placed] = static_cast<Uint8>(y);
                // Without an offset a ghost stands exactly on its tile, where GhostCentre expects
                // its picture.
                logic->GhostXInBetweenTiles[placed] = logic->GhostYInBetweenTiles[placed] = 0;
                placed++;
            }
        ASSERT_EQ(placed, kNumberOfGhosts) << "room for every ghost around the start";
        Frame();
    }
    // Keeps the hero and the ghosts where they stand while frames run.
    static void Still() {
        // Frame applies this again before its frame, so that the delay cannot run down and a speed
        // set by the game does not last.
        input->DelayAllUserInput = 1000;
        logic->PlayerSpeed = 0;
        for (Uint8& speed : logic->GhostSpeed)
            speed = 0;
    }
    static void Frame() {
        Still();
        RunFrames(1);
    }
    // The hero is drawn at 320, 240 and the board scrolls under him. A tile two to his right lies
    // 2 * kTileUnits right of 320, less the distance he has already walked off his own tile. The
    // result is used directly as a pixel position.
    static void Centre(int x, int y, int* screenX, int* screenY) {
        *screenX = 320 + kTileUnits * (x - logic->PlayerPlayfieldX) - logic->PlayerXInBetweenTiles;
        *screenY = 240 + kTileUnits * (y - logic->PlayerPlayfieldY) - logic->PlayerYInBetweenTiles;
    }
    // A ghost between two tiles adds its own offset to the place of its tile.
    static void GhostCentre(int ghost, int* x, int* y) {
        Centre(logic->GhostPlayfieldX[ghost], logic->GhostPlayfieldY[ghost], x, y);
        *x += logic->GhostXInBetweenTiles[ghost];
        *y += logic->GhostYInBetweenTiles[ghost];
    }
    // The whole ghost as it stands out (body, eyes, rim), or its body colour between the eyes
    // and the scared ghost's mouth.
    Patch GhostPatch(int ghost) const {
        int x = 0, y = 0;
        GhostCentre(ghost, &x, &y);
        return Measure(screen_, width_, x, y + 2, 16, 18);
    }
    Patch GhostBody(int ghost) const {
        int x = 0, y = 0;
        GhostCentre(ghost, &x, &y);
        // A strip 24 wide and 4 high, from 6 to 9 pixels below the centre. Hunting and scared
        // ghosts are measured at the same place, so their colours can be compared.
        return Measure(screen_, width_, x, y + 8, 12, 2);
    }
    // The wall tile nearest the hero that lies well inside the view.
    Patch WallPatch() const {
        // Searches growing squares around the hero, each row by row. A larger square passes over
        // the inner tiles again, but those held no wall, or the search would have ended there.
        for (int ring = 1; ring <= 3; ring++)
            for (int dy = -ring; dy <= ring; dy++)
                for (int dx = -ring; dx <= ring; dx++) {
                    const int x = logic->PlayerPlayfieldX + dx, y = logic->PlayerPlayfieldY + dy;
                    if (logic->TilePlayfield[x][y] != 1) continue;
                    int sx = 0, sy = 0;
                    Centre(x, y, &sx, &sy);
                    return Measure(screen_, width_, sx, sy, 32, 32);
                }
        // This marks the test as failed without stopping it; the caller goes on with a black
        // patch.
        ADD_FAILURE() << "no wall near the hero";
        return Patch{};
    }
    // The patches are measured on this stored picture, not on the live window. After another
    // Frame, call Look again, or the old picture is measured.
    void Look() { screen_ = ReadScreen(&width_); }

    std::vector<std::uint8_t> screen_;
    int width_ = 0;
};

TEST_F(PlayingViews, WallsStayBehindEveryActorOnTheFirstAndLastBoard) {
    for (int board : {1, 5}) {
        ShowBoard(board);
        // Saved before the checks, so the picture is there to look at when one of them fails.
        SaveScreenshot("playing-board-" + std::to_string(board) + "-ghosts");
        Look();
        const Patch wall = WallPatch();
        const Patch hero = Measure(screen_, width_, 320, 240, 16, 18);
        std::printf("board %d: wall luminance %.3f rgb (%.0f, %.0f, %.0f) hue %.0f; hero %.3f\n",
                    board, wall.luminance, wall.r, wall.g, wall.b, wall.Hue(), hero.luminance);
        // The hero must be more than three times as bright as the wall: with a wall at 0.05 he
        // needs over 0.15.
        EXPECT_LT(wall.luminance * 3, hero.luminance) << "board " << board;
        for (int ghost = 0; ghost < kNumberOfGhosts; ghost++) {
            const Patch whole = GhostPatch(ghost), body = GhostBody(ghost);
            std::printf(
                "board %d: %-6s ghost luminance %.3f, body rgb (%.0f, %.0f, %.0f) hue %.0f\n",
                board, kGhostNames[ghost], whole.luminance, body.r, body.g, body.b, body.Hue());
            EXPECT_LT(wall.luminance, whole.luminance)
                << "board " << board << " " << kGhostNames[ghost];
            // A dark ghost stays apart from a dark wall by its rim and eyes.
            const bool alike = wall.DistanceTo(body) < 60.0 && whole.luminance < 3 * wall.luminance;
            // Both conditions must hold for a failure. A ghost close to the wall in colour passes
            // if its whole figure is at least three times as bright, and a dim one passes if its
            // body colour is 60 or more away.
            EXPECT_FALSE(alike) << "board " << board << ": the wall takes the "
                                << kGhostNames[ghost] << " ghost's colour";
        }
    }
}

TEST_F(PlayingViews, WallFacesStandOutOfTheFloorAndTheirBevelsReadOnEveryBoard) {
    constexpr double kFaceOnFloor = 2.5, kBevelOnFace = 1.5;
    for (int board = 1; board <= kLastBoardLevel; board++) {
        ShowBoard(board);
        // ShowBoard has put the ghosts on the very tiles to be measured. They are switched off and
        // a fresh frame drawn before the picture is read.
        for (bool& active : logic->GhostActive)
            active = false;
        Frame();
        SaveScreenshot("playing-board-" + std::to_string(board) + "-walls");
        Look();
        // Whole tiles clear of the score line, the mini-map and the hero, each measured where
        // nothing else is drawn: a wall between its studs and along its top and bottom edges,
        // the floor in the corners away from the pellet.
        double face = 0, lit = 0, shade = 0, floor = 0;
        int walls = 0, floors = 0;
        for (int dy = -kViewRowsEachSide; dy <= kViewRowsEachSide; dy++)
            for (int dx = -kViewColumnsEachSide; dx <= kViewColumnsEachSide; dx++) {
                const int x = logic->PlayerPlayfieldX + dx, y = logic->PlayerPlayfieldY + dy;
                int sx = 0, sy = 0;
                Centre(x, y, &sx, &sy);
                // These limits are for tile centres. A tile reaches 32 pixels up from its centre,
                // so from 112 on it starts at row 80, below the score numbers. The last condition
                // cuts out the lower right corner with the mini-map.
                const bool inView =
                    sx >= 96 && sx <= 544 && sy >= 112 && sy <= 400 && !(sx > 470 && sy > 300);
                if (!inView || x < 0 || y < 0 || x >= kBoardSize || y >= kBoardSize) continue;
                if (dx == 0 && dy == 0) continue;
                if (logic->TilePlayfield[x][y] == kTileWall) {
                    // The face is a 6 by 6 patch at the centre. The lit edge is the top two rows
                    // of the tile, sy - 32 and sy - 31, and the shaded edge the rows sy + 29 and
                    // sy + 30, both 24 pixels wide.
                    face += Measure(screen_, width_, sx, sy, 3, 3).luminance;
                    lit += Measure(screen_, width_, sx, sy - 31, 12, 1).luminance;
                    shade += Measure(screen_, width_, sx, sy + 30, 12, 1).luminance;
                    walls++;
                } else {
                    // Four patches of 12 by 12 count a quarter each, so a floor tile adds one mean
                    // value, just as a wall tile does to `face`.
                    for (int cornerY : {-20, 20})
                        for (int cornerX : {-20, 20})
                            floor += Measure(screen_, width_, sx + cornerX, sy + cornerY, 6, 6)
                                         .luminance /
                                     4;
                    floors++;
                }
            }
        // Guards the divisions below against zero and asks for at least four tiles, so that a
        // single odd one does not decide the mean.
        ASSERT_GT(walls, 3) << "board " << board;
        ASSERT_GT(floors, 3) << "board " << board;
        face /= walls;
        lit /= walls;
        shade /= walls;
        floor /= floors;
        std::printf(
            "board %d: wall face luminance %.3f on floor %.3f: %.2f : 1; lit edge %.2f : 1 "
            "and shaded edge 1 : %.2f against the face\n",
            board, face, floor, Contrast(face, floor), Contrast(lit, face), Contrast(face, shade));
        // A face of 0.20 on a floor of 0.05 gives 0.25 / 0.10 = 2.5, just enough. The same face
        // needs a lit edge of at least 0.325 and a shaded edge of at most about 0.117.
        EXPECT_GE(Contrast(face, floor), kFaceOnFloor) << "board " << board;
        EXPECT_GE(Contrast(lit, face), kBevelOnFace) << "board " << board << ": the lit edge";
        EXPECT_GE(Contrast(face, shade), kBevelOnFace) << "board " << board << ": the shaded edge";
    }
}

TEST_F(PlayingViews, ScoreLineCaptionsReadOverEveryBoardAboveTheNumbers) {
    struct Column {
        const char* caption;
        int left, right;
    };
    const Column columns[] = {{"score", 30, 150}, {"level", 260, 380}, {"lives", 490, 610}};
    for (int board : {1, 5}) {
        ShowBoard(board);
        Look();
        for (const Column& column : columns) {
            int caption = 0, numbers = 0;
            // Row 40 divides the captions above from the numbers below.
            for (int y = 18; y < 72; y++)
                for (int x = column.left; x <= column.right; x++) {
                    const size_t at = (static_cast<size_t>(y) * width_ + x) * 3;
                    const int r = screen_[at], g = screen_[at + 1], b = screen_[at + 2];
                    // Near-white pixels count as caption and strong yellow ones as number. Blue
                    // must be above 170 for the one and below 80 for the other, so a caption drawn
                    // in the colour of the numbers would not count.
                    if (y < 40 && r > 170 && g > 170 && b > 170) caption++;
                    if (y >= 40 && r > 200 && g > 200 && b < 80) numbers++;
                }
            EXPECT_GT(caption, 20) << "board " << board << ": the " << column.caption << " caption";
            EXPECT_GT(numbers, 20) << "board " << board << ": the " << column.caption << " number";
        }
    }
}

TEST_F(PlayingViews, ScaredGhostsStandApartFromEveryGhostsOwnColour) {
    for (int board : {1, 5}) {
        ShowBoard(board);
        Look();
        // Taken while the ghosts still hunt; once they are scared their own colours are gone from
        // the picture.
        Patch own[kNumberOfGhosts];
        for (int ghost = 0; ghost < kNumberOfGhosts; ghost++)
            own[ghost] = GhostBody(ghost);
        // The timer and the status belong together: the timer keeps the power running while the
        // ghosts are drawn as scared.
        logic->PowerPelletEatTimer = 400;
        for (Uint8& status : logic->GhostStatus)
            status = kGhostScared;
        Frame();
        SaveScreenshot("playing-board-" + std::to_string(board) + "-scared");
        Look();
        // The mean over all eight ghosts, each adding an eighth, evens out small differences
        // between their places on the screen.
        Patch scared;
        for (int ghost = 0; ghost < kNumberOfGhosts; ghost++) {
            const Patch body = GhostBody(ghost);
            scared.r += body.r / kNumberOfGhosts;
            scared.g += body.g / kNumberOfGhosts;
            scared.b += body.b / kNumberOfGhosts;
            scared.luminance += body.luminance / kNumberOfGhosts;
        }
        std::printf(
            "board %d: scared ghost luminance %.3f rgb (%.0f, %.0f, %.0f) hue %.0f, "
            "blue ghost hue %.0f: %.0f degrees apart\n",
            board, scared.luminance, scared.r, scared.g, scared.b, scared.Hue(),
            own[kBlueGhost].Hue(), HueDistance(scared.Hue(), own[kBlueGhost].Hue()));
        EXPECT_GT(scared.luminance, 0.35) << "scared ghosts are pale";
        // 100 is a wide gap: a difference of 60 in all three channels, about 104, just passes. The
        // blue ghost is held to the same limit as the others.
        for (int ghost = 0; ghost < kNumberOfGhosts; ghost++)
            EXPECT_GT(scared.DistanceTo(own[ghost]), 100.0)
                << "the scared ghost looks like the " << kGhostNames[ghost] << " one";
        // In the last frames of the power the ghosts flicker to their own colours.
        logic->PowerPelletEatTimer = 40;
        // These frames are for the saved picture alone; no check follows them.
        Frame();
        Frame();
        SaveScreenshot("playing-board-" + std::to_string(board) + "-scared-ending");
    }
}

TEST_F(PlayingViews, HeroStaysVisibleThroughHisDeath) {
    for (int board : {1, 5}) {
        ShowBoard(board);
        for (int framesLeft : {35, 25, 10}) {
            // One more than wanted, because the frame run below counts one down before the picture
            // is read: 36 leaves 35.
            logic->DeathAnimationTimer = static_cast<Sint16>(framesLeft + 1);
            logic->Lives = 2;
            Frame();
            SaveScreenshot("playing-board-" + std::to_string(board) + "-dying-" +
                           std::to_string(framesLeft));
            Look();
            // What is left of him, outline and rim included, stands out from the walls.
            const Patch wall = WallPatch();
            // Counts places in a 60 by 60 square around the hero, 3600 in all, so 200 is about one
            // in eighteen. Each place is the mean of a 2 by 2 block. The added 0.1 matters for
            // very dark walls, where three times almost nothing would let nearly any pixel count.
            int standingOut = 0;
            for (int y = 240 - 30; y < 240 + 30; y++)
                for (int x = 320 - 30; x < 320 + 30; x++)
                    standingOut +=
                        Measure(screen_, width_, x, y, 1, 1).luminance > 3 * wall.luminance + 0.1;
            std::printf("board %d, %d death frames left: %d pixels of the hero stand out\n", board,
                        framesLeft, standingOut);
            EXPECT_GT(standingOut, 200) << "board " << board << ", " << framesLeft;
        }
    }
}

}  // namespace
