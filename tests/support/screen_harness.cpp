// The real game in a real window on the test X server, started and driven as a player would.
#include "screen_harness.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <dlfcn.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <utility>

#include "SDL.h"
#include "SDL_opengl.h"
#include "SDL_syswm.h"
#include "game.h"
#include "runtime.h"
#include "test_paths.h"
#include "visuals.h"

namespace {

// Our own connection to the test X server, for XTEST input and window geometry.
Display* testDisplay = nullptr;
// Zero while no game runs; WindowOrigin then answers 0,0.
Window gameWindow = 0;
std::string gameHome;
std::string previousWorkingDirectory;
// What is down at the moment: SendKey and SendButton keep these sets, and ReleaseEverything
// empties them through the same two functions.
std::set<std::string> keysHeld;
std::set<int> buttonsHeld;

// XTEST events are queued by the server for the game's own connection; a short
// pause after the round trip makes sure SDL finds them at its next poll.
constexpr useconds_t kInputSettleMicroseconds = 3000;

// A window that goes away while a test looks at it reads as black instead of
// ending the test process.
int IgnoreXErrors(Display*, XErrorEvent*) {
    return 0;
}

// The connection opens at the first use and is then kept for the rest of the process. The error
// handler is process-wide in Xlib, so it also covers errors on the game's own connection.
Display* OpenTestDisplay() {
    if (!testDisplay) {
        testDisplay = XOpenDisplay(nullptr);
        XSetErrorHandler(IgnoreXErrors);
        if (!testDisplay) {
            std::fprintf(stderr, "screen harness: cannot open X display %s\n",
                         std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "(unset)");
            std::abort();
        }
    }
    return testDisplay;
}

void FlushInput() {
    XSync(OpenTestDisplay(), False);
    usleep(kInputSettleMicroseconds);
}

Window FindGameWindow() {
    SDL_SysWMinfo info;
    // SDL_GetWMInfo checks the version in the structure, so it has to be filled in before the
    // call.
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) > 0 && info.subsystem == SDL_SYSWM_X11) return info.info.x11.window;
    return 0;
}

// Top-left corner of the game window on the root window.
std::pair<int, int> WindowOrigin() {
    Display* display = OpenTestDisplay();
    int rootX = 0;
    int rootY = 0;
    Window child = 0;
    // Translates the window's own 0,0 to root coordinates. The child window is an output the call
    // demands; nothing here uses it.
    if (gameWindow)
        XTranslateCoordinates(display, gameWindow, DefaultRootWindow(display), 0, 0, &rootX, &rootY,
                              &child);
    return {rootX, rootY};
}

// Follows the game's current size, which may differ from 640 by 480, and falls back to that size
// when there is no Visuals object.
void WindowSize(int* width, int* height) {
    *width = visuals ? visuals->ScreenWidth : 640;
    *height = visuals ? visuals->ScreenHeight : 480;
}

// Sends the bare key that carries the symbol, without its modifiers: a symbol on the shifted level
// of a key needs Shift_L pressed by the caller as well. An unknown name ends the test program, so
// a misspelt key cannot pass as a key without effect.
void SendKey(const char* keysymName, bool press) {
    Display* display = OpenTestDisplay();
    const KeySym keysym = XStringToKeysym(keysymName);
    const KeyCode keycode = keysym == NoSymbol ? 0 : XKeysymToKeycode(display, keysym);
    if (keycode == 0) {
        std::fprintf(stderr, "screen harness: no key for \"%s\"\n", keysymName);
        std::abort();
    }
    XTestFakeKeyEvent(display, keycode, press ? True : False, CurrentTime);
    if (press)
        keysHeld.insert(keysymName);
    else
        keysHeld.erase(keysymName);
    FlushInput();
}

void SendButton(int button, bool press) {
    XTestFakeButtonEvent(OpenTestDisplay(), static_cast<unsigned>(button), press ? True : False,
                         CurrentTime);
    if (press)
        buttonsHeld.insert(button);
    else
        buttonsHeld.erase(button);
    FlushInput();
}

// Most significant byte first, as PNG stores its numbers: 640 becomes 00 00 02 80.
void PutUint32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>(value >> shift));
}

// The length counts the payload alone, while the checksum covers the type and the payload. An
// empty payload therefore still gives a chunk of 12 bytes: length, type and checksum, four each.
void PutPngChunk(std::string& out, const char* type, const std::string& payload) {
    PutUint32(out, static_cast<std::uint32_t>(payload.size()));
    std::string typed = std::string(type, 4) + payload;
    out += typed;
    PutUint32(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()),
                                                    static_cast<uInt>(typed.size()))));
}

}  // namespace

