// In a window: the logos, the title's buttons and where they lead, the saving warning, the maker's
// trademark.
#include <cstdio>
#include <cstdlib>

#include "screens_window_fixture.h"

namespace {

// ---------------------------------------------------------------------------
// The start of a run.

TEST_F(ScreensInWindow, LogosPlayTheirTimeThenTheTitleShows) {
    // The first picture comes under the fade overlay at 0.8: the white is mostly hidden.
    RunFrames(1);
    // Taken on the very first frame, because the next step runs on until the logo is shown.
    const int firstBrightness = Brightness(PixelAt(4, 4));
    SaveScreenshot("partner-logo-fading-in");
    ASSERT_TRUE(ReachShown(kScreenPartnerLogo, 20));
    RunFrames(50);
    SaveScreenshot("partner-logo");
    EXPECT_TRUE(IsNear(PixelAt(4, 4), Rgb{255, 255, 255}, 10)) << "white behind the partner logo";
    // The three channels of white add up to 765, so the bound is 382. Under a black overlay at 0.8
    // about 51 is left per channel, 153 in all.
    EXPECT_LT(firstBrightness, 3 * 255 / 2) << "darkened by the fade overlay";
    // Timed: no input at all, 450 shown frames.
    int frames = 0;
    // The cap of 600 ends the loop if the logo never gives way. The 50 frames already run are not
    // counted, which is why the lower bound is 400 and not 450.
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
    // Skipping a timed logo must not leave a countdown running on the title.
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
    // The selection moves in one pass and the selectors' position in a later one, so a frame is
    // run before the position is read.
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
    // Button 0 starts the game and button 5 exits, and both have tests of their own. The plates
    // begin at GUIs[2], so Options, button 1, is clicked at the height of GUIs[3].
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
    // The level is read one frame after the game screen appears, not on the change itself.
    RunFrames(1);
    EXPECT_EQ(logic->Level, 1);
}

TEST_F(ScreensInWindow, ExitFadesOutThenQuits) {
    JumpTo(kScreenTitle);
    HoldFor("Up", 1);
    ASSERT_EQ(interface->ButtonSelected, 5);
    WaitForInput();
    Tap("Return");
    // The exit comes in two steps: after the fade the quit request appears as the pressed key, and
    // the following pass turns it into ExitGame.
    ASSERT_TRUE(
        RunFramesUntil([] { return input->KeyOnKeyboardPressedByUser == kQuitRequest; }, 40));
    EXPECT_EQ(screens->ScreenFadeTransparency, 1.0f) << "the picture went black first";
    EXPECT_FALSE(game->ExitGame);
    RunFrames(1);
    EXPECT_TRUE(game->ExitGame) << "the loop ends after its next pass";
}

// A player leaves the high scores with Escape and presses it once more, in one frame or
// another of the way back. While the high scores still fade out the press is theirs: it
// asks them to leave, which they already do, and the game waits on the title. From the frame
// the title takes over, through its fade-in and its input delay to the frames after, the
// press quits, at the latest in the first frame after the delay.
TEST_F(ScreensInWindow, EscapeOnTheWayBackFromTheHighScoresQuitsOnceTheTitleIsOn) {
    constexpr int kMostFramesBack = 60;
    int pressesOnTheHighScores = 0;
    int pressesOnTheTitle = 0;
    for (int frame = 0;; frame++) {
        ASSERT_LT(frame, kMostFramesBack) << "the title never stood still with its input read";
        if (frame > 0) {
            StopGame();
            StartGame();
        }
        JumpTo(kScreenHighScores);
        WaitForInput();
        Tap("Escape");
        ASSERT_EQ(screens->ScreenTransitionStatus, kFadingOut) << frame;
        RunFrames(frame);
        const bool titleOn = OnScreen(kScreenTitle);
        const bool titleStill = titleOn && Shown() && input->DelayAllUserInput < 0;
        // A delay of N reads nothing in the next N + 1 frames.
        const int framesToRead = input->DelayAllUserInput + 2;
        TapKey("Escape");
        RunFrames(framesToRead);
        if (titleOn) {
            pressesOnTheTitle++;
            EXPECT_TRUE(game->ExitGame) << "pressed " << frame << " frames into the way back";
        } else {
            pressesOnTheHighScores++;
            EXPECT_TRUE(ReachShown(kScreenTitle, 40)) << frame;
            WaitForInput();
            RunFrames(2);
            EXPECT_FALSE(game->ExitGame) << "pressed " << frame << " frames into the way back";
        }
        if (titleStill) break;
    }
    EXPECT_GT(pressesOnTheHighScores, 0) << "the high scores' fade-out";
    EXPECT_GT(pressesOnTheTitle, 10) << "the title's fade-in and input delay";
}

// While saving is not possible the title says so in a line of its own, above the rights
// notice and in letters as tall as the menu's own lines, and the menu above stays as it is.
TEST_F(ScreensInWindow, TitleSaysSoWhileSavingIsNotPossible) {
    constexpr int kBelowTheMenu = 410;  // the last plate's label ends above this row
    constexpr int kReadableCapitals = 14;
    const auto redraw = [](bool savingNotPossible) {
        data->SavingNotPossible = savingNotPossible;
        screens->ScreenMustBeDrawn = true;
        RunFrames(2);
        return ReadScreen();
    };
    const auto isNoticeRed = [](Rgb p) { return p.r > 200 && p.g < 60 && p.b < 60; };
    // The rows of the box that hold at least `least` pixels passing the test.
    const auto rowsWith = [](int top, int bottom, int least, auto test) {
        std::pair<int, int> rows{-1, -1};
        for (int y = top; y <= bottom; y++) {
            if (CountPixels(0, y, 639, y, test) < least) continue;
            if (rows.first < 0) rows.first = y;
            rows.second = y;
        }
        return rows;
    };
    JumpTo(kScreenTitle);
    const std::vector<std::uint8_t> saving = redraw(false);
    EXPECT_EQ(CountPixels(0, kBelowTheMenu, 639, 479, isNoticeRed), 0) << "red while saving works";
    const std::vector<std::uint8_t> notSaving = redraw(true);
    SaveScreenshot("title-saving-not-possible");

    const auto [redTop, redBottom] = rowsWith(kBelowTheMenu, 479, 3, isNoticeRed);
    ASSERT_GE(redTop, 0) << "no red line below the menu";
    std::printf("the warning's letters stand on rows %d to %d\n", redTop, redBottom);
    EXPECT_GE(redBottom - redTop + 1, kReadableCapitals) << "letters too small to read";
    const auto [left, right] = ColumnsWith(0, redTop, 639, redBottom, isNoticeRed);
    EXPECT_LT(std::abs((left + right) / 2 - 320), 12) << "the line is centred";
    EXPECT_GT(right - left, 200) << "the whole line is written";
    // The rights notice is white, and all of it lies below the warning.
    const auto [whiteTop, whiteBottom] = rowsWith(kBelowTheMenu, 479, 20, IsWhite);
    ASSERT_GE(whiteTop, 0) << "the rights notice is gone";
    EXPECT_GT(whiteTop, redBottom) << "the rights notice runs into the warning";
    EXPECT_GT(CountPixels(0, redBottom + 1, 639, whiteBottom, IsWhite), 500)
        << "the rights notice in full below the warning";

    int changedAbove = 0;
    for (size_t at = 0; at < static_cast<size_t>(kBelowTheMenu) * 640 * 3; at += 3)
        if (std::memcmp(&saving[at], &notSaving[at], 3) != 0) changedAbove++;
    EXPECT_EQ(changedAbove, 0) << "the menu above the lines is unchanged";
    EXPECT_TRUE(redraw(false) == saving) << "the title is as before once saving works again";
}

// ---------------------------------------------------------------------------
// Layout: the maker's TM.

// The sign is written at its fixed place right of the maker's name: the art must reach it.
TEST_F(ScreensInWindow, MakerLogoTrademarkSitsBesideTheArt) {
    ReachMakerLogo();
    SaveScreenshot("maker-logo-trademark");
    // The two searches use separate rows, 112 to 289 for the art and 295 to 315 for the sign, so
    // neither picks up the other's pixels.
    const int artRight = ColumnsWith(0, 112, 639, 289, [](Rgb p) { return !IsDark(p); }).second;
    const int trademarkLeft = ColumnsWith(530, 295, 639, 315, IsBrightGreen).first;
    ASSERT_GE(trademarkLeft, 0) << "no TM drawn";
    EXPECT_GT(trademarkLeft, artRight) << "the TM runs into the art";
    EXPECT_LE(trademarkLeft - artRight, 30)
        << "art ends at x " << artRight << ", the TM starts at x " << trademarkLeft;
}

}  // namespace
