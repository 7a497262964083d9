// The set-ups of a game, a board and a life (src/logic.cpp): lives, levels, speeds, ghosts and
// power times.
#include <gtest/gtest.h>

#include <string>

#include "data.h"
#include "game.h"
#include "logic.h"
#include "logic_fixture.h"
#include "screens.h"
#include "visuals.h"

namespace {

// Tests here spoil the state with Scramble, run one set-up through SetupQuietly, check the common
// result with ExpectLinedUp and then look at what sets a new game, a new board and a new life
// apart. The member world is declared before boards, so it is built first and destroyed last.
class LogicSetupTest : public testing::Test {
protected:
    LogicSetupTest() : boards(OpenFixtureBoard()) {}

    // Takes a pointer to member, so one wrapper serves SetupForNewGame, SetupForNewBoard and
    // SetupForNewLife. What they print is captured and dropped.
    void SetupQuietly(void (Logic::*setup)()) {
        testing::internal::CaptureStdout();
        (logic->*setup)();
        testing::internal::GetCapturedStdout();
    }

    // Leaves traces of a game in progress everywhere a set-up must clean up.
    void Scramble() {
        // A field that a set-up forgets shows up because these values differ from the expected
        // ones: x runs from 1 to 8 where 13 is wanted, and stamina is 33 instead of 0. g % 3 mixes
        // hunting, scared and eyes.
        for (int g = 0; g < kNumberOfGhosts; g++) {
            logic->GhostPlayfieldX[g] = static_cast<Uint8>(g + 1);
            logic->GhostPlayfieldY[g] = 1;
            logic->GhostXInBetweenTiles[g] = 12;
            logic->GhostDirection[g] = kDirectionLeft;
            logic->GhostStatus[g] = g % 3;
            logic->GhostSpeed[g] = 1;
            logic->GhostStamina[g] = 33;
            logic->StopGhostOnHomeBug[g] = true;
        }
        // ExpectLinedUp doesn't look at this flag, because the set-ups leave it alone; the tests
        // for a new game and a new life expect it to be still true.
        logic->GhostTired[3] = true;
        logic->PlayerPlayfieldX = 2;
        logic->PlayerPlayfieldY = 3;
        logic->PlayerXInBetweenTiles = 24;
        logic->PlayerDirection = kDirectionUp;
        logic->PlayerNextDirection = kDirectionLeft;
        logic->DeathAnimationTimer = 40;
        logic->NumberOfEatenGhosts = 3;
        logic->PowerPelletEatTimer = 321;
        logic->PowerPelletAnimationTimer = 7;
        logic->DrawGhostsFrontToBack = false;
        logic->GhostAnimationFrame = 1;
        for (int s = 46; s <= 49; s++) {
            visuals->Sprites[s].Transparency = 0.5f;
            visuals->Sprites[s].ScaleX = visuals->Sprites[s].ScaleY = 3.0f;
            visuals->Sprites[s].ScreenX = 10.0f;
        }
    }

