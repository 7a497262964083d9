// Input without a window: key codes, joystick actions and set-up, the pointer scaled into the
// drawing space.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "input.h"

namespace {

// Checks how keys, joystick states and pointer positions become the values the game works with.
// Nearly all of it runs on tables of cases against TranslateKey, ReadJoystickActions,
// FirstActiveJoystickAction and ScalePointerToDrawingSpace, with hand-filled JoystickSnapshot
// values in place of a device. The two joystick functions share one numbering: codes 1 to 8 are
// axes 0 to 7, and codes from 9 on are buttons from 0 on. Set-up produces such a code and reading
// the actions consumes it, so both tables must change together.
constexpr Sint16 kPushed = -kAxisThreshold - 1;
// One step beyond the threshold counts as pushed whether or not the comparison includes the
// threshold itself.
constexpr Sint16 kPushedPositive = kAxisThreshold + 1;

// The braces zero the whole snapshot, so every axis starts centred and every button released, and
// a test sets only what it pushes.
JoystickSnapshot Joystick(int axisCount, int buttonCount) {
    JoystickSnapshot joystick{};
    joystick.AxisCount = axisCount;
    joystick.ButtonCount = buttonCount;
    return joystick;
}

}  // namespace

TEST(InputKeys, EveryKeyGivesItsCode) {
    struct Case {
        SDLKey key;
        bool shift;
        char code;
    };
    // Shift matters for letters and for the equals key, which becomes '+'; digits, Return and F12
    // give the same code with and without it. The code 0 means that the key has none.
    const Case cases[] = {
        {SDLK_a, false, 'a'},
        {SDLK_q, false, 'q'},
        {SDLK_z, false, 'z'},
        {SDLK_a, true, 'A'},
        {SDLK_q, true, 'Q'},
        {SDLK_z, true, 'Z'},
        {SDLK_0, false, '0'},
        {SDLK_7, false, '7'},
        {SDLK_9, true, '9'},
        {SDLK_BACKSPACE, false, '<'},
        {SDLK_RETURN, false, '/'},
        {SDLK_RETURN, true, '/'},
        {SDLK_SPACE, false, '_'},
        {SDLK_PLUS, false, '+'},
        {SDLK_KP_PLUS, false, '+'},
        {SDLK_EQUALS, false, '='},
        {SDLK_EQUALS, true, '+'},
        {SDLK_F1, false, '!'},
        {SDLK_F2, false, '@'},
        {SDLK_F12, false, '|'},
        {SDLK_F12, true, '|'},
        // Keys without a code.
        {SDLK_LCTRL, false, 0},
        {SDLK_LSHIFT, true, 0},
        {SDLK_F3, false, 0},
        {SDLK_F11, false, 0},
        {SDLK_TAB, false, 0},
        {SDLK_MINUS, false, 0},
        {SDLK_KP_ENTER, false, 0},
        {SDLK_UP, false, 0},
        {SDLK_ESCAPE, false, 0},
        {SDLK_KP0, false, 0},
        {SDLK_BACKQUOTE, false, 0},
        {SDLK_DELETE, false, 0},
    };
    Input polled;
    for (const Case& test : cases) {
        // Compared as numbers, because a failure with code 0 or another unprintable character
        // would be hard to read as a char.
        EXPECT_EQ(static_cast<int>(polled.TranslateKey(test.key, test.shift)),
                  static_cast<int>(test.code))
            << SDL_GetKeyName(test.key) << (test.shift ? " with Shift" : "");
    }
}

