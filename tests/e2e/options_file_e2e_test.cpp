// The options file under hostile conditions, through the real binary: what the player
// saved is never lost and nothing in the file's place can hang the start.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "game_process.h"
#include "test_paths.h"

namespace {

constexpr int kTimeout = 20000;
constexpr const char* kOptionsName = "/ChomprixHero-data-2.1";
constexpr uid_t kNobody = 65534;

// A complete options file as the game writes it, with nothing left at its default.
std::string CustomOptionsText() {
    std::string text = "77\n55\n1\n2\n";
    for (int action = 0; action < 12; action++)
        text += std::to_string(action % 6) + "\n";
    text += "q\nw\n";
    for (int entry = 0; entry < 40; entry++)
        text += "Custom Player " + std::to_string(entry) + "\n" + std::to_string(entry % 6 + 1) +
                "\n" + std::to_string(50000 - entry * 1000) + "\n";
    return text;
}

mode_t ModeOf(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

// Whether both paths lead to the same file.
bool SameFile(const std::string& first, const std::string& second) {
    struct stat one, two;
    return stat(first.c_str(), &one) == 0 && stat(second.c_str(), &two) == 0 &&
           one.st_dev == two.st_dev && one.st_ino == two.st_ino;
}

// Temporary files of saves in a directory: whatever a save's name for one begins with.
int TemporaryFilesIn(const std::string& directory) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        count +=
            entry.path().filename().string().rfind(kOptionsName + 1 + std::string(".new"), 0) == 0;
    return count;
}

void ExpectOneLine(const std::string& output, const std::string& line, const char* name) {
    const size_t first = output.find(line);
    EXPECT_NE(first, std::string::npos) << name << "\n" << output;
    EXPECT_EQ(output.find(line, first + 1), std::string::npos) << name << ": one line\n" << output;
}

// The game and its data where any user can reach them: a clone of the repository may lie
// under a directory that only its owner can enter (a home of mode 700), where the build's
// binary and data/ are out of an ordinary user's reach. Made once, removed at the end.
const std::string& GameCopyForAnyUser() {
    static const std::string directory = [] {
        const std::string copy = MakeTemporaryDirectory();
        std::error_code error;
        std::filesystem::copy(CHOMPRIX_BINARY, copy + "/chomprix-hero", error);
        if (!error)
            std::filesystem::copy(SourceDirectory() + "/data", copy + "/data",
                                  std::filesystem::copy_options::recursive, error);
        if (error || chmod(copy.c_str(), 0755) != 0) return std::string();
        return copy;
    }();
    return directory;
}

// The test runs as root here, where a mode of 000 does not stop reading: the game is
// then started as an ordinary user who owns the directory, as a player would, from the
// copy of the game that every user can reach.
LaunchOptions AsOrdinaryUser(const std::string& home) {
    LaunchOptions launch;
    if (geteuid() != 0) return launch;
    launch.user = kNobody;
    if (GameCopyForAnyUser().empty())
        ADD_FAILURE() << "no copy of the game that an ordinary user can reach";
    launch.program = GameCopyForAnyUser() + "/chomprix-hero";
    if (chown(home.c_str(), kNobody, kNobody) != 0) ADD_FAILURE() << "chown " << home;
    // The X server's cookie, readable by that user.
    if (const char* authority = std::getenv("XAUTHORITY")) {
        const std::string copy = home + "/.Xauthority";
        WriteTextFile(copy, ReadTextFile(authority));
        chmod(copy.c_str(), 0644);
        launch.environment.push_back({"XAUTHORITY", copy});
    }
    return launch;
}

// Where the game runs for the user it runs as: the copy's data/ for an ordinary user.
std::string WorkingDirectoryFor(const LaunchOptions& launch) {
    return launch.user != 0 ? GameCopyForAnyUser() : std::string();
}

// Runs the game, lets it reach its main loop and quits by closing the window.
// Returns the exit code and leaves the output in *output.
// With titleNotice, the game is first taken to the title, and *titleNotice is set to the
// pixels of the notice that saving is not possible there.
int StartAndQuit(const std::string& home, const LaunchOptions& launch, std::string* output,
                 int* titleNotice = nullptr) {
    GameProcess process({}, home, WorkingDirectoryFor(launch), launch);
    const bool started = process.WaitForWindow(kTimeout);
    if (started) {
        process.WaitForOutput("Main loop...\n", kTimeout);
        if (titleNotice) {
            SkipLogos(process);
            // Red writing on its own line below the menu, above the rights notice.
            *titleNotice = process.CountPixelsNear(150, 425, 490, 452, 255, 0, 0, 60);
        }
        process.CloseWindow();
    }
    const int code = started ? process.WaitForExit(kTimeout) : -2;
    *output = process.Describe();
    return code;
}

}  // namespace