    // What every set-up leaves behind for the hero, the ghosts and the timers.
    void ExpectLinedUp(const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(logic->PlayerPlayfieldX, 13);
        EXPECT_EQ(logic->PlayerPlayfieldY, 19);
        EXPECT_EQ(logic->PlayerXInBetweenTiles, 0);
        EXPECT_EQ(logic->PlayerYInBetweenTiles, 0);
        EXPECT_EQ(logic->PlayerDirection, kDirectionDown);
        EXPECT_EQ(logic->PlayerNextDirection, 0);
        EXPECT_EQ(logic->PlayerSpeed, 8);
        // Uses the level that the set-up has just stored: 2 at level 6, and 0 at levels 1 to 5.
        EXPECT_EQ(logic->DeathAnimationTimer, logic->Level > 5 ? 2 : 0);
        EXPECT_EQ(logic->NumberOfEatenGhosts, 0);
        EXPECT_EQ(logic->PowerPelletEatTimer, 0);
        EXPECT_EQ(logic->PowerPelletAnimationTimer, 100);
        EXPECT_TRUE(logic->DrawGhostsFrontToBack);
        EXPECT_EQ(logic->GhostAnimationFrame, 0);
        // The same speeds are expected at levels 1 to 6. What the level does change, such as the
        // active ghosts and the frame period, is left to the tests themselves.
        const Uint8 attackSpeeds[kNumberOfGhosts] = {8, 4, 4, 4, 4, 4, 2, 2};
        for (int g = 0; g < kNumberOfGhosts; g++) {
            EXPECT_EQ(logic->GhostPlayfieldX[g], 13) << "ghost " << g;
            EXPECT_EQ(logic->GhostPlayfieldY[g], 13) << "ghost " << g;
            EXPECT_EQ(logic->GhostXInBetweenTiles[g], 0) << "ghost " << g;
            EXPECT_EQ(logic->GhostYInBetweenTiles[g], 0) << "ghost " << g;
            EXPECT_EQ(logic->GhostDirection[g], kDirectionUp) << "ghost " << g;
            EXPECT_EQ(logic->GhostStatus[g], kGhostHunting) << "ghost " << g;
            EXPECT_EQ(logic->GhostAttackSpeed[g], attackSpeeds[g]) << "ghost " << g;
            EXPECT_EQ(logic->GhostSpeed[g], attackSpeeds[g]) << "ghost " << g;
            EXPECT_EQ(logic->GhostStamina[g], 0) << "ghost " << g;
            EXPECT_FALSE(logic->StopGhostOnHomeBug[g]) << "ghost " << g;
        }
        for (int s = 46; s <= 49; s++) {
            EXPECT_EQ(visuals->Sprites[s].Transparency, 0.0f) << "flash " << s;
            EXPECT_EQ(visuals->Sprites[s].ScaleX, 1.0f) << "flash " << s;
            EXPECT_EQ(visuals->Sprites[s].ScreenX, 320.0f) << "flash " << s;
            EXPECT_EQ(visuals->Sprites[s].ScreenY, 240.0f) << "flash " << s;
        }
    }

    // Writes the active ghosts as digits, such as 1245, so that one comparison finds missing and
    // surplus ghosts alike. One character per ghost works for up to ten ghosts.
    std::string ActiveGhosts() const {
        std::string active;
        for (int g = 0; g < kNumberOfGhosts; g++)
            if (logic->GhostActive[g]) active += static_cast<char>('0' + g);
        return active;
    }

