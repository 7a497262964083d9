// What the parts of Logic share and no other class sees: the tables of play and their lookups.
#ifndef CHOMPRIX_LOGIC_LOCAL_H
#define CHOMPRIX_LOGIC_LOCAL_H

#include "logic.h"

namespace logic_local {

// Files and speeds of the boards, row n for Level n + 1. Level 6 is the state
// after the fifth board has been cleared; the fifth board is loaded again then.
struct LevelRow {
    const char* BoardFile;
    const char* ReturnFile;
    Uint32 FrameLockMs;
    Uint16 PowerPelletFrames;
};
constexpr LevelRow kLevels[] = {
    {"data/boards/Level1.bmp", "data/boards/Level1_Return.bmp", 27, 600},
    {"data/boards/Level2.bmp", "data/boards/Level2_Return.bmp", 24, 700},
    {"data/boards/Level3.bmp", "data/boards/Level3_Return.bmp", 22, 800},
    {"data/boards/Level4.bmp", "data/boards/Level4_Return.bmp", 20, 900},
    {"data/boards/Original.bmp", "data/boards/Original_Return.bmp", 17, 1000},
    {"data/boards/Original.bmp", "data/boards/Original_Return.bmp", 17, 1000},
};
constexpr int kNumberOfLevelRows = 6;
static_assert(sizeof kLevels / sizeof kLevels[0] == kNumberOfLevelRows, "one row per level");
static_assert(kNumberOfLevelRows + 1 == sizeof(Logic::PowerPelletTime) / sizeof(Uint16),
              "PowerPelletTime is indexed by Level");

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
