#include <cstdlib>
#include <string>

#include "screens_world_test.h"

namespace {

// A game just started on the playing screen.
class PlayingScreen : public ScreensWorld {
protected:
    void StartGame() {
        data->ClearHighScores();
        logic->GameMode = 1;
        EnterScreen(kScreenPlayingGame);
        screens->DisplayCurrentScreen();
        ASSERT_EQ(screens->ScreenTransitionStatus, kFadingIn);
        ASSERT_EQ(logic->Level, 1);
        ASSERT_GT(logic->NumberOfPelletsOnBoard, 0) << "board 1 loaded";
    }
    // One call of the screen with the given key of the frame, no other input.
    void Frame(char key = 0) {
        input->KeyOnKeyboardPressedByUser = key;
        screens->ScreenIsDirty = false;
        screens->DisplayPlayingGameScreen();
        input->KeyOnKeyboardPressedByUser = 0;
    }
};

TEST_F(PlayingScreen, FirstFrameStartsAGameFadingIn) {
    logic->PauseGame = true;
    logic->Score = 777;
    StartGame();
    EXPECT_FALSE(logic->PauseGame);
    EXPECT_EQ(logic->Score, 0u);
    EXPECT_EQ(logic->Lives, 2);
    EXPECT_EQ(screens->ScreenFadeTransparency, 1.0f);
    EXPECT_TRUE(screens->ScreenIsDirty) << "the first frame already draws and plays";
}

TEST_F(PlayingScreen, HandOverAtTheEndOfTheFadeOut) {
    struct Case {
        const char* name;
        Uint8 level;
        Uint32 score;
        int playerInput;
        bool escape;
        int expected;
    };
    const Case cases[] = {
        {"game over with a rank, keyboard", 3, 500000, 0, false, kScreenNameInputKeyboard},
        {"game over with a rank, joystick one", 3, 500000, 1, false, kScreenNameInputJoystick},
        {"game over with a rank, joystick two", 3, 500000, 2, false, kScreenNameInputJoystick},
        {"game over without a rank", 1, 0, 0, false, kScreenHighScores},
        {"Escape with a rank", 2, 500000, 0, true, kScreenTitle},
        {"Escape without a rank", 2, 0, 1, true, kScreenTitle},
        {"all boards cleared", 6, 500000, 0, false, kScreenEndingScene},
        {"all boards cleared beats Escape", 6, 500000, 0, true, kScreenEndingScene},
    };
    for (const Case& test : cases) {
        StartGame();
        logic->Level = test.level;
        logic->Score = test.score;
        logic->PlayerInput = test.playerInput;
        screens->ExitToTitleScreen = test.escape;
        data->PlayerRankOnGameOver = kNoHighScoreRank;
        screens->ScreenTransitionStatus = kFadingOut;
        screens->ScreenFadeTransparency = 1.0f;
        game->FrameLock = 27;
        Frame();
        EXPECT_EQ(screens->ScreenToDisplay, test.expected) << test.name;
        EXPECT_EQ(screens->ScreenTransitionStatus, kFadedOut) << test.name;
        EXPECT_EQ(game->FrameLock, 16u) << test.name;
        const bool checked = test.level != 6;
        const bool placed = checked && test.score > 0;
        EXPECT_EQ(data->PlayerRankOnGameOver == 0, placed) << test.name;
        if (placed) {
            EXPECT_EQ(data->HighScoresScore[1][0], logic->Score)
                << test.name << ": the score stands in the table";
        }
    }
}

TEST_F(PlayingScreen, FadeOutKeepsPlayingUntilNearlyBlack) {
    StartGame();
    screens->ScreenTransitionStatus = kFadingOut;
    screens->ScreenFadeTransparency = 0.8f;
    Frame();
    EXPECT_EQ(screens->ScreenToDisplay, kScreenPlayingGame);
    EXPECT_EQ(screens->ScreenTransitionStatus, kFadingOut);
    EXPECT_TRUE(screens->ScreenIsDirty);
}

TEST_F(PlayingScreen, DeathsTakeLivesAndTheLastOneEndsTheGame) {
    StartGame();
    logic->Lives = 1;
    logic->DeathAnimationTimer = 2;
    logic->PlayerPlayfieldX = 1;
    Frame();
    EXPECT_EQ(logic->Lives, 0);
    EXPECT_EQ(logic->PlayerPlayfieldX, kPlayerStartX) << "a new life starts at the start tile";
    EXPECT_EQ(screens->ScreenTransitionStatus, kFadingIn);

    logic->DeathAnimationTimer = 2;
    Frame();
    EXPECT_EQ(screens->ScreenTransitionStatus, kFadingOut) << "game over starts the fade";
    EXPECT_FALSE(screens->ScreenIsDirty) << "that frame ends before it is presented";

    // The fade runs on with the game until the hand-over.
    logic->Score = 0;
    screens->ScreenFadeTransparency = 0.0f;
    int frames = 0;
    while (screens->ScreenToDisplay == kScreenPlayingGame && frames < 20) {
        Pass();
        frames++;
    }
    EXPECT_EQ(screens->ScreenToDisplay, kScreenHighScores);
    EXPECT_EQ(frames, 6);
}

// The hero runs left against the wall at the start and stands there: the ghosts find him
// and take one life after the other, and the last death ends the game with its few pellets'
// score placed in tables of zero scores and the name asked for. The ghosts' choices come
// from the seeded draws, so that the game is the same in every run.
TEST_F(PlayingScreen, AHeroWhoStandsStillLosesEveryLifeToTheGhostsAndEntersHisName) {
    std::srand(27);
    StartGame();
    for (auto& table : data->HighScoresScore)
        for (auto& score : table)
            score = 0;
    FrameInput left;
    left.direction = kDirectionLeft;
    const int livesAtTheStart = logic->Lives;
    int livesLost = 0;
    int lives = logic->Lives;
    const int passes = PassesUntil(
        [&] {
            if (logic->Lives < lives) livesLost++;
            lives = logic->Lives;
            return screens->ScreenToDisplay != kScreenPlayingGame;
        },
        200000, left);
    ASSERT_GT(passes, 0) << "the game never ended";
    EXPECT_EQ(livesLost, livesAtTheStart) << "every life went to a ghost, then the last one";
    EXPECT_EQ(logic->Lives, 0);
    EXPECT_EQ(logic->Level, 1) << "the first board was never cleared";
    EXPECT_GT(logic->Score, 0u);
    EXPECT_EQ(screens->ScreenToDisplay, kScreenNameInputKeyboard);
    EXPECT_EQ(data->PlayerRankOnGameOver, 0);
}

TEST_F(PlayingScreen, PausedDeathWaits) {
    StartGame();
    logic->DeathAnimationTimer = 5;
    logic->PauseGame = true;
    Frame();
    EXPECT_EQ(logic->DeathAnimationTimer, 5);
    logic->PauseGame = false;
    Frame();
    EXPECT_EQ(logic->DeathAnimationTimer, 4);
}

TEST_F(PlayingScreen, LastPelletStartsTheNextBoardOnTheNextFrame) {
    StartGame();
    logic->NumberOfPelletsOnBoard = 0;
    Frame();
    EXPECT_EQ(logic->Level, 2);
    EXPECT_GT(logic->NumberOfPelletsOnBoard, 0);
    EXPECT_FALSE(screens->ScreenIsDirty) << "the new board is drawn on the next frame";
    Frame();
    EXPECT_TRUE(screens->ScreenIsDirty);
}

TEST_F(PlayingScreen, DebugKeysReplayOrSkipTheBoardOnlyInDebugMode) {
    struct Case {
        const char* name;
        int debug;
        char key;
        int expectedLevel;
        int expectedLives;
    };
    const Case cases[] = {
        {"l skips", 1, 'l', 4, 2},         {"r replays", 1, 'r', 3, 2},
        {"l without debug", 0, 'l', 3, 0}, {"r without debug", 0, 'r', 3, 0},
        {"other key", 1, 'q', 3, 0},
    };
    for (const Case& test : cases) {
        StartGame();
        game->Debug = test.debug;
        logic->Level = 3;
        logic->Lives = 0;
        input->DelayAllUserInput = -1;
        Frame(test.key);
        EXPECT_EQ(logic->Level, test.expectedLevel) << test.name;
        EXPECT_EQ(logic->Lives, test.expectedLives) << test.name;
        EXPECT_EQ(input->DelayAllUserInput, test.expectedLives == 2 ? 20 : -1) << test.name;
    }
}

TEST_F(PlayingScreen, SkippingTheFifthBoardEndsTheGameWithTheEnding) {
    StartGame();
    game->Debug = 1;
    logic->Level = 5;
    screens->ScreenTransitionStatus = kFadeShown;
    screens->ScreenFadeTransparency = 0.0f;
    Frame('l');
    EXPECT_EQ(logic->Level, 6);
    EXPECT_EQ(screens->ScreenTransitionStatus, kFadingOut);
    int frames = 0;
    while (screens->ScreenToDisplay == kScreenPlayingGame && frames < 20) {
        Pass();
        frames++;
    }
    EXPECT_EQ(screens->ScreenToDisplay, kScreenEndingScene);
}

TEST_F(PlayingScreen, PowerRunsOutAndScaredGhostsHuntAgain) {
    StartGame();
    logic->PowerPelletEatTimer = 3;
    logic->NumberOfEatenGhosts = 2;
    for (int ghost = 0; ghost < kNumberOfGhosts; ghost++)
        logic->GhostStatus[ghost] = kGhostScared;
    Frame();
    EXPECT_EQ(logic->PowerPelletEatTimer, 2);
    Frame();
    EXPECT_EQ(logic->PowerPelletEatTimer, 0);
    EXPECT_EQ(logic->NumberOfEatenGhosts, 0);
    for (int ghost = 0; ghost < kNumberOfGhosts; ghost++)
        EXPECT_NE(logic->GhostStatus[ghost], kGhostScared) << "ghost " << ghost;
}

TEST_F(PlayingScreen, PowerIsCutOnceNoActiveGhostIsScared) {
    StartGame();
    for (int ghost = 0; ghost < kNumberOfGhosts; ghost++)
        logic->GhostStatus[ghost] = kGhostHunting;
    logic->PowerPelletEatTimer = 500;
    Frame();
    EXPECT_EQ(logic->PowerPelletEatTimer, 35);
    logic->PowerPelletEatTimer = 20;
    Frame();
    EXPECT_EQ(logic->PowerPelletEatTimer, 19) << "a shorter power time is left alone";
}

TEST_F(PlayingScreen, PauseFreezesPowerTimeAndSpaceToggles) {
    StartGame();
    logic->PowerPelletEatTimer = 300;
    for (int ghost = 0; ghost < kNumberOfGhosts; ghost++)
        logic->GhostStatus[ghost] = logic->GhostActive[ghost] ? kGhostScared : kGhostHunting;
    input->DelayAllUserInput = -1;
    Frame('_');
    EXPECT_TRUE(logic->PauseGame);
    EXPECT_EQ(input->DelayAllUserInput, 20);
    const Uint16 power = logic->PowerPelletEatTimer;
    const Uint8 x = logic->PlayerPlayfieldX;
    const Sint8 offset = logic->PlayerXInBetweenTiles;
    for (int frame = 0; frame < 10; frame++)
        Frame();
    EXPECT_EQ(logic->PowerPelletEatTimer, power);
    EXPECT_EQ(logic->PlayerPlayfieldX, x);
    EXPECT_EQ(logic->PlayerXInBetweenTiles, offset);
    Frame('_');
    EXPECT_FALSE(logic->PauseGame);
}

TEST_F(PlayingScreen, BlinkCounterRestartsAtThirty) {
    StartGame();
    logic->PowerPelletAnimationTimer = 1;
    Frame();
    EXPECT_EQ(logic->PowerPelletAnimationTimer, 0);
    Frame();
    EXPECT_EQ(logic->PowerPelletAnimationTimer, 30);
    logic->PauseGame = true;
    Frame();
    EXPECT_EQ(logic->PowerPelletAnimationTimer, 29) << "blinking goes on while paused";
}

TEST_F(PlayingScreen, GhostInsideAWallIsStoppedAndReportedOnce) {
    StartGame();
    int wallX = -1, wallY = -1;
    for (int x = 0; x < kBoardSize && wallX < 0; x++)
        for (int y = 0; y < kBoardSize && wallX < 0; y++)
            if (logic->TilePlayfield[x][y] == 1) wallX = x, wallY = y;
    ASSERT_GE(wallX, 0);
    int ghost = 0;
    while (ghost < kNumberOfGhosts && !logic->GhostActive[ghost])
        ghost++;
    ASSERT_LT(ghost, kNumberOfGhosts);
    logic->GhostPlayfieldX[ghost] = static_cast<Uint8>(wallX);
    logic->GhostPlayfieldY[ghost] = static_cast<Uint8>(wallY);
    logic->GhostXInBetweenTiles[ghost] = 0;
    logic->GhostYInBetweenTiles[ghost] = 0;
    logic->StopGhostOnHomeBug[ghost] = false;
    logic->PauseGame = true;  // nobody moves: the check sees the ghost where we put it
    const std::string warning = "[WARNING]: Ghost has moved to boundary Lego, ghost stopped!\n";
    testing::internal::CaptureStdout();
    Frame();
    Frame();
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(logic->StopGhostOnHomeBug[ghost]);
    EXPECT_EQ(output, warning) << "reported once";
}

}  // namespace