TEST(InputJoystick, ConstructedWithoutSdlHasNoJoysticksAndTheDefaults) {
    // The constructor itself prints the joystick message, so the capture has to begin before the
    // object exists.
    testing::internal::CaptureStdout();
    Input polled;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "No USB joysticks are plugged in\n");
    EXPECT_EQ(polled.JoystickDeviceOne, nullptr);
    EXPECT_EQ(polled.JoystickDeviceTwo, nullptr);
    EXPECT_EQ(polled.DelayAllUserInput, -1);
    EXPECT_EQ(polled.UserDefinedRotateCounterClockwise, '^');
    EXPECT_EQ(polled.UserDefinedRotateClockwise, '^');
    EXPECT_EQ(polled.QueryJoysticksForAction(0), 0);
    EXPECT_EQ(polled.QueryJoysticksForAction(1), 0);
    // An index beyond the two joysticks answers 0 like an absent device.
    EXPECT_EQ(polled.QueryJoysticksForAction(7), 0);

    // Defaults: vertical on axis 1, horizontal on axis 0, buttons 0 and 1.
    for (int joystick = 0; joystick < 2; joystick++) {
        // The constructor's default codes go through the same function that reads a real snapshot,
        // which proves what the codes do and not just their values.
        const JoystickMapping mapping{polled.JoyUP[joystick],      polled.JoyDOWN[joystick],
                                      polled.JoyLEFT[joystick],    polled.JoyRIGHT[joystick],
                                      polled.JoyButton1[joystick], polled.JoyButton2[joystick]};
        JoystickSnapshot pad = Joystick(2, 2);
        pad.Axes[1] = kPushed;
        EXPECT_EQ(ReadJoystickActions(mapping, pad).Direction, 1) << joystick;
        // The vertical axis has to be centred first: it wins over the horizontal one, so the
        // direction would stay 1.
        pad.Axes[1] = 0;
        pad.Axes[0] = kPushedPositive;
        EXPECT_EQ(ReadJoystickActions(mapping, pad).Direction, 3) << joystick;
        pad.Buttons[1] = 1;
        const JoystickActions actions = ReadJoystickActions(mapping, pad);
        EXPECT_EQ(actions.ButtonOne, 0) << joystick;
        EXPECT_EQ(actions.ButtonTwo, 1) << joystick;
    }
}

TEST(InputJoystick, ActionCodesReadAxesAndButtons) {
    // The members are up, down, left, right, button one, button two. Code 2 is axis 1, code 1 is
    // axis 0, and 9 and 10 are buttons 0 and 1.
    const JoystickMapping defaults{2, 2, 1, 1, 9, 10};
    struct Case {
        const char* name;
        JoystickMapping mapping;
        int axes[kMappableAxes];
        int axisCount;
        std::string buttonsHeld;  // button numbers, one digit each
        JoystickActions expected;
    };
    // Directions are 1 up, 3 right, 5 down and 7 left. The first code of a pair decides its kind:
    // if up is an axis code, the sign of that axis gives up or down and the second code is not
    // looked at, so {2, 13} ignores button 4. With two button codes, 12 and 13 mean buttons 3 and
    // 4, and the first wins when both are held. A pushed axis goes before a direction button, and
    // an axis used as button one counts on its negative side only.
    const Case cases[] = {
        {"centred", defaults, {0, 0}, 2, "", {0, 0, 0}},
        {"axis at -16383 is centred", defaults, {0, -16383}, 2, "", {0, 0, 0}},
        {"axis at -16384 is up", defaults, {0, -16384}, 2, "", {1, 0, 0}},
        {"axis at 16384 is down", defaults, {0, 16384}, 2, "", {5, 0, 0}},
        {"axis at 16383 is centred", defaults, {16383, 16383}, 2, "", {0, 0, 0}},
        {"left", defaults, {-20000, 0}, 2, "", {7, 0, 0}},
        {"vertical wins over horizontal", defaults, {-20000, 20000}, 2, "", {5, 0, 0}},
        {"both buttons", defaults, {0, 0}, 2, "01", {0, 1, 1}},
        {"up and down on buttons 3 and 4", {12, 13, 1, 1, 9, 10}, {0, 0}, 2, "3", {1, 0, 0}},
        {"down button alone", {12, 13, 1, 1, 9, 10}, {0, 0}, 2, "4", {5, 0, 0}},
        {"both direction buttons give up", {12, 13, 1, 1, 9, 10}, {0, 0}, 2, "34", {1, 0, 0}},
        {"vertical button beats horizontal button",
         {12, 13, 14, 15, 9, 10},
         {0, 0},
         2,
         "36",
         {1, 0, 0}},
        {"right button", {12, 13, 14, 15, 9, 10}, {0, 0}, 2, "6", {3, 0, 0}},
        {"axis overrides a direction button", {2, 2, 14, 15, 9, 10}, {0, 30000}, 2, "6", {5, 0, 0}},
        {"second member ignored for an axis pair", {2, 13, 1, 1, 9, 10}, {0, 0}, 2, "4", {0, 0, 0}},
        {"right on a button needs left on a button",
         {2, 2, 1, 15, 9, 10},
         {0, 0},
         2,
         "7",
         {0, 0, 0}},
        {"button one on axis 2 negative", {2, 2, 1, 1, 3, 10}, {0, 0, -20000}, 3, "", {0, 1, 0}},
        {"button one on axis 2 positive", {2, 2, 1, 1, 3, 10}, {0, 0, 20000}, 3, "", {0, 0, 0}},
        {"axis the device lacks is centred",
         {8, 8, 7, 7, 9, 10},
         {0, 0, 0, 0, 0, 0, -32768, -32768},
         2,
         "",
         {0, 0, 0}},
        {"axis code 0 is centred", {0, 0, 0, 0, 0, 0}, {-32768, -32768}, 2, "", {0, 0, 0}},
        {"button the device lacks is released", {2, 2, 1, 1, 9, 255}, {0, 0}, 2, "01", {0, 1, 0}},
    };
    for (const Case& test : cases) {
        // Eight buttons are enough for the digits used here, while code 255 points at button 246,
        // which this pad lacks and which must read as released.
        JoystickSnapshot pad = Joystick(test.axisCount, 8);
        for (int axis = 0; axis < kMappableAxes; axis++)
            pad.Axes[axis] = static_cast<Sint16>(test.axes[axis]);
        // Each character is one button number, so "36" holds buttons 3 and 6.
        for (char button : test.buttonsHeld)
            pad.Buttons[button - '0'] = 1;
        const JoystickActions got = ReadJoystickActions(test.mapping, pad);
        EXPECT_EQ(got.Direction, test.expected.Direction) << test.name;
        EXPECT_EQ(got.ButtonOne, test.expected.ButtonOne) << test.name;
        EXPECT_EQ(got.ButtonTwo, test.expected.ButtonTwo) << test.name;
    }
}

