// In a window: the debug overlay's key, and every frame presented while the overlay is on.
#include <gtest/gtest.h>

#include "game.h"
#include "screen_harness.h"
#include "screens.h"

namespace {

// The overlay's three white plates stand in the lower left corner, one per line.
constexpr int kPlateLeft = 6;
constexpr int kPlateTops[] = {429, 445, 461};

bool IsWhite(Rgb pixel) {
    return IsNear(pixel, Rgb{255, 255, 255}, 8);
}

int WhitePixelsOfPlates() {
    int width = 0;
    int height = 0;
    const std::vector<std::uint8_t> rgb = ReadScreen(&width, &height);
    int white = 0;
    for (int top : kPlateTops) {
        for (int y = top + 3; y < top + 14; y++) {
            for (int x = kPlateLeft; x < kPlateLeft + 30; x++) {
                const std::uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
                if (IsWhite(Rgb{p[0], p[1], p[2]})) white++;
            }
        }
    }
    return white;
}

class DebugOverlay : public testing::Test {
protected:
    void SetUp() override {
        StartGame();
        // The maker logo's black picture, shown and untimed: a static screen.
        screens->ScreenToDisplay = kScreenMakerLogo;
        screens->DisplayScreenTimer = 450;
        ASSERT_TRUE(
            RunFramesUntil([] { return screens->ScreenTransitionStatus == kFadeShown; }, 40));
        screens->DisplayScreenTimer = -1;
        RunFrames(2);
    }
    void TearDown() override { StopGame(); }
};

}  // namespace

TEST_F(DebugOverlay, TheMakerLogoKeyShowsTheOverlayAndEveryFrameIsPresentedUntilItIsOff) {
    ASSERT_EQ(game->Debug, 0);
    EXPECT_LT(WhitePixelsOfPlates(), 10) << "no overlay while the debug mode is off";

    TapKey("d");
    RunFrames(1);
    ASSERT_EQ(game->Debug, 1);
    SaveScreenshot("debug-overlay");
    EXPECT_GT(WhitePixelsOfPlates(), 3 * 150) << "three white plates in the lower left";
    // The maker logo is static, yet the overlay keeps every frame presented.
    for (int frame = 0; frame < 3; frame++) {
        RunFrames(1);
        EXPECT_TRUE(screens->ScreenIsDirty) << "frame " << frame;
    }

    RunFrames(25);  // the key is ignored while the input delay runs
    TapKey("d");
    RunFrames(1);
    EXPECT_EQ(game->Debug, 0);
    // The logo redraws in the frame after the key, without the overlay.
    RunFrames(1);
    EXPECT_LT(WhitePixelsOfPlates(), 10) << "the redrawn logo carries no overlay";
    EXPECT_FALSE(screens->ScreenIsDirty) << "a static screen rests again";
    RunFrames(1);
    EXPECT_FALSE(screens->ScreenIsDirty);
}
