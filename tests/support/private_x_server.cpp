#include "private_x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <vector>

#include "test_paths.h"

namespace {

// Xvfb answers within a second on an idle machine; only a fault takes this long.
constexpr int kServerStartTimeoutMilliseconds = 60000;
// Display numbers are taken from here up, clear of the ones desktops and xvfb-run take.
constexpr int kFirstDisplayNumber = 200;
constexpr int kDisplayNumbersTried = 2000;

// Whether any X server, of this machine's users or of another test, has the display:
// its lock file, or a socket of that name (a server started without a lock file takes a
// display from under the next one that believes it free).
bool DisplayTaken(int number) {
    const std::string name = "/tmp/.X11-unix/X" + std::to_string(number);
    if (access(("/tmp/.X" + std::to_string(number) + "-lock").c_str(), F_OK) == 0 ||
        access(name.c_str(), F_OK) == 0)
        return true;
    std::ifstream sockets("/proc/net/unix");
    std::string line;
    while (std::getline(sockets, line)) {
        const size_t at = line.find(name);
        if (at != std::string::npos && at + name.size() == line.size()) return true;
    }
    return false;
}

// Held while one of the tests' servers takes its display or gives it up. Xvfb
// gives up a display in steps (its lock file, its sockets), and one that starts on the
// same display meanwhile, or fails to because another one has just taken it, removes
// what the other one still needs: its clients then find no server.
class ServerStartsAndStops {
public:
    ServerStartsAndStops()
        : descriptor_(
              open("/tmp/chomprix-hero-tests-x-servers.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666)) {
        if (descriptor_ >= 0) flock(descriptor_, LOCK_EX);
    }
    ~ServerStartsAndStops() {
        if (descriptor_ >= 0) close(descriptor_);
    }
    ServerStartsAndStops(const ServerStartsAndStops&) = delete;
    ServerStartsAndStops& operator=(const ServerStartsAndStops&) = delete;

private:
    int descriptor_;
};

}  // namespace

// The server is given a display that nothing holds; when another server takes it first,
// this one ends at once and the next number is tried. It writes the number to the pipe
// once it takes connections.
PrivateXServer::PrivateXServer(int width, int height) : pid_(-1) {
    const ServerStartsAndStops alone;
    for (int number = kFirstDisplayNumber;
         name_.empty() && number < kFirstDisplayNumber + kDisplayNumbersTried; number++) {
        if (!DisplayTaken(number)) Start(number, width, height);
    }
}

void PrivateXServer::Start(int number, int width, int height) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        close(pipeEnds[0]);
        // A test program killed by its timeout takes its server with it.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDERR_FILENO);
        std::vector<std::string> arguments = {
            "/usr/bin/Xvfb",
            ":" + std::to_string(number),
            "-displayfd",
            std::to_string(pipeEnds[1]),
            "-screen",
            "0",
            std::to_string(width) + "x" + std::to_string(height) + "x24",
            "-nolisten",
            "tcp",
            "-noreset"};
        std::vector<char*> argv = ArgumentPointers(arguments);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(pipeEnds[1]);
    if (pid_ < 0) {
        close(pipeEnds[0]);
        return;
    }
    // A server that cannot have the display ends, which closes the pipe unwritten. The
    // number and its newline come in two writes, and the pipe stays open for the second:
    // a server whose newline finds no reader ends at once.
    std::string announced;
    pollfd ready{pipeEnds[0], POLLIN, 0};
    char letter = 0;
    while (poll(&ready, 1, kServerStartTimeoutMilliseconds) == 1 &&
           read(pipeEnds[0], &letter, 1) == 1 && letter != '\n')
        announced += letter;
    close(pipeEnds[0]);
    if (letter == '\n' && !announced.empty()) name_ = ":" + announced;
    if (name_.empty()) EndServer();
}

void PrivateXServer::Stop() {
    if (pid_ <= 0) return;
    const ServerStartsAndStops alone;
    EndServer();
}

void PrivateXServer::EndServer() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}
