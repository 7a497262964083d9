// Copies of the game in child processes, and the disk calls a test holds them at.
#include "data_copies.h"

#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "headless_game.h"

namespace {

// Marks in the copy's output; no line of the game holds these bytes.
constexpr char kHeldMark = '\x01';
constexpr char kDoneMark = '\x02';
constexpr int kFaultMilliseconds = 60000;  // only a fault makes a copy take this long

// Where the copy is to be held, in the child only.
HeldDiskCall heldCall = HeldDiskCall::None;
// Pipe ends that stay -1 in the test's own process. There heldCall stays None too, so the test's
// own saves are never held.
int heldReport = -1;
int heldRelease = -1;

// A descriptor that cannot be examined counts as not regular, so a sync of a directory or a pipe
// passes without a hold.
bool IsRegularFile(int descriptor) {
    struct stat info;
    return fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode);
}

void HoldHere(HeldDiskCall call, int descriptor) {
    if (heldCall != call || !IsRegularFile(descriptor)) return;
    // Cleared before waiting, so one step is held at most once. The flush then puts earlier output
    // ahead of the mark in the pipe.
    heldCall = HeldDiskCall::None;
    std::fflush(stdout);
    char byte = kHeldMark;
    if (write(heldReport, &byte, 1) != 1) _exit(3);
    // Blocks until Release writes its byte. If none comes, _exit ends the child without running
    // the exit handlers it inherited from the test.
    if (read(heldRelease, &byte, 1) != 1) _exit(3);
}

template <typename Function>
Function RealCall(const char* name) {
    // RTLD_NEXT finds the next definition after this program's own, which keeps the wrappers from
    // calling themselves.
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// The game's own calls land here first and go on to the C library's at once, unless the
// copy is to be held there.
extern "C" int fsync(int descriptor) {
    static const auto real = RealCall<int (*)(int)>("fsync");
    // Held before the real sync, whereas ftruncate below is held after the real cut.
    HoldHere(HeldDiskCall::Fsync, descriptor);
    return real(descriptor);
}

extern "C" int ftruncate(int descriptor, off_t length) {
    static const auto real = RealCall<int (*)(int, off_t)>("ftruncate");
    const int result = real(descriptor, length);
    HoldHere(HeldDiskCall::AfterTruncate, descriptor);
    return result;
}

GameCopy::GameCopy(const std::string& home, const std::vector<CopyStep>& steps)
    : pid_(-1), commands_(-1), reports_(-1), release_(-1) {
    int toCopy[2];
    int fromCopy[2];
    int release[2];
    if (pipe(toCopy) != 0 || pipe(fromCopy) != 0 || pipe(release) != 0) std::abort();
    // Text still buffered at the fork would be printed by both processes.
    std::fflush(stdout);
    pid_ = fork();
    if (pid_ < 0) std::abort();
    if (pid_ == 0) {
        close(toCopy[1]);
        close(fromCopy[0]);
        close(release[1]);
        dup2(fromCopy[1], STDOUT_FILENO);
        // A pipe would otherwise be fully buffered, and WaitForOutput could not see a line while
        // its step still runs.
        std::setvbuf(stdout, nullptr, _IOLBF, 0);
        setenv("HOME", home.c_str(), 1);
        unsetenv("APPDATA");
        heldReport = fromCopy[1];
        heldRelease = release[0];
        auto objects = std::make_unique<HeadlessGame>();
        char command;
        for (const CopyStep& step : steps) {
            // Waits for StartNextStep; a closed pipe ends the loop.
            if (read(toCopy[0], &command, 1) != 1) break;
            heldCall = step.hold;
            step.action();
            std::fflush(stdout);
            const char done = kDoneMark;
            if (write(fromCopy[1], &done, 1) != 1) _exit(3);
        }
        // Destroyed explicitly because _exit runs no destructors; returning instead would let the
        // child carry on with the test run.
        objects.reset();
        _exit(0);
    }
    close(toCopy[0]);
    // While the test kept this write end open, its reads could not see end of file after the copy
    // died.
    close(fromCopy[1]);
    close(release[0]);
    commands_ = toCopy[1];
    reports_ = fromCopy[0];
    release_ = release[1];
}

GameCopy::~GameCopy() {
    Kill();
    close(commands_);
    close(reports_);
    close(release_);
}

void GameCopy::StartNextStep() {
    const char command = 's';
    if (write(commands_, &command, 1) != 1) std::abort();
    started_++;
}

bool GameCopy::ReadUntil(const std::function<bool()>& reached, bool stopAtStepEnd) {
    while (!reached()) {
        // With as many steps done as started, the copy is idle and nothing more will come.
        if (stopAtStepEnd && done_ >= started_) return false;
        pollfd report{reports_, POLLIN, 0};
        if (poll(&report, 1, kFaultMilliseconds) <= 0) return false;
        char buffer[4096];
        const ssize_t count = read(reports_, buffer, sizeof buffer);
        if (count <= 0) return reached();
        for (ssize_t index = 0; index < count; index++) {
            // One read can mix text and marks: "Saved\n" followed by the done mark adds six
            // characters to output_ and one to done_.
            if (buffer[index] == kHeldMark)
                held_++;
            else if (buffer[index] == kDoneMark)
                done_++;
            else
                output_ += buffer[index];
        }
    }
    return true;
}

bool GameCopy::WaitUntilHeld() {
    // Each Release cancels one hold: 1 held against 0 released is waiting, 1 against 1 is not.
    return ReadUntil([&] { return held_ > released_; }, true);
}

bool GameCopy::WaitForOutput(const std::string& text) {
    return ReadUntil([&] { return output_.find(text) != std::string::npos; }, true);
}

bool GameCopy::WaitForStep() {
    return ReadUntil([&] { return done_ >= started_; }, false);
}

void GameCopy::Release() {
    const char byte = 'r';
    if (write(release_, &byte, 1) != 1) std::abort();
    released_++;
}

void GameCopy::Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    // Reaping waits until the process is gone. Clearing pid_ then makes a second Kill, such as the
    // destructor's, do nothing.
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}
