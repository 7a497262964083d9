// A private X server with a window manager on it, for one desktop test.
#ifndef CHOMPRIX_DESKTOP_SESSION_H
#define CHOMPRIX_DESKTOP_SESSION_H

#include <X11/Xlib.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "private_x_server.h"
#include "test_pictures.h"

// A player's desktop of its own for one test: a private X server (Xvfb, its own
// display number, no reset when a client leaves) with the openbox window manager
// on it. DISPLAY points at it while the session lasts; both programs are stopped
// by their process ids when it ends.
class DesktopSession {
public:
    static constexpr int kScreenWidth = 1280;
    static constexpr int kScreenHeight = 1024;

    DesktopSession();
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    // True once the server answers and the window manager has taken the screen.
    bool Ready() const { return display_ != nullptr && windowManagerReady_; }
    // What went wrong on the way, for a failing test's message.
    const std::string& Problem() const { return problem_; }
    Display* Connection() const { return display_; }

    // A window's rectangle on the screen.
    struct Box {
        int left, top, width, height;
    };
    Box BoxOf(Window window);

    // Requests sent the way a taskbar or a title bar sends them.
    void Iconify(Window window);
    void Activate(Window window);  // restores and raises, as a click on the taskbar entry
    void ResizeTo(Window window, int width, int height);
    void CloseFromWindowManager(Window window);
    // Whether the window manager lists the window as iconified.
    bool Iconified(Window window);
    // Whether the window is on the screen (mapped, and its frame too): a minimised one is not.
    bool Viewable(Window window);
    // Whether the window manager holds the window full screen.
    bool FullScreen(Window window);
    // Puts the pointer at a screen position.
    void WarpPointer(int x, int y);

    // A plain white window of another program over the given rectangle, for as
    // long as it lives (then the windows beneath are uncovered).
    Window CoverWith(const Box& box);
    void Uncover(Window cover);

    // What the screen shows, RGB, rows top to bottom.
    struct Shot {
        int width = 0, height = 0;
        std::vector<std::uint8_t> rgb;
    };
    Shot ShootScreen();

private:
    void StartServer();
    void StartWindowManager();
    void SendToRoot(Window window, const char* messageType, long first, long second, long third,
                    long fourth, long fifth);

    PrivateXServer server_;
    pid_t windowManagerPid_;
    Display* display_;
    bool windowManagerReady_;
    std::string previousDisplay_;
    bool hadDisplay_;
    std::string problem_;
    std::string home_;
};

// The share (0 to 1) of the reference picture's clearly coloured sample points
// that the shot shows where the picture, stretched over the box, puts them: 1
// when the picture fills the box, near 0 when it lies elsewhere or is gone.
double PictureFillShare(const DesktopSession::Shot& shot, const DesktopSession::Box& box,
                        const Picture& reference);

#endif
