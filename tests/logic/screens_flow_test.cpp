/*
 * Plays the screens frame by frame with simulated input and checks where they lead. A test puts a
 * screen in place, feeds frames through Pass and its relatives, then reads the shared screens,
 * input, interface, logic, audio and data objects. Leaving a screen takes a fixed path: fade out,
 * faded out with the next screen number set, set-up of the new screen, fade in, shown. Those
 * objects keep their state between the cases of a table, so loops reset what an earlier case may
 * have left behind.
 */
#include <string>
#include <vector>

#include "screens_world_test.h"

namespace {

using ScreenFlow = ScreensWorld;

// ---------------------------------------------------------------------------
// The fade.

TEST_F(ScreenFlow, FadeInTakesSevenCallsAndFadeOutSix) {
    screens->ScreenTransitionStatus = kFadingIn;
    screens->ScreenFadeTransparency = 1.0f;
    screens->DisplayScreenTimer = -1;
    int calls = 0;
    std::vector<float> opacities;
    // The first call takes the opacity from 1.0 to 0.8. At that rate five calls would reach 0, but
    // float rounding leaves a small remainder, so a sixth goes below 0 and a seventh sets exactly
    // 0 and changes the state. The limit of 20 keeps a fade that does not finish from hanging the
    // test.
    while (screens->ScreenTransitionStatus == kFadingIn && calls < 20) {
        // Cleared before each call, so that the check below proves this very call asked for a
        // redraw.
        screens->ScreenMustBeDrawn = false;
        screens->ApplyScreenFadeTransition();
        EXPECT_TRUE(screens->ScreenMustBeDrawn) << "fade-in call " << calls + 1;
        opacities.push_back(screens->ScreenFadeTransparency);
        calls++;
    }
    EXPECT_EQ(calls, 7);
    EXPECT_EQ(screens->ScreenTransitionStatus, kFadeShown);
    EXPECT_EQ(screens->ScreenFadeTransparency, 0.0f);
    ASSERT_EQ(opacities.size(), 7u);
    EXPECT_NEAR(opacities[0], 0.8f, 1e-6);
    EXPECT_GT(opacities[4], 0.0f) << "the fifth subtraction stays just above 0";
    EXPECT_LT(opacities[5], 0.0f) << "the sixth subtraction goes just below 0";

    // Continues from the opacity of exactly 0 that the fade-in left behind; the six calls counted
    // here include the one that changes the state.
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
    // A timer of -1 means the screen has no time limit, and clicks then do not skip it. A positive
    // timer loses one per pass: 5 becomes 4, while 1 runs out, starts the fade-out and goes back
    // to -1. A skip also drops the rest of the time, so 300 becomes -1 at once.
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
        // A negative delay means input is accepted. Without this reset, a delay left by an earlier
        // case could swallow the click or key under test.
        input->DelayAllUserInput = -1;
        Pass(test.frame);
        EXPECT_EQ(screens->ScreenTransitionStatus, test.expectedState) << test.name;
        EXPECT_EQ(screens->DisplayScreenTimer, test.expectedTimer) << test.name;
        // Rows that start the fade-out are left out, since a fade does request redraws.
        if (test.expectedState == kFadeShown) {
            EXPECT_FALSE(screens->ScreenMustBeDrawn) << test.name << ": no redraw while shown";
        }
    }
}

TEST_F(ScreenFlow, ClickDuringFadeInDoesNotSkipTheLogo) {
    ASSERT_EQ(screens->ScreenToDisplay, kScreenPartnerLogo);
    Pass(Click(320, 240));
    Pass(Click(320, 240));
    EXPECT_EQ(screens->ScreenTransitionStatus, kFadingIn);
    // The timer runs while the screen is shown, not during the fade-in, so it still holds the full
    // 450. A click that had been accepted would have set it to -1.
    EXPECT_EQ(screens->DisplayScreenTimer, 450);
}

