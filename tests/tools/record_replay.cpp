// Records a replay for the replay test: plays the game headless through the
// playing screen's own game step from the replay's start, steering the hero
// frame by frame to the nearest pellet by a breadth-first search over the
// open tiles, around the tiles near hunting ghosts and towards scared ghosts
// while their time lasts. When the hero is caught before the board is clear,
// the game is played again from its start up to a moment before and tried with
// other choices. After the first board is cleared he plays the next board with
// no care for the ghosts until the game is over or the frames run out.
//
//   record_replay NAME SEED BOARD [FRAMES_ON_NEXT_BOARD]
//
// writes tests/replays/NAME.replay; accept its summary with
// CHOMPRIX_ACCEPT_REPLAYS=1.

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <queue>
#include <string>
#include <vector>

#include "headless_game.h"
#include "logic.h"
#include "replay_game.h"
#include "screens.h"
#include "test_paths.h"

namespace {

constexpr size_t kMostFramesOnFirstBoard = 6000;
constexpr int kMostRetries = 400;
constexpr size_t kRewindStepFrames = 40;
constexpr int kScaredGhostChaseFrames = 150;  // power time still wanted to chase a scared ghost
constexpr int kUnreached = 1 << 20;

struct Tile {
    int X;
    int Y;
};

struct Step {
    Uint8 Code;
    int DeltaX;
    int DeltaY;
};
constexpr Step kSteps[] = {{kDirectionUp, 0, -1},
                           {kDirectionRight, 1, 0},
                           {kDirectionDown, 0, 1},
                           {kDirectionLeft, -1, 0}};
constexpr int kNumberOfSteps = 4;

const Step* StepOf(Uint8 code) {
    for (const Step& step : kSteps)
        if (step.Code == code) return &step;
    return nullptr;
}

using TileMap = std::array<std::array<int, kBoardSize>, kBoardSize>;  // [X][Y]

bool IsOpen(int x, int y) {
    return x >= 0 && y >= 0 && x < kBoardSize && y < kBoardSize &&
           logic->TilePlayfield[x][y] != kTileWall;
}

// Steps from the starts over open tiles, not into blocked ones.
TileMap Distances(const std::vector<Tile>& starts, const TileMap* blocked) {
    TileMap distance;
    for (auto& column : distance)
        column.fill(kUnreached);
    std::queue<Tile> frontier;
    for (const Tile& start : starts) {
        if (!IsOpen(start.X, start.Y) || distance[start.X][start.Y] == 0) continue;
        distance[start.X][start.Y] = 0;
        frontier.push(start);
    }
    while (!frontier.empty()) {
        const Tile tile = frontier.front();
        frontier.pop();
        for (const Step& step : kSteps) {
            const int x = tile.X + step.DeltaX;
            const int y = tile.Y + step.DeltaY;
            if (!IsOpen(x, y) || distance[x][y] != kUnreached) continue;
            if (blocked && (*blocked)[x][y]) continue;
            distance[x][y] = distance[tile.X][tile.Y] + 1;
            frontier.push({x, y});
        }
    }
    return distance;
}

bool PowerLasts() {
    return logic->PowerPelletEatTimer > kScaredGhostChaseFrames;
}

// The tile a ghost stands on and the one it is stepping into.
void AddGhostTiles(int g, std::vector<Tile>& tiles) {
    const int x = logic->GhostPlayfieldX[g];
    const int y = logic->GhostPlayfieldY[g];
    tiles.push_back({x, y});
    const int offsetX = logic->GhostXInBetweenTiles[g];
    const int offsetY = logic->GhostYInBetweenTiles[g];
    tiles.push_back({x + (offsetX > 0) - (offsetX < 0), y + (offsetY > 0) - (offsetY < 0)});
}

// The hero's choice of stick for this frame. Variant changes how wide a berth
// the ghosts get and which of equal ways is taken; careless ignores the ghosts.
char Choose(int variant, bool careless) {
    std::vector<Tile> dangers;
    std::vector<Tile> prey;
    for (int g = 0; g < kNumberOfGhosts; g++) {
        if (!logic->GhostActive[g]) continue;
        const Uint8 status = logic->GhostStatus[g];
        if (status == kGhostScared && PowerLasts())
            AddGhostTiles(g, prey);
        else if (status != kGhostEyes)
            AddGhostTiles(g, dangers);
    }
    const TileMap ghostDistance = Distances(dangers, nullptr);
    const int berth = careless ? -1 : 1 + variant % 3;
    TileMap blocked;
    for (int x = 0; x < kBoardSize; x++)
        for (int y = 0; y < kBoardSize; y++)
            blocked[x][y] = ghostDistance[x][y] <= berth;

    std::vector<Tile> targets = prey;
    for (int x = 0; x < kBoardSize; x++)
        for (int y = 0; y < kBoardSize; y++)
            if (logic->PelletsPlayfield[x][y] != kNoPellet) targets.push_back({x, y});
    const TileMap toTarget = Distances(targets, &blocked);

    // The tiles the hero can make for: his own tile, or both ends of the way he is on.
    const int x = logic->PlayerPlayfieldX;
    const int y = logic->PlayerPlayfieldY;
    const int offsetX = logic->PlayerXInBetweenTiles;
    const int offsetY = logic->PlayerYInBetweenTiles;
    const Step* heading = StepOf(logic->PlayerDirection);
    struct Move {
        Uint8 Code;
        Tile To;
    };
    std::vector<Move> moves;
    if (offsetX == 0 && offsetY == 0) {
        for (int k = 0; k < kNumberOfSteps; k++) {
            const Step& step = kSteps[(k + variant / 3) % kNumberOfSteps];
            if (IsOpen(x + step.DeltaX, y + step.DeltaY))
                moves.push_back({step.Code, {x + step.DeltaX, y + step.DeltaY}});
        }
    } else if (heading) {
        const Tile far = {x + (offsetX > 0) - (offsetX < 0), y + (offsetY > 0) - (offsetY < 0)};
        const bool towardsFar = (heading->DeltaX + heading->DeltaY) * (offsetX + offsetY) > 0;
        const Step* back = nullptr;
        for (const Step& step : kSteps)
            if (step.DeltaX == -heading->DeltaX && step.DeltaY == -heading->DeltaY) back = &step;
        moves.push_back({heading->Code, towardsFar ? far : Tile{x, y}});
        moves.push_back({back->Code, towardsFar ? Tile{x, y} : far});
    }
    if (moves.empty()) return '.';

    // Nearest target by a free way; failing that, the way farthest from the ghosts.
    const Move* best = nullptr;
    for (const Move& move : moves)
        if (!blocked[move.To.X][move.To.Y] && toTarget[move.To.X][move.To.Y] < kUnreached &&
            (!best || toTarget[move.To.X][move.To.Y] < toTarget[best->To.X][best->To.Y]))
            best = &move;
    if (!best) {
        for (const Move& move : moves)
            if (!best ||
                ghostDistance[move.To.X][move.To.Y] > ghostDistance[best->To.X][best->To.Y])
                best = &move;
    }
    const Step* chosen = StepOf(best->Code);
    // Between tiles, a turn at the tile ahead is held early so that it is taken there.
    if (heading && (offsetX != 0 || offsetY != 0) && best->Code == heading->Code) {
        const Tile ahead = best->To;
        const Step* turn = nullptr;
        for (const Step& step : kSteps) {
            const int nx = ahead.X + step.DeltaX;
            const int ny = ahead.Y + step.DeltaY;
            if (!IsOpen(nx, ny) || blocked[nx][ny]) continue;
            if (toTarget[nx][ny] + 1 == toTarget[ahead.X][ahead.Y] &&
                (!turn || step.Code == heading->Code))
                turn = &step;
        }
        if (turn) chosen = turn;
    }
    return LetterOfDirection(chosen->Code);
}

// The game of the replay being recorded, played again from its start whenever
// the recording goes back.
class Recording {
public:
    explicit Recording(const Replay& start) : replay_(start) { Restart(0); }

