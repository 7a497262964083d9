#ifndef CHOMPRIX_PRIVATE_X_SERVER_H
#define CHOMPRIX_PRIVATE_X_SERVER_H

#include <sys/types.h>

#include <string>

// An X server of one test program's own (Xvfb): it takes a display number nothing holds, keeps
// running when its last client leaves (classic SDL 1.2 closes its first connection before
// it opens its own, and a server that reset then would refuse it) and is stopped by its
// process id, also when the test program dies without cleaning up.
class PrivateXServer {
public:
    PrivateXServer(int width, int height);
    ~PrivateXServer() { Stop(); }
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    // The DISPLAY value of the server; empty when it did not start.
    const std::string& Name() const { return name_; }
    void Stop();

private:
    void Start(int number, int width, int height);
    void EndServer();

    pid_t pid_;
    std::string name_;
};

// The window cases' X server: every screen and end-to-end test program brings up one
// of its own before its first case and points DISPLAY at it, so that cases run side by
// side, each on a screen nobody else draws on or types into. The screen leaves room
// around every window the cases make: a window opens in the middle and grows to the
// right and down, and the X server gives no picture of a window that does not lie
// wholly on the screen (on 1280 by 1024, one stretched to 960 by 600 ends on its last
// column).
constexpr int kTestScreenWidth = 1600;
constexpr int kTestScreenHeight = 1200;

#endif
