// The options file when the game is killed in the middle of saving it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "audio.h"
#include "data.h"
#include "headless_game.h"
#include "test_paths.h"

namespace {

constexpr int kRounds = 40;

// The file the game saves with the given music volume, everything else at its default.
std::string SavedWithVolume(const std::string& home, int volume) {
    ScopedEnvironment homeVariable("HOME", home.c_str());
    ScopedEnvironment appData("APPDATA", nullptr);
    testing::internal::CaptureStdout();
    {
        HeadlessGame objects;
        audio->MusicVolume = volume;
        data->SaveHighScoresAndOptions();
    }
    testing::internal::GetCapturedStdout();
    return ReadTextFile(home + "/ChomprixHero-data-2.1");
}

}  // namespace

// A child process saves two versions in turn, as fast as it can, and is killed at a
// random moment: the file is always one of the two complete versions, never torn.
TEST(DataSaveFaults, KilledAtAnyMomentOfASaveLeavesTheOldOrTheNewFile) {
    const char* replay = std::getenv("CHOMPRIX_SOAK_SEED");
    const unsigned seed =
        replay ? static_cast<unsigned>(std::strtoul(replay, nullptr, 10)) : std::random_device()();
    std::printf("killed saves: seed %u (CHOMPRIX_SOAK_SEED replays it)\n", seed);
    std::mt19937 random(seed);
    const std::string home = MakeTemporaryDirectory();
    const std::string path = home + "/ChomprixHero-data-2.1";
    const std::string first = SavedWithVolume(home, 11);
    const std::string second = SavedWithVolume(home, 99);
    ASSERT_NE(first, second);

    int completeSaves = 0;
    for (int round = 0; round < kRounds; round++) {
        WriteTextFile(path, first);
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            setenv("HOME", home.c_str(), 1);
            unsetenv("APPDATA");
            HeadlessGame objects;
            if (write(ready[1], "r", 1) != 1) _exit(1);
            for (int volume = 99;; volume = volume == 99 ? 11 : 99) {
                audio->MusicVolume = volume;
                data->SaveHighScoresAndOptions();
            }
        }
        close(ready[1]);
        char byte;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 4000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round;

        const std::string saved = ReadTextFile(path);
        EXPECT_TRUE(saved == first || saved == second)
            << "round " << round << ", seed " << seed << ": a torn file of " << saved.size()
            << " bytes";
        completeSaves += saved == second;
    }
    std::printf("killed saves: the newer version was in place after %d of %d kills\n",
                completeSaves, kRounds);

    // A file left behind by a killed save does not stand in the way of the next one.
    EXPECT_EQ(SavedWithVolume(home, 11), first);
    struct stat info;
    EXPECT_NE(stat((path + ".new").c_str(), &info), 0);
    std::filesystem::remove_all(home);
}
