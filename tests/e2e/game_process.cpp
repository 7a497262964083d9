// Starting the real game in a process of its own, feeding it X input and reading what it prints.
#include "game_process.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "test_paths.h"

namespace {

constexpr const char* kWindowTitlePrefix = "Chomprix Hero";

// The yellow heading and rule of the name-entry and high-score screens lie across the top.
constexpr int kHeadingLeft = 80;
constexpr int kHeadingRight = 560;
constexpr int kHeadingBottom = 40;
constexpr int kHeadingPixels = 1000;

bool TitleMatches(Display* display, Window window) {
    char* name = nullptr;
    bool matches = false;
    if (XFetchName(display, window, &name) && name) {
        matches = std::strncmp(name, kWindowTitlePrefix, std::strlen(kWindowTitlePrefix)) == 0;
        XFree(name);
    }
    return matches;
}

// Whether the window belongs to the process, by the process id its window carries; a
// window without one is taken to be the process's.
bool WindowOfProcess(Display* display, Window window, pid_t pid) {
    const Atom property = XInternAtom(display, "_NET_WM_PID", True);
    if (property == None) return true;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* value = nullptr;
    const bool read = XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type,
                                         &format, &count, &remaining, &value) == Success;
    const bool ours = !read || !value || count == 0 ||
                      static_cast<pid_t>(*reinterpret_cast<unsigned long*>(value)) == pid;
    if (value) XFree(value);
    return ours;
}

// The game window of the process: with two copies of the game running, each test process
// drives its own.
Window FindWindowByTitle(Display* display, Window parent, pid_t pid) {
    Window root = 0;
    Window parentOut = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, parent, &root, &parentOut, &children, &count)) return 0;
    Window found = 0;
    for (unsigned index = 0; index < count && !found; index++) {
        XWindowAttributes attributes;
        if (TitleMatches(display, children[index]) &&
            XGetWindowAttributes(display, children[index], &attributes) &&
            attributes.map_state == IsViewable && WindowOfProcess(display, children[index], pid))
            found = children[index];
        else
            found = FindWindowByTitle(display, children[index], pid);
    }
    if (children) XFree(children);
    return found;
}

// Windows come and go while the tree is searched; a window gone between two
// requests is simply not the game's.
int IgnoreXErrors(Display*, XErrorEvent*) {
    return 0;
}

// The pixels of the rectangle of a window (or of a screen, by its root window) whose colour
// is close to (r, g, b).
// The pixels of a rectangle of the window as the X server holds them, 0xRRGGBB row by row;
// empty when it cannot be read. The cases poll the screen many times a second, so a
// picture of 32-bit pixels in this machine's byte order is read straight from its rows.
std::vector<unsigned long> ReadPixels(Display* display, Window window, int left, int top, int right,
                                      int bottom) {
    std::vector<unsigned long> pixels;
    if (right <= left || bottom <= top) return pixels;
    const int width = right - left;
    const int height = bottom - top;
    XImage* image = XGetImage(display, window, left, top, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) return pixels;
    pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    const bool straight = image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
                          __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
    for (int y = 0; y < height; y++) {
        const char* row = image->data + static_cast<ptrdiff_t>(y) * image->bytes_per_line;
        for (int x = 0; x < width; x++) {
            std::uint32_t word = 0;
            if (straight) std::memcpy(&word, row + static_cast<ptrdiff_t>(x) * 4, sizeof word);
            pixels.push_back((straight ? word : XGetPixel(image, x, y)) & 0xFFFFFF);
        }
    }
    XDestroyImage(image);
    return pixels;
}

int CountPixelsOfNear(Display* display, Window window, int left, int top, int right, int bottom,
                      int r, int g, int b, int tolerance) {
    int count = 0;
    for (const unsigned long pixel : ReadPixels(display, window, left, top, right, bottom)) {
        const int red = static_cast<int>((pixel >> 16) & 0xFF);
        const int green = static_cast<int>((pixel >> 8) & 0xFF);
        const int blue = static_cast<int>(pixel & 0xFF);
        if (std::abs(red - r) <= tolerance && std::abs(green - g) <= tolerance &&
            std::abs(blue - b) <= tolerance)
            count++;
    }
    return count;
}

