// Helpers of the screen tests that drive whole screens in a real window with real X input.
#ifndef CHOMPRIX_TESTS_SCREENS_WINDOW_FIXTURE_H
#define CHOMPRIX_TESTS_SCREENS_WINDOW_FIXTURE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "audio.h"
#include "data.h"
#include "game.h"
#include "input.h"
#include "interface.h"
#include "logic.h"
#include "screen_harness.h"
#include "screens.h"
#include "visuals.h"

// The real game in a real window, driven by real X input.
class ScreensInWindow : public testing::Test {
protected:
    void SetUp() override {
        StartGame();
        ASSERT_FALSE(game->CoreFailure) << "the game must start with the data under data/";
    }
    void TearDown() override { StopGame(); }

    static bool OnScreen(Uint8 number) { return screens->ScreenToDisplay == number; }
    static bool Shown() { return screens->ScreenTransitionStatus == kFadeShown; }

    // Runs until the screen is current and its fade-in is over.
    static bool ReachShown(Uint8 number, int maxFrames) {
        return RunFramesUntil([number] { return OnScreen(number) && Shown(); }, maxFrames);
    }

    // Hands the game to a screen the way a leaving screen does, and waits until it is shown.
    static void JumpTo(Uint8 number) {
        screens->ScreenToDisplay = number;
        screens->ScreenTransitionStatus = kFadedOut;
        screens->ScreenFadeTransparency = 1.0f;
        screens->DisplayScreenTimer = -1;
        input->DelayAllUserInput = -1;
        ASSERT_TRUE(ReachShown(number, 40)) << "screen " << int(number);
        RunFrames(1);
    }

    // Directions are read from the held arrow keys: hold one for one frame.
    static void HoldFor(const char* key, int frames) {
        PressKey(key);
        RunFrames(frames);
        ReleaseKey(key);
    }

    // Taps a key and gives the game the frames to see it past any input delay.
    static void Tap(const char* key) {
        TapKey(key);
        RunFrames(1);
    }

    // The game reads the held mouse button at its poll: hold the click over one frame.
    static void Click(int x, int y) {
        MovePointer(x, y);
        PressMouseButton(1);
        RunFrames(1);
        ReleaseMouseButton(1);
    }

    static void WaitForInput() {
        RunFramesUntil([] { return input->DelayAllUserInput < 0; }, 40);
    }
};

// Pixels whose colour passes the test inside a box of the presented picture.
template <typename Test>
inline int CountPixels(int left, int top, int right, int bottom, Test test) {
    int width = 0, height = 0;
    const std::vector<std::uint8_t> rgb = ReadScreen(&width, &height);
    int count = 0;
    for (int y = top; y <= bottom; y++)
        for (int x = left; x <= right; x++) {
            const size_t at = (static_cast<size_t>(y) * width + x) * 3;
            if (test(Rgb{rgb[at], rgb[at + 1], rgb[at + 2]})) count++;
        }
    return count;
}

// The first and last columns of a box of the presented picture that hold a pixel
// passing the test; -1, -1 for none.
template <typename Test>
inline std::pair<int, int> ColumnsWith(int left, int top, int right, int bottom, Test test) {
    int width = 0, height = 0;
    const std::vector<std::uint8_t> rgb = ReadScreen(&width, &height);
    std::pair<int, int> columns{-1, -1};
    for (int y = top; y <= bottom; y++)
        for (int x = left; x <= right; x++) {
            const size_t at = (static_cast<size_t>(y) * width + x) * 3;
            if (!test(Rgb{rgb[at], rgb[at + 1], rgb[at + 2]})) continue;
            if (columns.first < 0 || x < columns.first) columns.first = x;
            columns.second = std::max(columns.second, x);
        }
    return columns;
}

inline bool IsRed(Rgb pixel) {
    return pixel.r > 180 && pixel.g < 80 && pixel.b < 80;
}
inline bool IsDark(Rgb pixel) {
    return Brightness(pixel) < 30;
}

inline bool IsBrightGreen(Rgb pixel) {
    return pixel.g > 200 && pixel.r < 100 && pixel.b < 100;
}
inline bool IsWhite(Rgb pixel) {
    return pixel.r > 200 && pixel.g > 200 && pixel.b > 200;
}
inline bool IsYellowOrOrange(Rgb pixel) {
    return pixel.r > 200 && pixel.g > 60 && pixel.b < 100;
}
inline bool IsYellow(Rgb pixel) {
    return pixel.r > 200 && pixel.g > 200 && pixel.b < 80;
}

// Shows the maker's logo the way a player who clicks past the partner's logo sees it.
inline void ReachMakerLogo() {
    ASSERT_TRUE(RunFramesUntil([] { return screens->ScreenToDisplay == kScreenPartnerLogo; }, 5));
    ASSERT_TRUE(RunFramesUntil([] { return screens->ScreenTransitionStatus == kFadeShown; }, 20));
    ClickAt(320, 240);
    ASSERT_TRUE(RunFramesUntil(
        [] {
            return screens->ScreenToDisplay == kScreenMakerLogo &&
                   screens->ScreenTransitionStatus == kFadeShown;
        },
        40));
    RunFrames(2);
}

#endif