TEST_F(ScreenFlow, DispatchCallsExactlyTheScreensThatExist) {
    // Every real screen reacts to fade state 3: it sets itself up or hands over.
    for (int number = 0; number < 20; number++) {
        logic->Level = 1;
        EnterScreen(static_cast<Uint8>(number));
        screens->DisplayCurrentScreen();
        // A screen may answer by changing the fade state or by naming another screen, so either
        // one counts as a reaction. Numbers 6, 12 and 14 to 19 must leave both untouched.
        const bool reacted =
            screens->ScreenTransitionStatus != kFadedOut || screens->ScreenToDisplay != number;
        const bool exists = number <= 13 && number != 6 && number != 12;
        EXPECT_EQ(reacted, exists) << "screen number " << number;
        // Widgets created by this screen must not be carried over to the next number.
        interface->DestroyAllButtons();
        interface->DestroyAllArrowSets();
    }
}

// ---------------------------------------------------------------------------
// The start of a run: both logos timed, then the title.

TEST_F(ScreenFlow, LogosShowTheirFramesThenTheTitleFollows) {
    int shownPartner = 0, shownMaker = 0, passes = 0;
    std::vector<int> order;
    while (screens->ScreenToDisplay != kScreenTitle && passes < 2000) {
        // Read before the pass, so that a frame is credited to the screen it began on even if the
        // pass hands over to another.
        const Uint8 number = screens->ScreenToDisplay;
        if (order.empty() || order.back() != number) order.push_back(number);
        if (screens->ScreenTransitionStatus == kFadeShown) {
            if (number == kScreenPartnerLogo) shownPartner++;
            if (number == kScreenMakerLogo) shownMaker++;
        }
        Pass();
        passes++;
    }
    EXPECT_EQ(order, (std::vector<int>{kScreenPartnerLogo, kScreenMakerLogo}));
    // Each shown frame takes one off the timer, and the frame that finds it at 1 starts the
    // fade-out. The partner logo is first shown with 450 left. The maker logo has already lost one
    // in the pass that set it up, so it starts from 449.
    EXPECT_EQ(shownPartner, 450);
    EXPECT_EQ(shownMaker, 449);
    EXPECT_EQ(screens->DisplayScreenTimer, -1);
    Pass();
    EXPECT_EQ(screens->ScreenTransitionStatus, kFadingIn) << "the title sets itself up";
    EXPECT_EQ(interface->GUIs[2].OnScreenIndex, 0) << "\"Start!\" is button 0";
}

TEST_F(ScreenFlow, ClickSkipsEachLogoOnceShown) {
    const auto shown = [] { return screens->ScreenTransitionStatus == kFadeShown; };
    // PassesUntil gives the number of passes it needed, or -1 if the limit was reached first, so a
    // result above 0 means the condition came true.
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
        // The test enters the maker logo directly instead of through the partner logo, so it has
        // to supply the running time itself.
        screens->DisplayScreenTimer = 450;
        ASSERT_GT(PassesUntil([] { return screens->ScreenTransitionStatus == kFadeShown; }, 20), 0);
        Pass(test.skip);
        Passes(17);
        Pass(test.later);
        // 700 passes are longer than the logo's 450-frame timer, so a countdown left over from it
        // would run out in this time. A later Return accepted by the menu would show as well,
        // because a pressed button leaves the title about 15 frames afterwards.
        EXPECT_EQ(PassesUntil([] { return screens->ScreenToDisplay != kScreenTitle; }, 700), -1)
            << test.name << ": the title left by itself for screen "
            << int(screens->ScreenToDisplay);
        EXPECT_EQ(screens->ScreenTransitionStatus, kFadeShown) << test.name;
        EXPECT_EQ(screens->DisplayScreenTimer, -1) << test.name;
        interface->DestroyAllButtons();
    }
}

