// The real game in a process of its own, driven by real X input, for the end-to-end tests.
#ifndef CHOMPRIX_GAME_PROCESS_H
#define CHOMPRIX_GAME_PROCESS_H

#include <X11/Xlib.h>
#include <sys/resource.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

// Surroundings of the process beyond its arguments, for the tests of hostile conditions
// and of the installed game.
struct LaunchOptions {
    std::string program = CHOMPRIX_BINARY;  // what is started: the build's game by default
    uid_t user = 0;  // 0: as the test runs; else this user (and group of the same number)
    rlim_t fileSizeLimit = RLIM_INFINITY;
    std::vector<std::pair<std::string, std::string>> environment;
    std::vector<int> closedDescriptors;         // of 0 to 2, closed when the game starts
    std::vector<std::string> unsetEnvironment;  // names removed from the environment
    // Where standard output goes instead of the test's pipe (Output() then stays empty).
    int standardOutput = -1;
};

// The real chomprix-hero binary in its own process on the test X server,
// driven by real X input (XTEST) like a player at the keyboard and mouse.
class GameProcess {
public:
    // home: the HOME of the game (its options file lies there);
    // workingDirectory: where it runs (data/ must be there), the repository root by default.
    GameProcess(const std::vector<std::string>& arguments, const std::string& home,
                const std::string& workingDirectory = std::string(),
                const LaunchOptions& launch = LaunchOptions());
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // Everything the game has written to standard output so far.
    const std::string& Output();
    // Waits until the output holds the text; false after the timeout.
    bool WaitForOutput(const std::string& text, int timeoutMilliseconds);
    // Waits for the game window to appear; false after the timeout.
    bool WaitForWindow(int timeoutMilliseconds);
    // The game's window once WaitForWindow found it, else 0.
    Window GameWindow() const { return window_; }
    // Waits for the process to end; returns its exit code, or -1 on timeout or a signal.
    int WaitForExit(int timeoutMilliseconds);
    bool Running();
    pid_t Pid() const { return pid_; }
    // Asks the game to quit as the desktop session does at log-out (SIGTERM).
    void Terminate();
    void SendSignal(int signalNumber);
    // Stops reading the game's standard output, as a pager that was quit does: the game's
    // next line then finds a pipe without a reader.
    void CloseOutput();
    // The game's resident memory, from the kernel's account of the process.
    long ResidentKilobytes();
    // Whether the running game has a file of that directory mapped: a library it runs on.
    bool HasMappedFrom(const std::string& directory);
    // The state of the process and its output, for a failing test's message.
    std::string Describe();

    // Input, in the 640 by 480 drawing space of the window.
    // The key is held for holdMilliseconds; the default is longer than a frame.
    void TapKey(const char* keysymName, int holdMilliseconds = 40);
    void PressKey(const char* keysymName);
    void ReleaseKey(const char* keysymName);
    void TypeText(const std::string& letters);  // letters (upper case with Shift) and digits
    void ClickAt(int x, int y);
    void MovePointer(int x, int y);
    // Sends a burst of pointer motion events over the window, as fast as the X server takes
    // them, alternating between two points so that every one is a real motion.
    void FloodWithPointerMotion(int events);
    // Sends a burst of clicks of one mouse button over the window (a press and a release
    // each), as fast as the X server takes them.
    void FloodWithClicks(unsigned button, int clicks);
    // Counts the pixels of the window rectangle whose colour is close to (r, g, b),
    // read from the X server: what is on the player's screen.
    int CountPixelsNear(int left, int top, int right, int bottom, int r, int g, int b,
                        int tolerance);
    // The share of the window's pixels whose colour is close to (r, g, b), whatever size
    // the window has.
    double WindowShareNear(int r, int g, int b, int tolerance);
    // The window's pixels as the X server holds them (0xRRGGBB, row by row), empty when
    // there is no window: a still screen's picture, to tell later whether it changed.
    std::vector<unsigned long> Picture();
    // The pixels of one rectangle of the window, the same way.
    std::vector<unsigned long> PictureOf(int left, int top, int right, int bottom);
    // The window's width and height in pixels; 0 by 0 when there is no window.
    std::pair<int, int> WindowSize();
    // Asks the window to close, as a window manager's close button does.
    void CloseWindow();
    // The window's class as the desktop reads it (WM_CLASS): its instance and class names.
    std::pair<std::string, std::string> WindowClass();

private:
    void ReadAvailableOutput();
    void SendKey(const char* keysymName, bool press);

    pid_t pid_;
    int outputPipe_;
    std::string output_;
    Display* display_;
    Window window_;
    int exitCode_;
    bool exited_;
};

// Gets from the logos to the title menu the way a player does: a click skips
// each logo once it is shown. Returns once the title is on the screen, which may still
// be ignoring input for some frames: a press that needs an answer goes through
// PressUntilAnswered (Escape needs none: it waits through the delay).
void SkipLogos(GameProcess& process);

// An options file whose tables hold only zero scores, so that any finished game earns
// the first place and asks for a name.
std::string OptionsWithEmptyTables();
// The first name of table 1 in that file, the table of its game mode, counted from 1:
// 18 option lines, then 30 lines per table.
constexpr int kTableOneFirstNameLine = 49;

