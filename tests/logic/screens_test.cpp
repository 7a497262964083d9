// The screens' spine without a window: the fade, timed screens, the dispatch by number, going back
// to the title.
#include <string>
#include <vector>

#include "screens_fixture.h"

namespace {

using ScreenFlow = ScreensWorld;

// ---------------------------------------------------------------------------
// The fade.

TEST_F(ScreenFlow, FadeInTakesSevenCallsAndFadeOutSix) {
    screens->ScreenTransitionStatus = kFadingIn;
    screens->ScreenFadeTransparency = 1.0f;
    // A timer of -1 marks an untimed screen, so no countdown can start a fade-out during the
    // measurement.
    screens->DisplayScreenTimer = -1;
    int calls = 0;
    std::vector<float> opacities;
    // The limit of 20 calls ends the loop even if the fade never finishes, so a broken fade fails
    // the count below instead of hanging the test.
    while (screens->ScreenTransitionStatus == kFadingIn && calls < 20) {
        // Cleared before each call, so the check proves that this very call asked for a redraw.
        screens->ScreenMustBeDrawn = false;
        screens->ApplyScreenFadeTransition();
        EXPECT_TRUE(screens->ScreenMustBeDrawn) << "fade-in call " << calls + 1;
        opacities.push_back(screens->ScreenFadeTransparency);
        calls++;
    }
    // Steps of about 0.2 lead from 1.0 to a tiny positive remainder after five calls, because 0.2
    // has no exact float value. The sixth call goes below 0, and the seventh ends the fade with
    // exactly 0 and kFadeShown.
    EXPECT_EQ(calls, 7);
    EXPECT_EQ(screens->ScreenTransitionStatus, kFadeShown);
    EXPECT_EQ(screens->ScreenFadeTransparency, 0.0f);
    ASSERT_EQ(opacities.size(), 7u);
    EXPECT_NEAR(opacities[0], 0.8f, 1e-6);
    EXPECT_GT(opacities[4], 0.0f) << "the fifth subtraction stays just above 0";
    EXPECT_LT(opacities[5], 0.0f) << "the sixth subtraction goes just below 0";

    screens->ScreenTransitionStatus = kFadingOut;
    calls = 0;
    while (screens->ScreenTransitionStatus == kFadingOut && calls < 20) {
        screens->ApplyScreenFadeTransition();
        calls++;
    }
    EXPECT_EQ(calls, 6);
    EXPECT_EQ(screens->ScreenTransitionStatus, kFadedOut);
    EXPECT_EQ(screens->ScreenFadeTransparency, 1.0f);

    // Faded out: nothing moves until a screen sets itself up.
    screens->ApplyScreenFadeTransition();
    EXPECT_EQ(screens->ScreenTransitionStatus, kFadedOut);
    EXPECT_EQ(screens->ScreenFadeTransparency, 1.0f);
}

TEST_F(ScreenFlow, ShownScreenCountsItsTimerAndSkipsOnlyWhileTimed) {
    struct Case {
        const char* name;
        Sint16 timer;
        FrameInput frame;
        Uint8 expectedState;
        Sint16 expectedTimer;
    };
    // A skip needs a running timer: the same click that ends a screen with 300 frames left does
    // nothing at -1. The timer goes from 1 straight to -1 as the fade-out starts, and a skip also
    // leaves it at -1. Return is no skip key, so that case just counts 300 down to 299.
    const Case cases[] = {
        {"untimed stays shown", -1, {}, kFadeShown, -1},
        {"untimed ignores a click", -1, Click(10, 10), kFadeShown, -1},
        {"timer counts down", 5, {}, kFadeShown, 4},
        {"last frame starts the fade-out", 1, {}, kFadingOut, -1},
        {"click skips", 300, Click(10, 10), kFadingOut, -1},
        {"space skips", 300, Key('_'), kFadingOut, -1},
        {"button one skips", 300, ButtonOne(), kFadingOut, -1},
        {"return does not skip", 300, Key('/'), kFadeShown, 299},
    };
    for (const Case& test : cases) {
        // An unused screen number keeps the screens themselves out of the way.
        screens->ScreenToDisplay = 6;
        screens->ScreenTransitionStatus = kFadeShown;
        screens->ScreenFadeTransparency = 0.0f;
        screens->DisplayScreenTimer = test.timer;
        screens->ScreenMustBeDrawn = false;
        // A negative value means that no input delay is running; otherwise the skip inputs could
        // be ignored.
        input->DelayAllUserInput = -1;
        Pass(test.frame);
        EXPECT_EQ(screens->ScreenTransitionStatus, test.expectedState) << test.name;
        EXPECT_EQ(screens->DisplayScreenTimer, test.expectedTimer) << test.name;
        if (test.expectedState == kFadeShown) {
            EXPECT_FALSE(screens->ScreenMustBeDrawn) << test.name << ": no redraw while shown";
        }
    }
}

TEST_F(ScreenFlow, ClickDuringFadeInDoesNotSkipTheLogo) {
    ASSERT_EQ(screens->ScreenToDisplay, kScreenPartnerLogo);
    // The fade-in takes seven calls, so both clicks arrive while it is still running. The timer
    // must keep its full 450, as it counts only once the screen is shown.
    Pass(Click(320, 240));
    Pass(Click(320, 240));
    EXPECT_EQ(screens->ScreenTransitionStatus, kFadingIn);
    EXPECT_EQ(screens->DisplayScreenTimer, 450);
}

TEST_F(ScreenFlow, DispatchCallsExactlyTheScreensThatExist) {
    // Every real screen reacts to fade state 3: it sets itself up or hands over.
    for (int number = 0; number < 20; number++) {
        logic->Level = 1;
        EnterScreen(static_cast<Uint8>(number));
        screens->DisplayCurrentScreen();
        // A screen that sets itself up changes the fade state, while one that hands over changes
        // the screen number. Either counts as a reaction; a number without a screen leaves both as
        // they were.
        const bool reacted =
            screens->ScreenTransitionStatus != kFadedOut || screens->ScreenToDisplay != number;
        // Numbers 0 to 13 are in use except for the gaps at 6 and 12. Going on to 19 also checks
        // that numbers past the last screen are ignored.
        const bool exists = number <= 13 && number != 6 && number != 12;
        EXPECT_EQ(reacted, exists) << "screen number " << number;
        // A screen that has just set itself up may have created buttons or arrows, and these must
        // not carry over to the next number.
        interface->DestroyAllButtons();
        interface->DestroyAllArrowSets();
    }
}

// ---------------------------------------------------------------------------
// Menu screens back to the title.

TEST_F(ScreenFlow, MenuScreensReturnToTitleByBackAndByEscape) {
    const Uint8 menus[] = {kScreenOptions, kScreenHowToPlay, kScreenHighScores};
    for (Uint8 menu : menus) {
        for (bool byEscape : {false, true}) {
            ShowScreen(menu);
            // Cleared so that an Escape from an earlier round cannot influence this one.
            screens->ExitToTitleScreen = false;
            EXPECT_EQ(NextScreenAfter(byEscape ? Escape() : Key('/'), 40), kScreenTitle)
                << "screen " << int(menu) << (byEscape ? " by Escape" : " by Back");
            // The title is already the current screen but has not set itself up yet, so the checks
            // below see what the menu left behind. An OnScreenIndex of -1 means the element is not
            // on screen.
            EXPECT_EQ(screens->ScreenTransitionStatus, kFadedOut);
            EXPECT_EQ(interface->GUIs[8].OnScreenIndex, -1) << "\"Back\" removed";
            EXPECT_EQ(interface->GUIs[11].OnScreenIndex, -1) << "arrows removed";
        }
    }
}

}  // namespace