// The steady clock keeps timeouts right even when the system time is changed during a test.
long long NowMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

void ExecProgram(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<std::string> copies = arguments;
    copies.insert(copies.begin(), program);
    std::vector<char*> argv = ArgumentPointers(copies);
    execv(program.c_str(), argv.data());
    // _exit rather than exit, so the forked child neither runs the test's exit handlers nor
    // flushes stdio buffers it inherited.
    _exit(127);
}

void SleepMilliseconds(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::string OptionsWithEmptyTables() {
    std::string text = "32\n32\n1\n1\n2\n2\n1\n1\n9\n10\n2\n2\n1\n1\n9\n10\n^\n^\n";
    for (int entry = 0; entry < 40; entry++)
        text += "Nobody\n1\n0\n";
    return text;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

bool YellowHeadingShown(GameProcess& process) {
    return process.CountPixelsNear(kHeadingLeft, 0, kHeadingRight, kHeadingBottom, 255, 255, 0,
                                   10) > kHeadingPixels;
}

namespace {

// The partner logo stands on white, the maker logo's words are pure green and the title's
// best-score line is pure yellow; none of the three shows another's colour that widely.
// Shares of the window, so that a scaled window is judged as the 640 by 480 one.
constexpr double kPartnerLogoWhiteShare = 0.25;
constexpr int kPartnerLogoWhiteTolerance = 3;

// A picture changed by more than a few pixels, so that no stray cursor trace counts as an
// answer.
constexpr long kChangedPixels = 40;

// Pictures of different sizes differ in every pixel.
long DifferingPixels(const std::vector<unsigned long>& one,
                     const std::vector<unsigned long>& other) {
    if (one.size() != other.size()) return static_cast<long>(std::max(one.size(), other.size()));
    long differing = 0;
    for (size_t pixel = 0; pixel < one.size(); pixel++)
        differing += one[pixel] != other[pixel];
    return differing;
}

}  // namespace

bool TitleShown(GameProcess& process) {
    // Both looks at one picture: a fade-out that starts between two reads of the window
    // would let the lit high scores, read first, pass for the title.
    const auto [width, height] = process.WindowSize();
    const std::vector<unsigned long> picture = process.Picture();
    if (width <= 0 || picture.size() != static_cast<size_t>(width) * height) return false;
    const auto yellow = [](unsigned long pixel) {
        return ((pixel >> 16) & 0xFF) >= 245 && ((pixel >> 8) & 0xFF) >= 245 &&
               (pixel & 0xFF) <= 10;
    };
    long everywhere = 0, heading = 0;
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            if (!yellow(picture[static_cast<size_t>(y) * width + x])) continue;
            everywhere++;
            heading += y < kHeadingBottom && x >= kHeadingLeft && x < kHeadingRight;
        }
    }
    return everywhere > 0.002 * width * height && heading <= kHeadingPixels;
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMilliseconds) {
    const long long deadline = NowMilliseconds() + timeoutMilliseconds;
    while (NowMilliseconds() < deadline) {
        if (condition()) return true;
        SleepMilliseconds(20);
    }
    return condition();
}

namespace {

// Clicks each logo that is to be skipped, while it is shown, until the picture reached is on
// the screen.
void ClickThroughLogosUntil(GameProcess& process, const std::function<bool()>& reached,
                            const std::function<bool()>& logoToSkipShown) {
    // Unskipped, the two logos would take some fifteen seconds.
    constexpr int kTitleTimeout = 30000;
    constexpr int kPollMilliseconds = 20;
    const long long deadline = NowMilliseconds() + kTitleTimeout;
    while (NowMilliseconds() < deadline && process.Running()) {
        if (reached()) break;
        // A click in a logo's fade-in is ignored, so the click is repeated until the logo
        // goes; a click clear of the title menu's buttons does no harm there.
        if (logoToSkipShown())
            process.ClickAt(600, 20);
        else
            SleepMilliseconds(kPollMilliseconds);
    }
}

}  // namespace

