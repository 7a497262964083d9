// The options file under hostile conditions, through the real binary: what the player
// saved is never lost and nothing in the file's place can hang the start.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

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

bool Exists(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// Runs the game, lets it reach its main loop and quits by closing the window.
// Returns the exit code and leaves the output in *output.
int StartAndQuit(const std::string& home, const LaunchOptions& launch, std::string* output) {
    GameProcess process({}, home, std::string(), launch);
    const bool started = process.WaitForWindow(kTimeout);
    if (started) {
        process.WaitForOutput("Main loop...\n", kTimeout);
        SleepMilliseconds(300);
        process.CloseWindow();
    }
    const int code = started ? process.WaitForExit(kTimeout) : -2;
    *output = process.Describe();
    return code;
}

// The test runs as root here, where a mode of 000 does not stop reading: the game is
// then started as an ordinary user who owns the directory, as a player would.
LaunchOptions AsOrdinaryUser(const std::string& home) {
    LaunchOptions launch;
    if (geteuid() != 0) return launch;
    launch.user = kNobody;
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
        EXPECT_FALSE(Exists(path + ".new")) << test.name;
        const std::string line = "ERROR: Couldn't read " + path;
        const size_t first = output.find(line);
        EXPECT_NE(first, std::string::npos) << test.name << "\n" << output;
        EXPECT_EQ(output.find(line, first + 1), std::string::npos) << "one line\n" << output;
        std::filesystem::remove_all(home);
    }
}

// Saving goes through a symbolic link to its target and keeps the mode the player gave.
TEST(OptionsFileEndToEnd, SavingKeepsLinksAndPermissions) {
    // A short file is completed at exit, so the save visibly rewrites it.
    const std::string shortFile = "90\n40\n0\n3\n";
    struct Case {
        const char* name;
        bool linked;
        mode_t mode;
    };
    const Case cases[] = {{"plain file", false, 0600}, {"link to a file elsewhere", true, 0640}};
    for (const Case& test : cases) {
        const std::string home = MakeTemporaryDirectory();
        const std::string elsewhere = MakeTemporaryDirectory();
        const std::string path = home + kOptionsName;
        const std::string target = test.linked ? elsewhere + "/options" : path;
        WriteTextFile(target, shortFile);
        chmod(target.c_str(), test.mode);
        if (test.linked) {
            ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
        }
        std::string output;
        EXPECT_EQ(StartAndQuit(home, LaunchOptions(), &output), 0) << test.name << "\n" << output;
        EXPECT_EQ(S_ISLNK(ModeOf(path)), test.linked) << test.name;
        const std::string saved = ReadTextFile(target);
        EXPECT_EQ(saved.compare(0, shortFile.size(), shortFile), 0) << test.name;
        EXPECT_GT(saved.size(), 600u) << test.name << ": the target holds the new save";
        EXPECT_EQ(ModeOf(target) & 07777, test.mode) << test.name;
        EXPECT_FALSE(Exists(target + ".new")) << test.name;
        EXPECT_FALSE(Exists(path + ".new")) << test.name;
        std::filesystem::remove_all(home);
        std::filesystem::remove_all(elsewhere);
    }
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
    EXPECT_FALSE(Exists(path + ".new"));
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
    EXPECT_FALSE(Exists(path + ".new"));
    umount(home.c_str());
    std::filesystem::remove_all(home);
}
