// The game as a player gets it from "cmake --install": the launcher in games/
// started from an unrelated directory, the game and its data found through it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "game_process.h"
#include "test_paths.h"
#include "test_pictures.h"

namespace {

constexpr int kStartTimeout = 20000;
constexpr const char* kOptionsFile = "/ChomprixHero-data-2.1";
// Eighteen option lines and four score tables of 30 lines each: 18 + 4 * 30 = 138.
constexpr int kOptionsFileLines = 138;
// Spaces on purpose: the launcher must quote every path it builds.
constexpr const char* kInstallRoot = "/install root";
// The install step puts this prefix below DESTDIR, so the launcher and data paths below begin with
// it and must change together with it.
constexpr const char* kPrefix = "/usr";
constexpr const char* kLauncher = "/usr/games/chomprix-hero";
constexpr const char* kDataDirectory = "/usr/share/games/chomprix-hero/data";
constexpr const char* kSetpriv = "/usr/bin/setpriv";

// An exitCode of -1 means that there is no exit code to report: the pipe could not be made, or a
// signal ended the program.
struct CommandResult {
    int exitCode;
    std::string output;  // standard output and standard error
};

// Runs the program to its end and collects what it writes. Both output streams of the child share
// one pipe, so their text arrives in the order it was written; the parent reads to the end of the
// pipe and only then collects the exit status.
CommandResult RunCommand(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& destdir = std::string()) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {-1, "pipe failed"};
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        dup2(pipeEnds[1], STDERR_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        // Set in the child alone, so the test's own environment stays as it was. "cmake --install"
        // puts this directory in front of the prefix.
        if (!destdir.empty()) setenv("DESTDIR", destdir.c_str(), 1);
        // A game started by mistake finds no display and ends at once instead of running.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        ExecProgram(program, arguments);
    }
    // The parent's copy of the write end has to go before the reading starts: while it is open,
    // read() never reports the end of the output and the loop below would hang.
    close(pipeEnds[1]);
    CommandResult result{-1, std::string()};
    char buffer[4096];
    ssize_t count = 0;
    // The pipe is emptied before waitpid: a child that writes more than the pipe holds blocks
    // until someone reads, and waiting for it first would deadlock.
    while ((count = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        result.output.append(buffer, static_cast<size_t>(count));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    return result;
}

// Directories are listed as well as files, by path only: comparing two of these sets shows entries
// added or removed, not changed contents. The set's ordering makes the comparison independent of
// the order in which the directory is walked.
std::set<std::string> FilesUnder(const std::string& root) {
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        files.insert(entry.path().string());
    return files;
}

// The title menu's six buttons fill the middle of the picture in the colour of
// their picture; neither logo nor any other screen shows that much of it there.
bool TitleMenuShown(GameProcess& process, const Rgba& buttonColour) {
    // The rectangle is 240 by 240, or 57600 pixels, so the threshold asks for about 7% of it in
    // the button colour.
    return process.CountPixelsNear(200, 180, 440, 420, buttonColour.r, buttonColour.g,
                                   buttonColour.b, 40) > 4000;
}

// The mean colour of a picture's mostly opaque pixels. The result's alpha tells the caller whether
// there was one: 255 with a colour, 0 without. The division drops fractions: reds of 100 and 201
// give 150.
Rgba AverageOpaqueColour(const Picture& picture) {
    long sums[3] = {0, 0, 0};
    long count = 0;
    for (const Rgba& pixel : picture.pixels) {
        // Faint edge pixels would pull the mean away from the colour seen on the screen.
        if (pixel.a < 200) continue;
        sums[0] += pixel.r;
        sums[1] += pixel.g;
        sums[2] += pixel.b;
        count++;
    }
    if (count == 0) return {0, 0, 0, 0};  // transparent: no colour to look for
    return {static_cast<Uint8>(sums[0] / count), static_cast<Uint8>(sums[1] / count),
            static_cast<Uint8>(sums[2] / count), 255};
}

// The game is installed once for the whole suite, and the tests share that one tree through the
// static members. A test that alters the tree must put it back before it ends, or the tests after
// it run against a damaged installation.
class InstalledGame : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        temporary_ = MakeTemporaryDirectory();
        chmod(temporary_.c_str(), 0755);  // open to the player the broken-data test runs as
        destdir_ = temporary_ + kInstallRoot;
        const CommandResult install =
            RunCommand(CHOMPRIX_CMAKE_COMMAND,
                       {"--install", CHOMPRIX_BUILD_DIRECTORY, "--prefix", kPrefix}, destdir_);
        installLog_ = install.output;
        // A failed installation is only noted here; SetUp then fails each test with the install
        // log as its message, before the test's body runs.
        installed_ = install.exitCode == 0;
        // The launcher names the data directory by its real path.
        if (installed_) destdir_ = std::filesystem::canonical(destdir_).string();
    }