void SkipLogos(GameProcess& process) {
    ClickThroughLogosUntil(
        process, [&] { return TitleShown(process); },
        [&] { return PartnerLogoShown(process) || MakerLogoShown(process); });
}

bool PressUntilAnswered(const std::function<void()>& press, const std::function<bool()>& answered,
                        int timeoutMilliseconds) {
    const long long deadline = NowMilliseconds() + timeoutMilliseconds;
    while (NowMilliseconds() < deadline) {
        press();
        if (WaitUntil(answered, kPressAnswerMilliseconds)) return true;
    }
    return answered();
}

bool PressUntilThePictureChanges(GameProcess& process, const std::function<void()>& press,
                                 int timeoutMilliseconds) {
    const std::vector<unsigned long> before = process.Picture();
    const auto changed = [&] { return PicturesDiffer(process.Picture(), before); };
    return PressUntilAnswered(press, changed, timeoutMilliseconds);
}

bool PressUntilTheAreaChanges(GameProcess& process, const WindowArea& area,
                              const std::function<void()>& press, int timeoutMilliseconds) {
    const auto picture = [&] {
        return process.PictureOf(area.left, area.top, area.right, area.bottom);
    };
    const std::vector<unsigned long> before = picture();
    const auto changed = [&] { return PicturesDiffer(picture(), before); };
    return PressUntilAnswered(press, changed, timeoutMilliseconds);
}

bool PartnerLogoShown(GameProcess& process) {
    return process.WindowShareNear(255, 255, 255, kPartnerLogoWhiteTolerance) >
           kPartnerLogoWhiteShare;
}

bool MakerLogoShown(GameProcess& process) {
    return process.WindowShareNear(1, 255, 1, 10) > 0.002;
}

bool DebugOverlayShownOnTheLogo(GameProcess& process) {
    const int white = process.CountPixelsNear(0, 425, 50, 480, 255, 255, 255, 10);
    const int black = process.CountPixelsNear(0, 425, 50, 480, 0, 0, 0, 10);
    return white > 400 && black > 400;
}

bool SkipLogosInDebugMode(GameProcess& process, int timeoutMilliseconds) {
    // The maker's logo may come between two looks at the picture: only the partner's is
    // clicked.
    ClickThroughLogosUntil(
        process, [&] { return MakerLogoShown(process); },
        [&] { return PartnerLogoShown(process); });
    const bool debugMode = PressUntilAnswered([&] { process.TapKey("d"); },
                                              [&] { return DebugOverlayShownOnTheLogo(process); },
                                              timeoutMilliseconds);
    if (debugMode) SkipLogos(process);
    return debugMode;
}

namespace {

// The overlay's lines of the pointer's x and y, below the frame rate's line, which changes
// by itself.
constexpr WindowArea kPointerReadout = {0, 447, 50, 480};
// A digit that changes turns more pixels than this.
constexpr long kReadoutChangedPixels = 3;

// Where the waits move the pointer: each wait to the row below the last one's, so that the
// readout always has a new position to show, and none to where a test clicks. No screen
// answers the pointer's motion alone.
constexpr int kReadoutPointerX = 500;
constexpr int kFirstReadoutPointerRow = 330;
constexpr int kReadoutPointerRows = 60;

// Moves the pointer to a row the last wait did not use and waits until the readout shows
// it or the output holds the text.
bool WaitForTheReadoutOrOutput(GameProcess& process, const std::string& text,
                               int timeoutMilliseconds) {
    static int waits = 0;
    const auto readout = [&] {
        return process.PictureOf(kPointerReadout.left, kPointerReadout.top, kPointerReadout.right,
                                 kPointerReadout.bottom);
    };
    const std::vector<unsigned long> before = readout();
    process.MovePointer(kReadoutPointerX, kFirstReadoutPointerRow + waits++ % kReadoutPointerRows);
    const auto answered = [&] {
        return DifferingPixels(readout(), before) > kReadoutChangedPixels ||
               (!text.empty() && process.Output().find(text) != std::string::npos);
    };
    return !before.empty() && WaitUntil(answered, timeoutMilliseconds);
}

}  // namespace

