// The ways a session ends besides the player's own quit: the signals of a desktop session
// and of a terminal, a pipe whose reader went away, closed standard descriptors and a
// display that goes away. Each one ends the real game with the player's session saved.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "game_process.h"
#include "private_x_server.h"
#include "test_paths.h"

namespace {

constexpr int kStartTimeout = 20000;
constexpr int kQuitTimeout = 15000;
constexpr const char* kOptionsFile = "/ChomprixHero-data-2.1";
constexpr int kOptionsFileLines = 138;
// Where scripts/install-deps.sh --tests unpacks classic SDL 1.2, which the packaged game
// runs on where Debian's libsdl1.2debian is installed instead of sdl12-compat.
constexpr const char* kClassicSdlDirectory = "/usr/local/lib/chomprix-hero-tests/classic-sdl";

// The SDL 1.2 library a case runs the game on.
enum class SdlRuntime { kSystem, kClassic };

const char* RuntimeName(SdlRuntime runtime) {
    return runtime == SdlRuntime::kClassic ? "classic SDL 1.2" : "the system's SDL";
}

// The launch of the game on the runtime, with the environment of the case.
LaunchOptions LaunchOn(SdlRuntime runtime,
                       std::vector<std::pair<std::string, std::string>> environment = {}) {
    LaunchOptions launch;
    launch.environment = std::move(environment);
    if (runtime == SdlRuntime::kClassic)
        launch.environment.emplace_back("LD_LIBRARY_PATH", kClassicSdlDirectory);
    return launch;
}

// A case on classic SDL must really run on it, and the library must be there.
void ExpectRuntime(GameProcess& process, SdlRuntime runtime, const std::string& name) {
    if (runtime != SdlRuntime::kClassic) return;
    EXPECT_TRUE(process.HasMappedFrom(kClassicSdlDirectory))
        << name << ": not on " << kClassicSdlDirectory
        << " (scripts/install-deps.sh --tests unpacks it)\n"
        << process.Describe();
}

int CountLines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// What the game left in its home: the number of lines of the options file, 0 when none.
int SavedLines(const std::string& home) {
    return CountLines(ReadTextFile(home + kOptionsFile));
}

std::vector<std::string> FilesIn(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    return names;
}

}  // namespace

// A desktop session ends its programs with SIGTERM (and, when that fails, with SIGKILL), a
// terminal's Ctrl+C sends SIGINT and a closed terminal SIGHUP: each is a quit with the
// session saved, also when the game's output has nobody reading it any more and when a
// flood of events has filled the event queue.
TEST(RuntimeEndingsEndToEnd, EverySignalToEndIsAQuitWithTheSessionSaved) {
    struct Case {
        const char* name;
        int signalNumber;
        bool outputReaderGone;
        bool eventQueueFull;  // kept full by clicks from before the signal until the end
        SdlRuntime runtime;
    };
    const Case cases[] = {
        {"SIGTERM of a session manager", SIGTERM, false, false, SdlRuntime::kSystem},
        {"SIGINT of Ctrl+C", SIGINT, false, false, SdlRuntime::kSystem},
        {"SIGHUP of a closed terminal", SIGHUP, false, false, SdlRuntime::kSystem},
        {"SIGTERM with the reader of the output gone", SIGTERM, true, false, SdlRuntime::kSystem},
        {"SIGHUP with the reader of the output gone", SIGHUP, true, false, SdlRuntime::kSystem},
        {"SIGTERM into a full event queue", SIGTERM, false, true, SdlRuntime::kSystem},
        {"SIGHUP on classic SDL", SIGHUP, false, false, SdlRuntime::kClassic},
        {"SIGTERM with the reader gone on classic SDL", SIGTERM, true, false, SdlRuntime::kClassic},
        {"SIGTERM into a full event queue on classic SDL", SIGTERM, false, true,
         SdlRuntime::kClassic},
    };
    // The right button has no use in the game; every burst brings more of its events than
    // the queue holds, and a frame reads fewer. Half a second of bursts, about one a frame,
    // keeps it full well past the signal: SDL 2 answers every click with two round trips to
    // the X server, so a longer flood only buries the game in work it must do first.
    constexpr unsigned kIdleButton = 3;
    constexpr int kClicksPerBurst = 200;
    constexpr int kBursts = 20;
    constexpr int kMillisecondsBetweenBursts = 25;
    for (const Case& test : cases) {
        const std::string home = MakeTemporaryDirectory();
        GameProcess process({}, home, std::string(), LaunchOn(test.runtime));
        ASSERT_TRUE(process.WaitForWindow(kStartTimeout)) << test.name << process.Describe();
        ExpectRuntime(process, test.runtime, test.name);
        SleepMilliseconds(500);
        if (test.outputReaderGone) process.CloseOutput();
        if (test.eventQueueFull) process.FloodWithClicks(kIdleButton, kClicksPerBurst);
        process.SendSignal(test.signalNumber);
        for (int burst = 0; test.eventQueueFull && burst < kBursts && process.Running(); burst++) {
            process.FloodWithClicks(kIdleButton, kClicksPerBurst);
            SleepMilliseconds(kMillisecondsBetweenBursts);
        }
        EXPECT_EQ(process.WaitForExit(kQuitTimeout), 0) << test.name << "\n" << process.Describe();
        EXPECT_EQ(SavedLines(home), kOptionsFileLines) << test.name;
        if (!test.outputReaderGone) {
            EXPECT_NE(process.Output().find("...Quit game\n"), std::string::npos) << test.name;
        }
    }
}