    void SetUp() override { ASSERT_TRUE(installed_) << installLog_; }

    static std::string temporary_;
    static std::string destdir_;
    static std::string installLog_;
    static bool installed_;
};

std::string InstalledGame::temporary_;
std::string InstalledGame::destdir_;
std::string InstalledGame::installLog_;
bool InstalledGame::installed_ = false;

TEST_F(InstalledGame, StartsFromAnyDirectoryShowsTheTitleAndQuitsWithEscape) {
    const std::string home = MakeTemporaryDirectory();
    const std::string elsewhere = MakeTemporaryDirectory() + "/a player's folder";
    // The space and the apostrophe in this name try the launcher's handling of the directory it is
    // started from.
    ASSERT_EQ(mkdir(elsewhere.c_str(), 0755), 0);
    // Taken before the game starts, to be compared with the tree after it has ended.
    const std::set<std::string> installedFiles = FilesUnder(destdir_);
    const Picture button = LoadPicture(SourceDirectory() + "/data/interface/Button.png");
    const Rgba buttonColour = AverageOpaqueColour(button);
    ASSERT_EQ(buttonColour.a, 255) << "no button picture to look for";

    LaunchOptions launch;
    launch.program = destdir_ + kLauncher;
    GameProcess process({"--version"}, home, elsewhere, launch);
    ASSERT_TRUE(process.WaitForOutput("Main loop...\n", kStartTimeout)) << process.Describe();
    ASSERT_TRUE(process.WaitForWindow(kStartTimeout)) << process.Describe();
    SkipLogos(process);
    ASSERT_TRUE(WaitUntil([&] { return TitleMenuShown(process, buttonColour); }, kStartTimeout))
        << process.Describe();
    const std::string startUp = process.Output();
    // Picks out the last line. The output ends with a newline, so the search for the one before it
    // starts at size - 2; the text after that is the last line. For "a\nMain loop...\n", 15
    // characters long, it starts at 13, finds the newline at 1 and compares from 2 on. With a
    // single line rfind gives npos, and npos + 1 wraps to 0, the start of the text.
    EXPECT_EQ(startUp.substr(startUp.rfind('\n', startUp.size() - 2) + 1), "Main loop...\n")
        << startUp;
    EXPECT_NE(startUp.find("PACKAGE_STRING not defined\n"), std::string::npos)
        << "the player's arguments reach the game\n"
        << startUp;
    EXPECT_EQ(startUp.find("ERROR"), std::string::npos) << startUp;

    process.TapKey("Escape");  // in the title's first frames too: it waits for their end
    EXPECT_EQ(process.WaitForExit(kStartTimeout), 0) << process.Output();
    const std::string options = ReadTextFile(home + kOptionsFile);
    EXPECT_EQ(std::count(options.begin(), options.end(), '\n'), kOptionsFileLines)
        << "the options file in " << home;
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere)) << "the game wrote into " << elsewhere;
    EXPECT_EQ(FilesUnder(destdir_), installedFiles) << "the game wrote into its installation";
}

