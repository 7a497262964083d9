// A private X server with a real window manager, and the requests a desktop sends.
#include "desktop_session.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "game_process.h"
#include "test_paths.h"

namespace {

// Runs a window manager on a private X server, sends it the requests a desktop makes about a
// window, and measures how much of a reference picture a screenshot shows. The constructor goes
// from server to connection to window manager, each step needing the one before, and a failed step
// leaves its reason in problem_. The requests share display_ and do nothing, or return an empty
// result, without a connection. DISPLAY is changed for the whole process until the destructor puts
// it back.
constexpr int kStartTimeoutMilliseconds = 15000;
constexpr int kPollMilliseconds = 20;

// Sample points of the reference picture: every kSampleStep units, where the
// picture is one clear colour for kSampleReach units around, so that neither the
// stretch's filtering nor a pixel of rounding changes what is seen there.
constexpr int kSampleStep = 6;
constexpr int kSampleReach = 2;
// Both tolerances apply to the largest difference in a single channel: this one within the
// reference, the next between screenshot and reference.
constexpr int kSameColourTolerance = 10;
constexpr int kSeenColourTolerance = 40;
constexpr int kClearlyColoured = 90;  // r + g + b: black borders never pass for the picture

// The game's window may be gone by the time a request about it arrives (the game
// has quit, or its runtime made a new one): that is for the test to tell, not an
// end of the test program.
int IgnoreXErrors(Display*, XErrorEvent*) {
    // Xlib ignores the result; returning at all is what keeps the process alive, where the default
    // handler would exit. The failed call still reports through its own return value.
    return 0;
}

// Reads at most 64 atoms. A missing property gives no data and one of another type gives no items,
// so both count as "not in the list".
bool HasAtomInList(Display* display, Window window, const char* property, const char* atom) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const Atom wanted = XInternAtom(display, atom, False);
    if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 64, False,
                           XA_ATOM, &type, &format, &count, &after, &data) != Success ||
        !data)
        return false;
    bool found = false;
    // Xlib hands out 32-bit property items as an array of C longs, which is the size of Atom, even
    // where a long has eight bytes.
    const Atom* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long index = 0; index < count; index++)
        found = found || atoms[index] == wanted;
    XFree(data);
    return found;
}

void Sleep(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// The largest channel difference, not the sum: (100, 50, 50) against (110, 80, 50) gives 30.
int ColourDistance(const std::uint8_t* a, const Rgba& b) {
    const int red = std::abs(a[0] - b.r);
    const int green = std::abs(a[1] - b.g);
    const int blue = std::abs(a[2] - b.b);
    return red > green ? (red > blue ? red : blue) : (green > blue ? green : blue);
}

// The caller must keep x and y at least kSampleReach from the picture's edges, since the 5 by 5
// block around the point is read without a bounds check.
bool ClearSample(const Picture& picture, int x, int y) {
    const Rgba& centre = picture.At(x, y);
    if (centre.r + centre.g + centre.b < kClearlyColoured) return false;
    for (int dy = -kSampleReach; dy <= kSampleReach; dy++) {
        for (int dx = -kSampleReach; dx <= kSampleReach; dx++) {
            const Rgba& near = picture.At(x + dx, y + dy);
            const std::uint8_t rgb[3] = {near.r, near.g, near.b};
            if (ColourDistance(rgb, centre) > kSameColourTolerance) return false;
        }
    }
    return true;
}

}  // namespace

DesktopSession::DesktopSession()
    : server_(kScreenWidth, kScreenHeight),
      windowManagerPid_(-1),
      display_(nullptr),
      windowManagerReady_(false),
      hadDisplay_(std::getenv("DISPLAY") != nullptr),
      home_(MakeTemporaryDirectory()) {
    // Copied before StartServer overwrites the variable, so that the destructor can restore it.
    if (hadDisplay_) previousDisplay_ = std::getenv("DISPLAY");
    XSetErrorHandler(IgnoreXErrors);
    StartServer();
    if (display_) StartWindowManager();
}