// Anything in the file's place that cannot be read as a file is left exactly as it was
// (never replaced by the defaults) with one line saying so, and the game runs.
TEST(OptionsFileEndToEnd, AFileThatCannotBeReadIsNeverReplaced) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> make;
        std::function<bool(const std::string& path)> unchanged;
    };
    const std::string custom = CustomOptionsText();
    const Case cases[] = {
        {"file without read permission",
         [&](const std::string& path) {
             WriteTextFile(path, custom);
             if (geteuid() == 0 && chown(path.c_str(), kNobody, kNobody) != 0) ADD_FAILURE();
             chmod(path.c_str(), 0);
         },
         [&](const std::string& path) {
             chmod(path.c_str(), 0600);
             const bool same = ReadTextFile(path) == custom;
             return same && S_ISREG(ModeOf(path));
         }},
        {"directory", [](const std::string& path) { mkdir(path.c_str(), 0755); },
         [](const std::string& path) { return S_ISDIR(ModeOf(path)); }},
        {"link to an endless device",
         [](const std::string& path) {
             if (symlink("/dev/zero", path.c_str()) != 0) ADD_FAILURE();
         },
         [](const std::string& path) {
             char target[64] = {};
             return readlink(path.c_str(), target, sizeof target - 1) > 0 &&
                    std::string(target) == "/dev/zero";
         }},
        {"named pipe without a writer", [](const std::string& path) { mkfifo(path.c_str(), 0644); },
         [](const std::string& path) { return S_ISFIFO(ModeOf(path)); }},
    };
    for (const Case& test : cases) {
        const std::string home = MakeTemporaryDirectory();
        const std::string path = home + kOptionsName;
        test.make(path);
        const mode_t modeBefore = ModeOf(path);
        std::string output;
        const LaunchOptions launch = AsOrdinaryUser(home);
        EXPECT_EQ(StartAndQuit(home, launch, &output), 0) << test.name << "\n" << output;
        EXPECT_EQ(ModeOf(path), modeBefore) << test.name;
        EXPECT_TRUE(test.unchanged(path)) << test.name;
        EXPECT_EQ(TemporaryFilesIn(home), 0) << test.name;
        ExpectOneLine(output, "ERROR: Couldn't read " + path, test.name);
        std::filesystem::remove_all(home);
    }
}

