#include "interface.h"

Interfacea::Interfacea() : ButtonsFont(nullptr), ButtonSelected(0), ArrowSetSelected(0), ArrowSelected(-1), GUIs{} {}

Interfacea::~Interfacea() {}

bool Interfacea::CreateAllGUIAndInitialize(bool) { return false; }
void Interfacea::UnloadGUIFromMemory() {}
void Interfacea::DrawGUI(int) {}
void Interfacea::CreateButton(int, int, float, float) {}
void Interfacea::ProcessAllButtonsOnScreen() {}
void Interfacea::DisplayAllButtonsOntoScreenBuffer() {}
void Interfacea::DestroyAllButtons() {}
void Interfacea::CreateArrowSet(int, int, float) {}
void Interfacea::ProcessAllArrowSetsOnScreen() {}
void Interfacea::DisplayAllArrowSetsOntoScreenBuffer() {}
void Interfacea::DestroyAllArrowSets() {}