// Each case damages the shared data directory, runs the launcher and repairs the directory before
// anything is checked, so a failed expectation leaves the installation whole for the next case and
// the other tests.
TEST_F(InstalledGame, ALauncherWithoutItsDataSaysWhichDirectoryAndDoesNotStartTheGame) {
    const std::string data = destdir_ + kDataDirectory;
    const std::string moved = data + " moved away";
    struct BrokenDataCase {
        const char* name;
        // Plain function pointers, which the lambdas below convert to only because they capture
        // nothing; that is why both paths are passed in. False means that the damage could not be
        // done, and stops the test before the launcher runs.
        bool (*breakData)(const std::string& data, const std::string& moved);
        void (*repairData)(const std::string& data, const std::string& moved);
    };
    const BrokenDataCase cases[] = {
        {"missing",
         [](const std::string& d, const std::string& m) {
             return rename(d.c_str(), m.c_str()) == 0;
         },
         [](const std::string& d, const std::string& m) { rename(m.c_str(), d.c_str()); }},
        {"unreadable",
         [](const std::string& d, const std::string&) { return chmod(d.c_str(), 0) == 0; },
         [](const std::string& d, const std::string&) { chmod(d.c_str(), 0755); }},
    };
    for (const BrokenDataCase& test : cases) {
        ASSERT_TRUE(test.breakData(data, moved)) << test.name;
        // Root reads every directory: as root, the launcher runs as a player without those rights.
        const std::vector<std::string> launch = {destdir_ + kLauncher, "--width", "800"};
        // The options for setpriv come first and the launcher's command line is appended after
        // them. Changing the user and group alone would leave root's supplementary groups in
        // place, so these are cleared too.
        std::vector<std::string> asPlayer = {"--reuid=65534", "--regid=65534", "--clear-groups"};
        asPlayer.insert(asPlayer.end(), launch.begin(), launch.end());
        // RunCommand takes the program apart from its arguments, since ExecProgram supplies
        // argv[0] itself; hence launch[0] and then the rest of the list.
        const CommandResult run = geteuid() == 0
                                      ? RunCommand(kSetpriv, asPlayer)
                                      : RunCommand(launch[0], {launch.begin() + 1, launch.end()});
        test.repairData(data, moved);
        EXPECT_NE(run.exitCode, 0) << test.name;
        // The whole output is compared, not searched, so any line from a started game would fail
        // the test as well.
        EXPECT_EQ(run.output, "chomprix-hero: cannot read the game data directory " + data + "\n")
            << test.name;
    }
}

// The value of a key of a desktop entry's main group, empty when it is not there.
std::string DesktopEntryValue(const std::string& entry, const std::string& key) {
    // The leading newline ties the key to the start of a line, so "Exec" does not match inside
    // "TryExec=". The entry gets a newline in front as well, to let its first line match.
    const std::string prefix = "\n" + key + "=";
    const size_t start = ("\n" + entry).find(prefix);
    if (start == std::string::npos) return std::string();
    // The added newline shifts positions by one, hence the - 1. For the entry "Exec=game\n" and
    // the key "Exec", start is 0 and the prefix 6 long, so the value begins at 5; the next newline
    // is at 9, which leaves 4 characters, "game". On a last line without a newline the length
    // becomes huge and substr stops at the end of the text.
    const size_t valueStart = start + prefix.size() - 1;
    return entry.substr(valueStart, entry.find('\n', valueStart) - valueStart);
}

