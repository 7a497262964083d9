// The menu widgets' input without a window: the highlight, activation, clicks, the arrow sets.
#include <gtest/gtest.h>

#include <memory>

#include "audio.h"
#include "headless_game.h"
#include "input.h"
#include "interface.h"
#include "screens.h"

namespace {

constexpr Uint8 kUp = 1;
constexpr Uint8 kRight = 3;
constexpr Uint8 kDown = 5;
constexpr Uint8 kLeft = 7;

// Plate and arrow sizes of the fixture pictures.
constexpr float kPlateWidth = 256;
constexpr float kPlateHeight = 64;
// Positions are centres, so half of these sizes, 128 by 32 for a plate and 16 for an arrow, give
// the picture edges that the click cases are measured from.
constexpr float kArrowSize = 32;

// What one frame of input holds.
struct FrameInput {
    // The defaults describe a frame without any input. The tests use '/' for Return and '_' for
    // Space.
    char key = 0;
    Uint8 direction = 0;
    bool buttonOne = false;
    bool mousePressed = false;
    int mouseX = 0;
    int mouseY = 0;
};

// The objects the widgets reach through the program-wide pointers, with the
// records as the first-time load leaves them (off the screen, press timers idle,
// clickable areas inset by 3 and 12) but without pictures.
class WidgetWorld : public testing::Test {
protected:
    void SetUp() override {
        // The game objects must exist before the rest of the set-up, which writes through the
        // interface and screens pointers.
        objects_ = std::make_unique<HeadlessGame>();
        for (int index = 0; index < kNumberOfGUIs; index++) {
            Interfacea::GUI& gui = interface->GUIs[index];
            // Records 2 to 9 are button plates and all others get the arrow size, which the arrow
            // tests rely on for records 11 to 14.
            const bool plate = index >= 2 && index <= 9;
            gui.OnScreenIndex = -1;
            gui.Width = plate ? kPlateWidth : kArrowSize;
            gui.Height = plate ? kPlateHeight : kArrowSize;
            gui.OffsetX = 3;
            gui.OffsetY = 12;
            gui.AnimationTimer = -1;
        }
        screens->ScreenTransitionStatus = kFadeShown;
        screens->ScreenToDisplay = kScreenTitle;
    }
    void TearDown() override { objects_.reset(); }

    // The title menu: six plates 42 units apart from y 196.
    void CreateTitleButtons(int count = 6) {
        // The plates are 64 high but only 42 apart, so neighbouring pictures overlap. The inset of
        // 12 at top and bottom leaves clickable bands 40 high, for example 176 to 216 and 218 to
        // 258, which do not.
        for (int number = 0; number < count; number++)
            interface->CreateButton(2 + number, number, 320, 196 + 42.0f * number);
        interface->ButtonSelected = 0;
    }
    void CreateOptionArrowSets(int sets = 2) {
        if (sets >= 1) interface->CreateArrowSet(0, 1, 50);
        if (sets >= 2) interface->CreateArrowSet(2, 3, 120);
        // The selected set is named by the number of its left arrow, so set 0 is 0 and set 1 is 2.
        interface->ArrowSetSelected = 0;
    }

    // Every input field is written anew, so nothing pressed in one frame carries over into the
    // next.
    void SetInput(const FrameInput& frame) {
        input->KeyOnKeyboardPressedByUser = frame.key;
        for (int source = 0; source < 4; source++) {
            input->JoystickDirection[source] = 0;
            input->JoystickButtonOne[source] = 0;
        }
        input->JoystickDirection[kInputCombined] = frame.direction;
        input->JoystickButtonOne[kInputCombined] = frame.buttonOne ? 1 : 0;
        input->MouseButtonPressed[0] = frame.mousePressed;
        input->MouseX = frame.mouseX;
        input->MouseY = frame.mouseY;
        // An activation leaves a delay of 22 behind. Resetting it to -1 before each frame means
        // that a value read afterwards was set by that frame alone.
        input->DelayAllUserInput = -1;
        // Cleared for the same reason: a true value after processing shows that this frame asked
        // for the redraw.
        screens->ScreenMustBeDrawn = false;
    }
    void ButtonFrame(const FrameInput& frame = FrameInput()) {
        SetInput(frame);
        interface->ProcessAllButtonsOnScreen();
    }
    void ArrowFrame(const FrameInput& frame = FrameInput()) {
        SetInput(frame);
        // With the selection cleared first, -1 after processing means that no arrow was activated
        // in this frame.
        interface->ArrowSelected = -1;
        interface->ProcessAllArrowSetsOnScreen();
    }
    // Takes the plate's number on the screen, not its record. CreateTitleButtons fills records
    // from 2 upwards, so kFirstButton has to agree with that.
    Interfacea::GUI& Plate(int number) { return interface->GUIs[kFirstButton + number]; }

private:
    std::unique_ptr<HeadlessGame> objects_;
};

}  // namespace