bool WaitUntilInputIsRead(GameProcess& process, int timeoutMilliseconds) {
    return WaitForTheReadoutOrOutput(process, std::string(), timeoutMilliseconds);
}

std::function<void()> OnceInputIsRead(GameProcess& process, const std::function<void()>& press) {
    // A readout that never follows is the press's own answer to miss, not a reason to hold it.
    constexpr int kReadoutTimeout = 5000;
    return [&process, press] {
        WaitUntilInputIsRead(process, kReadoutTimeout);
        press();
    };
}

int FramesReadUntilOutput(GameProcess& process, const std::string& text, int frames,
                          int timeoutMilliseconds) {
    const long long deadline = NowMilliseconds() + timeoutMilliseconds;
    for (int frame = 0; frame < frames; frame++) {
        if (process.Output().find(text) != std::string::npos) return frame;
        const long long left = deadline - NowMilliseconds();
        if (left <= 0 || !WaitForTheReadoutOrOutput(process, text, static_cast<int>(left)))
            return -1;
    }
    return frames;
}

bool PicturesDiffer(const std::vector<unsigned long>& one,
                    const std::vector<unsigned long>& other) {
    return DifferingPixels(one, other) > kChangedPixels;
}

bool PartnerLogoShownOnItsScreen(GameProcess& process, const std::string& displayName,
                                 int timeoutMilliseconds) {
    // An empty name would open the test's own display.
    Display* display = displayName.empty() ? nullptr : XOpenDisplay(displayName.c_str());
    if (!display) return false;
    const Window root = DefaultRootWindow(display);
    const int width = DisplayWidth(display, DefaultScreen(display));
    const int height = DisplayHeight(display, DefaultScreen(display));
    const auto shownOrEnded = [&] {
        const int white = CountPixelsOfNear(display, root, 0, 0, width, height, 255, 255, 255,
                                            kPartnerLogoWhiteTolerance);
        return white > kPartnerLogoWhiteShare * width * height || !process.Running();
    };
    const bool shown = WaitUntil(shownOrEnded, timeoutMilliseconds) && process.Running();
    XCloseDisplay(display);
    return shown;
}

bool StartTheFirstBoard(GameProcess& process, int timeoutMilliseconds) {
    const auto boardLoaded = [&] {
        return process.Output().find(kBoardLoadedLine) != std::string::npos;
    };
    return PressUntilAnswered([&] { process.TapKey("Return"); }, boardLoaded, timeoutMilliseconds);
}

bool OpenTheOptions(GameProcess& process, int timeoutMilliseconds) {
    const long long deadline = NowMilliseconds() + timeoutMilliseconds;
    const bool titleLeft =
        PressUntilAnswered([&] { process.ClickAt(320, 238); }, [&] { return !TitleShown(process); },
                           timeoutMilliseconds);
    return titleLeft && WaitUntil([&] { return YellowHeadingShown(process); },
                                  static_cast<int>(deadline - NowMilliseconds()));
}

bool SetUpTheButtonKeys(GameProcess& process, const char* buttonOne, const char* buttonTwo,
                        int timeoutMilliseconds) {
    // The set-up clears the whole picture for its prompt, in green across the middle.
    const auto prompt = [&] { return process.PictureOf(0, 200, 640, 260); };
    const auto setUpShown = [&] {
        return !YellowHeadingShown(process) &&
               process.CountPixelsNear(0, 200, 640, 260, 0, 255, 0, 10) > 300;
    };
    if (!PressUntilAnswered([&] { process.TapKey("F2"); }, setUpShown, timeoutMilliseconds))
        return false;
    const std::vector<unsigned long> firstPrompt = prompt();
    const auto secondPromptShown = [&] {
        return setUpShown() && PicturesDiffer(prompt(), firstPrompt);
    };
    return PressUntilAnswered([&] { process.TapKey(buttonOne); }, secondPromptShown,
                              timeoutMilliseconds) &&
           PressUntilAnswered([&] { process.TapKey(buttonTwo); },
                              [&] { return YellowHeadingShown(process); }, timeoutMilliseconds);
}

