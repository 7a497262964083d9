// Helpers of the logic tests: board art into the maps and into board files, the actors' invariants.
#include "logic_fixture.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <queue>
#include <sstream>

#include "audio.h"
#include "data.h"
#include "game.h"
#include "input.h"
#include "logic.h"
#include "screens.h"
#include "test_paths.h"
#include "visuals.h"

namespace {

// Palette indices the loader reads.
constexpr Uint8 kWallIndex = 0;
// The same index can mean different things in the two pictures: 10 and 11 are pellets on the board
// but entries of the table below in the way-home picture.
constexpr Uint8 kPowerPelletIndex = 10;
constexpr Uint8 kPelletIndex = 11;
constexpr Uint8 kFloorIndex = 1;

// Pairs a letter of the way-home art with the palette index written for it; a character without a
// row, such as the space, is written as the floor index.
struct WayHomeIndex {
    char Art;
    Uint8 PaletteIndex;
};
constexpr WayHomeIndex kWayHomeIndices[] = {{'U', 9}, {'D', 11}, {'L', 6}, {'R', 14}, {'M', 10}};

// Reads art as row y, then column x, while the game's maps are indexed [x][y]. Everything outside
// the art counts as a wall, also past the end of a short row, so callers can ask about neighbours
// without a bounds check.
char ArtAt(const BoardArt& art, int x, int y) {
    if (y < 0 || y >= static_cast<int>(art.size())) return '#';
    if (x < 0 || x >= static_cast<int>(art[y].size())) return '#';
    return art[y][x];
}

}  // namespace

// Walks the whole board, not just the art, so nothing of an earlier board survives. With left 2
// and top 3, tile (2, 3) takes the first character of the first row.
void FillBoard(Logic& state, int left, int top, const BoardArt& art) {
    state.NumberOfPelletsOnBoard = 0;
    for (int x = 0; x < kBoardSize; x++) {
        for (int y = 0; y < kBoardSize; y++) {
            const char tile = ArtAt(art, x - left, y - top);
            // A pellet lies on floor, so every character but '#' is open.
            state.TilePlayfield[x][y] = tile == '#' ? kTileWall : kTileFloor;
            state.PelletsPlayfield[x][y] = tile == '.'   ? kPellet
                                           : tile == 'o' ? kPowerPellet
                                                         : kNoPellet;
            state.ReturnToHome[x][y] = 0;
            // Keeps the count equal to the map, which CheckInvariants compares.
            if (state.PelletsPlayfield[x][y] != kNoPellet) state.NumberOfPelletsOnBoard++;
        }
    }
}

BoardArt OpenFixtureBoard() {
    BoardArt art(kBoardSize, std::string(kBoardSize, '.'));
    for (int y = 0; y < kBoardSize; y++) {
        for (int x = 0; x < kBoardSize; x++) {
            // The outermost ring is wall, which closes the board.
            const bool border = x == 0 || y == 0 || x == kBoardSize - 1 || y == kBoardSize - 1;
            // Two-tile blocks with two-tile corridors between them: no dead ends.
            const bool block = x % 4 >= 2 && y % 4 >= 2 && x < kBoardSize - 2 && y < kBoardSize - 2;
            if (border || block) art[y][x] = '#';
        }
    }
    // The four corners inside the border. They belong to the corridors, so this replaces pellets
    // and opens no wall.
    art[1][1] = art[1][kBoardSize - 2] = art[kBoardSize - 2][1] =
        art[kBoardSize - 2][kBoardSize - 2] = 'o';
    // Set after the pattern, so the home tile is open floor without a pellet whatever the pattern
    // put there.
    art[kHomeTileY][kHomeTileX] = ' ';
    return art;
}

