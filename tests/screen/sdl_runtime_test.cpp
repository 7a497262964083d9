// The screen tests run on the SDL 1.2 runtime the test run names.
#include <gtest/gtest.h>

#include "screen_harness.h"
#include "sdl_runtime.h"

// The screen tests draw with the SDL 1.2 runtime the test run names, not with whichever
// the loader happened to find.
TEST(SdlRuntime, TheScreenTestsRunOnTheRuntimeTheTestRunNames) {
    StartGame();
    const LoadedSdl loaded = LoadedSdlLibraries("/proc/self/maps");
    StopGame();
    EXPECT_EQ(WrongSdlRuntime(loaded), "");
}