GameProcess::GameProcess(const std::vector<std::string>& arguments, const std::string& home,
                         const std::string& workingDirectory, const LaunchOptions& launch)
    : pid_(-1),
      outputPipe_(-1),
      display_(XOpenDisplay(nullptr)),
      window_(0),
      exitCode_(-1),
      exited_(false) {
    XSetErrorHandler(IgnoreXErrors);
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) std::abort();
    const std::string directory = workingDirectory.empty() ? SourceDirectory() : workingDirectory;
    pid_ = fork();
    if (pid_ == 0) {
        dup2(launch.standardOutput >= 0 ? launch.standardOutput : pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        for (int descriptor : launch.closedDescriptors)
            close(descriptor);
        setenv("HOME", home.c_str(), 1);
        unsetenv("APPDATA");
        if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
        // In the sanitizer build the game unloads the GL driver at exit, after which
        // the driver's own lifetime allocations can no longer be named or told from
        // ours. The leak check runs in the screen tests, which keep the driver loaded.
        const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
        const std::string noLeakCheck =
            std::string(sanitizerOptions ? sanitizerOptions : "") + ":detect_leaks=0";
        setenv("ASAN_OPTIONS", noLeakCheck.c_str(), 1);
        for (const auto& [name, value] : launch.environment)
            setenv(name.c_str(), value.c_str(), 1);
        for (const std::string& name : launch.unsetEnvironment)
            unsetenv(name.c_str());
        if (launch.fileSizeLimit != RLIM_INFINITY) {
            const struct rlimit limit = {launch.fileSizeLimit, launch.fileSizeLimit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(125);
        }
        if (launch.user != 0 &&
            (setgroups(0, nullptr) != 0 || setgid(launch.user) != 0 || setuid(launch.user) != 0))
            _exit(124);
        if (chdir(directory.c_str()) != 0) _exit(126);
        ExecProgram(launch.program, arguments);
    }
    close(pipeEnds[1]);
    outputPipe_ = pipeEnds[0];
    fcntl(outputPipe_, F_SETFL, fcntl(outputPipe_, F_GETFL) | O_NONBLOCK);
}

GameProcess::~GameProcess() {
    if (Running()) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (outputPipe_ >= 0) close(outputPipe_);
    if (display_) XCloseDisplay(display_);
}

void GameProcess::ReadAvailableOutput() {
    char buffer[4096];
    while (outputPipe_ >= 0) {
        const ssize_t count = read(outputPipe_, buffer, sizeof buffer);
        if (count <= 0) break;
        output_.append(buffer, static_cast<size_t>(count));
    }
}

const std::string& GameProcess::Output() {
    ReadAvailableOutput();
    return output_;
}

bool GameProcess::WaitForOutput(const std::string& text, int timeoutMilliseconds) {
    const long long deadline = NowMilliseconds() + timeoutMilliseconds;
    while (NowMilliseconds() < deadline) {
        if (Output().find(text) != std::string::npos) return true;
        // The game may write the text and exit just after the check above. Running drains the pipe
        // when it reaps the child, so a second search sees those last lines.
        if (!Running()) return Output().find(text) != std::string::npos;
        SleepMilliseconds(10);
    }
    return Output().find(text) != std::string::npos;
}

bool GameProcess::WaitForWindow(int timeoutMilliseconds) {
    const long long deadline = NowMilliseconds() + timeoutMilliseconds;
    if (!display_) display_ = XOpenDisplay(nullptr);
    while (display_ && NowMilliseconds() < deadline && Running()) {
        window_ = FindWindowByTitle(display_, DefaultRootWindow(display_), pid_);
        if (window_) {
            // Keyboard focus follows the pointer on a bare X server. A window that took
            // the focus for itself (another copy of the game) leaves none when it goes; a
            // window manager's focus is left to it.
            Window focus = None;
            int revertTo = 0;
            XGetInputFocus(display_, &focus, &revertTo);
            if (focus == None)
                XSetInputFocus(display_, PointerRoot, RevertToPointerRoot, CurrentTime);
            MovePointer(320, 240);
            return true;
        }
        SleepMilliseconds(20);
    }
    return false;
}

bool GameProcess::Running() {
    // After reaping, the kernel may give the pid to another process, so it is never waited for or
    // signalled again. A failed fork leaves -1, which kill would take as a broadcast.
    if (exited_ || pid_ <= 0) return false;
    int status = 0;
    const pid_t result = waitpid(pid_, &status, WNOHANG);
    if (result == pid_) {
        exited_ = true;
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        ReadAvailableOutput();
        return false;
    }
    return true;
}

void GameProcess::Terminate() {
    SendSignal(SIGTERM);
}

void GameProcess::SendSignal(int signalNumber) {
    if (Running()) kill(pid_, signalNumber);
}

void GameProcess::CloseOutput() {
    ReadAvailableOutput();
    if (outputPipe_ >= 0) close(outputPipe_);
    // Marks the pipe as closed, so later reads are skipped and the destructor does not close the
    // descriptor twice.
    outputPipe_ = -1;
}

bool GameProcess::HasMappedFrom(const std::string& directory) {
    std::ifstream maps("/proc/" + std::to_string(pid_) + "/maps");
    std::string line;
    // The leading space and trailing slash anchor the match to a whole directory: "/usr/lib"
    // matches "/usr/lib/libX.so" but not "/usr/lib64/libX.so" or "/opt/usr/lib/libX.so".
    while (std::getline(maps, line))
        if (line.find(" " + directory + "/") != std::string::npos) return true;
    return false;
}

long GameProcess::ResidentKilobytes() {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

int GameProcess::WaitForExit(int timeoutMilliseconds) {
    const long long deadline = NowMilliseconds() + timeoutMilliseconds;
    while (Running() && NowMilliseconds() < deadline) {
        // Keeps the pipe from filling up; a game blocked on writing would never exit.
        ReadAvailableOutput();
        SleepMilliseconds(10);
    }
    if (Running()) return -1;
    return exitCode_;
}

void GameProcess::SendKey(const char* keysymName, bool press) {
    if (!display_) return;
    const KeyCode keycode = XKeysymToKeycode(display_, XStringToKeysym(keysymName));
    // A key name that the keyboard map lacks is a mistake in the test, so it stops here instead of
    // silently sending nothing.
    if (keycode == 0) std::abort();
    XTestFakeKeyEvent(display_, keycode, press ? True : False, CurrentTime);
    XSync(display_, False);
}

void GameProcess::PressKey(const char* keysymName) {
    SendKey(keysymName, true);
}

void GameProcess::ReleaseKey(const char* keysymName) {
    SendKey(keysymName, false);
}

void GameProcess::TapKey(const char* keysymName, int holdMilliseconds) {
    SendKey(keysymName, true);
    SleepMilliseconds(holdMilliseconds);
    SendKey(keysymName, false);
    SleepMilliseconds(40);
}

// Taps the key of the lower-case letter and lets Shift make the capital. "Ace7" presses Shift_L,
// waits 60 ms, taps a, releases Shift_L, then taps c, e and 7.
void GameProcess::TypeText(const std::string& letters) {
    for (char letter : letters) {
        const bool upperCase = std::isupper(static_cast<unsigned char>(letter)) != 0;
        const char name[2] = {static_cast<char>(std::tolower(static_cast<unsigned char>(letter))),
                              '\0'};
        // Like a player, hold Shift down a moment before the letter.
        if (upperCase) {
            PressKey("Shift_L");
            SleepMilliseconds(60);
        }
        TapKey(name);
        if (upperCase) ReleaseKey("Shift_L");
        // Typed characters are read one per frame and a frame lasts up to 27 ms.
        SleepMilliseconds(60);
    }
}

void GameProcess::MovePointer(int x, int y) {
    if (!display_ || !window_) return;
    int rootX = 0;
    int rootY = 0;
    Window child = 0;
    // XTEST moves the pointer in screen coordinates. With the window's corner at (100, 50), the
    // point (320, 240) becomes (420, 290).
    XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), x, y, &rootX, &rootY,
                          &child);
    XTestFakeMotionEvent(display_, DefaultScreen(display_), rootX, rootY, CurrentTime);
    XSync(display_, False);
}

