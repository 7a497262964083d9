// In a window: the logos, the title's buttons and where they lead, the saving warning, the maker's
// trademark.
#include "screens_window_fixture.h"

namespace {

// ---------------------------------------------------------------------------
// The start of a run.

TEST_F(ScreensInWindow, LogosPlayTheirTimeThenTheTitleShows) {
    // The first picture comes under the fade overlay at 0.8: the white is mostly hidden.
    RunFrames(1);
    const int firstBrightness = Brightness(PixelAt(4, 4));
    SaveScreenshot("partner-logo-fading-in");
    ASSERT_TRUE(ReachShown(kScreenPartnerLogo, 20));
    RunFrames(50);
    SaveScreenshot("partner-logo");
    EXPECT_TRUE(IsNear(PixelAt(4, 4), Rgb{255, 255, 255}, 10)) << "white behind the partner logo";
    EXPECT_LT(firstBrightness, 3 * 255 / 2) << "darkened by the fade overlay";
    // Timed: no input at all, 450 shown frames.
    int frames = 0;
    while (OnScreen(kScreenPartnerLogo) && frames < 600) {
        RunFrames(1);
        frames++;
    }
    EXPECT_TRUE(OnScreen(kScreenMakerLogo));
    EXPECT_GT(frames, 400);
    ASSERT_TRUE(ReachShown(kScreenMakerLogo, 20));
    RunFrames(20);
    SaveScreenshot("maker-logo");
    EXPECT_TRUE(IsDark(PixelAt(4, 4))) << "black behind the maker logo";
    EXPECT_TRUE(RunFramesUntil([] { return OnScreen(kScreenTitle); }, 500));
    ASSERT_TRUE(ReachShown(kScreenTitle, 20));
    SaveScreenshot("title");
}

TEST_F(ScreensInWindow, ClicksSkipBothLogos) {
    ASSERT_TRUE(ReachShown(kScreenPartnerLogo, 20));
    Click(320, 240);
    EXPECT_TRUE(RunFramesUntil([] { return OnScreen(kScreenMakerLogo); }, 10));
    ASSERT_TRUE(ReachShown(kScreenMakerLogo, 20));
    Click(320, 240);
    EXPECT_TRUE(RunFramesUntil([] { return OnScreen(kScreenTitle); }, 10));
    ASSERT_TRUE(ReachShown(kScreenTitle, 20));
    EXPECT_EQ(screens->DisplayScreenTimer, -1);
}

// ---------------------------------------------------------------------------
// The title menu.

TEST_F(ScreensInWindow, TitleHighlightWrapsUpAndDown) {
    JumpTo(kScreenTitle);
    ASSERT_EQ(interface->ButtonSelected, 0);
    HoldFor("Up", 1);
    EXPECT_EQ(interface->ButtonSelected, 5) << "up from \"Start!\" wraps to \"Exit\"";
    WaitForInput();
    RunFrames(1);
    HoldFor("Down", 1);
    EXPECT_EQ(interface->ButtonSelected, 0) << "down from \"Exit\" wraps to \"Start!\"";
    RunFrames(1);
    EXPECT_EQ(interface->GUIs[0].ScreenY, 196) << "the selectors follow on the redraw";
}

TEST_F(ScreensInWindow, EveryTitleButtonLeadsToItsScreenAndBack) {
    struct Case {
        const char* name;
        int button;
        Uint8 destination;
        const char* screenshot;
        bool backByEscape;
    };
    const Case cases[] = {
        {"Options", 1, kScreenOptions, "options", false},
        {"How To Play", 2, kScreenHowToPlay, "how-to-play", true},
        {"High Scores", 3, kScreenHighScores, "high-scores", false},
        {"About", 4, kScreenAbout, "about", true},
    };
    for (const Case& test : cases) {
        JumpTo(kScreenTitle);
        // A real click on the plate: it selects and activates in the same frame.
        Click(320, static_cast<int>(interface->GUIs[2 + test.button].ScreenY));
        ASSERT_TRUE(RunFramesUntil([&] { return OnScreen(test.destination); }, 30)) << test.name;
        ASSERT_TRUE(ReachShown(test.destination, 40)) << test.name;
        RunFrames(30);
        SaveScreenshot(test.screenshot);
        WaitForInput();
        if (test.backByEscape)
            Tap("Escape");
        else
            Tap("Return");
        EXPECT_TRUE(RunFramesUntil([] { return OnScreen(kScreenTitle); }, 40))
            << test.name << " back to the title";
    }
}

TEST_F(ScreensInWindow, StartLeadsThroughTheOpeningSceneIntoTheGame) {
    JumpTo(kScreenTitle);
    Tap("Return");
    ASSERT_TRUE(RunFramesUntil([] { return OnScreen(kScreenOpeningScene); }, 30));
    RunFrames(120);
    SaveScreenshot("opening-scene");
    EXPECT_FALSE(IsDark(PixelAt(320, 100))) << "the supermarket backdrop";
    EXPECT_TRUE(RunFramesUntil([] { return OnScreen(kScreenPlayingGame); }, 300))
        << "the scene plays to its end";
    RunFrames(1);
    EXPECT_EQ(logic->Level, 1);
}

TEST_F(ScreensInWindow, ExitFadesOutThenQuits) {
    JumpTo(kScreenTitle);
    HoldFor("Up", 1);
    ASSERT_EQ(interface->ButtonSelected, 5);
    WaitForInput();
    Tap("Return");
    ASSERT_TRUE(
        RunFramesUntil([] { return input->KeyOnKeyboardPressedByUser == kQuitRequest; }, 40));
    EXPECT_EQ(screens->ScreenFadeTransparency, 1.0f) << "the picture went black first";
    EXPECT_FALSE(game->ExitGame);
    RunFrames(1);
    EXPECT_TRUE(game->ExitGame) << "the loop ends after its next pass";
}

// While saving is not possible the title says so in one short line in its bottom left
// corner, and nothing else on it changes.
TEST_F(ScreensInWindow, TitleSaysSoWhileSavingIsNotPossible) {
    const int noticeRight = 170;  // clear of the web address's first letter
    const int noticeTop = 455;
    const auto redraw = [](bool savingNotPossible) {
        data->SavingNotPossible = savingNotPossible;
        screens->ScreenMustBeDrawn = true;
        RunFrames(2);
        return ReadScreen();
    };
    JumpTo(kScreenTitle);
    const std::vector<std::uint8_t> saving = redraw(false);
    const std::vector<std::uint8_t> notSaving = redraw(true);
    SaveScreenshot("title-saving-not-possible");
    const auto isRed = [](Rgb p) { return p.r > 200 && p.g < 60 && p.b < 60; };
    EXPECT_GT(CountPixels(0, noticeTop, noticeRight, 479, isRed), 100) << "no red line";
    const auto [left, right] = ColumnsWith(0, noticeTop, 639, 479, isRed);
    EXPECT_LE(right, noticeRight) << "the line runs into the web address";
    EXPECT_GE(left, 0);
    int changedOutside = 0;
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) {
            const size_t at = (static_cast<size_t>(y) * 640 + x) * 3;
            const bool inside = x <= noticeRight && y >= noticeTop;
            if (!inside && std::memcmp(&saving[at], &notSaving[at], 3) != 0) changedOutside++;
        }
    EXPECT_EQ(changedOutside, 0) << "the rest of the title is unchanged";
    redraw(false);
    EXPECT_EQ(CountPixels(0, noticeTop, noticeRight, 479, isRed), 0)
        << "the line goes once saving works again";
}

// ---------------------------------------------------------------------------
// Layout: the maker's TM.

// The sign is written at its fixed place right of the maker's name: the art must reach it.
TEST_F(ScreensInWindow, MakerLogoTrademarkSitsBesideTheArt) {
    ReachMakerLogo();
    SaveScreenshot("maker-logo-trademark");
    const int artRight = ColumnsWith(0, 112, 639, 289, [](Rgb p) { return !IsDark(p); }).second;
    const int trademarkLeft = ColumnsWith(530, 295, 639, 315, IsBrightGreen).first;
    ASSERT_GE(trademarkLeft, 0) << "no TM drawn";
    EXPECT_GT(trademarkLeft, artRight) << "the TM runs into the art";
    EXPECT_LE(trademarkLeft - artRight, 30)
        << "art ends at x " << artRight << ", the TM starts at x " << trademarkLeft;
}

}  // namespace
