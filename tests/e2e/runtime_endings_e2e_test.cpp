// The ways a session ends besides the player's own quit: the signals of a desktop session
// and of a terminal, a pipe whose reader went away, closed standard descriptors and a
// display that goes away. Each one ends the real game with the player's session saved.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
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
        // A signal before the main loop ends the start-up without a session to save.
        ASSERT_TRUE(process.WaitForOutput("Main loop...\n", kStartTimeout))
            << test.name << process.Describe();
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
        // The display goes while the game draws its frames on it.
        ASSERT_TRUE(PartnerLogoShownOnItsScreen(process, server.Name(), kStartTimeout))
            << name << ": no logo drawn\n"
            << process.Describe();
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

namespace {

// Reads what the game wrote to the descriptor until the text is among it; false when the
// output ends first or only a fault would take this long.
bool ReadUntil(int descriptor, const std::string& text, std::string& read) {
    while (read.find(text) == std::string::npos) {
        pollfd output{descriptor, POLLIN, 0};
        if (poll(&output, 1, kStartTimeout) <= 0) return false;
        char buffer[4096];
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        if (count <= 0) return false;
        read.append(buffer, static_cast<size_t>(count));
    }
    return true;
}

// Fills the pipe to the brim through a description of the test's own, which does not wait;
// the game's own description of it still does.
void FillPipe(int writeEnd) {
    const std::string path = "/proc/self/fd/" + std::to_string(writeEnd);
    const int filler = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(filler, 0);
    const std::string block(4096, 'x');
    while (write(filler, block.data(), block.size()) > 0) {
    }
    const char byte = 'x';
    while (write(filler, &byte, 1) > 0) {
    }
    close(filler);
}

}  // namespace

// Standard output that takes no more lines while its reader lives: a pipe nobody reads
// from (a pager not scrolled, a log reader stuck) or a terminal stopped with Ctrl-S. A quit
// signal still ends the game, with the session saved before any line of the shutdown.
TEST(RuntimeEndingsEndToEnd, ABlockedStandardOutputHoldsUpNoQuit) {
    struct Case {
        const char* name;
        bool terminal;  // else a pipe
        int signalNumber;
    };
    const Case cases[] = {
        {"SIGTERM with a full pipe whose reader lives", false, SIGTERM},
        {"SIGHUP with a full pipe whose reader lives", false, SIGHUP},
        {"SIGINT on a terminal stopped with Ctrl-S", true, SIGINT},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        int readEnd = -1;
        int writeEnd = -1;
        if (test.terminal) {
            ASSERT_EQ(openpty(&readEnd, &writeEnd, nullptr, nullptr, nullptr), 0);
        } else {
            int ends[2];
            ASSERT_EQ(pipe(ends), 0);
            readEnd = ends[0];
            writeEnd = ends[1];
        }
        fcntl(readEnd, F_SETFD, FD_CLOEXEC);
        const std::string home = MakeTemporaryDirectory();
        LaunchOptions launch;
        launch.standardOutput = writeEnd;
        GameProcess process({}, home, std::string(), launch);
        std::string output;
        ASSERT_TRUE(ReadUntil(readEnd, "Main loop...", output)) << output;
        if (test.terminal) {
            const char stop = '\x13';  // Ctrl-S
            ASSERT_EQ(write(readEnd, &stop, 1), 1);
        } else {
            FillPipe(writeEnd);
        }
        process.SendSignal(test.signalNumber);
        EXPECT_EQ(process.WaitForExit(kQuitTimeout), 0) << process.Describe();
        EXPECT_EQ(SavedLines(home), kOptionsFileLines) << "the session was not saved";
        close(readEnd);
        close(writeEnd);
        std::filesystem::remove_all(home);
    }
}

namespace {

// What the kernel says the process's main thread waits in; empty once it is gone.
std::string WaitChannel(pid_t pid) {
    return ReadTextFile("/proc/" + std::to_string(pid) + "/wchan");
}

}  // namespace

// The start-up held where no quit is looked for: the sound output is a named pipe nobody
// reads (the disk driver of SDL writes into it), so opening the mixer waits. A quit signal
// then ends the start-up; the session, never loaded, is not saved over the player's file.
TEST(RuntimeEndingsEndToEnd, AQuitSignalEndsAStartUpThatWaits) {
    const std::string home = MakeTemporaryDirectory();
    const std::string sound = home + "/sound-output";
    ASSERT_EQ(mkfifo(sound.c_str(), 0600), 0);
    const std::string kept = "17\n23\n0\n1\n";
    WriteTextFile(home + kOptionsFile, kept);
    GameProcess process(
        {}, home, std::string(),
        LaunchOn(SdlRuntime::kSystem, {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", sound}}));
    ASSERT_TRUE(process.WaitForOutput("settings done", kStartTimeout)) << process.Describe();
    for (int look = 0; WaitChannel(process.Pid()) != "wait_for_partner"; look++) {
        ASSERT_LT(look, kStartTimeout / 10) << "the start-up never waited on the named pipe\n"
                                            << process.Describe();
        SleepMilliseconds(10);
    }
    process.Terminate();
    EXPECT_EQ(process.WaitForExit(kQuitTimeout), 0) << process.Describe();
    EXPECT_EQ(process.Output().find("Main loop..."), std::string::npos) << process.Output();
    EXPECT_EQ(ReadTextFile(home + kOptionsFile), kept);
    std::filesystem::remove_all(home);
}