TEST_F(WidgetWorld, UpAndDownMoveTheHighlightAndWrapAround) {
    struct Case {
        const char* name;
        int buttons;
        int selected;
        Uint8 direction;
        int expected;
        bool heard;  // the click and the menu-move delay
    };
    const Case cases[] = {
        {"up from the top wraps to the bottom", 6, 0, kUp, 5, true},
        {"down from the bottom wraps to the top", 6, 5, kDown, 0, true},
        {"down moves one step", 6, 2, kDown, 3, true},
        {"up moves one step", 6, 3, kUp, 2, true},
        {"left leaves the highlight", 6, 3, kLeft, 3, false},
        {"single button, up", 1, 0, kUp, 0, false},
        {"single button, down", 1, 0, kDown, 0, false},
    };
    for (const Case& test : cases) {
        // All rows share one fixture, so the plates of the previous row, with their timers and
        // count, are removed first.
        interface->DestroyAllButtons();
        CreateTitleButtons(test.buttons);
        // This must follow CreateTitleButtons, which puts the highlight back on 0.
        interface->ButtonSelected = test.selected;
        FrameInput frame;
        frame.direction = test.direction;
        ButtonFrame(frame);
        EXPECT_EQ(interface->ButtonSelected, test.expected) << test.name;
        EXPECT_EQ(input->DelayAllUserInput, test.heard ? 10 : -1) << test.name;
        EXPECT_EQ(screens->ScreenMustBeDrawn, test.heard) << test.name;
    }
}

TEST_F(WidgetWorld, ActivationCountsDownAndStartsTheFadeInTheTenthFrame) {
    CreateTitleButtons();
    interface->ButtonSelected = 1;
    FrameInput returnKey;
    returnKey.key = '/';
    ButtonFrame(returnKey);
    EXPECT_EQ(Plate(1).AnimationTimer, 10);
    EXPECT_EQ(input->DelayAllUserInput, 22);
    EXPECT_EQ(Plate(0).AnimationTimer, -1) << "only the highlighted plate is pressed";

    // The press has set the timer to 10. Call 1 brings it to 9, call 10 to 0, which starts the
    // fade, and call 11 to -1, where it stays through call 14.
    for (int call = 1; call <= 14; call++) {
        ButtonFrame();
        // A redraw is due only when the picture changes: in the first frame after the press and in
        // the one where the timer goes idle.
        const bool redraw = call == 1 || call == 11;
        EXPECT_EQ(screens->ScreenMustBeDrawn, redraw) << "call " << call;
        EXPECT_EQ(Plate(1).AnimationTimer, call <= 11 ? 10 - call : -1) << "call " << call;
        EXPECT_EQ(screens->ScreenTransitionStatus, call >= 10 ? kFadingOut : kFadeShown)
            << "call " << call;
    }
}

TEST_F(WidgetWorld, ActivatingKeysDependOnTheScreen) {
    struct Case {
        const char* name;
        Uint8 screen;
        char key;
        bool buttonOne;
        bool activates;
    };
    // The two name entry screens differ from the title in one input each: Space does not activate
    // on the keyboard screen, and button one does not on the joystick screen.
    const Case cases[] = {
        {"Return on the title", kScreenTitle, '/', false, true},
        {"Space on the title", kScreenTitle, '_', false, true},
        {"button one on the title", kScreenTitle, 0, true, true},
        {"a letter does nothing", kScreenTitle, 'a', false, false},
        {"Space on keyboard name entry", kScreenNameInputKeyboard, '_', false, false},
        {"Return on keyboard name entry", kScreenNameInputKeyboard, '/', false, true},
        {"button one on keyboard name entry", kScreenNameInputKeyboard, 0, true, true},
        {"button one on joystick name entry", kScreenNameInputJoystick, 0, true, false},
        {"Space on joystick name entry", kScreenNameInputJoystick, '_', false, true},
        {"Return on joystick name entry", kScreenNameInputJoystick, '/', false, true},
    };
    for (const Case& test : cases) {
        interface->DestroyAllButtons();
        // Record 8 is shown as button number 0, so the highlight is set to 0 while the timer is
        // read from record 8.
        interface->CreateButton(8, 0, 320, 458);
        interface->ButtonSelected = 0;
        screens->ScreenToDisplay = test.screen;
        FrameInput frame;
        frame.key = test.key;
        frame.buttonOne = test.buttonOne;
        ButtonFrame(frame);
        EXPECT_EQ(interface->GUIs[8].AnimationTimer, test.activates ? 10 : -1) << test.name;
        EXPECT_EQ(input->DelayAllUserInput, test.activates ? 22 : -1) << test.name;
    }
}