// A player who hurries past both logos with Escape, starts at once and skips the
// opening scene gets a game that runs until he loses it, not one that leaves by itself.
TEST_F(ScreenFlow, HurryingPastTheLogosAndTheSceneStartsAGameThatStays) {
    const auto shown = [] { return screens->ScreenTransitionStatus == kFadeShown; };
    const auto pastInputDelay = [] { return input->DelayAllUserInput < 0; };
    // The steps form a chain: the next screen of one row is the starting screen of the row after
    // it, so their order matters.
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
        // Being shown is not enough, because a screen change can leave an input delay that
        // outlasts the fade-in, and a key pressed during it would be ignored.
        ASSERT_GT(PassesUntil(pastInputDelay, 40), 0);
        ASSERT_EQ(NextScreenAfter(step.skip, 60), step.next) << "from screen " << int(step.screen);
    }
    ASSERT_GT(PassesUntil(shown, 40), 0);
    const int left =
        PassesUntil([] { return screens->ScreenToDisplay != kScreenPlayingGame; }, 600);
    EXPECT_EQ(left, -1) << "the game left for screen " << int(screens->ScreenToDisplay) << " after "
                        << left << " frames with " << int(logic->Lives) << " lives";
}

TEST_F(ScreenFlow, DebugKeyOnMakerLogoTogglesDebugMode) {
    EnterScreen(kScreenMakerLogo);
    screens->DisplayScreenTimer = 450;
    Pass();
    // One pass both sets up the logo and takes the first frame off its timer.
    ASSERT_EQ(screens->DisplayScreenTimer, 449) << "the maker logo sets itself up by its timer";
    Pass(Key('d'));
    EXPECT_EQ(game->Debug, 1);
    EXPECT_EQ(input->DelayAllUserInput, 20);
    // The delay falls by one per pass, so 21 passes take it from 20 to -1. The key is held down in
    // all of them and must not toggle the mode back; a delay of 0 still blocks input. The pass
    // after these is the first to accept the key again.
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
    for (int frame = 0; frame <= 22; frame++) {
        Pass(frame == 0 ? Key('/') : FrameInput{});
        stateAfter.push_back(screens->ScreenTransitionStatus);
        screenAfter.push_back(screens->ScreenToDisplay);
    }
    // The pressed button animates for ten frames, so the title stays shown in frames 0 to 9. The
    // six fade-out calls fall in frames 10 to 15, and the last of them also changes the screen
    // number. Set-up and the seven fade-in calls then fill frames 16 to 22.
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
        // A quit request still standing from earlier would end the wait below before the button
        // had done anything.
        input->KeyOnKeyboardPressedByUser = 0;
        Pass(Key('/'));
        // "Exit" does not name a new screen but reports itself through the quit request, so the
        // wait has to watch for both.
        const bool left = PassesUntil(
                              [] {
                                  return screens->ScreenToDisplay != kScreenTitle ||
                                         input->KeyOnKeyboardPressedByUser == kQuitRequest;
                              },
                              40) > 0;
        ASSERT_TRUE(left) << test.label;
        if (test.destination < 0) {
            EXPECT_EQ(input->KeyOnKeyboardPressedByUser, kQuitRequest) << test.label;
            EXPECT_EQ(screens->ScreenFadeTransparency, 1.0f) << test.label << ": after the fade";
        } else {
            EXPECT_EQ(screens->ScreenToDisplay, test.destination) << test.label;
            EXPECT_EQ(input->DelayAllUserInput, 20) << test.label;
        }
        // The wait stops in the pass where the title hands over, before the destination has set
        // itself up. The title's own buttons must therefore all be gone, and nothing has replaced
        // them yet.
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
        // Showing the title returns the choice to 0, which keeps the joystick of the previous row
        // from satisfying this one.
        EXPECT_EQ(logic->PlayerInput, 0) << test.name << ": reset on entry";
        // Button one does two things in the same frame: it records the device it came from and
        // presses the selected button, which is "Start!" on entry.
        Pass(test.frame);
        EXPECT_EQ(logic->PlayerInput, test.expected) << test.name;
        EXPECT_EQ(interface->GUIs[2].AnimationTimer, 10) << test.name << ": Start! activated";
        // Removes the button in the middle of its animation, so the next row starts with a fresh
        // menu.
        interface->DestroyAllButtons();
    }
}