DesktopSession::~DesktopSession() {
    if (display_) XCloseDisplay(display_);
    // The guard matters beyond tidiness: the pid is -1 when no manager was started or fork failed,
    // and kill with -1 would signal every process the user may signal.
    if (windowManagerPid_ > 0) {
        kill(windowManagerPid_, SIGTERM);
        // Reaps the manager, so no zombie remains, and lets it finish before its server is
        // stopped.
        waitpid(windowManagerPid_, nullptr, 0);
    }
    server_.Stop();
    if (hadDisplay_)
        setenv("DISPLAY", previousDisplay_.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

void DesktopSession::StartServer() {
    if (server_.Name().empty()) {
        problem_ = "Xvfb did not start";
        return;
    }
    // Must come before XOpenDisplay, which takes the server's name from DISPLAY when given null;
    // the window manager inherits it too.
    setenv("DISPLAY", server_.Name().c_str(), 1);
    display_ = XOpenDisplay(nullptr);
    if (!display_) problem_ = "cannot connect to Xvfb on " + server_.Name();
}

// Ready once the manager has announced itself on the root window.
void DesktopSession::StartWindowManager() {
    windowManagerPid_ = fork();
    if (windowManagerPid_ == 0) {
        // Set in the child only, so the manager looks for its settings and cache under home_ while
        // the test program keeps its own HOME.
        setenv("HOME", home_.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home_ + "/config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (home_ + "/cache").c_str(), 1);
        ExecProgram("/usr/bin/openbox", {"--sm-disable"});
    }
    const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
    // 750 polls of 20 ms; the time spent in the requests themselves is not counted.
    for (int waited = 0; waited < kStartTimeoutMilliseconds; waited += kPollMilliseconds) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, DefaultRootWindow(display_), check, 0, 1, False, XA_WINDOW,
                               &type, &format, &count, &after, &data) == Success &&
            data) {
            XFree(data);
            // Data can be non-null with no items in it, so the count decides, not the pointer.
            windowManagerReady_ = count == 1;
            if (windowManagerReady_) return;
        }
        Sleep(kPollMilliseconds);
    }
    problem_ = "openbox did not take the screen";
}

DesktopSession::Box DesktopSession::BoxOf(Window window) {
    Box box{0, 0, 0, 0};
    XWindowAttributes attributes;
    if (!display_ || !XGetWindowAttributes(display_, window, &attributes)) return box;
    Window child = 0;
    // The attributes give a position relative to the parent, which is the manager's frame once it
    // has reparented the window; translating the window's origin gives screen coordinates.
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &box.left, &box.top,
                          &child);
    box.width = attributes.width;
    box.height = attributes.height;
    return box;
}

// Callers check display_ first. The event names the window but goes to the root, where the masks
// bring it to the window manager.
void DesktopSession::SendToRoot(Window window, const char* messageType, long first, long second,
                                long third, long fourth, long fifth) {
    XEvent message;
    std::memset(&message, 0, sizeof message);
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = XInternAtom(display_, messageType, False);
    message.xclient.format = 32;
    const long data[] = {first, second, third, fourth, fifth};
    for (int index = 0; index < 5; index++)
        message.xclient.data.l[index] = data[index];
    XSendEvent(display_, DefaultRootWindow(display_), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &message);
    // Waits until the server has handled the event, not until the manager has acted on it, so the
    // effect may show later.
    XSync(display_, False);
}

void DesktopSession::Iconify(Window window) {
    if (!display_) return;
    XIconifyWindow(display_, window, DefaultScreen(display_));
    XSync(display_, False);
}

// Source 2: a pager or taskbar, which the window manager obeys without
// second-guessing focus.
void DesktopSession::Activate(Window window) {
    if (!display_) return;
    SendToRoot(window, "_NET_ACTIVE_WINDOW", 2, CurrentTime, 0, 0, 0);
}