// Works in two passes: a breadth-first search from the home tile gives every reachable tile its
// distance in steps, then each tile points at a neighbour one step nearer. The board must not be
// larger than kBoardSize either way, since distance has that size.
BoardArt WayHomeArt(const BoardArt& board) {
    BoardArt ways(kBoardSize, std::string(kBoardSize, ' '));
    int distance[kBoardSize][kBoardSize];
    // -1 marks a tile not reached yet; walls and cut-off tiles keep it to the end.
    for (auto& column : distance)
        for (int& value : column)
            value = -1;
    std::queue<std::pair<int, int>> frontier;
    distance[kHomeTileX][kHomeTileY] = 0;
    frontier.push({kHomeTileX, kHomeTileY});
    // The order has to match the letters in towards. It also settles ties: when up and left are
    // equally short, the tile gets 'U'.
    const int steps[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    const char towards[4] = {'U', 'D', 'L', 'R'};
    while (!frontier.empty()) {
        const auto [x, y] = frontier.front();
        frontier.pop();
        for (const auto& step : steps) {
            const int nx = x + step[0];
            const int ny = y + step[1];
            // The wall test must come first: it answers '#' outside the board and so keeps
            // distance from being read out of range. A tile already numbered is skipped because
            // breadth-first order reached it by a path at least as short.
            if (ArtAt(board, nx, ny) == '#' || distance[nx][ny] >= 0) continue;
            distance[nx][ny] = distance[x][y] + 1;
            frontier.push({nx, ny});
        }
    }
    for (int y = 0; y < kBoardSize; y++) {
        for (int x = 0; x < kBoardSize; x++) {
            // Skips the home tile at 0 and unreached tiles at -1, which stay blank.
            if (distance[x][y] <= 0) continue;
            for (int k = 0; k < 4; k++) {
                const int nx = x + steps[k][0];
                const int ny = y + steps[k][1];
                if (ArtAt(board, nx, ny) != '#' && distance[nx][ny] == distance[x][y] - 1) {
                    ways[y][x] = towards[k];
                    break;
                }
            }
        }
    }
    return ways;
}

// Fails on a list of the wrong length before anything is created. The file is written from an SDL
// surface that is released whether or not saving works.
bool WriteIndexedBmp(const std::string& path, int width, int height,
                     const std::vector<Uint8>& indices, int bitsPerPixel) {
    if (static_cast<int>(indices.size()) != width * height) return false;
    SDL_Surface* picture =
        SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, bitsPerPixel, 0, 0, 0, 0);
    if (!picture) return false;
    // Every entry gets a different red value, so no two indices share a colour; the blue value
    // simply wraps at 256.
    if (bitsPerPixel == 8 && picture->format->palette) {
        SDL_Color colours[256];
        for (int i = 0; i < 256; i++)
            colours[i] = {static_cast<Uint8>(i), static_cast<Uint8>(255 - i),
                          static_cast<Uint8>(i * 7), 0};
        SDL_SetColors(picture, colours, 0, 256);
    }
    SDL_LockSurface(picture);
    const int bytes = picture->format->BytesPerPixel;
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            // Rows are stepped by pitch, not by width times bytes, because SDL may pad each row.
            Uint8* pixel = static_cast<Uint8*>(picture->pixels) + y * picture->pitch + x * bytes;
            // With 24 bits the index is repeated in all three bytes, so index 11 becomes the grey
            // (11, 11, 11).
            for (int b = 0; b < bytes; b++)
                pixel[b] = indices[y * width + x];
        }
    }
    SDL_UnlockSurface(picture);
    const bool saved = SDL_SaveBMP(picture, path.c_str()) == 0;
    SDL_FreeSurface(picture);
    return saved;
}

// Both lists are filled row by row, the order WriteIndexedBmp expects. If the first picture cannot
// be written, the second is not tried.
bool WriteBoardPictures(const std::string& boardPath, const std::string& returnPath,
                        const BoardArt& board) {
    const BoardArt ways = WayHomeArt(board);
    std::vector<Uint8> boardIndices;
    std::vector<Uint8> wayIndices;
    for (int y = 0; y < kBoardSize; y++) {
        for (int x = 0; x < kBoardSize; x++) {
            const char tile = ArtAt(board, x, y);
            boardIndices.push_back(tile == '#'   ? kWallIndex
                                   : tile == 'o' ? kPowerPelletIndex
                                   : tile == '.' ? kPelletIndex
                                                 : kFloorIndex);
            Uint8 way = kFloorIndex;
            for (const WayHomeIndex& row : kWayHomeIndices)
                if (row.Art == ways[y][x]) way = row.PaletteIndex;
            wayIndices.push_back(way);
        }
    }
    return WriteIndexedBmp(boardPath, kBoardSize, kBoardSize, boardIndices) &&
           WriteIndexedBmp(returnPath, kBoardSize, kBoardSize, wayIndices);
}

