// End to end: the game runs on the SDL 1.2 runtime the test run names.
#include <gtest/gtest.h>

#include <string>

#include "game_process.h"
#include "sdl_runtime.h"
#include "test_paths.h"

// The game started by the end-to-end tests runs on the SDL 1.2 runtime the test run names.
TEST(SdlRuntime, TheGameRunsOnTheRuntimeTheTestRunNames) {
    const std::string home = MakeTemporaryDirectory();
    GameProcess process({}, home);
    ASSERT_TRUE(process.WaitForWindow(20000)) << process.Describe();
    const LoadedSdl loaded = LoadedSdlLibraries("/proc/" + std::to_string(process.Pid()) + "/maps");
    process.CloseWindow();
    EXPECT_EQ(process.WaitForExit(20000), 0) << process.Describe();
    EXPECT_EQ(WrongSdlRuntime(loaded), "");
}