TEST_F(WidgetWorld, AClickActsOnlyInsideThePlateLessItsInsets) {
    // Plate 1 ("Options") is centred on (320, 238); its picture spans x 192..448, y 206..270.
    struct Case {
        const char* name;
        int x, y;
        bool activates;
    };
    // The insets leave x 195 to 445 and y 218 to 258, with the left edge itself outside: 195
    // misses and 196 hits. The rows at y 217 and 259 also miss the bands of plates 0 and 2, which
    // end at 216 and begin at 260.
    const Case cases[] = {
        {"centre", 320, 238, true},
        {"2 inside the left edge", 194, 238, false},
        {"on the inset's left edge", 195, 238, false},
        {"4 inside the left edge", 196, 238, true},
        {"4 inside the right edge", 444, 238, true},
        {"2 inside the right edge", 446, 238, false},
        {"11 below the top edge", 320, 217, false},
        {"13 below the top edge", 320, 219, true},
        {"13 above the bottom edge", 320, 257, true},
        {"11 above the bottom edge", 320, 259, false},
    };
    for (const Case& test : cases) {
        interface->DestroyAllButtons();
        CreateTitleButtons();
        // The highlight starts on a plate that no row clicks, so a hit shows as a move to 1 and a
        // miss as an unchanged 3.
        interface->ButtonSelected = 3;
        FrameInput click;
        click.mousePressed = true;
        click.mouseX = test.x;
        click.mouseY = test.y;
        ButtonFrame(click);
        EXPECT_EQ(Plate(1).AnimationTimer, test.activates ? 10 : -1) << test.name;
        EXPECT_EQ(interface->ButtonSelected, test.activates ? 1 : 3) << test.name;
        EXPECT_EQ(input->DelayAllUserInput, test.activates ? 22 : -1) << test.name;
    }
}

TEST_F(WidgetWorld, AMousePressIgnoresTheKeysOfTheSameFrame) {
    CreateTitleButtons();
    FrameInput frame;
    frame.key = '/';
    frame.mousePressed = true;
    // The point (10, 10) lies outside every plate, so the click presses nothing itself. Return
    // alone would have pressed plate 0, which is highlighted.
    frame.mouseX = 10;
    frame.mouseY = 10;
    ButtonFrame(frame);
    for (int number = 0; number < 6; number++)
        EXPECT_EQ(Plate(number).AnimationTimer, -1) << "plate " << number;
}

TEST_F(WidgetWorld, ArrowSetsArePlacedOnTheirRows) {
    CreateOptionArrowSets();
    struct Case {
        int record;
        int number;
        float x, y;
    };
    // Arrow number n uses record 11 + n. Each row sits 22 below the y passed to CreateArrowSet, so
    // 50 gives 72 and 120 gives 142, and both x positions are 290 from the centre at 320.
    const Case cases[] = {{11, 0, 30, 72}, {12, 1, 610, 72}, {13, 2, 30, 142}, {14, 3, 610, 142}};
    for (const Case& test : cases) {
        const Interfacea::GUI& arrow = interface->GUIs[test.record];
        EXPECT_EQ(arrow.OnScreenIndex, test.number) << "record " << test.record;
        EXPECT_FLOAT_EQ(arrow.ScreenX, test.x) << "record " << test.record;
        EXPECT_FLOAT_EQ(arrow.ScreenY, test.y) << "record " << test.record;
        // Creating the set replaces the insets of 3 and 12 from the set-up with 10 and 13.
        EXPECT_FLOAT_EQ(arrow.OffsetX, 10) << "record " << test.record;
        EXPECT_FLOAT_EQ(arrow.OffsetY, 13) << "record " << test.record;
    }
    interface->DestroyAllArrowSets();
    // The range runs past the four records in use, so the removal is checked for the whole block
    // of arrow records.
    for (int record = 11; record <= 30; record++)
        EXPECT_EQ(interface->GUIs[record].OnScreenIndex, -1) << "record " << record;
}

