// The options screen without a window: volumes and the keyboard and joystick set-up.
#include <string>
#include <vector>

#include "screens_fixture.h"

namespace {

using ScreenFlow = ScreensWorld;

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
    // A volume moves in steps of 32 through 0, 32, 64, 96 and 128 and wraps at both ends. Music up
    // from 32 gives 64, 96, 128, then 0 and 32 again; effects down from 0 goes to 128 first.
    const Case cases[] = {
        {"music up", 0, kDirectionRight, 32, {64, 96, 128, 0, 32}},
        {"music down", 0, kDirectionLeft, 32, {0, 128, 96}},
        {"effects up", 2, kDirectionRight, 96, {128, 0, 32}},
        {"effects down", 2, kDirectionLeft, 0, {128, 96, 64, 32, 0, 128}},
    };
    for (const Case& test : cases) {
        ShowScreen(kScreenOptions);
        interface->ArrowSetSelected = test.set;
        // References, not copies: the loop reads the volume the screen has just changed, while
        // otherBefore keeps the value the untouched one must still have.
        int& volume = test.set == 0 ? audio->MusicVolume : audio->SoundVolume;
        int& other = test.set == 0 ? audio->SoundVolume : audio->MusicVolume;
        volume = test.start;
        const int otherBefore = other;
        for (size_t step = 0; step < test.expected.size(); step++) {
            Pass(Stick(test.direction));
            EXPECT_EQ(volume, test.expected[step]) << test.name << " step " << step;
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
    // '@' is F2 and starts the keyboard set-up, '!' is F1. Step 0 means no set-up is running, 1
    // waits for button one and 2 for button two. The refused z and x leave step 1 waiting, so the
    // first k is button one and the second k button two. Cancelling at step two also gives up the
    // q already chosen.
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
        // The rows share one set of game objects and a set-up outlives a visit to the screen: the
        // row that ends at step 1 would otherwise run on into the next. '^' marks a button that
        // was not assigned.
        input->RotateSetupProcess = 0;
        input->JoystickSetupProcess = 0;
        input->UserDefinedRotateCounterClockwise = '^';
        input->UserDefinedRotateClockwise = '^';
        for (char key : test.keys) {
            Pass(Key(key));
            // Quiet passes give an input delay time to run out before the next key is sent.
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
    // 64 lies in the middle of the range, so an arrow that still reacted would show as 96 without
    // any wrapping.
    audio->MusicVolume = 64;
    Pass(Key('@'));
    EXPECT_EQ(input->RotateSetupProcess, 0) << "F2 is ignored during the joystick set-up";
    EXPECT_EQ(input->JoystickSetupProcess, 3) << "the step waits for the joystick";
    Pass(Stick(kDirectionRight));
    EXPECT_EQ(audio->MusicVolume, 64) << "arrows do not react during a set-up";
    // The Return key would press "Back" if the widgets were live; the timer at -1 shows that no
    // press began.
    Pass(Key('/'));
    EXPECT_EQ(interface->GUIs[8].AnimationTimer, -1) << "\"Back\" does not react either";
    // Escape still leaves, and the set-up survives the visit.
    EXPECT_EQ(NextScreenAfter(Escape(), 20), kScreenTitle);
    // Leaving does not reset the step, so a later visit finds the set-up where it stood.
    EXPECT_EQ(input->JoystickSetupProcess, 3);
}

}  // namespace
