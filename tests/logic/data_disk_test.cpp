// The options file on disk: read bound, failed writes, temporary files, links and the lock.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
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
#include "data_copies.h"
#include "data_fixture.h"
#include "game.h"
#include "input.h"
#include "logic.h"
#include "test_paths.h"

namespace {

constexpr uid_t kNobody = 65534;
constexpr int kKeyOneLine = 16;  // counted from 0, as SplitLines gives them
constexpr int kKeyTwoLine = 17;

// The temporary files of saves lying in the home.
std::size_t TemporaryFilesIn(const std::string& home) {
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(home))
        files += entry.path().filename().string().rfind("ChomprixHero-data-2.1.new", 0) == 0;
    return files;
}

CopyStep Load() {
    return {[] { data->LoadHighScoresAndOptions(); }};
}

CopyStep SetKeysAndSave(char keyOne, char keyTwo, HeldDiskCall hold = HeldDiskCall::None) {
    return {[=] {
                if (keyOne != 0) input->UserDefinedRotateCounterClockwise = keyOne;
                if (keyTwo != 0) input->UserDefinedRotateClockwise = keyTwo;
                data->SaveHighScoresAndOptions();
            },
            hold};
}

CopyStep SetVolumeAndSave(int volume, HeldDiskCall hold = HeldDiskCall::None) {
    return {[=] {
                audio->MusicVolume = volume;
                data->SaveHighScoresAndOptions();
            },
            hold};
}

// Starts a copy's next step and waits for it to end.
void RunStep(GameCopy& copy) {
    copy.StartNextStep();
    ASSERT_TRUE(copy.WaitForStep()) << copy.Output();
}

constexpr const char* kWaitingLine = "Waiting for another copy of the game to finish saving";

}  // namespace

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