// The environment and the working directory are set before StartUpGame, so that everything the
// start-up reads is already in place. The window is looked up only after it, and MovePointer comes
// last because it needs that window's position.
void StartGame(const std::vector<std::string>& arguments) {
    gameHome = MakeTemporaryDirectory();
    setenv("HOME", gameHome.c_str(), 1);
    unsetenv("APPDATA");
    const char* audioDriver = std::getenv("SDL_AUDIODRIVER");
    setenv("SDL_AUDIODRIVER", audioDriver ? audioDriver : "dummy", 1);
    // Without this, a driver named by the caller's environment could keep SDL from opening an X11
    // window.
    unsetenv("SDL_VIDEODRIVER");

    char current[4096];
    previousWorkingDirectory = getcwd(current, sizeof current) ? current : "";
    if (chdir(SourceDirectory().c_str()) != 0) std::abort();

    std::vector<std::string> copies = arguments;
    copies.insert(copies.begin(), "chomprix-hero");
    std::vector<char*> argv = ArgumentPointers(copies);
    StartUpGame(static_cast<int>(copies.size()), argv.data());

    gameWindow = FindGameWindow();
    // Keyboard focus follows the pointer on a bare X server: put it over the window.
    MovePointer(320, 240);
}

// Keys and buttons are released while the window still exists, and one more frame lets the game
// take in the releases before it shuts down. The temporary home stays, so a test can still read
// the saved options file there.
void StopGame() {
    ReleaseEverything();
    RunFrames(1);
    ShutDownGame();
    gameWindow = 0;
    if (!previousWorkingDirectory.empty() && chdir(previousWorkingDirectory.c_str()) != 0)
        std::abort();
}

void KeepGraphicsDriverLoaded() {
    const char* libraries[] = {"libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so",
                               "libLLVM-15.so.1"};
    // The handles are dropped and failures are ignored: a library that this machine lacks is
    // simply not preloaded.
    for (const char* library : libraries)
        dlopen(library, RTLD_NOW | RTLD_NODELETE);
}

std::string GameHomeDirectory() {
    return gameHome;
}

// Stops early when there is no game object or the main loop wants to end, so fewer frames than
// asked for may run.
void RunFrames(int count) {
    for (int frame = 0; frame < count && game && MainLoopShouldRun(); frame++)
        RunMainLoopPass(false);
}

void PressKey(const char* keysymName) {
    SendKey(keysymName, true);
}

void ReleaseKey(const char* keysymName) {
    SendKey(keysymName, false);
}

// No frame runs between the two events, so the game can find both at the same poll. For a key that
// has to be seen as held, use PressKey, RunFrames and ReleaseKey.
void TapKey(const char* keysymName) {
    SendKey(keysymName, true);
    SendKey(keysymName, false);
}

void MovePointer(int x, int y) {
    Display* display = OpenTestDisplay();
    int width = 0;
    int height = 0;
    WindowSize(&width, &height);
    const auto origin = WindowOrigin();
    // Scales from the drawing space to the real window: in a window of 960 by 600, the point
    // 320,240 lies 480,300 from its corner.
    const int rootX = origin.first + x * width / 640;
    const int rootY = origin.second + y * height / 480;
    XTestFakeMotionEvent(display, DefaultScreen(display), rootX, rootY, CurrentTime);
    FlushInput();
}

void PressMouseButton(int button) {
    SendButton(button, true);
}

void ReleaseMouseButton(int button) {
    SendButton(button, false);
}

void ClickAt(int x, int y) {
    MovePointer(x, y);
    SendButton(1, true);
    // The game reads the button's held state once per frame, as a player's
    // click lasts longer than a frame.
    RunFrames(1);
    // The game learns of this release in the next frame, which the caller has to run.
    SendButton(1, false);
}

void ReleaseEverything() {
    // The loops walk copies, because SendKey and SendButton erase from the sets being emptied.
    const std::set<std::string> keys = keysHeld;
    for (const std::string& key : keys)
        SendKey(key.c_str(), false);
    const std::set<int> buttons = buttonsHeld;
    for (int button : buttons)
        SendButton(button, false);
}