    void Restart(size_t frames) {
        world_.reset();
        world_ = std::make_unique<HeadlessGame>();
        StartReplay(replay_);
        replay_.inputs.resize(frames);
        for (char letter : replay_.inputs)
            PlayReplayFrame(letter);
    }

    PlayOutcome Play(char letter) {
        replay_.inputs += letter;
        return PlayReplayFrame(letter);
    }

    const Replay& Recorded() const { return replay_; }
    size_t Frames() const { return replay_.inputs.size(); }

private:
    Replay replay_;
    std::unique_ptr<HeadlessGame> world_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || argc > 5) {
        std::fprintf(stderr, "usage: %s NAME SEED BOARD [FRAMES_ON_NEXT_BOARD]\n", argv[0]);
        return 2;
    }
    const std::string name = argv[1];
    Replay start;
    start.seed = static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10));
    start.board = std::atoi(argv[3]);
    const size_t framesOnNextBoard = argc == 5 ? std::strtoul(argv[4], nullptr, 10) : 800;
    if (start.board < 1 || start.board >= kLastBoardLevel) {
        std::fprintf(stderr, "the board must be 1 to %d, so that a next board follows\n",
                     kLastBoardLevel - 1);
        return 2;
    }
    // The board pictures are read from data/boards/ as the replay test reads them.
    ScopedWorkingDirectory sourceDirectory(SourceDirectory());

    Recording recording(start);
    size_t keptFrames = 0;  // the recording never goes back before this frame
    size_t lastDeath = 0;
    size_t rewind = 0;
    int variant = 0;
    int retries = 0;
    while (recording.Frames() < kMostFramesOnFirstBoard) {
        const bool wasDying = logic->DeathAnimationTimer > 0;
        const PlayOutcome outcome = recording.Play(Choose(variant, false));
        if (outcome == PlayOutcome::BoardCleared) break;
        if (outcome == PlayOutcome::GameOver) {
            std::fprintf(stderr, "the hero lost every life on board %d\n", start.board);
            return 1;
        }
        if (wasDying || logic->DeathAnimationTimer == 0) continue;
        const size_t death = recording.Frames();
        if (retries == kMostRetries) {
            keptFrames = death;
            continue;
        }
        rewind =
            death < lastDeath + kRewindStepFrames ? rewind + kRewindStepFrames : kRewindStepFrames;
        lastDeath = death;
        retries++;
        variant++;
        recording.Restart(death > keptFrames + rewind ? death - rewind : keptFrames);
    }
    if (logic->Level != start.board + 1) {
        std::fprintf(stderr, "board %d was not cleared in %zu frames\n", start.board,
                     kMostFramesOnFirstBoard);
        return 1;
    }
    const size_t clearedAt = recording.Frames();
    const int livesAtClear = logic->Lives;
    while (recording.Frames() < clearedAt + framesOnNextBoard)
        if (recording.Play(Choose(variant, true)) == PlayOutcome::GameOver) break;

    char comment[512];
    std::snprintf(comment, sizeof comment,
                  "Recorded game play: 'seed' is the random seed, 'board' the board the game "
                  "starts on,\nthen one line per frame with the stick held in that frame:\n"
                  "'.' none, 'U' up, 'R' right, 'D' down, 'L' left.\n"
                  "Made by tests/tools/record_replay.cpp (%s %u %d %zu): the hero clears board "
                  "%d in %zu frames\nand plays board %d with no care for the ghosts.",
                  name.c_str(), start.seed, start.board, framesOnNextBoard, start.board, clearedAt,
                  start.board + 1);
    const std::string path = SourceDirectory() + "/tests/replays/" + name + ".replay";
    WriteTextFile(path, ReplayText(recording.Recorded(), comment));
    std::printf(
        "Wrote %s: %zu frames, board %d cleared at frame %zu after %d retries with %d "
        "lives left, %d at the end\n",
        path.c_str(), recording.Frames(), start.board, clearedAt, retries, livesAtClear,
        int(logic->Lives));
    return 0;
}
