// In a window: the ending scene leads to the closing credits.
#include "screens_window_fixture.h"

namespace {

// ---------------------------------------------------------------------------
// The ending.

TEST_F(ScreensInWindow, EndingSceneLeadsToTheClosingCredits) {
    // A late level with no points: the credits then close a won game, and no high-score place
    // calls for a name.
    logic->Level = 6;
    logic->Score = 0;
    JumpTo(kScreenEndingScene);
    RunFrames(200);
    SaveScreenshot("ending-scene");
    // No key is pressed here; the scene has to end by itself.
    EXPECT_TRUE(RunFramesUntil([] { return OnScreen(kScreenAbout); }, 300));
    EXPECT_EQ(visuals->Sprites[121].ScaleX, 1.0f);
    RunFrames(200);
    SaveScreenshot("about-after-won-game");
    EXPECT_FALSE(IsDark(PixelAt(320, 20))) << "the sunrise picture behind the closing credits";
    // After a won game Space leads to the high scores, not to the title.
    Tap("space");
    EXPECT_TRUE(RunFramesUntil([] { return OnScreen(kScreenHighScores); }, 10))
        << "a won game without a place shows the high scores";
}

}  // namespace