// Both sides must be positive. The manager may intercept the request and choose another size.
void DesktopSession::ResizeTo(Window window, int width, int height) {
    if (!display_) return;
    XResizeWindow(display_, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XFlush(display_);
}

// What a title bar's close button or a taskbar's "Close" asks: the manager then
// sends the window its WM_DELETE_WINDOW.
void DesktopSession::CloseFromWindowManager(Window window) {
    if (!display_) return;
    SendToRoot(window, "_NET_CLOSE_WINDOW", CurrentTime, 2, 0, 0, 0);
}

bool DesktopSession::Iconified(Window window) {
    return display_ && HasAtomInList(display_, window, "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN");
}

// Viewable means that the window and all its ancestors are mapped; a window hidden behind another
// still counts.
bool DesktopSession::Viewable(Window window) {
    XWindowAttributes attributes;
    return display_ && XGetWindowAttributes(display_, window, &attributes) &&
           attributes.map_state == IsViewable;
}

bool DesktopSession::FullScreen(Window window) {
    return display_ && HasAtomInList(display_, window, "_NET_WM_STATE", "_NET_WM_STATE_FULLSCREEN");
}

void DesktopSession::WarpPointer(int x, int y) {
    if (!display_) return;
    // With no source window the move is unconditional, and the root as destination makes x and y
    // screen coordinates.
    XWarpPointer(display_, None, DefaultRootWindow(display_), 0, 0, 0, 0, x, y);
    XSync(display_, False);
}

Window DesktopSession::CoverWith(const Box& box) {
    if (!display_) return 0;
    const int screen = DefaultScreen(display_);
    XSetWindowAttributes attributes;
    // Keeps the window manager from framing, moving or restacking the cover, so it lies exactly
    // over the box.
    attributes.override_redirect = True;
    attributes.background_pixel = WhitePixel(display_, screen);
    const Window cover = XCreateWindow(
        display_, DefaultRootWindow(display_), box.left, box.top, static_cast<unsigned>(box.width),
        static_cast<unsigned>(box.height), 0, CopyFromParent, InputOutput, CopyFromParent,
        CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(display_, cover);
    XSync(display_, False);
    return cover;
}

void DesktopSession::Uncover(Window cover) {
    if (!display_ || !cover) return;
    XDestroyWindow(display_, cover);
    XSync(display_, False);
}

DesktopSession::Shot DesktopSession::ShootScreen() {
    Shot shot;
    if (!display_) return shot;
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), 0, 0, kScreenWidth,
                              kScreenHeight, AllPlanes, ZPixmap);
    if (!image) return shot;
    shot.width = kScreenWidth;
    shot.height = kScreenHeight;
    shot.rgb.resize(static_cast<size_t>(kScreenWidth) * kScreenHeight * 3);
    for (int y = 0; y < kScreenHeight; y++) {
        for (int x = 0; x < kScreenWidth; x++) {
            const unsigned long pixel = XGetPixel(image, x, y);
            std::uint8_t* out = &shot.rgb[(static_cast<size_t>(y) * kScreenWidth + x) * 3];
            // Expects red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0x336699 becomes
            // 51, 102, 153.
            out[0] = static_cast<std::uint8_t>((pixel >> 16) & 0xFF);
            out[1] = static_cast<std::uint8_t>((pixel >> 8) & 0xFF);
            out[2] = static_cast<std::uint8_t>(pixel & 0xFF);
        }
    }
    XDestroyImage(image);
    return shot;
}

// The share, from 0 to 1, of the reference's clear sample points whose colour is found at the
// matching place in the box.
double PictureFillShare(const DesktopSession::Shot& shot, const DesktopSession::Box& box,
                        const Picture& reference) {
    if (!reference.Loaded() || box.width <= 0 || box.height <= 0) return 0.0;
    int samples = 0;
    int seen = 0;
    for (int y = kSampleReach; y < reference.height - kSampleReach; y += kSampleStep) {
        for (int x = kSampleReach; x < reference.width - kSampleReach; x += kSampleStep) {
            if (!ClearSample(reference, x, y)) continue;
            // Counted before the bounds check, so a point that falls off the screen lowers the
            // share.
            samples++;
            // Maps the centre of the reference pixel, in whole numbers: x = 2 of 320 in a box 640
            // wide gives 5 * 640 / 640 = 5 from the box's left edge.
            const int shotX = box.left + (2 * x + 1) * box.width / (2 * reference.width);
            const int shotY = box.top + (2 * y + 1) * box.height / (2 * reference.height);
            if (shotX < 0 || shotY < 0 || shotX >= shot.width || shotY >= shot.height) continue;
            const std::uint8_t* pixel =
                &shot.rgb[(static_cast<size_t>(shotY) * shot.width + shotX) * 3];
            if (ColourDistance(pixel, reference.At(x, y)) <= kSeenColourTolerance) seen++;
        }
    }
    return samples == 0 ? 0.0 : static_cast<double>(seen) / samples;
}