TEST_F(ScreenFlow, TitleClearsTheEscapeFlagOnEntry) {
    screens->ExitToTitleScreen = true;
    ShowScreen(kScreenTitle);
    EXPECT_FALSE(screens->ExitToTitleScreen);
}

// ---------------------------------------------------------------------------
// Menu screens back to the title.

TEST_F(ScreenFlow, MenuScreensReturnToTitleByBackAndByEscape) {
    const Uint8 menus[] = {kScreenOptions, kScreenHowToPlay, kScreenHighScores};
    for (Uint8 menu : menus) {
        for (bool byEscape : {false, true}) {
            ShowScreen(menu);
            screens->ExitToTitleScreen = false;
            // Return works as "Back" here because that button is the selected one when these
            // screens open.
            EXPECT_EQ(NextScreenAfter(byEscape ? Escape() : Key('/'), 40), kScreenTitle)
                << "screen " << int(menu) << (byEscape ? " by Escape" : " by Back");
            // The title sets itself up from the faded-out state, so the menu must hand over in
            // exactly that state.
            EXPECT_EQ(screens->ScreenTransitionStatus, kFadedOut);
            EXPECT_EQ(interface->GUIs[8].OnScreenIndex, -1) << "\"Back\" removed";
            EXPECT_EQ(interface->GUIs[11].OnScreenIndex, -1) << "arrows removed";
        }
    }
}

// ---------------------------------------------------------------------------
// Options: volumes and the controller set-ups.

TEST_F(ScreenFlow, VolumesCycleAndWrapAroundBothWays) {
    struct Case {
        const char* name;
        int set;  // 0 music, 2 effects
        Uint8 direction;
        int start;
        std::vector<int> expected;
    };
    // A volume moves in steps of 32 between 0 and 128, which gives five values. Going up from 128
    // wraps to 0, and going down from 0 wraps to 128. "effects down" makes six steps to cross the
    // lower end twice.
    const Case cases[] = {
        {"music up", 0, kDirectionRight, 32, {64, 96, 128, 0, 32}},
        {"music down", 0, kDirectionLeft, 32, {0, 128, 96}},
        {"effects up", 2, kDirectionRight, 96, {128, 0, 32}},
        {"effects down", 2, kDirectionLeft, 0, {128, 96, 64, 32, 0, 128}},
    };
    for (const Case& test : cases) {
        ShowScreen(kScreenOptions);
        interface->ArrowSetSelected = test.set;
        // References let one loop drive either volume while the other one is watched for unwanted
        // changes.
        int& volume = test.set == 0 ? audio->MusicVolume : audio->SoundVolume;
        int& other = test.set == 0 ? audio->SoundVolume : audio->MusicVolume;
        volume = test.start;
        const int otherBefore = other;
        for (size_t step = 0; step < test.expected.size(); step++) {
            Pass(Stick(test.direction));
            EXPECT_EQ(volume, test.expected[step]) << test.name << " step " << step;
            // The next push would be ignored if it came before this delay had run out.
            Passes(16);  // the arrow's input delay
        }
        EXPECT_EQ(other, otherBefore) << test.name << ": the other volume stays";
        interface->DestroyAllButtons();
        interface->DestroyAllArrowSets();
    }
}