// A game started with standard output, or all three standard descriptors, closed (by a
// launcher, or "chomprix-hero >&-" in a shell) must neither write its lines into the X
// connection that takes the free descriptor nor hang: it runs and quits as usual.
TEST(RuntimeEndingsEndToEnd, ClosedStandardDescriptorsNeitherHangNorLoseTheSession) {
    struct Case {
        const char* name;
        std::vector<int> closed;
    };
    const Case cases[] = {
        {"standard output closed", {STDOUT_FILENO}},
        {"standard input, output and error closed", {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}},
    };
    for (const Case& test : cases) {
        const std::string home = MakeTemporaryDirectory();
        LaunchOptions launch;
        launch.closedDescriptors = test.closed;
        GameProcess process({}, home, std::string(), launch);
        ASSERT_TRUE(process.WaitForWindow(kStartTimeout)) << test.name << process.Describe();
        SkipLogos(process);
        process.TapKey("Escape");
        EXPECT_EQ(process.WaitForExit(kQuitTimeout), 0) << test.name << "\n" << process.Describe();
        EXPECT_EQ(SavedLines(home), kOptionsFileLines) << test.name;
    }
}

// The X server going away (a crashed or ended desktop, a dropped remote display) ends the
// game through the X library; the session is saved on that way out, which touches no X, and
// the exit is clean, with no thread left running into the unloaded libraries.
TEST(RuntimeEndingsEndToEnd, TheSessionIsSavedWhenTheDisplayGoesAway) {
    for (const SdlRuntime runtime : {SdlRuntime::kSystem, SdlRuntime::kClassic}) {
        const std::string name = RuntimeName(runtime);
        const std::string home = MakeTemporaryDirectory();
        PrivateXServer server(640, 480);  // for the game to lose
        ASSERT_FALSE(server.Name().empty()) << "no private X server";
        // The sanitizer build writes its reports into the home, where the test looks for them.
        const std::string reports = home + "/sanitizer-report";
        const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
        GameProcess process(
            {}, home, std::string(),
            LaunchOn(
                runtime,
                {{"DISPLAY", server.Name()},
                 {"ASAN_OPTIONS", std::string(sanitizerOptions ? sanitizerOptions : "") +
                                      ":detect_leaks=0:log_path=" + reports},
                 {"UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1:log_path=" + reports}}));
        ASSERT_TRUE(process.WaitForOutput("Main loop...\n", kStartTimeout))
            << name << process.Describe();
        ExpectRuntime(process, runtime, name);
        SleepMilliseconds(1500);
        server.Stop();
        EXPECT_NE(process.WaitForExit(kQuitTimeout), -1)
            << name << ": the game must end, neither crash nor hang\n"
            << process.Describe();
        EXPECT_EQ(SavedLines(home), kOptionsFileLines) << name << process.Describe();
        for (const std::string& file : FilesIn(home))
            EXPECT_EQ(file.find("sanitizer-report"), std::string::npos)
                << name << "\n"
                << ReadTextFile(home + "/" + file);
    }
}