namespace {

// What the X server shows in a rectangle of the game window, RGB rows top to
// bottom: the picture exactly as the player sees it, whatever the GL stack
// keeps in its own buffers.
std::vector<std::uint8_t> ReadWindowRectangle(int left, int top, int width, int height) {
    // Starts black at its full size, so the early returns below still give callers such as PixelAt
    // bytes they can index.
    std::vector<std::uint8_t> rgb(static_cast<size_t>(width) * height * 3, 0);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) <= 0 || info.subsystem != SDL_SYSWM_X11) return rgb;
    // Waits until OpenGL has finished drawing; the two X connections are not ordered against each
    // other, so the game's own is synchronised before ours asks for the picture.
    glFinish();
    // The presented picture travels on the game's own connection; let it land first.
    XSync(info.info.x11.display, False);
    Display* display = OpenTestDisplay();
    XImage* image =
        XGetImage(display, info.info.x11.window, left, top, static_cast<unsigned>(width),
                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
    // Null arrives here instead of ending the process because IgnoreXErrors has replaced Xlib's
    // default handler.
    if (!image) {
        // Only a rectangle wholly inside the window and on the screen can be read.
        const auto origin = WindowOrigin();
        // Zeroed, so the message prints zeros for the window if the query fails.
        XWindowAttributes window{};
        XGetWindowAttributes(display, info.info.x11.window, &window);
        std::fprintf(stderr,
                     "screen harness: no picture of %dx%d at %d,%d of the %dx%d window at %d,%d "
                     "on a %dx%d screen\n",
                     width, height, left, top, window.width, window.height, origin.first,
                     origin.second, DisplayWidth(display, DefaultScreen(display)),
                     DisplayHeight(display, DefaultScreen(display)));
        return rgb;
    }
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            const unsigned long pixel = XGetPixel(image, x, y);
            std::uint8_t* out = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            // Takes red from bits 16 to 23, green from 8 to 15 and blue from 0 to 7: 0xFF8000
            // gives 255, 128, 0.
            out[0] = static_cast<std::uint8_t>((pixel >> 16) & 0xFF);
            out[1] = static_cast<std::uint8_t>((pixel >> 8) & 0xFF);
            out[2] = static_cast<std::uint8_t>(pixel & 0xFF);
        }
    }
    XDestroyImage(image);
    return rgb;
}

}  // namespace

std::vector<std::uint8_t> ReadScreen(int* width, int* height) {
    int windowWidth = 0;
    int windowHeight = 0;
    WindowSize(&windowWidth, &windowHeight);
    if (width) *width = windowWidth;
    if (height) *height = windowHeight;
    return ReadWindowRectangle(0, 0, windowWidth, windowHeight);
}

// Reads a single window pixel. In a window 960 wide, x = 100 reads column 150. Each call waits for
// both connections, so ReadScreen is the cheaper way to look at many pixels.
Rgb PixelAt(int x, int y) {
    int width = 0;
    int height = 0;
    WindowSize(&width, &height);
    const std::vector<std::uint8_t> rgb =
        ReadWindowRectangle(x * width / 640, y * height / 480, 1, 1);
    return Rgb{rgb[0], rgb[1], rgb[2]};
}

// Builds the whole file in memory: the signature, then a header chunk, one chunk of compressed
// rows and the empty end chunk. Sizes below 1 or too few bytes are refused before anything is
// written; surplus bytes are ignored.
bool WritePng(const std::string& path, const std::vector<std::uint8_t>& rgb, int width,
              int height) {
    if (width <= 0 || height <= 0 || rgb.size() < static_cast<size_t>(width) * height * 3)
        return false;
    std::string raw;
    const size_t row = static_cast<size_t>(width) * 3;
    for (int y = 0; y < height; y++) {
        // PNG expects a filter byte ahead of each row, so a row 640 wide takes 1921 bytes.
        raw.push_back('\0');  // no filter
        raw.append(reinterpret_cast<const char*>(&rgb[y * row]), row);
    }
    // compressBound gives the worst case. compress2 then replaces packedSize with the length
    // really used, and the string is cut to it.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                  reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
                  6) != Z_OK)
        return false;
    packed.resize(packedSize);

    std::string header;
    PutUint32(header, static_cast<std::uint32_t>(width));
    PutUint32(header, static_cast<std::uint32_t>(height));
    // The length is given because the text contains zero bytes, at which a plain C string would
    // end. With the two sizes before it, the header comes to 13 bytes.
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB, no interlace
    std::string png("\x89PNG\r\n\x1a\n", 8);
    PutPngChunk(png, "IHDR", header);
    PutPngChunk(png, "IDAT", packed);
    PutPngChunk(png, "IEND", std::string());

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(png.data(), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(file);
}

void SaveScreenshot(const std::string& name) {
    const char* directory = std::getenv("CHOMPRIX_SCREENSHOTS");
    if (!directory || !*directory) return;
    int width = 0;
    int height = 0;
    const std::vector<std::uint8_t> rgb = ReadScreen(&width, &height);
    // The result is dropped, so a picture that cannot be written does not fail the test.
    WritePng(std::string(directory) + "/" + name + ".png", rgb, width, height);
}

// Each channel is compared on its own and the limit is inclusive: with a tolerance of 10, 250
// matches 240 and 251 does not. The bytes are widened to int first, so differences may be
// negative.
bool IsNear(Rgb pixel, Rgb expected, int tolerance) {
    return std::abs(pixel.r - expected.r) <= tolerance &&
           std::abs(pixel.g - expected.g) <= tolerance &&
           std::abs(pixel.b - expected.b) <= tolerance;
}

// Ranges from 0 for black to 765 for white.
int Brightness(Rgb pixel) {
    return pixel.r + pixel.g + pixel.b;
}