TEST_F(ScreenFlow, KeyboardSetupTakesTwoLetters) {
    struct Case {
        const char* name;
        std::vector<char> keys;
        int expectedStep;
        char expectedOne, expectedTwo;
    };
    // Step 0 means no set-up is running, and step 1 waits for the first letter. In the second row
    // z and x are refused at step 1, so the first k fills button one and the second k fills button
    // two. In the third row nothing is accepted and the set-up is still at step 1 when the row
    // ends.
    const Case cases[] = {
        {"q then z", {'@', 'q', 'z'}, 0, 'q', 'z'},
        {"z and x refused for button one", {'@', 'z', 'x', 'k', 'k'}, 0, 'k', 'k'},
        {"digits and capitals ignored", {'@', '5', 'Q', '+'}, 1, '^', '^'},
        {"the same letter twice", {'@', 'q', 'q'}, 0, 'q', 'q'},
        {"F2 at step two cancels", {'@', 'q', '@'}, 0, '^', '^'},
        {"F1 without a joystick does nothing", {'!'}, 0, '^', '^'},
    };
    for (const Case& test : cases) {
        ShowScreen(kScreenOptions);
        // An unfinished set-up is not ended by leaving the screen, so the row that stops at step 1
        // would otherwise affect the next one.
        input->RotateSetupProcess = 0;
        input->JoystickSetupProcess = 0;
        // '^' is not a letter the set-up accepts, so finding it afterwards shows that no key was
        // stored. The cancelled row expects it in both fields: a first letter without a second is
        // not kept.
        input->UserDefinedRotateCounterClockwise = '^';
        input->UserDefinedRotateClockwise = '^';
        for (char key : test.keys) {
            Pass(Key(key));
            // Empty frames let the input delay pass, so that the next key of the row is seen.
            Passes(21);
        }
        EXPECT_EQ(input->RotateSetupProcess, test.expectedStep) << test.name;
        EXPECT_EQ(input->JoystickSetupProcess, 0) << test.name;
        EXPECT_EQ(input->UserDefinedRotateCounterClockwise, test.expectedOne) << test.name;
        EXPECT_EQ(input->UserDefinedRotateClockwise, test.expectedTwo) << test.name;
        // The key that finishes the set-up is a keyboard button too, but only for later frames.
        EXPECT_EQ(screens->ScreenToDisplay, kScreenOptions) << test.name;
        EXPECT_EQ(screens->ScreenTransitionStatus, kFadeShown) << test.name;
        EXPECT_EQ(interface->GUIs[8].AnimationTimer, -1) << test.name << ": \"Back\" not pressed";
        interface->DestroyAllButtons();
        interface->DestroyAllArrowSets();
    }
}

TEST_F(ScreenFlow, RunningSetupLocksTheOtherSetupAndTheWidgets) {
    ShowScreen(kScreenOptions);
    // A joystick set-up waiting at its step (no joystick reports anything here).
    input->JoystickSetupProcess = 3;
    audio->MusicVolume = 64;
    Pass(Key('@'));
    EXPECT_EQ(input->RotateSetupProcess, 0) << "F2 is ignored during the joystick set-up";
    EXPECT_EQ(input->JoystickSetupProcess, 3) << "the step waits for the joystick";
    // An accepted push to the right would have raised the volume from 64 to 96.
    Pass(Stick(kDirectionRight));
    EXPECT_EQ(audio->MusicVolume, 64) << "arrows do not react during a set-up";
    Pass(Key('/'));
    EXPECT_EQ(interface->GUIs[8].AnimationTimer, -1) << "\"Back\" does not react either";
    // Escape still leaves, and the set-up survives the visit.
    EXPECT_EQ(NextScreenAfter(Escape(), 20), kScreenTitle);
    EXPECT_EQ(input->JoystickSetupProcess, 3);
}

// ---------------------------------------------------------------------------
// High scores: clearing the tables.

TEST_F(ScreenFlow, HighScoreScreenClearsTablesWithC) {
    ShowScreen(kScreenHighScores);
    // The default is read before the entry is overwritten, so the test does not depend on what the
    // built-in score is.
    const Uint32 defaultBest = data->HighScoresScore[1][0];
    data->HighScoresScore[1][0] = 123456;
    data->HighScoresScore[3][9] = 7;
    screens->ScreenMustBeDrawn = false;
    Pass(Key('c'));
    EXPECT_EQ(data->HighScoresScore[1][0], defaultBest);
    EXPECT_NE(data->HighScoresScore[3][9], 7u) << "all four tables are cleared";
    EXPECT_EQ(input->DelayAllUserInput, 10);
    EXPECT_EQ(screens->ScreenToDisplay, kScreenHighScores);
}

}  // namespace
