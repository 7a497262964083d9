// The options file on disk: the read bound, unwritable homes, failed writes, temporary
// files and the lock between copies.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "audio.h"
#include "data.h"
#include "data_fixture.h"
#include "game.h"
#include "input.h"
#include "logic.h"

// A huge file is read only up to a bound far above a real one: its lines before that
// count, and the exit writes a complete file again.
TEST(DataOptionsFile, TenMegabyteFileGivesItsFirstLinesAndIsWrittenBackWhole) {
    const std::string home = MakeTemporaryDirectory();
    const StoredFields saved = SaveEveryChangedField(home);
    const std::string path = home + "/ChomprixHero-data-2.1";
    WriteTextFile(path, ReadTextFile(path) + std::string(10 << 20, 'x'));

    OptionsObjects restarted(home);
    data->LoadHighScoresAndOptions();
    EXPECT_FALSE(data->OptionsFileUnreadable);
    EXPECT_TRUE(CurrentFields() == saved);
    testing::internal::CaptureStdout();
    data->SaveHighScoresAndOptions();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Replaced " + path + ", which was over 1048576 bytes: only its start was read\n");
    EXPECT_EQ(SplitLines(ReadTextFile(path)).size(), static_cast<size_t>(kOptionsFileLines));
    std::filesystem::remove_all(home);
}

// The game runs on, and the exit says in one line why nothing was saved.
TEST(DataOptionsFile, UnwritableConfigurationDirectorySavesNothingAndSaysWhy) {
    const std::string base = MakeTemporaryDirectory();
    WriteTextFile(base + "/plain-file", "not a directory");
    struct Case {
        const char* name;
        std::string home;
        const char* reason;
    };
    const Case cases[] = {
        {"directory below a regular file", base + "/plain-file", "Not a directory"},
        {"directory that does not exist", base + "/missing", "No such file or directory"},
    };
    for (const Case& test : cases) {
        OptionsObjects objects(test.home);
        ChangeEveryField();
        data->LoadHighScoresAndOptions();
        EXPECT_TRUE(data->SavingNotPossible) << test.name;
        testing::internal::CaptureStdout();
        data->SaveHighScoresAndOptions();
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "ERROR: Couldn't save " + data->OptionsFilePath() + " (" + test.reason + ")\n")
            << test.name;
        struct stat info;
        EXPECT_NE(stat(data->OptionsFilePath().c_str(), &info), 0) << test.name;
        EXPECT_NE(stat((base + "/missing").c_str(), &info), 0) << "no directory is created";
    }
    EXPECT_EQ(ReadTextFile(base + "/plain-file"), "not a directory");
}

TEST(DataOptionsFile, ConfigurationPathLongerThan256CharactersWorks) {
    std::string home = MakeTemporaryDirectory();
    while (home.size() < 300) {
        home += "/a-rather-long-directory-name";
        ASSERT_EQ(mkdir(home.c_str(), 0700), 0) << home;
    }
    StoredFields saved;
    {
        OptionsObjects objects(home);
        ChangeEveryField();
        saved = CurrentFields();
        data->SaveHighScoresAndOptions();
        EXPECT_GT(data->OptionsFilePath().size(), 300u);
    }
    EXPECT_TRUE(FieldsAfterARestart(home) == saved);
}

TEST(DataOptionsFile, FailedWriteKeepsThePreviousFile) {
    const std::string home = MakeTemporaryDirectory();
    const std::string path = home + "/ChomprixHero-data-2.1";
    const std::string previous = SavedDefaults(home);
    ASSERT_EQ(SplitLines(previous).size(), static_cast<size_t>(kOptionsFileLines));

    // Files may not grow beyond 100 bytes: the new file fails part-way, like a full disk.
    struct rlimit oldLimit;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    {
        OptionsObjects objects(home);
        ChangeEveryField();
        struct rlimit small = oldLimit;
        small.rlim_cur = 100;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        data->SaveHighScoresAndOptions();
        setrlimit(RLIMIT_FSIZE, &oldLimit);
    }
    signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(ReadTextFile(path), previous);
    struct stat info;
    EXPECT_NE(stat((path + ".new").c_str(), &info), 0) << "the partial file is removed";
}

// A save never removes a temporary file it did not make: another copy may be writing it.
TEST(DataOptionsFile, SavingLeavesOtherTemporaryFilesAlone) {
    const std::string home = MakeTemporaryDirectory();
    const std::string path = home + "/ChomprixHero-data-2.1";
    const std::string others[] = {path + ".new", path + ".new-Other1"};
    for (const std::string& other : others)
        WriteTextFile(other, "another copy's save, half written\n");
    StoredFields saved;
    {
        OptionsObjects objects(home);
        data->LoadHighScoresAndOptions();
        ChangeEveryField();
        saved = CurrentFields();
        data->SaveHighScoresAndOptions();
    }
    for (const std::string& other : others)
        EXPECT_EQ(ReadTextFile(other), "another copy's save, half written\n") << other;
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(home))
        files += entry.path().filename().string().rfind("ChomprixHero-data-2.1.new", 0) == 0;
    EXPECT_EQ(files, 2u) << "a temporary file of this save is left behind";
    EXPECT_TRUE(FieldsAfterARestart(home) == saved);
}

// Another copy holds the lock while it saves (between reading the file again and putting
// its new one in place): a save waits for it, then keeps what it saved.
TEST(DataOptionsFile, ASaveWaitsForAnotherCopysSaveAndKeepsIt) {
    const std::string home = MakeTemporaryDirectory();
    const std::string path = home + "/ChomprixHero-data-2.1";
    const std::string before = SavedDefaults(home);
    OptionsObjects objects(home);
    data->LoadHighScoresAndOptions();

    // The other copy's save is this test, holding the lock.
    const int lock = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    const pid_t saving = fork();
    ASSERT_GE(saving, 0);
    if (saving == 0) {
        close(lock);  // the lock stays with the test's own open file
        input->UserDefinedRotateCounterClockwise = 'q';
        data->SaveHighScoresAndOptions();
        _exit(0);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(ReadTextFile(path), before) << "the save did not wait for the lock";
    std::vector<std::string> lines = SplitLines(before);
    lines[NameLine(1, 0) - 1] = "Other";
    lines[NameLine(1, 0) + 1] = "99999";
    WriteTextFile(path + ".other", JoinLines(lines));
    ASSERT_EQ(std::rename((path + ".other").c_str(), path.c_str()), 0);
    close(lock);

    int status = 0;
    ASSERT_EQ(waitpid(saving, &status, 0), saving);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    lines = SplitLines(ReadTextFile(path));
    ASSERT_EQ(lines.size(), static_cast<size_t>(kOptionsFileLines));
    EXPECT_EQ(lines[16], "q") << "the waiting save's key";
    EXPECT_EQ(lines[NameLine(1, 0) - 1], "Other") << "the other copy's high score";
    EXPECT_EQ(lines[NameLine(1, 0) + 1], "99999");
}
