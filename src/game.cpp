// The run flags of the program, the frame clock and the debugging overlay.
#include "game.h"

#include <cstdio>

#include "input.h"
#include "visuals.h"

namespace {

constexpr Uint32 kTicksPerSecond = 1000;
constexpr Uint8 kFramesPerSecondEntries = 10;
static_assert(sizeof(Game::FramesPerSecondArray) / sizeof(Uint32) == kFramesPerSecondEntries,
              "one entry per measured second");

// The overlay sits in the lower left corner of the drawing space.
constexpr float kOverlayX = 3.0f;
constexpr float kOverlayFirstY = 429.0f;
constexpr float kOverlayLineStep = 16.0f;
constexpr Uint8 kOverlayInk = 1;  // nearly black on the white plate
constexpr Uint8 kOverlayPlate = 255;

}  // namespace

Game::Game()
    : CoreFailure(false),
      ExitGame(false),
      Debug(0),
      NetBookMode(true),
      FrameLock(16),
      SystemTicks(SDL_GetTicks()),
      NextFrameTicks(SystemTicks + FrameLock),
      FrameWaitEndedTicks(0),
      NumberOfFrames(0),
      CurrentFramePerSecond(0),
      FramesPerSecondArray{},
      NextSecondTick(0),
      AverageFPS(0) {}

Game::~Game() {}

void Game::CalculateFramerate() {
    SystemTicks = SDL_GetTicks();
    // Counted from the end of the last frame's wait, when it really ended: a late
    // frame is never made up by a short one. The first frame, and one whose clock
    // reads earlier than that end (the tick count starts again when SDL starts, on
    // one runtime), count from their own start: no wait is ever longer than a frame.
    const bool waitEndedBefore = FrameWaitEndedTicks != 0 && FrameWaitEndedTicks <= SystemTicks;
    NextFrameTicks = (waitEndedBefore ? FrameWaitEndedTicks : SystemTicks) + FrameLock;
    NumberOfFrames++;
    if (SystemTicks <= NextSecondTick) return;

    NextSecondTick = SystemTicks + kTicksPerSecond;
    FramesPerSecondArray[CurrentFramePerSecond] = NumberOfFrames;
    NumberOfFrames = 0;
    CurrentFramePerSecond =
        CurrentFramePerSecond >= kFramesPerSecondEntries - 1 ? 0 : CurrentFramePerSecond + 1;
    Uint32 sum = 0;
    for (Uint32 frames : FramesPerSecondArray)
        sum += frames;
    AverageFPS = sum / kFramesPerSecondEntries;
}

void Game::ProcessFramerate() {
    SystemTicks = SDL_GetTicks();
    if (NextFrameTicks > SystemTicks) SDL_Delay(NextFrameTicks - SystemTicks);
    FrameWaitEndedTicks = SDL_GetTicks();
}

void Game::DisplayDebuggingInfo() {
    if (Debug != 1) return;
    const int values[] = {static_cast<int>(AverageFPS), input->MouseX, input->MouseY};
    float y = kOverlayFirstY;
    for (int value : values) {
        std::snprintf(visuals->VariableText, sizeof visuals->VariableText, "%i", value);
        visuals->DrawTextOntoScreenBuffer("0000", visuals->FontDefault[kFont14], kOverlayX, y,
                                          kAlignLeft, kOverlayPlate, kOverlayPlate, kOverlayPlate,
                                          kOverlayPlate, kOverlayPlate, kOverlayPlate);
        visuals->DrawTextOntoScreenBuffer(visuals->VariableText, visuals->FontDefault[kFont14],
                                          kOverlayX, y, kAlignLeft, kOverlayInk, kOverlayInk,
                                          kOverlayInk, kOverlayPlate, kOverlayPlate, kOverlayPlate);
        y += kOverlayLineStep;
    }
}