// Saving goes through a symbolic link to its target, keeps every name of the file and the
// mode the player gave. Where no file can be made beside the target, or the file has a
// second name, the save writes the file in place and says so in one line.
TEST(OptionsFileEndToEnd, SavingKeepsLinksNamesAndPermissions) {
    // A short file is completed at exit, so the save visibly rewrites it.
    const std::string shortFile = "90\n40\n0\n3\n";
    const std::string defaultStart = "32\n32\n1\n1\n";
    const mode_t mask = umask(0);
    umask(mask);
    struct Case {
        const char* name;
        const std::string& start;  // what the saved file begins with
        const char* line;          // the line the save prints, "@" for the path; or null
        // Makes the options file or what stands at its path; returns the file saved into.
        std::function<std::string(const std::string& path, const std::string& elsewhere)> make;
        mode_t mode;
        bool ordinaryUser;  // started as a player who cannot write elsewhere
    };
    const auto fileElsewhere = [&](const std::string& elsewhere, mode_t mode) {
        std::string target = elsewhere + "/options";
        WriteTextFile(target, shortFile);
        chmod(target.c_str(), mode);
        return target;
    };
    const Case cases[] = {
        {"plain file", shortFile, nullptr,
         [&](const std::string& path, const std::string&) {
             WriteTextFile(path, shortFile);
             chmod(path.c_str(), 0600);
             return path;
         },
         0600, false},
        {"link to a file elsewhere", shortFile, nullptr,
         [&](const std::string& path, const std::string& elsewhere) {
             std::string target = fileElsewhere(elsewhere, 0640);
             if (symlink(target.c_str(), path.c_str()) != 0) ADD_FAILURE();
             return target;
         },
         0640, false},
        {"link into a directory the player cannot write", shortFile,
         "Saved @ in place (no file can be made beside it: Permission denied)",
         [&](const std::string& path, const std::string& elsewhere) {
             std::string target = fileElsewhere(elsewhere, 0640);
             if (geteuid() == 0 && chown(target.c_str(), kNobody, kNobody) != 0) ADD_FAILURE();
             chmod(elsewhere.c_str(), 0555);
             if (symlink(target.c_str(), path.c_str()) != 0) ADD_FAILURE();
             return target;
         },
         0640, true},
        {"link to a file that does not exist yet", defaultStart, nullptr,
         [&](const std::string& path, const std::string& elsewhere) {
             std::string target = elsewhere + "/not-yet";
             if (symlink(target.c_str(), path.c_str()) != 0) ADD_FAILURE();
             return target;
         },
         0666 & ~mask, false},
        {"file over the read limit", shortFile,
         "Replaced @, which was over 1048576 bytes: only its start was read",
         [&](const std::string& path, const std::string&) {
             WriteTextFile(path, shortFile + std::string(2 << 20, '7'));
             chmod(path.c_str(), 0600);
             return path;
         },
         0600, false},
        {"file with a second name", shortFile, "Saved @ in place (it has 2 names)",
         [&](const std::string& path, const std::string& elsewhere) {
             std::string target = fileElsewhere(elsewhere, 0640);
             if (link(target.c_str(), path.c_str()) != 0) ADD_FAILURE();
             return target;
         },
         0640, false},
    };
    for (const Case& test : cases) {
        const std::string home = MakeTemporaryDirectory();
        const std::string elsewhere = MakeTemporaryDirectory();
        const std::string path = home + kOptionsName;
        const std::string target = test.make(path, elsewhere);
        const bool linked = S_ISLNK(ModeOf(path));
        std::string output;
        const LaunchOptions launch = test.ordinaryUser ? AsOrdinaryUser(home) : LaunchOptions();
        EXPECT_EQ(StartAndQuit(home, launch, &output), 0) << test.name << "\n" << output;
        EXPECT_EQ(S_ISLNK(ModeOf(path)), linked) << test.name;
        EXPECT_TRUE(SameFile(path, target)) << test.name << ": the path still leads to the file";
        const std::string saved = ReadTextFile(target);
        EXPECT_EQ(saved.compare(0, test.start.size(), test.start), 0) << test.name;
        EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 138) << test.name;
        EXPECT_EQ(ModeOf(target) & 07777, test.mode) << test.name;
        EXPECT_EQ(TemporaryFilesIn(home) + TemporaryFilesIn(elsewhere), 0) << test.name;
        if (test.line) {
            std::string line = test.line;
            line.replace(line.find('@'), 1, path);
            ExpectOneLine(output, line + "\n", test.name);
        } else {
            EXPECT_EQ(output.find("Saved "), std::string::npos) << test.name << "\n" << output;
            EXPECT_EQ(output.find("Replaced "), std::string::npos) << test.name << "\n" << output;
        }
        EXPECT_EQ(output.find("Couldn't"), std::string::npos) << test.name << "\n" << output;
        chmod(elsewhere.c_str(), 0755);
        std::filesystem::remove_all(home);
        std::filesystem::remove_all(elsewhere);
    }
}

