// The logo and title screens without a window: logo timing and skipping, the title's buttons.
#include <string>
#include <vector>

#include "screens_fixture.h"

namespace {

using ScreenFlow = ScreensWorld;

// ---------------------------------------------------------------------------
// The start of a run: both logos timed, then the title.

TEST_F(ScreenFlow, LogosShowTheirFramesThenTheTitleFollows) {
    int shownPartner = 0, shownMaker = 0, passes = 0;
    std::vector<int> order;
    while (screens->ScreenToDisplay != kScreenTitle && passes < 2000) {
        const Uint8 number = screens->ScreenToDisplay;
        // A number is recorded only when it differs from the last one, so a logo appears once
        // however many passes it lasts. The title ends the loop before it can be recorded.
        if (order.empty() || order.back() != number) order.push_back(number);
        // The state is sampled before the pass, so each count is the number of passes that began
        // with the logo fully shown.
        if (screens->ScreenTransitionStatus == kFadeShown) {
            if (number == kScreenPartnerLogo) shownPartner++;
            if (number == kScreenMakerLogo) shownMaker++;
        }
        Pass();
        passes++;
    }
    EXPECT_EQ(order, (std::vector<int>{kScreenPartnerLogo, kScreenMakerLogo}));
    EXPECT_EQ(shownPartner, 450);
    // One frame fewer than the partner logo: the maker logo's set-up pass already takes its timer
    // from 450 to 449, whereas the partner logo still has 450 when its fade-in ends.
    EXPECT_EQ(shownMaker, 449);
    EXPECT_EQ(screens->DisplayScreenTimer, -1);
    Pass();
    EXPECT_EQ(screens->ScreenTransitionStatus, kFadingIn) << "the title sets itself up";
    EXPECT_EQ(interface->GUIs[2].OnScreenIndex, 0) << "\"Start!\" is button 0";
}

TEST_F(ScreenFlow, ClickSkipsEachLogoOnceShown) {
    const auto shown = [] { return screens->ScreenTransitionStatus == kFadeShown; };
    // PassesUntil gives the number of passes it took, or -1 when the limit runs out, so a result
    // above 0 means the logo was really shown.
    ASSERT_GT(PassesUntil(shown, 20), 0);
    EXPECT_EQ(NextScreenAfter(Click(320, 240), 10), kScreenMakerLogo);
    ASSERT_GT(PassesUntil(shown, 20), 0);
    EXPECT_EQ(screens->ScreenToDisplay, kScreenMakerLogo);
    EXPECT_EQ(screens->DisplayScreenTimer, 449);
    EXPECT_EQ(NextScreenAfter(Click(320, 240), 10), kScreenTitle);
}

// Skipping the maker logo hands the title an untimed screen and a moment without
// input, whichever way the logo was skipped.
TEST_F(ScreenFlow, SkippingTheMakerLogoLeavesTheTitleWaitingForThePlayer) {
    struct Case {
        const char* name;
        FrameInput skip;
        FrameInput later;  // 18 frames (0.3 s) after the skip
    };
    const Case cases[] = {
        {"Space, then Space again", Key('_'), Key('_')},
        {"a click, then Return", Click(320, 240), Key('/')},
        {"Escape, then nothing", Escape(), {}},
    };
    for (const Case& test : cases) {
        EnterScreen(kScreenMakerLogo);
        // Entering the maker logo directly bypasses the partner logo, so the test supplies the
        // starting timer itself.
        screens->DisplayScreenTimer = 450;
        ASSERT_GT(PassesUntil([] { return screens->ScreenTransitionStatus == kFadeShown; }, 20), 0);
        Pass(test.skip);
        // These 17 passes without input put the second input in the 18th pass after the skip, by
        // which time the title has replaced the logo.
        Passes(17);
        Pass(test.later);
        // Here -1 is the wanted result: the title was still current after all 700 passes. That is
        // longer than a logo's 450 frames, so a countdown left over from the logo would run out
        // within the wait and be noticed.
        EXPECT_EQ(PassesUntil([] { return screens->ScreenToDisplay != kScreenTitle; }, 700), -1)
            << test.name << ": the title left by itself for screen "
            << int(screens->ScreenToDisplay);
        EXPECT_EQ(screens->ScreenTransitionStatus, kFadeShown) << test.name;
        EXPECT_EQ(screens->DisplayScreenTimer, -1) << test.name;
        // The next case enters the logo directly, so the title never gets to remove its own
        // buttons.
        interface->DestroyAllButtons();
    }
}

// A player who hurries past both logos with Escape, starts at once and skips the
// opening scene gets a game that runs until he loses it, not one that leaves by itself.
TEST_F(ScreenFlow, HurryingPastTheLogosAndTheSceneStartsAGameThatStays) {
    const auto shown = [] { return screens->ScreenTransitionStatus == kFadeShown; };
    // The delay is over only below 0; at 0 input is still ignored.
    const auto pastInputDelay = [] { return input->DelayAllUserInput < 0; };
    // Each step's destination is the next step's starting screen. Escape is used on the logos,
    // where the title later clears the flag it may set, but the opening scene is skipped with
    // Space, since Escape there would make the following game end on the title.
    const struct Step {
        Uint8 screen;
        FrameInput skip;
        Uint8 next;
    } steps[] = {
        {kScreenPartnerLogo, Escape(), kScreenMakerLogo},
        {kScreenMakerLogo, Escape(), kScreenTitle},
        {kScreenTitle, Key('/'), kScreenOpeningScene},
        {kScreenOpeningScene, Key('_'), kScreenPlayingGame},
    };
    for (const Step& step : steps) {
        ASSERT_EQ(screens->ScreenToDisplay, step.screen);
        ASSERT_GT(PassesUntil(shown, 40), 0) << "screen " << int(step.screen);
        // A fully shown screen may still be ignoring input, so the step also waits for the delay
        // to end before pressing its key.
        ASSERT_GT(PassesUntil(pastInputDelay, 40), 0);
        ASSERT_EQ(NextScreenAfter(step.skip, 60), step.next) << "from screen " << int(step.screen);
    }
    ASSERT_GT(PassesUntil(shown, 40), 0);
    // The game gets 600 passes without input. The wanted result is again -1, and the message
    // reports the lives to tell a lost game from one that left by itself.
    const int left =
        PassesUntil([] { return screens->ScreenToDisplay != kScreenPlayingGame; }, 600);
    EXPECT_EQ(left, -1) << "the game left for screen " << int(screens->ScreenToDisplay) << " after "
                        << left << " frames with " << int(logic->Lives) << " lives";
}

TEST_F(ScreenFlow, DebugKeyOnMakerLogoTogglesDebugMode) {
    EnterScreen(kScreenMakerLogo);
    screens->DisplayScreenTimer = 450;
    Pass();
    ASSERT_EQ(screens->DisplayScreenTimer, 449) << "the maker logo sets itself up by its timer";
    Pass(Key('d'));
    EXPECT_EQ(game->Debug, 1);
    EXPECT_EQ(input->DelayAllUserInput, 20);
    // The delay needs 21 passes to run from 20 down to -1. The key is held throughout without
    // effect, and the next pass is the first in which it toggles the mode again.
    Passes(21, Key('d'));
    EXPECT_EQ(game->Debug, 1) << "the key is ignored during the input delay";
    Pass(Key('d'));
    EXPECT_EQ(game->Debug, 0);
}

// ---------------------------------------------------------------------------
// The title menu.

TEST_F(ScreenFlow, TitleButtonTimelineFromActivationToTheNextScreen) {
    ShowScreen(kScreenTitle);
    interface->ButtonSelected = 3;  // "High Scores"
    // Frame 0 is the one in which Return is seen.
    std::vector<int> stateAfter;
    std::vector<int> screenAfter;
    // The activated button animates for ten frames before the fade-out begins in frame 10. Its six
    // calls fill frames 10 to 15, the last of which switches the screen, and the seven fade-in
    // calls fill frames 16 to 22.
    for (int frame = 0; frame <= 22; frame++) {
        Pass(frame == 0 ? Key('/') : FrameInput{});
        stateAfter.push_back(screens->ScreenTransitionStatus);
        screenAfter.push_back(screens->ScreenToDisplay);
    }
    for (int frame = 0; frame < 10; frame++)
        EXPECT_EQ(stateAfter[frame], kFadeShown) << frame;
    EXPECT_EQ(stateAfter[10], kFadingOut);
    for (int frame = 0; frame < 15; frame++)
        EXPECT_EQ(screenAfter[frame], kScreenTitle) << frame;
    EXPECT_EQ(screenAfter[15], kScreenHighScores) << "the title leaves in frame 15";
    EXPECT_EQ(stateAfter[15], kFadedOut);
    EXPECT_EQ(stateAfter[16], kFadingIn) << "the new screen sets itself up in frame 16";
    for (int frame = 16; frame < 22; frame++)
        EXPECT_EQ(stateAfter[frame], kFadingIn) << frame;
    EXPECT_EQ(stateAfter[22], kFadeShown);
}

TEST_F(ScreenFlow, EveryTitleButtonLeadsToItsScreen) {
    struct Case {
        const char* label;
        int button;
        int destination;  // -1: the program quits
    };
    const Case cases[] = {
        {"Start!", 0, kScreenOpeningScene},   {"Options", 1, kScreenOptions},
        {"How To Play", 2, kScreenHowToPlay}, {"High Scores", 3, kScreenHighScores},
        {"About", 4, kScreenAbout},           {"Exit", 5, -1},
    };
    for (const Case& test : cases) {
        ShowScreen(kScreenTitle);
        interface->ButtonSelected = test.button;
        // Clears any earlier quit request, which would otherwise satisfy the wait below at once.
        input->KeyOnKeyboardPressedByUser = 0;
        Pass(Key('/'));
        // "Exit" never changes the screen number, so the wait also accepts the quit request, which
        // arrives through the pressed-key field.
        const bool left = PassesUntil(
                              [] {
                                  return screens->ScreenToDisplay != kScreenTitle ||
                                         input->KeyOnKeyboardPressedByUser == kQuitRequest;
                              },
                              40) > 0;
        ASSERT_TRUE(left) << test.label;
        if (test.destination < 0) {
            EXPECT_EQ(input->KeyOnKeyboardPressedByUser, kQuitRequest) << test.label;
            // Full opacity shows that the program quits only after the fade-out, not when the
            // button is pressed.
            EXPECT_EQ(screens->ScreenFadeTransparency, 1.0f) << test.label << ": after the fade";
        } else {
            EXPECT_EQ(screens->ScreenToDisplay, test.destination) << test.label;
            EXPECT_EQ(input->DelayAllUserInput, 20) << test.label;
        }
        for (int gui = 0; gui <= 9; gui++)
            EXPECT_EQ(interface->GUIs[gui].OnScreenIndex, -1) << test.label << " gui " << gui;
    }
}

TEST_F(ScreenFlow, TitleRemembersTheJoystickThatPressedButtonOne) {
    struct Case {
        const char* name;
        FrameInput frame;
        int expected;
    };
    const Case cases[] = {
        {"keyboard button keeps keyboard", ButtonOne(kInputKeyboard), 0},
        {"joystick one", ButtonOne(kInputJoystickOne), 1},
        {"joystick two", ButtonOne(kInputJoystickTwo), 2},
    };
    for (const Case& test : cases) {
        ShowScreen(kScreenTitle);
        // From the third case on, the previous case has left a joystick number here, so the check
        // proves that entering the title resets it to 0, the keyboard.
        EXPECT_EQ(logic->PlayerInput, 0) << test.name << ": reset on entry";
        Pass(test.frame);
        EXPECT_EQ(logic->PlayerInput, test.expected) << test.name;
        // A timer of 10 is the start of the button animation. Only one pass has run, so the title
        // is still shown and its buttons have to be removed by hand below.
        EXPECT_EQ(interface->GUIs[2].AnimationTimer, 10) << test.name << ": Start! activated";
        interface->DestroyAllButtons();
    }
}

TEST_F(ScreenFlow, TitleClearsTheEscapeFlagOnEntry) {
    // Set by hand to stand for an earlier Escape; if it survived, the next game would end on the
    // title.
    screens->ExitToTitleScreen = true;
    ShowScreen(kScreenTitle);
    EXPECT_FALSE(screens->ExitToTitleScreen);
}

}  // namespace