// A save removes the temporary files its own kind of save leaves when killed, and only
// those: a file of another name, or of another user, is not the game's.
TEST(DataOptionsFile, SavingRemovesOnlyTheTemporaryFilesOfKilledSaves) {
    const std::string home = MakeTemporaryDirectory();
    const std::string path = home + "/ChomprixHero-data-2.1";
    const std::string killedSave = path + ".new-Other1";
    const std::string others[] = {path + ".new", path + ".new-Other12", path + ".new-Nobody"};
    WriteTextFile(killedSave, "a killed copy's save, half written\n");
    for (const std::string& other : others)
        WriteTextFile(other, "not a save of this game's\n");
    ASSERT_EQ(chown(others[2].c_str(), kNobody, kNobody), 0);
    StoredFields saved;
    {
        OptionsObjects objects(home);
        data->LoadHighScoresAndOptions();
        ChangeEveryField();
        saved = CurrentFields();
        data->SaveHighScoresAndOptions();
    }
    EXPECT_FALSE(std::filesystem::exists(killedSave));
    for (const std::string& other : others)
        EXPECT_EQ(ReadTextFile(other), "not a save of this game's\n") << other;
    EXPECT_EQ(TemporaryFilesIn(home), 3u) << "a temporary file of this save is left behind";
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

// One copy's save is held in its fsync for longer than the few seconds a save is given, as
// on a busy disk; the other copy's save waits on, says so once, and writes only after the
// first has put its file in place, so each keeps its change.
TEST(DataOptionsFile, ASaveWaitsOnForASlowSaveAndKeepsIt) {
    const std::string home = MakeTemporaryDirectory();
    const std::string path = home + "/ChomprixHero-data-2.1";
    SavedDefaults(home);
    GameCopy slow(home, {Load(), SetKeysAndSave('a', 0, HeldDiskCall::Fsync)});
    GameCopy waiting(home, {Load(), SetKeysAndSave(0, 'b')});
    RunStep(slow);
    RunStep(waiting);
    slow.StartNextStep();
    ASSERT_TRUE(slow.WaitUntilHeld()) << slow.Output();
    waiting.StartNextStep();
    EXPECT_TRUE(waiting.WaitForOutput(kWaitingLine))
        << "the save went on without the lock: " << waiting.Output();
    slow.Release();
    ASSERT_TRUE(slow.WaitForStep());
    ASSERT_TRUE(waiting.WaitForStep());
    const std::vector<std::string> lines = SplitLines(ReadTextFile(path));
    ASSERT_EQ(lines.size(), static_cast<size_t>(kOptionsFileLines));
    EXPECT_EQ(lines[kKeyOneLine], "a") << "the slow copy's key";
    EXPECT_EQ(lines[kKeyTwoLine], "b") << "the waiting copy's key";
    const std::string& said = waiting.Output();
    EXPECT_EQ(said.find(kWaitingLine), said.rfind(kWaitingLine)) << "said more than once";
    EXPECT_EQ(TemporaryFilesIn(home), 0u);
}

// A copy that never lets the lock go (stopped, or on a disk that hangs) costs the waiting
// save its change, said as a failed save says it, and nothing is written over its file.
TEST(DataOptionsFile, ASaveWhoseLockNeverComesWritesNothing) {
    const std::string home = MakeTemporaryDirectory();
    const std::string path = home + "/ChomprixHero-data-2.1";
    const std::string before = SavedDefaults(home);
    const int lock = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    GameCopy copy(home, {Load(), SetKeysAndSave('q', 0)});
    RunStep(copy);
    RunStep(copy);
    close(lock);
    EXPECT_NE(copy.Output().find(kWaitingLine), std::string::npos) << copy.Output();
    EXPECT_NE(copy.Output().find("ERROR: Couldn't save " + path +
                                 " (another copy of the game held it too long)\n"),
              std::string::npos)
        << copy.Output();
    EXPECT_EQ(ReadTextFile(path), before);
}

// Where the lock file's name is taken, the lock is on the options file itself, and each
// save puts a new file in its place. Three copies: the first is slow; the second waits for
// it and is slow too; the third comes while the second writes and must wait for it, not
// lock the first one's new file at once.
TEST(DataOptionsFile, ThreeCopiesKeepEachChangeWhenTheLockIsOnTheFileItself) {
    const std::string home = MakeTemporaryDirectory();
    const std::string path = home + "/ChomprixHero-data-2.1";
    SavedDefaults(home);
    ASSERT_TRUE(std::filesystem::remove(path + ".lock"));
    ASSERT_TRUE(std::filesystem::create_directory(path + ".lock"));
    GameCopy first(home, {Load(), SetKeysAndSave('a', 0, HeldDiskCall::Fsync)});
    GameCopy second(home, {Load(), SetVolumeAndSave(77, HeldDiskCall::Fsync)});
    GameCopy third(home, {Load(), SetKeysAndSave(0, 'c')});
    RunStep(first);
    RunStep(second);
    RunStep(third);
    first.StartNextStep();
    ASSERT_TRUE(first.WaitUntilHeld()) << first.Output();
    second.StartNextStep();
    ASSERT_TRUE(second.WaitForOutput(kWaitingLine)) << second.Output();
    first.Release();
    ASSERT_TRUE(first.WaitForStep());
    ASSERT_TRUE(second.WaitUntilHeld()) << second.Output();
    third.StartNextStep();
    EXPECT_TRUE(third.WaitForOutput(kWaitingLine))
        << "the third save took a lock while the second one wrote: " << third.Output();
    second.Release();
    ASSERT_TRUE(second.WaitForStep());
    ASSERT_TRUE(third.WaitForStep());
    const std::vector<std::string> lines = SplitLines(ReadTextFile(path));
    ASSERT_EQ(lines.size(), static_cast<size_t>(kOptionsFileLines));
    EXPECT_EQ(lines[kKeyOneLine], "a") << "the first copy's key";
    EXPECT_EQ(lines[0], "77") << "the second copy's music volume";
    EXPECT_EQ(lines[kKeyTwoLine], "c") << "the third copy's key";
}

// A file with two names is saved in place. Killed in the middle of that save, at its sync
// or just after it cut the file's length, the game leaves text the next start reads as the
// new save, under both names; never an empty file.
TEST(DataOptionsFile, AnInPlaceSaveKilledPartWayNeverEmptiesTheFile) {
    for (const HeldDiskCall hold : {HeldDiskCall::Fsync, HeldDiskCall::AfterTruncate}) {
        SCOPED_TRACE(hold == HeldDiskCall::Fsync ? "killed at its sync" : "killed after the cut");
        const std::string home = MakeTemporaryDirectory();
        const std::string path = home + "/ChomprixHero-data-2.1";
        const std::string otherName = home + "/scores-backup";
        // The old file's names are long, so the new text is shorter than the old.
        StoredFields old = SaveEveryChangedField(home);
        ASSERT_EQ(link(path.c_str(), otherName.c_str()), 0);
        GameCopy copy(home, {Load(),
                             {[] {
                                  data->ClearHighScores();
                                  data->SaveHighScoresAndOptions();
                              },
                              hold}});
        RunStep(copy);
        copy.StartNextStep();
        ASSERT_TRUE(copy.WaitUntilHeld()) << copy.Output();
        copy.Kill();
        const std::string left = ReadTextFile(path);
        EXPECT_EQ(ReadTextFile(otherName), left);
        ASSERT_FALSE(left.empty()) << "the save emptied the file and every name of it";
        const StoredFields read = FieldsAfterARestart(home);
        EXPECT_EQ(read.musicVolume, old.musicVolume) << "the settings were not changed";
        EXPECT_EQ(read.names[0], "Wendy Wildberry") << "the new tables are read";
        std::filesystem::remove_all(home);
    }
}

// Saves killed while they wrote their temporary file leave it; each save after one, holding
// the lock, removes what the killed ones left.
TEST(DataOptionsFile, TheTemporaryFilesOfKilledSavesAreRemovedByTheNextSave) {
    const std::string home = MakeTemporaryDirectory();
    const std::string path = home + "/ChomprixHero-data-2.1";
    const std::string before = SavedDefaults(home);
    constexpr int kKills = 3;
    for (int kill = 0; kill < kKills; kill++) {
        GameCopy copy(home, {SetVolumeAndSave(kill, HeldDiskCall::Fsync)});
        copy.StartNextStep();
        ASSERT_TRUE(copy.WaitUntilHeld()) << copy.Output();
        copy.Kill();
    }
    EXPECT_EQ(ReadTextFile(path), before);
    EXPECT_EQ(TemporaryFilesIn(home), 1u) << "only the last killed save's file is left";
    StoredFields saved;
    {
        OptionsObjects objects(home);
        data->LoadHighScoresAndOptions();
        ChangeEveryField();
        saved = CurrentFields();
        data->SaveHighScoresAndOptions();
    }
    EXPECT_EQ(TemporaryFilesIn(home), 0u);
    EXPECT_TRUE(FieldsAfterARestart(home) == saved);
}

namespace {

// Makes a symbolic link as the user nobody would, from a process of that user.
void LinkAsNobody(const std::string& target, const std::string& link) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(2);
        _exit(symlink(target.c_str(), link.c_str()) == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "nobody could not link there";
}

}  // namespace

// A home shared by everyone (mode 1777) where another user made the options file a link:
// to a file of the player's outside the home, to a name in that user's own directory, or
// after the game had started. The save follows none of them and says why in its line.
TEST(DataOptionsFile, LinksOfAnotherUserInASharedHomeAreNotFollowed) {
    struct Case {
        const char* name;
        bool toExistingFile;
        bool plantedAfterTheStart;
    };
    const Case cases[] = {
        {"a link to a file outside the home", true, false},
        {"a dangling link into the other user's directory", false, false},
        {"a link made after the start", true, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const std::string place = MakeTemporaryDirectory();
        const std::string home = place + "/shared";
        const std::string outside = place + "/outside";
        ASSERT_TRUE(std::filesystem::create_directory(home));
        ASSERT_TRUE(std::filesystem::create_directory(outside));
        ASSERT_EQ(chmod(place.c_str(), 0755), 0);
        ASSERT_EQ(chmod(home.c_str(), 01777), 0);
        ASSERT_EQ(chown(outside.c_str(), test.toExistingFile ? 0 : kNobody, kNobody), 0);
        const std::string path = home + "/ChomprixHero-data-2.1";
        const std::string victim = outside + "/notes.txt";
        if (test.toExistingFile) WriteTextFile(victim, "the player's notes\n");
        if (!test.plantedAfterTheStart) LinkAsNobody(victim, path);

        testing::internal::CaptureStdout();
        {
            ScopedEnvironment homeVariable("HOME", home.c_str());
            ScopedEnvironment appData("APPDATA", nullptr);
            HeadlessGame objects;
            data->LoadHighScoresAndOptions();
            if (test.plantedAfterTheStart) LinkAsNobody(victim, path);
            audio->MusicVolume = 12;
            data->SaveHighScoresAndOptions();
        }
        const std::string output = testing::internal::GetCapturedStdout();
        if (test.toExistingFile)
            EXPECT_EQ(ReadTextFile(victim), "the player's notes\n");
        else
            EXPECT_FALSE(std::filesystem::exists(victim)) << "a file was made through the link";
        EXPECT_TRUE(std::filesystem::is_symlink(path)) << "the link was replaced";
        EXPECT_NE(output.find("ERROR: Couldn't save " + path), std::string::npos) << output;
        EXPECT_NE(output.find("a link there was made by another user"), std::string::npos)
            << output;
        std::filesystem::remove_all(place);
    }
}