void GameProcess::FloodWithPointerMotion(int events) {
    if (!display_ || !window_) return;
    int rootX = 0;
    int rootY = 0;
    Window child = 0;
    XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), 300, 300, &rootX, &rootY,
                          &child);
    for (int event = 0; event < events; event++)
        XTestFakeMotionEvent(display_, DefaultScreen(display_), rootX + event % 2, rootY,
                             CurrentTime);
    // One sync after the loop, not one per event, lets the requests go out in batches; it returns
    // once the server has handled them all.
    XSync(display_, False);
}

void GameProcess::FloodWithClicks(unsigned button, int clicks) {
    if (!display_) return;
    for (int click = 0; click < clicks; click++) {
        XTestFakeButtonEvent(display_, button, True, CurrentTime);
        XTestFakeButtonEvent(display_, button, False, CurrentTime);
    }
    XSync(display_, False);
}

void GameProcess::ClickAt(int x, int y) {
    MovePointer(x, y);
    // The pauses keep the motion, press and release apart, each longer than a 27 ms frame.
    SleepMilliseconds(40);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XSync(display_, False);
    SleepMilliseconds(40);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XSync(display_, False);
    SleepMilliseconds(40);
}

// Only sends the request; the process runs on until the game acts on it, so follow with
// WaitForExit.
void GameProcess::CloseWindow() {
    if (!display_ || !window_) return;
    XEvent message;
    std::memset(&message, 0, sizeof message);
    message.xclient.type = ClientMessage;
    message.xclient.window = window_;
    message.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    message.xclient.format = 32;
    message.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    message.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window_, False, NoEventMask, &message);
    XSync(display_, False);
}