// The lines of a text, without their ends.
std::vector<std::string> Lines(const std::string& text);

// The name-entry and high-score screens carry a yellow heading and rule across the top
// of an otherwise dark picture; the playing screen never shows that much pure yellow there.
bool YellowHeadingShown(GameProcess& process);

// The title menu stands fully faded in: its best-score line shows pure yellow, and no
// screen with a yellow heading is on.
bool TitleShown(GameProcess& process);

// Polls the condition until it holds; false after the timeout.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMilliseconds);

// How long a press is given to show its answer before it is taken as lost and made again.
// A press the game takes shows in the next frame drawn; every press it takes starts an
// input delay of ten frames or more, so a press made again inside that delay is dropped
// and a second answer could only come from frames ten times slower than this.
constexpr int kPressAnswerMilliseconds = 1500;

// Presses until the game answers. A screen ignores input for some frames after it opens
// and after a choice, and shows no sign of when that ends; a press made then is lost and
// shows nothing. False when no answer came before the timeout.
bool PressUntilAnswered(const std::function<void()>& press, const std::function<bool()>& answered,
                        int timeoutMilliseconds);

// Presses until the still picture on the screen (the title, the options) changes.
bool PressUntilThePictureChanges(GameProcess& process, const std::function<void()>& press,
                                 int timeoutMilliseconds);

// A rectangle of the window in the 640 by 480 drawing space.
struct WindowArea {
    int left, top, right, bottom;
};

// Presses until one area of the still picture changes, where the rest of the picture moves
// by itself (the debug overlay's figures, a blinking caret).
bool PressUntilTheAreaChanges(GameProcess& process, const WindowArea& area,
                              const std::function<void()>& press, int timeoutMilliseconds);

// The logos before the title: the partner's on white, the maker's with pure green words.
bool PartnerLogoShown(GameProcess& process);
bool MakerLogoShown(GameProcess& process);
// The debug mode's overlay: three small white plates under the frame rate and the pointer
// position in the lower left corner, over the black of the maker's logo. The partner's logo
// before it is white all over there.
bool DebugOverlayShownOnTheLogo(GameProcess& process);

// From the title, "Start!" chosen with Return and the opening scene skipped with Return
// until the first board is loaded: Return does nothing on a board, so pressing it again
// there is harmless. False when the board was not loaded before the timeout.
bool StartTheFirstBoard(GameProcess& process, int timeoutMilliseconds);

// The partner's logo is clicked away, the debug mode switched on at the maker's logo (its
// key pressed until the overlay shows), and that logo skipped to the title. False when the
// overlay never showed.
bool SkipLogosInDebugMode(GameProcess& process, int timeoutMilliseconds);

// In the debug mode: moves the pointer to a place the last wait did not use and waits until
// the overlay shows the new position. The game reads no input at all while a screen
// ignores it, so the readout following the pointer is the sign that input counts again:
// a press made after it is read in the frame it comes. False after the timeout.
bool WaitUntilInputIsRead(GameProcess& process, int timeoutMilliseconds);

// In the debug mode: the press, made once the game reads input, for PressUntilAnswered:
// a press is then lost only if the game goes into a delay in between.
std::function<void()> OnceInputIsRead(GameProcess& process, const std::function<void()>& press);

// In the debug mode: counts the frames in which the game reads input (each seen as the
// overlay's pointer readout following the pointer once more) until the output holds the
// text, at most that many. Returns the frames counted before the text came (frames when it
// had not come within them), or -1 when the game read no input before the timeout.
int FramesReadUntilOutput(GameProcess& process, const std::string& text, int frames,
                          int timeoutMilliseconds);

// Whether two pictures of the screen differ by more than a stray cursor trace.
bool PicturesDiffer(const std::vector<unsigned long>& one, const std::vector<unsigned long>& other);

// From the title, "Options" clicked until the title goes and the options screen shows, its
// heading fully faded in. False when it did not show before the timeout.
bool OpenTheOptions(GameProcess& process, int timeoutMilliseconds);

// On the options screen, the keyboard set-up: F2, then the key of button one and that of
// button two (lower-case letters), each pressed until the set-up answers with its next
// prompt, and the last until the options screen is back. False when a step went unanswered.
bool SetUpTheButtonKeys(GameProcess& process, const char* buttonOne, const char* buttonTwo,
                        int timeoutMilliseconds);

// For a game on an X server of its own, whose screen its window fills: waits until the
// partner's logo, the first screen, stands there fully faded in, the game having drawn its
// first frames. False when the game ended first, or after the timeout.
bool PartnerLogoShownOnItsScreen(GameProcess& process, const std::string& displayName,
                                 int timeoutMilliseconds);

// The line the game writes when a board's tile map is loaded.
constexpr const char* kBoardLoadedLine = "Tile map BMPtoARRAY loaded\n";

// Sleeps the test for a while (the game runs at its own pace).
void SleepMilliseconds(int milliseconds);

// In a child process: replaces it with the program and its arguments (the program's path
// is also its argv[0]); ends the child with code 127 when the program cannot start.
[[noreturn]] void ExecProgram(const std::string& program,
                              const std::vector<std::string>& arguments);

#endif
