// In a window: the options screen's volumes and the keyboard set-up prompt.
#include "screens_window_fixture.h"

namespace {

// ---------------------------------------------------------------------------
// Options.

TEST_F(ScreensInWindow, OptionsVolumesCycleWithTheArrows) {
    JumpTo(kScreenOptions);
    // Starting at 96 puts the music one step below the top: the first Right reaches 128, the
    // second has to wrap to 0.
    audio->MusicVolume = 96;
    HoldFor("Right", 1);
    EXPECT_EQ(audio->MusicVolume, 128);
    WaitForInput();
    HoldFor("Right", 1);
    EXPECT_EQ(audio->MusicVolume, 0) << "wraps past 100%";
    WaitForInput();
    HoldFor("Down", 1);
    // Down has moved the selection off the music volume, so the Left below acts on the sound
    // volume instead.
    EXPECT_EQ(interface->ArrowSetSelected, 2);
    WaitForInput();
    audio->SoundVolume = 0;
    HoldFor("Left", 1);
    EXPECT_EQ(audio->SoundVolume, 128) << "wraps below 0%";
    RunFrames(2);
    SaveScreenshot("options-volumes");
}

TEST_F(ScreensInWindow, KeyboardSetupPromptHidesTheOptions) {
    JumpTo(kScreenOptions);
    // The lit pixels of the full options page are the yardstick: with the prompt up, fewer than
    // half as many may remain.
    const int busyBefore = CountPixels(0, 0, 639, 479, [](Rgb pixel) { return !IsDark(pixel); });
    Tap("F2");
    RunFrames(2);
    EXPECT_EQ(input->RotateSetupProcess, 1);
    SaveScreenshot("options-keyboard-setup");
    const int green =
        CountPixels(0, 210, 639, 250, [](Rgb p) { return p.g > 180 && p.r < 100 && p.b < 100; });
    EXPECT_GT(green, 50) << "the green prompt";
    const int busyAfter = CountPixels(0, 0, 639, 479, [](Rgb pixel) { return !IsDark(pixel); });
    EXPECT_LT(busyAfter, busyBefore / 2) << "only the prompt lines remain";
    WaitForInput();
    // The keys are taken in order, counter-clockwise first and clockwise second; the second one
    // also ends the set-up, returning RotateSetupProcess to 0.
    Tap("q");
    WaitForInput();
    Tap("m");
    EXPECT_EQ(input->RotateSetupProcess, 0);
    EXPECT_EQ(input->UserDefinedRotateCounterClockwise, 'q');
    EXPECT_EQ(input->UserDefinedRotateClockwise, 'm');
}

}  // namespace
