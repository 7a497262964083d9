// The real game in a real window on the test X server, started and driven as a player would.
#ifndef CHOMPRIX_SCREEN_HARNESS_H
#define CHOMPRIX_SCREEN_HARNESS_H

#include <cstdint>
#include <string>
#include <vector>

// Runs the real game in a real window on the test X server (DISPLAY), the way a
// player runs it: the same start-up, the same main-loop pass, real X input.

// Starts the game as main() does: HOME points at a fresh temporary directory (so
// no real options file is touched), SDL_AUDIODRIVER=dummy unless already set,
// working directory the repository root. Extra arguments follow the program name.
void StartGame(const std::vector<std::string>& arguments = {});
// Ends the game as main() does after its loop (saves the options file).
void StopGame();
// The temporary HOME of the running game (its options file lies there).
std::string GameHomeDirectory();

// The GL stack unloads its driver when the window goes; the leak checker of the
// sanitizer build can then no longer tell the driver's lifetime allocations from
// ours. Loading the driver once for the whole test program, never to be unloaded,
// lets its suppressions apply whichever tests run.
void KeepGraphicsDriverLoaded();

// Runs main-loop passes without the frame wait.
void RunFrames(int count);
// Runs passes until the condition holds or maxFrames passed; returns whether it held.
template <typename Condition>
bool RunFramesUntil(Condition condition, int maxFrames) {
    for (int frame = 0; frame < maxFrames; frame++) {
        if (condition()) return true;
        RunFrames(1);
    }
    return condition();
}

// Real X input through XTEST. Events reach the game at its next input poll.
// Key names are X keysym names: "Escape", "Return", "space", "BackSpace", "a",
// "Up", "Down", "Left", "Right", "Shift_L", "F1", "F2", "plus", "equal", "KP_Add".
void PressKey(const char* keysymName);
void ReleaseKey(const char* keysymName);
void TapKey(const char* keysymName);  // press and release
// The pointer, in the 640 by 480 drawing space of the window.
void MovePointer(int x, int y);
void PressMouseButton(int button = 1);
void ReleaseMouseButton(int button = 1);
// Moves, presses the left button, runs one frame (the game sees the press in it)
// and releases the button.
void ClickAt(int x, int y);
// Releases every key and button the harness pressed (called by StopGame).
void ReleaseEverything();

// What the player sees: the last presented picture, read back from OpenGL.
struct Rgb {
    std::uint8_t r, g, b;
};
// Drawing-space coordinates; the window is 640 by 480 unless started otherwise.
Rgb PixelAt(int x, int y);
// The whole window, RGB, rows top to bottom.
std::vector<std::uint8_t> ReadScreen(int* width = nullptr, int* height = nullptr);
// Saves the presented picture as <name>.png into the directory named by the
// environment variable CHOMPRIX_SCREENSHOTS; does nothing when it is unset.
void SaveScreenshot(const std::string& name);
// Writes RGB pixels as a PNG file; true on success.
bool WritePng(const std::string& path, const std::vector<std::uint8_t>& rgb, int width, int height);

// Colour helpers for assertions.
bool IsNear(Rgb pixel, Rgb expected, int tolerance);
int Brightness(Rgb pixel);  // r + g + b

#endif