// A save that cannot be made says why in one line, and the game still ends normally; the
// title says all along that nothing will be kept, as a player who started the game from
// the desktop menu sees no printed line.
TEST(OptionsFileEndToEnd, AFailedSaveSaysWhy) {
    struct Case {
        const char* name;
        std::function<std::string(const std::string& base)> home;  // made from a fresh one
        const char* reason;                                        // null: the save works
        bool ordinaryUser;
    };
    const Case cases[] = {
        {"home that works", [](const std::string& base) { return base; }, nullptr, false},
        {"home that does not exist", [](const std::string& base) { return base + "/gone"; },
         "No such file or directory", false},
        {"home the player cannot write", [](const std::string& base) { return base; },
         "Permission denied", true},
    };
    for (const Case& test : cases) {
        const std::string base = MakeTemporaryDirectory();
        const std::string home = test.home(base);
        const LaunchOptions launch = test.ordinaryUser ? AsOrdinaryUser(home) : LaunchOptions();
        if (test.ordinaryUser) chmod(home.c_str(), 0555);
        std::string output;
        int titleNotice = -1;
        EXPECT_EQ(StartAndQuit(home, launch, &output, &titleNotice), 0) << test.name << "\n"
                                                                        << output;
        if (test.reason) {
            ExpectOneLine(
                output, "ERROR: Couldn't save " + home + kOptionsName + " (" + test.reason + ")\n",
                test.name);
            EXPECT_GT(titleNotice, 100) << test.name << ": no notice on the title";
        } else {
            EXPECT_EQ(output.find("Couldn't"), std::string::npos) << test.name << "\n" << output;
            EXPECT_EQ(titleNotice, 0) << test.name << ": a notice on the title";
        }
        chmod(home.c_str(), 0755);
        std::filesystem::remove_all(base);
    }
}

// An empty HOME names no directory: the game keeps its file where it runs, as it does
// when HOME is not set at all, and never in the root directory.
TEST(OptionsFileEndToEnd, AnEmptyHomeSavesInTheCurrentDirectory) {
    const std::string directory = MakeTemporaryDirectory();
    LaunchOptions launch = AsOrdinaryUser(directory);  // who cannot write the root directory
    const std::string data =
        (launch.user != 0 ? GameCopyForAnyUser() : SourceDirectory()) + "/data";
    ASSERT_EQ(symlink(data.c_str(), (directory + "/data").c_str()), 0);
    launch.environment.push_back({"HOME", ""});
    GameProcess process({}, directory, directory, launch);
    ASSERT_TRUE(process.WaitForWindow(kTimeout)) << process.Describe();
    ASSERT_TRUE(process.WaitForOutput("Main loop...\n", kTimeout)) << process.Describe();
    process.CloseWindow();
    EXPECT_EQ(process.WaitForExit(kTimeout), 0) << process.Describe();
    const std::string saved = ReadTextFile(directory + kOptionsName);
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 138) << process.Describe();
    EXPECT_EQ(process.Output().find("Couldn't"), std::string::npos) << process.Describe();
    std::filesystem::remove_all(directory);
}

