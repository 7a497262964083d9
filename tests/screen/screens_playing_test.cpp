// In a window: the playing screen's first frame, the walls' tint, the pause picture, the last life,
// the debug key.
#include "screens_window_fixture.h"

namespace {

// ---------------------------------------------------------------------------
// The playing screen.

class PlayingInWindow : public ScreensInWindow {
protected:
    void StartPlaying() {
        JumpTo(kScreenPlayingGame);
        // A failed ASSERT returns only from this helper, so the calling test would still carry on
        // with its own steps.
        ASSERT_EQ(logic->Level, 1);
    }
    // The centre of a tile in the picture, as the scrolling view places it.
    static void TileCentre(int x, int y, int* screenX, int* screenY) {
        *screenX = 320 + 64 * (x - logic->PlayerPlayfieldX) - logic->PlayerXInBetweenTiles;
        *screenY = 240 + 64 * (y - logic->PlayerPlayfieldY) - logic->PlayerYInBetweenTiles;
    }
};

TEST_F(PlayingInWindow, FirstFrameShowsTheHeroAtTheCentreAndTheGhostsAtHome) {
    // The transition is set by hand so that exactly one frame runs before the start positions are
    // checked; more frames would give the ghosts time to move away.
    screens->ScreenToDisplay = kScreenPlayingGame;
    screens->ScreenTransitionStatus = kFadedOut;
    input->DelayAllUserInput = -1;
    RunFrames(1);
    EXPECT_EQ(logic->PlayerPlayfieldX, kPlayerStartX);
    EXPECT_EQ(logic->PlayerPlayfieldY, kPlayerStartY);
    for (int ghost = 0; ghost < kNumberOfGhosts; ghost++) {
        if (!logic->GhostActive[ghost]) continue;
        EXPECT_EQ(logic->GhostPlayfieldX[ghost], kHomeTileX) << ghost;
        // The row may be one tile off home, while the column has to match exactly.
        EXPECT_NEAR(logic->GhostPlayfieldY[ghost], kHomeTileY, 1) << ghost;
    }
    RunFrames(7);
    SaveScreenshot("playing");
    EXPECT_FALSE(IsDark(PixelAt(320, 240))) << "the hero at the centre";
    const int board = CountPixels(40, 80, 600, 420, [](Rgb p) { return !IsDark(p); });
    EXPECT_GT(board, 20000) << "the board around him";
}

TEST_F(PlayingInWindow, WallsGlowRedOnLevelThree) {
    StartPlaying();
    int wallX = -1, wallY = -1;
    // Searches two columns and one row to each side of the hero and stops at the first wall. Tiles
    // are 64 pixels, so a wall that near stays well inside the window, even with the 20 pixels
    // sampled around its centre.
    for (int dy = -1; dy <= 1 && wallX < 0; dy++)
        for (int dx = -2; dx <= 2 && wallX < 0; dx++) {
            const int x = logic->PlayerPlayfieldX + dx, y = logic->PlayerPlayfieldY + dy;
            // The bounds are tested first, so the board is never indexed outside its edges when
            // the hero stands near one.
            if (x >= 0 && x < kBoardSize && y >= 0 && y < kBoardSize &&
                logic->TilePlayfield[x][y] == 1)
                wallX = x, wallY = y;
        }
    ASSERT_GE(wallX, 0) << "a wall next to the start tile";
    int screenX = 0, screenY = 0;
    input->DelayAllUserInput = 100;  // no steering while we look
    // Draws one frame at the given level and adds up the wall's red and green, so the same tile
    // can be compared under two levels.
    const auto wallColour = [&](Uint8 level, int* red, int* green) {
        logic->Level = level;
        // The board is drawn where the hero stood when the frame began.
        TileCentre(wallX, wallY, &screenX, &screenY);
        RunFrames(1);
        *red = *green = 0;
        // Steps of 4 from -20 to 20 give 11 positions each way, 121 samples, which evens out the
        // wall's texture.
        for (int y = screenY - 20; y <= screenY + 20; y += 4)
            for (int x = screenX - 20; x <= screenX + 20; x += 4) {
                const Rgb pixel = PixelAt(x, y);
                *red += pixel.r;
                *green += pixel.g;
            }
    };
    int red1 = 0, green1 = 0, red3 = 0, green3 = 0;
    wallColour(1, &red1, &green1);
    wallColour(3, &red3, &green3);
    SaveScreenshot("playing-level-3-walls");
    // The limits are ratios in whole numbers: with green3 at 8000, red3 must exceed 10000 and
    // green1 must exceed 9600.
    EXPECT_GT(red3, green3 * 5 / 4) << "a level 3 wall is tinted red";
    EXPECT_GT(green1 * 100, green3 * 120) << "the tint takes green away";
    // The tolerance is a tenth of the level 1 sum plus 50, so a red1 of 12000 allows a difference
    // of 1250.
    EXPECT_NEAR(red1, red3, red1 / 10 + 50) << "red stays";
}

TEST_F(PlayingInWindow, PausePictureHidesTheBoard) {
    StartPlaying();
    const int before = CountPixels(0, 0, 639, 479, [](Rgb p) { return !IsDark(p); });
    WaitForInput();
    Tap("space");
    RunFrames(1);
    ASSERT_TRUE(logic->PauseGame);
    SaveScreenshot("playing-paused");
    const int after = CountPixels(0, 0, 639, 479, [](Rgb p) { return !IsDark(p); });
    EXPECT_LT(after, before / 5) << "black except the pause text";
    // The pause text lies lower down, so not one lit pixel of the board or the score may remain in
    // these rows.
    EXPECT_EQ(CountPixels(0, 0, 639, 200, [](Rgb p) { return !IsDark(p); }), 0);
    EXPECT_GT(CountPixels(0, 220, 639, 300, [](Rgb p) { return Brightness(p) > 600; }), 100)
        << "\"P A U S E D\" in white";
    WaitForInput();
    Tap("space");
    RunFrames(1);
    EXPECT_FALSE(logic->PauseGame);
}

TEST_F(PlayingInWindow, LastLifeLostHandsOverToTheHighScores) {
    StartPlaying();
    // With no points the game earns no place in the table, so it goes straight to the high scores
    // and not to name entry.
    logic->Score = 0;
    logic->Lives = 0;
    // The death animation is nearly over, so the game ends within the 20 frames allowed below.
    logic->DeathAnimationTimer = 2;
    EXPECT_TRUE(RunFramesUntil([] { return !OnScreen(kScreenPlayingGame); }, 20));
    EXPECT_TRUE(OnScreen(kScreenHighScores));
    EXPECT_EQ(game->FrameLock, 16u);
}

TEST_F(PlayingInWindow, DebugKeySkipsToTheNextBoard) {
    StartPlaying();
    game->Debug = 1;
    WaitForInput();
    Tap("l");
    RunFrames(1);
    EXPECT_EQ(logic->Level, 2);
    EXPECT_EQ(logic->Lives, 2);
    EXPECT_GT(logic->NumberOfPelletsOnBoard, 0);
    SaveScreenshot("playing-board-2");
    EXPECT_FALSE(IsDark(PixelAt(320, 240)));
}

}  // namespace
