/*
 * Passes when starting, running two frames and stopping complete without a crash.
 */
#include <gtest/gtest.h>

#include "screen_harness.h"

TEST(ScreenHarness, StartsAndStopsTheGame) {
    StartGame();
    RunFrames(2);
    StopGame();
    SUCCEED();
}
