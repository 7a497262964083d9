#include "screens_in_window_test.h"

namespace {

// ---------------------------------------------------------------------------
// High scores.

TEST_F(ScreensInWindow, HighScoresMarkTheLastGameInRedUntilCleared) {
    const int table = logic->GameMode;
    data->HighScoresScore[table][2] = 4321;
    data->HighScoresLevel[table][2] = 3;
    logic->Score = 4321;
    logic->Level = 3;
    JumpTo(kScreenHighScores);
    SaveScreenshot("high-scores-last-game");
    const auto redInRow = [](int rank) {
        const int top = 112 + 30 * rank;
        return CountPixels(30, top + 4, 630, top + 26, IsRed);
    };
    EXPECT_GT(redInRow(2), 30) << "the last game's row is red";
    for (int rank : {0, 1, 3, 9})
        EXPECT_EQ(redInRow(rank), 0) << "rank " << rank + 1;
    WaitForInput();
    Tap("c");
    RunFrames(2);
    EXPECT_NE(data->HighScoresScore[table][2], 4321u);
    EXPECT_EQ(redInRow(2), 0) << "the default tables have no red row";
}

// The headings' rules, top and bottom of the table, are unbroken yellow lines.
TEST_F(ScreensInWindow, HighScoreRulesAreSolidLines) {
    JumpTo(kScreenHighScores);
    SaveScreenshot("high-scores-rules");
    for (int rule : {7, 400}) {
        const int middle = rule + 30;
        EXPECT_EQ(CountPixels(20, middle, 615, middle + 1, [](Rgb p) { return !IsYellow(p); }), 0)
            << "rule at y " << rule << " has gaps";
        EXPECT_EQ(CountPixels(20, middle - 2, 615, middle - 2, [](Rgb p) { return !IsDark(p); }), 0)
            << "rule at y " << rule << " lost its outline";
    }
}

// ---------------------------------------------------------------------------
// The credits roll.

TEST_F(ScreensInWindow, CreditsRollToTheirEndThenTheTitle) {
    logic->Level = 1;
    JumpTo(kScreenAbout);
    RunFrames(200);
    SaveScreenshot("about-roll");
    const int yellowHeadings =
        CountPixels(0, 0, 639, 479, [](Rgb p) { return p.r > 200 && p.g > 200 && p.b < 60; });
    EXPECT_GT(yellowHeadings, 50) << "headings roll up in yellow";
    EXPECT_TRUE(RunFramesUntil([] { return screens->ScreenTransitionStatus == kFadingOut; }, 2800));
    EXPECT_LT(visuals->LoadedTexts[visuals->TotalNumberOfLoadedTexts].ScreenY, -20);
    EXPECT_TRUE(RunFramesUntil([] { return OnScreen(kScreenTitle); }, 10));
}

TEST_F(ScreensInWindow, SpaceSkipsTheCredits) {
    logic->Level = 1;
    JumpTo(kScreenAbout);
    Tap("space");
    EXPECT_TRUE(RunFramesUntil([] { return OnScreen(kScreenTitle); }, 10));
}

}  // namespace