TEST(InputJoystick, SetUpQueryFindsTheFirstActiveAction) {
    struct Case {
        const char* name;
        int axisCount;
        int axes[kMappableAxes];
        int buttonCount;
        int buttonHeld;  // -1: none
        Uint8 expected;
    };
    // Axes are searched before buttons, so axis 2 gives 3 even with button 0 held. Either side of
    // an axis gives the same code, because the sign is only read later during play. A button gives
    // its number plus 9: button 3 gives 12, and the last mappable one gives 255, the largest value
    // a Uint8 can hold. A button at or beyond the device's count is ignored even if its entry is
    // set.
    const Case cases[] = {
        {"nothing", 2, {0, 0}, 4, -1, 0},
        {"axis 0 either side", 2, {20000, 0}, 4, -1, 1},
        {"axis 1 negative", 2, {0, -20000}, 4, -1, 2},
        {"inside the threshold", 2, {16383, -16383}, 4, -1, 0},
        {"axis wins over a button", 3, {0, 0, 30000}, 4, 0, 3},
        {"button 0", 2, {0, 0}, 4, 0, 9},
        {"button 3", 2, {0, 0}, 4, 3, 12},
        {"eighth axis", 8, {0, 0, 0, 0, 0, 0, 0, -30000}, 0, -1, 8},
        {"button beyond the count", 2, {0, 0}, 3, 3, 0},
        {"last mappable button", 0, {}, kMappableButtons, kMappableButtons - 1, 255},
    };
    for (const Case& test : cases) {
        JoystickSnapshot pad = Joystick(test.axisCount, test.buttonCount);
        for (int axis = 0; axis < kMappableAxes; axis++)
            pad.Axes[axis] = static_cast<Sint16>(test.axes[axis]);
        // The value -1 stands for no button and must not be used as an index.
        if (test.buttonHeld >= 0) pad.Buttons[test.buttonHeld] = 1;
        EXPECT_EQ(FirstActiveJoystickAction(pad), test.expected) << test.name;
    }
}

TEST(InputMouse, PointerIsScaledIntoTheDrawingSpace) {
    struct Case {
        int pixel, windowPixels, drawingUnits, expected;
    };
    // The result is pixel * units / window, rounded down: 1279 * 640 / 1280 is 639.5 and gives
    // 639, so the last pixel stays inside the drawing space. A window size of 0 cannot be divided
    // by, and the pixel comes back unscaled.
    const Case cases[] = {
        {640, 1280, 640, 320}, {480, 960, 480, 240},   {123, 640, 640, 123},
        {479, 480, 480, 479},  {1279, 1280, 640, 639},  // truncated toward zero
        {799, 800, 640, 639},  {1, 800, 640, 0},       {599, 600, 480, 479},
        {100, 320, 640, 200},  // a window smaller than the drawing space
        {5, 0, 640, 5},        // no window size yet
    };
    for (const Case& test : cases) {
        EXPECT_EQ(ScalePointerToDrawingSpace(test.pixel, test.windowPixels, test.drawingUnits),
                  test.expected)
            << test.pixel << " in " << test.windowPixels;
    }
}
