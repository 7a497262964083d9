#include "game.h"

Game::Game()
    : CoreFailure(false), ExitGame(false), Debug(0), NetBookMode(true), FrameLock(16),
      SystemTicks(SDL_GetTicks()), NextFrameTicks(SystemTicks + FrameLock), NumberOfFrames(0),
      CurrentFramePerSecond(0), FramesPerSecondArray{}, NextSecondTick(0), AverageFPS(0) {}

Game::~Game() {}

void Game::CalculateFramerate() {}

void Game::ProcessFramerate() {}

void Game::DisplayDebuggingInfo() {}