std::pair<std::string, std::string> GameProcess::WindowClass() {
    std::pair<std::string, std::string> names;
    XClassHint hint = {nullptr, nullptr};
    if (!display_ || !window_ || !XGetClassHint(display_, window_, &hint)) return names;
    if (hint.res_name) names.first = hint.res_name;
    if (hint.res_class) names.second = hint.res_class;
    XFree(hint.res_name);
    XFree(hint.res_class);
    return names;
}

int GameProcess::CountPixelsNear(int left, int top, int right, int bottom, int r, int g, int b,
                                 int tolerance) {
    if (!display_ || !window_) return 0;
    return CountPixelsOfNear(display_, window_, left, top, right, bottom, r, g, b, tolerance);
}

double GameProcess::WindowShareNear(int r, int g, int b, int tolerance) {
    XWindowAttributes attributes;
    if (!display_ || !window_ || !XGetWindowAttributes(display_, window_, &attributes) ||
        attributes.width <= 0 || attributes.height <= 0)
        return 0;
    const int near = CountPixelsNear(0, 0, attributes.width, attributes.height, r, g, b, tolerance);
    return static_cast<double>(near) / (static_cast<double>(attributes.width) * attributes.height);
}

std::pair<int, int> GameProcess::WindowSize() {
    XWindowAttributes attributes;
    if (!display_ || !window_ || !XGetWindowAttributes(display_, window_, &attributes))
        return {0, 0};
    return {attributes.width, attributes.height};
}

std::vector<unsigned long> GameProcess::Picture() {
    XWindowAttributes attributes;
    if (!display_ || !window_ || !XGetWindowAttributes(display_, window_, &attributes))
        return std::vector<unsigned long>();
    return PictureOf(0, 0, attributes.width, attributes.height);
}

std::vector<unsigned long> GameProcess::PictureOf(int left, int top, int right, int bottom) {
    if (!display_ || !window_) return std::vector<unsigned long>();
    return ReadPixels(display_, window_, left, top, right, bottom);
}

std::string GameProcess::Describe() {
    // Called first, because it updates the exit code and output used below.
    const bool running = Running();
    return "process " + std::to_string(pid_) + (running ? " running" : " not running") +
           ", exit code " + std::to_string(exitCode_) +
           (display_ ? ", X display open" : ", no X display") + ", output:\n" + Output();
}