TEST_F(InstalledGame, TheMenuEntryStartsTheInstalledCommandWithTheInstalledIcon) {
    const std::string share = destdir_ + "/usr/share";
    const std::string entry =
        ReadTextFile(share + "/applications/example.quillnorth.ChomprixHero.desktop");
    ASSERT_FALSE(entry.empty());
    const std::string command = DesktopEntryValue(entry, "Exec");
    // Exec has to be the bare command name: a path or an argument in it would make the two sides
    // differ.
    EXPECT_EQ(destdir_ + "/usr/games/" + command, destdir_ + kLauncher);
    const std::string icon = DesktopEntryValue(entry, "Icon");
    // The entry names the icon without directory or extension, so the same name must exist in
    // every size listed and as the scalable picture.
    for (const char* size : {"16x16", "32x32", "48x48", "64x64", "128x128", "256x256"}) {
        const std::string file = share + "/icons/hicolor/" + size + "/apps/" + icon + ".png";
        EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
    }
    EXPECT_TRUE(
        std::filesystem::is_regular_file(share + "/icons/hicolor/scalable/apps/" + icon + ".svg"));
    // The metainfo refers to the menu entry by its file name, so renaming the desktop file means
    // changing this text too.
    EXPECT_NE(ReadTextFile(share + "/metainfo/example.quillnorth.ChomprixHero.metainfo.xml")
                  .find("<launchable type=\"desktop-id\">"
                        "example.quillnorth.ChomprixHero.desktop</launchable>"),
              std::string::npos);
    EXPECT_TRUE(std::filesystem::is_regular_file(share + "/man/man6/chomprix-hero.6"));
}

TEST_F(InstalledGame, TheWindowCarriesTheNameOfItsMenuEntryUnlessThePlayerGivesOne) {
    const std::string entryFile = "example.quillnorth.ChomprixHero";
    const std::string entry =
        ReadTextFile(destdir_ + "/usr/share/applications/" + entryFile + ".desktop");
    const std::string windowClass = DesktopEntryValue(entry, "StartupWMClass");
    // On Wayland the desktop finds the entry by the app id, which is the same name.
    EXPECT_EQ(windowClass, entryFile);
    struct ClassCase {
        const char* players;  // the player's own SDL_VIDEO_X11_WMCLASS; null: none
        std::string expected;
    };
    for (const ClassCase& test :
         {ClassCase{nullptr, windowClass}, ClassCase{"MyArcade", "MyArcade"}}) {
        const std::string home = MakeTemporaryDirectory();
        LaunchOptions launch;
        launch.program = destdir_ + kLauncher;
        if (test.players) launch.environment.emplace_back("SDL_VIDEO_X11_WMCLASS", test.players);
        GameProcess process({}, home, std::string(), launch);
        ASSERT_TRUE(process.WaitForWindow(kStartTimeout)) << process.Describe();
        const auto [instance, className] = process.WindowClass();
        EXPECT_EQ(className, test.expected);
        EXPECT_EQ(instance, test.expected);
        // Each game is closed and waited for before the next case starts its own.
        process.CloseWindow();
        EXPECT_EQ(process.WaitForExit(kStartTimeout), 0) << process.Describe();
    }
}

TEST_F(InstalledGame, WithoutADisplayTheGameSaysSoAndTheCommandFails) {
    const std::string home = MakeTemporaryDirectory();
    LaunchOptions launch;
    launch.program = destdir_ + kLauncher;
    // Both are removed, since a Wayland display left in the environment could still give the game
    // somewhere to open its window.
    launch.unsetEnvironment = {"DISPLAY", "WAYLAND_DISPLAY"};
    GameProcess process({}, home, std::string(), launch);
    EXPECT_EQ(process.WaitForExit(kStartTimeout), EXIT_FAILURE)
        << "the launcher passes the game's failure on\n"
        << process.Describe();
    const std::string& output = process.Output();
    // The newline in front requires the message to begin a line of its own, after earlier output.
    EXPECT_NE(output.find("\nERROR: No display to show the game on ("), std::string::npos)
        << output;
    EXPECT_EQ(output.find("window created"), std::string::npos) << output;
    EXPECT_NE(output.find("...Quit game\n"), std::string::npos) << output;
    // The home directory is new, so a file found here was written by this run; its full line count
    // shows that it was written to the end.
    const std::string options = ReadTextFile(home + kOptionsFile);
    EXPECT_EQ(std::count(options.begin(), options.end(), '\n'), kOptionsFileLines)
        << "the options are saved as after any start-up failure";
}

}  // namespace