    LogicWorld world;
    ScopedFixtureBoards boards;
};

TEST_F(LogicSetupTest, ConstructorStartsOnTheFirstBoardOfTheSecondTable) {
    EXPECT_EQ(logic->GameMode, 1);
    EXPECT_EQ(logic->Score, 0u);
    EXPECT_EQ(logic->Level, 1);
    EXPECT_EQ(logic->BMPtoARRAY, nullptr);
    for (int g = 0; g < kNumberOfGhosts; g++)
        EXPECT_FALSE(logic->GhostTired[g]);
}

TEST_F(LogicSetupTest, NewGameStartsBoardOneWithFourGhostsAndTwoLives) {
    Scramble();
    // With the whole array switched on first, the check for 1245 also shows that the set-up turns
    // the other ghosts off.
    for (bool& active : logic->GhostActive)
        active = true;
    logic->Score = 12345;
    logic->Lives = 0;
    logic->Level = 4;
    logic->Oneupawarded = 2;
    data->PlayerRankOnGameOver = 3;
    game->FrameLock = 16;

    SetupQuietly(&Logic::SetupForNewGame);

    ExpectLinedUp("new game");
    EXPECT_EQ(ActiveGhosts(), "1245");
    EXPECT_EQ(logic->Score, 0u);
    EXPECT_EQ(logic->Lives, 2);
    EXPECT_EQ(logic->Level, 1);
    EXPECT_EQ(logic->Oneupawarded, 0);
    EXPECT_EQ(data->PlayerRankOnGameOver, 10);
    EXPECT_EQ(game->FrameLock, 27u);
    EXPECT_GT(logic->NumberOfPelletsOnBoard, 0);
    EXPECT_TRUE(logic->GhostTired[3]) << "tiredness outlives a set-up";
    // PowerPelletTime is checked from index 1, this list starts at 0, hence level - 1. Levels 5
    // and 6 share the value 1000.
    const Uint16 powerTimes[] = {600, 700, 800, 900, 1000, 1000};
    for (int level = 1; level <= 6; level++)
        EXPECT_EQ(logic->PowerPelletTime[level], powerTimes[level - 1]) << "level " << level;
}

TEST_F(LogicSetupTest, EachClearedBoardRaisesLevelSpeedAndGhosts) {
    struct BoardCase {
        Uint8 level;
        Uint32 frameLock;
        const char* activeGhosts;
    };
    // The rows form a chain: SetupForNewBoard raises the level left by the row before, so they
    // can't be reordered or run alone. The last row repeats level 6 to show that the level stops
    // there.
    const BoardCase cases[] = {
        {2, 24, "12456"},    {3, 22, "012456"},   {4, 20, "0124567"},
        {5, 17, "01234567"}, {6, 17, "01234567"}, {6, 17, "01234567"},
    };
    SetupQuietly(&Logic::SetupForNewGame);
    const Uint16 fullBoard = logic->NumberOfPelletsOnBoard;
    for (const BoardCase& test : cases) {
        const std::string name = "to level " + std::to_string(test.level);
        Scramble();
        // Stands for a board that was played empty; the set-up has to bring the count back to
        // fullBoard.
        logic->NumberOfPelletsOnBoard = 0;
        logic->PelletsPlayfield[1][1] = 0;
        logic->Lives = 3;
        logic->Score = 5000;
        screens->ScreenTransitionStatus = 1;

        SetupQuietly(&Logic::SetupForNewBoard);

        ExpectLinedUp(name.c_str());
        EXPECT_EQ(logic->Level, test.level) << name;
        EXPECT_EQ(game->FrameLock, test.frameLock) << name;
        EXPECT_EQ(ActiveGhosts(), test.activeGhosts) << name;
        EXPECT_EQ(logic->NumberOfPelletsOnBoard, fullBoard) << name << ": a new board is full";
        EXPECT_EQ(logic->Score, 5000u) << name;
        // Reaching level 6 ends the game: the three lives drop to 0 and the transition status goes
        // from 1 to 2. At levels 2 to 5 both stay as set above.
        const bool gameCleared = test.level == 6;
        EXPECT_EQ(logic->Lives, gameCleared ? 0 : 3) << name;
        EXPECT_EQ(screens->ScreenTransitionStatus, gameCleared ? 2 : 1) << name;
    }
}

TEST_F(LogicSetupTest, ALostLifeKeepsTheBoardAndSendsEveryGhostHome) {
    SetupQuietly(&Logic::SetupForNewGame);
    // SetupForNewBoard adds one to the level, so 3 here gives a board at level 4.
    logic->Level = 3;
    SetupQuietly(&Logic::SetupForNewBoard);
    ASSERT_EQ(logic->Level, 4);
    // Two pellets go and the count is lowered by hand to match, so that a board kept as it was can
    // be told from one filled again.
    logic->PelletsPlayfield[1][1] = 0;
    logic->PelletsPlayfield[5][1] = 0;
    logic->NumberOfPelletsOnBoard -= 2;
    const Uint16 pelletsLeft = logic->NumberOfPelletsOnBoard;
    Scramble();
    logic->GhostActive[3] = false;
    logic->Score = 4321;
    logic->Lives = 1;
    game->FrameLock = 20;

    SetupQuietly(&Logic::SetupForNewLife);

    ExpectLinedUp("new life");
    EXPECT_EQ(ActiveGhosts(), "0124567") << "level 4's ghosts";
    EXPECT_EQ(logic->NumberOfPelletsOnBoard, pelletsLeft);
    EXPECT_EQ(logic->PelletsPlayfield[1][1], 0);
    EXPECT_EQ(logic->PelletsPlayfield[5][1], 0);
    EXPECT_EQ(logic->Score, 4321u);
    // The set-up doesn't take the life itself: Lives goes in as 1 and comes out as 1.
    EXPECT_EQ(logic->Lives, 1);
    EXPECT_EQ(logic->Level, 4);
    EXPECT_TRUE(logic->GhostTired[3]);
}

}  // namespace
