// Random play on the shipped boards and a fixture board keeps every invariant of the hero and the
// ghosts.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <queue>
#include <string>

#include "input.h"
#include "logic.h"
#include "logic_fixture.h"
#include "screens.h"

namespace {

constexpr long kDefaultFramesPerBoard = 200000;
constexpr int kBoards = 5;
constexpr int kInputChangeOneIn = 8;  // frames; roughly a new stick position every 8 frames

// strtol gives 0 for text that doesn't begin with a number, so an unset variable, "abc", "0" and
// "-5" lead to the default, while "5000" is used as it is.
long FramesPerBoard() {
    const char* text = std::getenv("CHOMPRIX_SOAK_FRAMES");
    const long frames = text ? std::strtol(text, nullptr, 10) : 0;
    return frames > 0 ? frames : kDefaultFramesPerBoard;
}

// The first step of a shortest way from the hero's tile to the nearest pellet,
// so that some games clear boards; none when no pellet can be reached.
Uint8 TowardsNearestPellet(const Logic& state) {
    // ways and steps are read with the same index, so their orders must match.
    const Uint8 ways[] = {kDirectionUp, kDirectionRight, kDirectionDown, kDirectionLeft};
    const int steps[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    // -1 marks a tile not reached yet, 4 the start, and 0 to 3 the first step of the way that led
    // to the tile.
    int firstStep[kBoardSize][kBoardSize];
    for (auto& column : firstStep)
        for (int& value : column)
            value = -1;
    std::queue<std::pair<int, int>> frontier;
    const int startX = state.PlayerPlayfieldX;
    const int startY = state.PlayerPlayfieldY;
    firstStep[startX][startY] = 4;
    frontier.push({startX, startY});
    // The queue hands out tiles in order of distance, so the first pellet met is a nearest one. A
    // pellet on the hero's own tile doesn't count.
    while (!frontier.empty()) {
        const auto [x, y] = frontier.front();
        frontier.pop();
        if ((x != startX || y != startY) && state.PelletsPlayfield[x][y] != 0)
            return ways[firstStep[x][y]];
        for (int k = 0; k < 4; k++) {
            const int nx = x + steps[k][0];
            const int ny = y + steps[k][1];
            if (nx < 0 || ny < 0 || nx >= kBoardSize || ny >= kBoardSize) continue;
            if (state.TilePlayfield[nx][ny] != 0 || firstStep[nx][ny] >= 0) continue;
            // A neighbour of the start stores its own direction and tiles further on inherit it:
            // from (1, 1), tile (2, 1) stores 1, (3, 1) copies it, and a pellet found there
            // returns right.
            firstStep[nx][ny] = firstStep[x][y] == 4 ? k : firstStep[x][y];
            frontier.push({nx, ny});
        }
    }
    return kDirectionNone;
}

// Starts a game and moves it on to the given board.
void StartOnBoard(Logic& state, int level) {
    state.SetupForNewGame();
    if (level == 1) return;
    // SetupForNewBoard raises the level by one, so the level below is stored first: for board 4, 3
    // goes in and 4 comes out.
    state.Level = static_cast<Uint8>(level - 1);
    state.SetupForNewBoard();
}

struct SoakFigures {
    long pellets = 0, powerPellets = 0, ghostsEaten = 0, eyesHome = 0, livesLost = 0;
    long gamesOver = 0, boardsCleared = 0, longestEyesFrames = 0;
};

// Plays boards first to last of the working directory's data/boards/ with random input.
void Soak(long framesPerBoard, int first, int last) {
    const unsigned seed = SeedFromEnvironment("CHOMPRIX_SOAK_SEED");
    LogicWorld world;
    for (int level = first; level <= last; level++) {
        SCOPED_TRACE("board " + std::to_string(level) + ", seed " + std::to_string(seed));
        // Seeding again for each board keeps its random sequence from depending on how many
        // numbers the boards before it used.
        std::srand(seed + static_cast<unsigned>(level));
        SoakFigures figures;
        long eyesFrames[kNumberOfGhosts] = {};
        testing::internal::CaptureStdout();
        StartOnBoard(*logic, level);
        Uint32 lastScore = logic->Score;
        // The first broken rule is kept as text and ends the loop. It is reported after the
        // capture is closed, because gtest prints its own failures to stdout and they would be
        // dropped with the game's output.
        std::string broken;
        long frame = 0;
        for (; frame < framesPerBoard && broken.empty(); frame++) {
            // Every other game the hero heads for pellets, with a random swerve now and then.
            const bool seeking = figures.gamesOver % 2 == 1;
            // When seeking, seven frames in eight on average steer for a pellet. The rest draw
            // again below, so a random stick comes about once in 64 frames; otherwise the last
            // position is held.
            if (seeking && std::rand() % kInputChangeOneIn != 0) {
                input->JoystickDirection[kInputCombined] = TowardsNearestPellet(*logic);
            } else if (std::rand() % kInputChangeOneIn == 0) {
                const Uint8 ways[] = {kDirectionNone, kDirectionUp, kDirectionRight, kDirectionDown,
                                      kDirectionLeft};
                input->JoystickDirection[kInputCombined] = ways[std::rand() % 5];
            }
            const Uint16 pelletsBefore = logic->NumberOfPelletsOnBoard;
            const Uint16 powerBefore = logic->PowerPelletEatTimer;
            Uint8 statusBefore[kNumberOfGhosts];
            for (int g = 0; g < kNumberOfGhosts; g++)
                statusBefore[g] = logic->GhostStatus[g];

            const PlayOutcome outcome = screens->PlayGameFrame();

            if (outcome == PlayOutcome::Playing) {
                figures.pellets += pelletsBefore - logic->NumberOfPelletsOnBoard;
                // A power pellet is recognised by the timer going up over the frame; the
                // comparison adds 1 or 0.
                figures.powerPellets += logic->PowerPelletEatTimer > powerBefore;
                for (int g = 0; g < kNumberOfGhosts; g++) {
                    figures.ghostsEaten +=
                        statusBefore[g] == kGhostScared && logic->GhostStatus[g] == kGhostEyes;
                    figures.eyesHome +=
                        statusBefore[g] == kGhostEyes && logic->GhostStatus[g] == kGhostHunting;
                    // Length of the trip under way, in frames; it falls back to 0 once the ghost
                    // is no longer eyes.
                    eyesFrames[g] = logic->GhostStatus[g] == kGhostEyes ? eyesFrames[g] + 1 : 0;
                    if (eyesFrames[g] > figures.longestEyesFrames)
                        figures.longestEyesFrames = eyesFrames[g];
                }
                if (logic->Score < lastScore)
                    broken = "score fell from " + std::to_string(lastScore) + " to " +
                             std::to_string(logic->Score);
            }
            if (outcome == PlayOutcome::LifeLost) figures.livesLost++;
            if (outcome == PlayOutcome::BoardCleared) {
                figures.boardsCleared++;
                // Storing the level below makes the raise in SetupForNewBoard return to the same
                // board, so the run stays on it.
                logic->Level = static_cast<Uint8>(level - 1);
                logic->SetupForNewBoard();
            }
            if (outcome == PlayOutcome::GameOver) {
                figures.gamesOver++;
                StartOnBoard(*logic, level);
            }
            if (outcome != PlayOutcome::Playing)
                for (long& count : eyesFrames)
                    count = 0;
            // Read after the set-ups above, so the score of 0 in a new game isn't taken for a fall
            // on the next frame.
            lastScore = logic->Score;
            if (broken.empty()) broken = CheckInvariants(*logic);
        }
        testing::internal::GetCapturedStdout();
        // The loop has already raised frame when it stops, so this is the number of frames played:
        // a rule broken in the first one reports 1.
        EXPECT_EQ(broken, "") << "at frame " << frame;
        std::printf(
            "Board %d: %ld frames, %ld pellets, %ld power pellets, %ld ghosts eaten, %ld eyes "
            "home (longest trip %ld frames), %ld lives lost, %ld games over, %ld boards cleared\n",
            level, frame, figures.pellets, figures.powerPellets, figures.ghostsEaten,
            figures.eyesHome, figures.longestEyesFrames, figures.livesLost, figures.gamesOver,
            figures.boardsCleared);
    }
}

// One case per shipped board, so that the boards are played side by side.
class LogicSoakOnShippedBoard : public testing::TestWithParam<int> {};

TEST_P(LogicSoakOnShippedBoard, RandomPlayKeepsEveryInvariant) {
    ASSERT_TRUE(ShippedBoardsPresent()) << "the board pictures under data/boards/ are missing";
    Soak(FramesPerBoard(), GetParam(), GetParam());
}

// Range leaves out its end, so kBoards + 1 gives boards 1 to 5.
INSTANTIATE_TEST_SUITE_P(EveryBoard, LogicSoakOnShippedBoard, testing::Range(1, kBoards + 1),
                         [](const testing::TestParamInfo<int>& board) {
                             return "Board" + std::to_string(board.param);
                         });

// The same on a board made here, so the soak runs whatever the shipped boards are.
TEST(LogicSoak, RandomPlayKeepsEveryInvariantOnAFixtureBoard) {
    ScopedFixtureBoards boards(OpenFixtureBoard());
    // A tenth of the frames on each of the five levels, by default 20000 each and 100000 together.
    // The fixture boards stay in place until Soak returns.
    Soak(FramesPerBoard() / 10, 1, kBoards);
}

}  // namespace
