// What the parts of Logic share and no other class sees: the tables of play and their lookups.
#ifndef CHOMPRIX_LOGIC_LOCAL_H
#define CHOMPRIX_LOGIC_LOCAL_H

#include "logic.h"

namespace logic_local {

// The four directions in the order of their sprites: hero pictures 10, 20, 30,
// 40, flash sprites 46..49, ghost eyes 78..81.
struct DirectionRow {
    Uint8 Code;
    int DeltaX;
    int DeltaY;
    Uint8 Reverse;
    Uint8 WayHomeCode;  // the ReturnToHome value that points this way
};
constexpr DirectionRow kDirections[] = {
    {kDirectionUp, 0, -1, kDirectionDown, 1},
    {kDirectionRight, 1, 0, kDirectionLeft, 4},
    {kDirectionDown, 0, 1, kDirectionUp, 2},
    {kDirectionLeft, -1, 0, kDirectionRight, 3},
};
constexpr int kNumberOfDirections = 4;
static_assert(sizeof kDirections / sizeof kDirections[0] == kNumberOfDirections, "four ways");

constexpr Uint8 kPlayerSpeed = 8;
constexpr Uint32 kGhostPoints = 200;  // times the ghosts eaten so far, times Level

const DirectionRow* FindDirection(Uint8 code);
int DirectionIndex(Uint8 code);
bool InsideBoard(int x, int y);
bool IsOpen(const Logic& state, int x, int y);
bool NeighbourIsOpen(const Logic& state, int x, int y, const DirectionRow& way);
const LevelRow& RowForLevel(int level);

}  // namespace logic_local

#endif