// Writes the pictures while the old working directory is still current, then moves into the new
// one. The working directory belongs to the whole process, so objects of this class must end in
// the reverse order of their creation.
ScopedFixtureBoards::ScopedFixtureBoards(const BoardArt& board)
    : directory_(MakeTemporaryDirectory()) {
    std::filesystem::create_directories(directory_ + "/data/boards");
    // A constructor has no result to return, so a failed write ends the program instead of letting
    // tests run on missing boards.
    for (const LevelRow& level : kLevels)
        if (!WriteBoardPictures(directory_ + "/" + level.BoardFile,
                                directory_ + "/" + level.ReturnFile, board))
            std::abort();
    // Has to be read before the change, or the destructor would have nowhere to return to.
    previous_ = std::filesystem::current_path().string();
    std::filesystem::current_path(directory_);
}

ScopedFixtureBoards::~ScopedFixtureBoards() {
    // Leaves the directory before deleting it, so the process never stands in a removed one.
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(directory_);
}

// The names are relative, so while a ScopedFixtureBoards lives this looks at its pictures.
bool ShippedBoardsPresent() {
    for (const LevelRow& level : kLevels)
        for (const char* file : {level.BoardFile, level.ReturnFile})
            if (access(file, R_OK) != 0) return false;
    return true;
}

namespace {

// Returns the first problem found, or an empty string. The order matters: the bounds come first
// because the last check indexes the map with x and y, and speed 0 is ruled out before it is used
// as a divisor. A full tile of offset is still allowed; at speed 4 an offset of -60 passes and 6
// does not, as it leaves a remainder of 2.
std::string CheckActor(const char* name, int x, int y, int offsetX, int offsetY, int speed,
                       const Logic& state) {
    std::ostringstream problem;
    if (x < 0 || x >= kBoardSize || y < 0 || y >= kBoardSize) {
        problem << name << " outside the board at (" << x << ", " << y << ")";
    } else if (offsetX != 0 && offsetY != 0) {
        problem << name << " between tiles on both axes (" << offsetX << ", " << offsetY << ")";
    } else if (offsetX < -kTileUnits || offsetX > kTileUnits || offsetY < -kTileUnits ||
               offsetY > kTileUnits || speed == 0 || offsetX % speed != 0 || offsetY % speed != 0) {
        problem << name << " offset (" << offsetX << ", " << offsetY << ") at speed " << speed;
    } else if (state.TilePlayfield[x][y] != 0) {
        problem << name << " on the wall tile (" << x << ", " << y << ")";
    }
    return problem.str();
}

}  // namespace

// Checks the hero, then the ghosts, then the pellet count, and stops at the first problem, so a
// later one stays hidden until the earlier is gone.
std::string CheckInvariants(const Logic& state) {
    std::string problem = CheckActor("hero", state.PlayerPlayfieldX, state.PlayerPlayfieldY,
                                     state.PlayerXInBetweenTiles, state.PlayerYInBetweenTiles,
                                     state.PlayerSpeed, state);
    for (int g = 0; g < kNumberOfGhosts && problem.empty(); g++) {
        // The position and speed of an inactive ghost are not checked.
        if (!state.GhostActive[g]) continue;
        const std::string name = "ghost " + std::to_string(g);
        problem = CheckActor(name.c_str(), state.GhostPlayfieldX[g], state.GhostPlayfieldY[g],
                             state.GhostXInBetweenTiles[g], state.GhostYInBetweenTiles[g],
                             state.GhostSpeed[g], state);
    }
    if (!problem.empty()) return problem;
    int pellets = 0;
    for (const auto& column : state.PelletsPlayfield)
        for (Uint8 pellet : column)
            pellets += pellet != 0;
    if (pellets != state.NumberOfPelletsOnBoard)
        return "pellet count " + std::to_string(state.NumberOfPelletsOnBoard) + " but " +
               std::to_string(pellets) + " on the map";
    return "";
}

// An unset or empty variable counts as no seed; text that is not a number is read as 0. The
// process id is mixed in so that test programs started within the same second still get different
// seeds.
unsigned SeedFromEnvironment(const char* name) {
    const char* text = std::getenv(name);
    unsigned seed = 0;
    if (text && *text)
        seed = static_cast<unsigned>(std::strtoul(text, nullptr, 10));
    else
        seed = static_cast<unsigned>(std::time(nullptr)) ^ static_cast<unsigned>(getpid());
    std::printf("Random seed %u (replay with %s=%u)\n", seed, name, seed);
    return seed;
}
