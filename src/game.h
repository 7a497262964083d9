// The run flags of the program and the frame clock: the Game class.
#ifndef CHOMPRIX_GAME_H
#define CHOMPRIX_GAME_H

#include "SDL.h"

// Run flags of the whole program and the frame clock that paces the main loop.
// The game play advances a fixed step per frame, so FrameLock is also the game speed.
class Game {
public:
    Game();
    virtual ~Game();

    bool CoreFailure;
    bool ExitGame;
    Sint32 Debug;
    bool NetBookMode;
    Uint32 FrameLock;  // milliseconds per frame
    Uint32 SystemTicks;
    Uint32 NextFrameTicks;
    // When the last frame's wait ended, just before its picture was presented. The
    // next frame's time is counted from there: the present and the input polling
    // that come between two frames are part of a frame, and the time between two
    // presented frames is FrameLock where the frames keep up. 0 before the first wait.
    Uint32 FrameWaitEndedTicks;
    Uint32 NumberOfFrames;
    Uint8 CurrentFramePerSecond;
    Uint32 FramesPerSecondArray[10];
    Uint32 NextSecondTick;
    Uint32 AverageFPS;

    void CalculateFramerate();
    void ProcessFramerate();
    void DisplayDebuggingInfo();
};

extern Game* game;

#endif
