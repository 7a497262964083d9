#include "private_x_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "test_paths.h"

namespace {

// Xvfb answers within a second on an idle machine; only a fault takes this long.
constexpr int kServerStartTimeoutMilliseconds = 60000;

}  // namespace

PrivateXServer::PrivateXServer(int width, int height) : pid_(-1) {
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
    // The server writes its display number once it takes connections.
    pollfd ready{pipeEnds[0], POLLIN, 0};
    char text[16] = {};
    if (poll(&ready, 1, kServerStartTimeoutMilliseconds) == 1 &&
        read(pipeEnds[0], text, sizeof text - 1) > 0)
        name_ = ":" + std::string(text, std::strcspn(text, "\n"));
    close(pipeEnds[0]);
}

void PrivateXServer::Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}
