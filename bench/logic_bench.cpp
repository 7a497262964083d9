// Cost of the game play per frame on the last board, all eight ghosts moving:
// ProcessGhosts, the contact tests of DrawGhosts and ProcessPlayer, headless.
// Prints microseconds per frame; the frame budget at 17 ms leaves plenty, the
// target is under 20 us.

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "audio.h"
#include "data.h"
#include "game.h"
#include "headless_game.h"
#include "input.h"
#include "logic.h"
#include "screens.h"
#include "visuals.h"

namespace {

constexpr int kRuns = 7;
constexpr int kFramesPerRun = 200000;
constexpr int kInputChangeOneIn = 8;
constexpr unsigned kSeed = 12345;

// Without the shipped pictures, an open board of pillars with a pellet on every
// free tile stands in.
void FillPillarBoard(Logic& state) {
    state.NumberOfPelletsOnBoard = 0;
    for (int x = 0; x < kBoardSize; x++) {
        for (int y = 0; y < kBoardSize; y++) {
            const bool border = x == 0 || y == 0 || x == kBoardSize - 1 || y == kBoardSize - 1;
            const bool pillar = x % 2 == 0 && y % 2 == 0;
            state.TilePlayfield[x][y] = border || pillar ? 1 : 0;
            state.PelletsPlayfield[x][y] = state.TilePlayfield[x][y] == 0 ? 1 : 0;
            state.NumberOfPelletsOnBoard += state.PelletsPlayfield[x][y];
            state.ReturnToHome[x][y] = 0;
        }
    }
}

double MicrosecondsPerFrame(Logic& state, const Uint8 (&pellets)[kBoardSize][kBoardSize],
                            Uint16 pelletCount) {
    const Uint8 ways[] = {kDirectionNone, kDirectionUp, kDirectionRight, kDirectionDown,
                          kDirectionLeft};
    const auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < kFramesPerRun; frame++) {
        if (std::rand() % kInputChangeOneIn == 0)
            input->JoystickDirection[kInputCombined] = ways[std::rand() % 5];
        state.ProcessGhosts();
        state.DrawGhosts();
        state.ProcessPlayer();
        // Keep the board in play: a caught hero starts a new life at once and
        // an empty board is filled again.
        if (state.DeathAnimationTimer != 0) state.SetupForNewLife();
        if (state.NumberOfPelletsOnBoard == 0) {
            std::memcpy(state.PelletsPlayfield, pellets, sizeof state.PelletsPlayfield);
            state.NumberOfPelletsOnBoard = pelletCount;
        }
        if (state.PowerPelletEatTimer > 0 && --state.PowerPelletEatTimer == 0)
            for (Uint8& status : state.GhostStatus)
                if (status == kGhostScared) status = kGhostHunting;
    }
    const std::chrono::duration<double, std::micro> elapsed =
        std::chrono::steady_clock::now() - start;
    return elapsed.count() / kFramesPerRun;
}

}  // namespace

int main() {
    HeadlessGame objects;

    const bool shipped = access("data/boards/Original.bmp", R_OK) == 0 &&
                         access("data/boards/Original_Return.bmp", R_OK) == 0;
    logic->SetupForNewGame();
    logic->Level = 4;
    logic->SetupForNewBoard();
    game->CoreFailure = false;
    if (!shipped) FillPillarBoard(*logic);
    int active = 0;
    for (bool ghost : logic->GhostActive)
        active += ghost;

    Uint8 pellets[kBoardSize][kBoardSize];
    std::memcpy(pellets, logic->PelletsPlayfield, sizeof pellets);
    const Uint16 pelletCount = logic->NumberOfPelletsOnBoard;
    std::srand(kSeed);

    double results[kRuns];
    for (double& result : results)
        result = MicrosecondsPerFrame(*logic, pellets, pelletCount);
    std::sort(results, results + kRuns);
    std::printf(
        "logic_bench: level %d on %s, %d ghosts active, %d runs of %d frames\n"
        "logic_bench: game play per frame: best %.3f us, median %.3f us, worst %.3f us "
        "(target under 20 us)\n",
        logic->Level, shipped ? "data/boards/Original.bmp" : "a fixture board of pillars", active,
        kRuns, kFramesPerRun, results[0], results[kRuns / 2], results[kRuns - 1]);

    return 0;
}
