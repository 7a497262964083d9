// Helpers of the logic tests: board art into the maps and into board files, the actors' invariants.
#ifndef CHOMPRIX_TESTS_LOGIC_FIXTURE_H
#define CHOMPRIX_TESTS_LOGIC_FIXTURE_H

#include <string>
#include <vector>

#include "SDL.h"
#include "headless_game.h"

class Logic;

// The game objects the game play reaches through the program-wide pointers,
// created headless for one test and removed afterwards.
using LogicWorld = HeadlessGame;

// Board art, one string per row, read left to right:
// '#' wall, '.' pellet, 'o' power pellet, anything else open floor.
using BoardArt = std::vector<std::string>;

// Puts art with its top-left corner on tile (left, top) into the maps; every
// tile not covered is a wall and the way-home map is cleared.
void FillBoard(Logic& state, int left, int top, const BoardArt& art);

// A closed 27 by 27 board with no dead end: corridors around blocks of walls,
// the hero's start and the ghosts' home open, pellets everywhere open and
// power pellets in the four corners.
BoardArt OpenFixtureBoard();

// Way-home art for a board ('U', 'D', 'L', 'R' towards the home tile by a
// shortest path, ' ' on walls and on the home tile itself).
BoardArt WayHomeArt(const BoardArt& board);

// Writes a picture of palette indices, row by row, as a palettised 8-bit BMP,
// or with bitsPerPixel 24 as a true-colour one; false on failure.
bool WriteIndexedBmp(const std::string& path, int width, int height,
                     const std::vector<Uint8>& indices, int bitsPerPixel = 8);
// Writes the board and its way home as the two pictures the loader reads.
bool WriteBoardPictures(const std::string& boardPath, const std::string& returnPath,
                        const BoardArt& board);

// A temporary working directory holding the given board as every level's pictures.
class ScopedFixtureBoards {
public:
    explicit ScopedFixtureBoards(const BoardArt& board);
    ~ScopedFixtureBoards();
    ScopedFixtureBoards(const ScopedFixtureBoards&) = delete;
    ScopedFixtureBoards& operator=(const ScopedFixtureBoards&) = delete;

private:
    std::string directory_;
    std::string previous_;
};

// True when every board picture the game loads lies under data/boards/ of the
// working directory.
bool ShippedBoardsPresent();

// Describes the first broken invariant of the game state, or "" when all hold.
std::string CheckInvariants(const Logic& state);

// The seed named by the environment variable, else one from the clock; printed
// so a failure can be replayed.
unsigned SeedFromEnvironment(const char* name);

#endif