TEST_F(WidgetWorld, ArrowSetHighlightMovesAndWraps) {
    struct Case {
        const char* name;
        int sets;
        int selected;
        Uint8 direction;
        int expected;
        bool heard;
    };
    const Case cases[] = {
        {"down to set 1", 2, 0, kDown, 2, true},
        {"down from set 1 wraps", 2, 2, kDown, 0, true},
        {"up from set 0 wraps", 2, 0, kUp, 2, true},
        {"up from set 1", 2, 2, kUp, 0, true},
        {"single set, up", 1, 0, kUp, 0, false},
        {"single set, down", 1, 0, kDown, 0, false},
    };
    for (const Case& test : cases) {
        interface->DestroyAllArrowSets();
        CreateOptionArrowSets(test.sets);
        interface->ArrowSetSelected = test.selected;
        FrameInput frame;
        frame.direction = test.direction;
        ArrowFrame(frame);
        EXPECT_EQ(interface->ArrowSetSelected, test.expected) << test.name;
        // Moving between sets only changes the highlight and must not activate an arrow.
        EXPECT_EQ(interface->ArrowSelected, -1) << test.name;
        EXPECT_EQ(input->DelayAllUserInput, test.heard ? 10 : -1) << test.name;
    }
}

TEST_F(WidgetWorld, ArrowsActivateByDirectionOrClick) {
    struct Case {
        const char* name;
        int selectedSet;
        FrameInput frame;
        int arrowSelected;
        int setAfter;
        int pressedRecord;  // -1: none
    };
    FrameInput right, left, clickLeftOfSet1, clickOutside, rightWithPress;
    right.direction = kRight;
    left.direction = kLeft;
    clickLeftOfSet1.mousePressed = true;
    clickLeftOfSet1.mouseX = 30;
    clickLeftOfSet1.mouseY = 142;
    clickOutside = clickLeftOfSet1;
    // This gives x 37. The picture spans 14 to 46 and the inset leaves 24 to 36, so the click
    // misses by one unit.
    clickOutside.mouseX = 30 + 16 - 9;  // inside the picture, outside the 10-unit inset
    rightWithPress = right;
    rightWithPress.mousePressed = true;
    // No arrow lies at this point, so if the direction were still read, arrow 3 would be
    // activated.
    rightWithPress.mouseX = 320;
    rightWithPress.mouseY = 300;
    // A click selects the set of the arrow it hits, even when another set was highlighted, as the
    // third row shows by going from 0 to 2.
    const Case cases[] = {
        {"right on set 1", 2, right, 3, 2, 14},
        {"left on set 0", 0, left, 0, 0, 11},
        {"click the left arrow of set 1", 0, clickLeftOfSet1, 2, 2, 13},
        {"click beside the arrow", 0, clickOutside, -1, 0, -1},
        {"a mouse press hides the direction", 2, rightWithPress, -1, 2, -1},
    };
    for (const Case& test : cases) {
        interface->DestroyAllArrowSets();
        CreateOptionArrowSets();
        interface->ArrowSetSelected = test.selectedSet;
        ArrowFrame(test.frame);
        EXPECT_EQ(interface->ArrowSelected, test.arrowSelected) << test.name;
        EXPECT_EQ(interface->ArrowSetSelected, test.setAfter) << test.name;
        for (int record = 11; record <= 14; record++)
            EXPECT_EQ(interface->GUIs[record].AnimationTimer,
                      record == test.pressedRecord ? 10 : -1)
                << test.name << ", record " << record;
        // An arrow press sets a delay of 15, unlike the 22 of a button press and the 10 of a
        // highlight move.
        EXPECT_EQ(input->DelayAllUserInput, test.pressedRecord >= 0 ? 15 : -1) << test.name;
    }
    // Arrows never start a fade-out.
    interface->ArrowSetSelected = 2;
    ArrowFrame(right);
    // Twelve frames outlast the countdown from 10 to -1, so they include the tenth frame, in which
    // a button would have started the fade.
    for (int call = 0; call < 12; call++)
        ArrowFrame();
    EXPECT_EQ(screens->ScreenTransitionStatus, kFadeShown);
    EXPECT_EQ(interface->GUIs[14].AnimationTimer, -1);
}
