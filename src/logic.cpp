#include "logic.h"

Logic::Logic() : GameMode(1), PauseGame(false), PlayerInput(0), BMPtoARRAY(nullptr), Score(0), Level(1) {}

Logic::~Logic() {}

Uint32 Logic::GetPixel(SDL_Surface*, int, int) { return 0; }
void Logic::LoadTilePlayfield() {}
void Logic::SetupForNewGame() {}
void Logic::SetupForNewBoard() {}
void Logic::SetupForNewLife() {}
void Logic::ClearPowerPelletEatenAnimation() {}
void Logic::ProcessPlayer() {}
void Logic::ProcessGhosts() {}
Uint8 Logic::GetGhostRandomDirection() { return 0; }
void Logic::DrawPlayer() {}
void Logic::DrawGhosts() {}
