// Helpers of the headless screen tests: the real game objects without a window, fed one frame's
// input at a time.
#ifndef CHOMPRIX_TESTS_SCREENS_FIXTURE_H
#define CHOMPRIX_TESTS_SCREENS_FIXTURE_H

#include <gtest/gtest.h>

#include <memory>

#include "audio.h"
#include "data.h"
#include "game.h"
#include "headless_game.h"
#include "input.h"
#include "interface.h"
#include "logic.h"
#include "screens.h"
#include "visuals.h"

// The input of one frame as the polling leaves it in Input.
struct FrameInput {
    char key = 0;
    bool click = false;
    int mouseX = 0, mouseY = 0;
    Uint8 direction = 0;
    bool buttonOne = false;  // of a joystick; the keyboard's buttons are keys
    bool buttonTwo = false;
    int device = kInputKeyboard;  // which entry the direction and buttons come from
    bool escape = false;
};

// The real game objects without a window: the screens run exactly as in the main loop,
// with the input of each frame written the way the polling writes it (including the delay).
class ScreensWorld : public testing::Test {
protected:
    void SetUp() override {
        objects_ = std::make_unique<HeadlessGame>();
        // Without a window the GUI images are never loaded; give the records what loading
        // would give them, with a button plate of 256 by 64 pixels.
        for (Interfacea::GUI& gui : interface->GUIs) {
            gui.Width = 256;
            gui.Height = 64;
            gui.OffsetX = 3;
            gui.OffsetY = 12;
            gui.ScaleX = gui.ScaleY = 1;
        }
    }

    void TearDown() override { objects_.reset(); }

    // One main-loop pass: input, the current screen, the fade.
    void Pass(const FrameInput& frame = {}) {
        Poll(frame);
        screens->DisplayCurrentScreen();
        screens->ApplyScreenFadeTransition();
    }

    void Passes(int count, const FrameInput& frame = {}) {
        for (int pass = 0; pass < count; pass++)
            Pass(frame);
    }

    // Runs passes until the condition holds; returns the number of passes run, or -1.
    template <typename Condition>
    int PassesUntil(Condition condition, int maxPasses, const FrameInput& frame = {}) {
        for (int pass = 1; pass <= maxPasses; pass++) {
            Pass(frame);
            if (condition()) return pass;
        }
        return -1;
    }

    // Switches to a screen the way a leaving screen does: black picture, state 3.
    void EnterScreen(Uint8 number) {
        screens->ScreenToDisplay = number;
        screens->ScreenTransitionStatus = kFadedOut;
        screens->ScreenFadeTransparency = 1.0f;
        screens->DisplayScreenTimer = -1;
        input->DelayAllUserInput = -1;
    }

    // Enters a screen and runs its fade-in until it is shown.
    void ShowScreen(Uint8 number) {
        EnterScreen(number);
        ASSERT_GT(PassesUntil([] { return screens->ScreenTransitionStatus == kFadeShown; }, 20), 0)
            << "screen " << int(number) << " never finished its fade-in";
    }

    // Runs passes until the current screen hands over; returns the new screen number.
    int NextScreenAfter(const FrameInput& trigger, int maxPasses = 100) {
        const Uint8 from = screens->ScreenToDisplay;
        Pass(trigger);
        if (PassesUntil([from] { return screens->ScreenToDisplay != from; }, maxPasses) < 0 &&
            screens->ScreenToDisplay == from)
            return -1;
        return screens->ScreenToDisplay;
    }

private:
    // The devices give what the frame describes; the game's own rules do the rest.
    static void Poll(const FrameInput& frame) {
        DeviceReadings readings{};
        readings.EscapePressed = frame.escape;
        readings.Key = frame.key;
        readings.PointerX = frame.mouseX;
        readings.PointerY = frame.mouseY;
        readings.MouseHeld[0] = readings.MouseWentDown[0] = frame.click;
        if (frame.device == kInputKeyboard) {
            readings.ArrowDirection = frame.direction;
        } else {
            JoystickActions& joystick = readings.Joysticks[frame.device - kInputJoystickOne];
            joystick.Direction = frame.direction;
            joystick.ButtonOne = frame.buttonOne ? 1 : 0;
            joystick.ButtonTwo = frame.buttonTwo ? 1 : 0;
        }
        input->ApplyUserInput(readings);
    }

    std::unique_ptr<HeadlessGame> objects_;
};

inline FrameInput Key(char key) {
    FrameInput frame;
    frame.key = key;
    return frame;
}

inline FrameInput Escape() {
    FrameInput frame;
    frame.escape = true;
    return frame;
}

inline FrameInput Click(int x, int y) {
    FrameInput frame;
    frame.click = true;
    frame.mouseX = x;
    frame.mouseY = y;
    return frame;
}

inline FrameInput Stick(Uint8 direction, int device = kInputKeyboard) {
    FrameInput frame;
    frame.direction = direction;
    frame.device = device;
    return frame;
}

// On the keyboard button one is the key "z".
inline FrameInput ButtonOne(int device = kInputKeyboard) {
    FrameInput frame;
    if (device == kInputKeyboard) frame.key = 'z';
    frame.buttonOne = device != kInputKeyboard;
    frame.device = device;
    return frame;
}

#endif