// Two copies of the game end at the same moment, as a session does at log-out: the file
// is complete and holds what the one changed. The temporary file of a save that was killed
// is removed by the save that holds the lock; a file of another name is left alone.
TEST(OptionsFileEndToEnd, TwoCopiesEndingTogetherLeaveACompleteFile) {
    const std::string home = MakeTemporaryDirectory();
    const std::string path = home + kOptionsName;
    const std::string custom = CustomOptionsText();
    WriteTextFile(path, custom);
    const std::string killedSave = path + ".new-Other1";
    const std::string others[] = {path + ".new"};
    const std::string halfASave = "another copy's save, half written\n";
    WriteTextFile(killedSave, halfASave);
    for (const std::string& other : others)
        WriteTextFile(other, halfASave);

    GameProcess older({}, home);
    ASSERT_TRUE(older.WaitForWindow(kTimeout)) << older.Describe();
    ASSERT_TRUE(older.WaitForOutput("Main loop...\n", kTimeout)) << older.Describe();
    GameProcess newer({}, home);  // its window is on top, with the keyboard
    ASSERT_TRUE(newer.WaitForWindow(kTimeout)) << newer.Describe();
    SkipLogos(newer);
    ASSERT_TRUE(OpenTheOptions(newer, kTimeout)) << newer.Describe();
    ASSERT_TRUE(SetUpTheButtonKeys(newer, "e", "r", kTimeout)) << newer.Describe();
    newer.Terminate();
    older.Terminate();
    EXPECT_EQ(newer.WaitForExit(kTimeout), 0) << newer.Describe();
    EXPECT_EQ(older.WaitForExit(kTimeout), 0) << older.Describe();

    const std::string saved = ReadTextFile(path);
    EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 138);
    std::string expected = custom;
    expected.replace(expected.find("q\nw\n"), 4, "e\nr\n");
    EXPECT_EQ(saved, expected) << "the newer copy's keys, everything else as it was";
    for (const std::string& other : others)
        EXPECT_EQ(ReadTextFile(other), halfASave) << other;
    EXPECT_FALSE(std::filesystem::exists(killedSave));
    EXPECT_EQ(TemporaryFilesIn(home), 1) << "only the one of another name";
    std::filesystem::remove_all(home);
}

// A save cut short by the file-size limit ends the game normally and leaves the old file.
TEST(OptionsFileEndToEnd, FileSizeLimitKeepsTheOldFile) {
    const std::string home = MakeTemporaryDirectory();
    const std::string path = home + kOptionsName;
    const std::string shortFile = "90\n40\n0\n3\n";
    WriteTextFile(path, shortFile);
    LaunchOptions launch;
    launch.fileSizeLimit = 100;
    std::string output;
    EXPECT_EQ(StartAndQuit(home, launch, &output), 0) << output;
    EXPECT_EQ(ReadTextFile(path), shortFile);
    EXPECT_EQ(TemporaryFilesIn(home), 0);
    ExpectOneLine(output, "ERROR: Couldn't save " + path + " (File too large)\n", "size limit");
    std::filesystem::remove_all(home);
}

// A full disk: the options file's directory is a small file system with no room left.
TEST(OptionsFileEndToEnd, FullDiskKeepsTheOldFile) {
    const std::string home = MakeTemporaryDirectory();
    if (mount("tmpfs", home.c_str(), "tmpfs", 0, "size=64k") != 0) {
        std::filesystem::remove_all(home);
        GTEST_SKIP() << "no permission to mount a small file system here";
    }
    const std::string path = home + kOptionsName;
    const std::string shortFile = "90\n40\n0\n3\n";
    WriteTextFile(path, shortFile);
    {
        std::ofstream filler(home + "/filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), block.size()))
            ;
    }
    std::string output;
    EXPECT_EQ(StartAndQuit(home, LaunchOptions(), &output), 0) << output;
    EXPECT_EQ(ReadTextFile(path), shortFile);
    EXPECT_EQ(TemporaryFilesIn(home), 0);
    ExpectOneLine(output, "ERROR: Couldn't save " + path + " (No space left on device)\n",
                  "full disk");
    umount(home.c_str());
    std::filesystem::remove_all(home);
}
