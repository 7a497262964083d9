// The window size options and the start-up, main loop and shut-down of the game.
#ifndef CHOMPRIX_RUNTIME_H
#define CHOMPRIX_RUNTIME_H

#include "SDL.h"

// Reads the window size options; the entry needs them before the window exists.
class Runtime {
public:
    Runtime(int argc, char** argv);

    Uint32 width;
    Uint32 height;

    Uint32 getWidth() const;
    Uint32 getHeight() const;
    bool StringToInt(const char* text, Uint32& value) const;
};

extern Runtime* runtime;

// The program's life in three stages, shared by main() and the tests so that
// both run exactly the same start-up, frame and shutdown.
void StartUpGame(int argc, char** argv);
bool MainLoopShouldRun();
// One pass of the main loop. Tests pass false to skip the frame wait.
void RunMainLoopPass(bool waitForFrame = true);
// Returns the exit status of the process: 0 after a quit, 1 after a failure.
int ShutDownGame();

#endif
