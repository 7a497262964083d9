// The playing screen without a window: starting, deaths, the next board, the debug keys, the walls'
// tint, the ghosts against the walls, a hero who stands still losing every life.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "screens_fixture.h"
#include "test_pictures.h"

namespace {

// A game just started on the playing screen.
class PlayingScreen : public ScreensWorld {
protected:
    // Starts over from any earlier state, so loops can call it for each row. The screen is called
    // directly, without the polling and the fade of a full pass, which leaves the picture fully
    // black. A failed ASSERT here returns from this helper, not from the test that called it.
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
        // Writes the key where the polling would leave it and takes it back after the call.
        // ScreenIsDirty is cleared first, so afterwards it tells whether this very call drew. As
        // neither the polling nor the fade runs, the transparency stays as the test set it, and
        // the effect of one call can be seen alone.
        input->KeyOnKeyboardPressedByUser = key;
        screens->ScreenIsDirty = false;
        screens->DisplayPlayingGameScreen();
        input->KeyOnKeyboardPressedByUser = 0;
    }
};

TEST_F(PlayingScreen, FirstFrameStartsAGameFadingIn) {
    // A pause and a score left from an earlier game, which the first frame has to reset.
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
    // 500000 beats the cleared tables and 0 does not. Escape with a rank still places the score
    // but asks for no name. At level 6 the score is not placed here, even with 500000 points; the
    // about screen does that after the ending.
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
        // Fading out at full black is the moment of the hand-over, so a single call is enough.
        // FrameLock gets a value other than the 16 expected afterwards, which shows that the
        // hand-over sets it.
        screens->ScreenTransitionStatus = kFadingOut;
        screens->ScreenFadeTransparency = 1.0f;
        game->FrameLock = 27;
        Frame();
        EXPECT_EQ(screens->ScreenToDisplay, test.expected) << test.name;
        EXPECT_EQ(screens->ScreenTransitionStatus, kFadedOut) << test.name;
        EXPECT_EQ(game->FrameLock, 16u) << test.name;
        const bool checked = test.level != 6;
        // The tables were cleared by StartGame, so a score that is placed at all gets rank 0.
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
    // Frame does not advance the fade, so the call sees exactly 0.8, not yet dark enough for the
    // hand-over.
    screens->ScreenFadeTransparency = 0.8f;
    Frame();
    EXPECT_EQ(screens->ScreenToDisplay, kScreenPlayingGame);
    EXPECT_EQ(screens->ScreenTransitionStatus, kFadingOut);
    EXPECT_TRUE(screens->ScreenIsDirty);
}

TEST_F(PlayingScreen, DeathsTakeLivesAndTheLastOneEndsTheGame) {
    StartGame();
    logic->Lives = 1;
    // With the timer at 2 the next frame ends the death animation. The hero is moved to column 1
    // so that his return to the start tile can be seen.
    logic->DeathAnimationTimer = 2;
    logic->PlayerPlayfieldX = 1;
    Frame();
    EXPECT_EQ(logic->Lives, 0);
    EXPECT_EQ(logic->PlayerPlayfieldX, kPlayerStartX) << "a new life starts at the start tile";
    EXPECT_EQ(screens->ScreenTransitionStatus, kFadingIn);

    // Lives counts the spare ones: at 0 the hero is still playing, and it is the next death that
    // ends the game.
    logic->DeathAnimationTimer = 2;
    Frame();
    EXPECT_EQ(screens->ScreenTransitionStatus, kFadingOut) << "game over starts the fade";
    EXPECT_FALSE(screens->ScreenIsDirty) << "that frame ends before it is presented";

    // The fade runs on with the game until the hand-over.
    logic->Score = 0;
    // The score of 0 earns no rank, so the game must lead to the high scores and not to the name
    // entry. The fade is counted from a fully visible picture and takes six passes with the
    // hand-over; the limit of 20 keeps a fade that never ends from hanging the test.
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
    // With zeros in all tables the score of a few pellets is enough for rank 0.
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
            // Runs after every pass and counts a life when the number has dropped. The game starts
            // with 2, so two drops are seen, 2 to 1 and 1 to 0; the third death finds no life to
            // take and ends the game.
            if (logic->Lives < lives) livesLost++;
            lives = logic->Lives;
            return screens->ScreenToDisplay != kScreenPlayingGame;
        },
        200000, left);
    // -1 means that the limit of 200000 passes was reached with the playing screen still up.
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
    // The paused frame must leave the 5 alone, and the first frame after the pause takes it to 4.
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
    // The count is set to 0 instead of having the hero eat the board; the screen reads the count,
    // not the tiles.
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
    // Lives are set to 0 before the key, so a refill to 2 shows that the key acted. For "r" this
    // is the visible sign, as the level stays 3. The expected input delay follows from the same
    // value: 20 when the key acted, -1 when it did not.
    const Case cases[] = {
        {"l skips", 1, 'l', 4, 2},         {"r replays", 1, 'r', 3, 2},
        {"l without debug", 0, 'l', 3, 0}, {"r without debug", 0, 'r', 3, 0},
        {"other key", 1, 'q', 3, 0},
    };
    for (const Case& test : cases) {
        StartGame();
        // Set in every row, because StartGame does not touch it.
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
    // StartGame leaves the screen fading in from black; here it is put in the middle of play, so
    // that the fade-out starts from a visible picture.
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
    // The timer goes from 3 to 2 and then straight to 0, so the power ends in the second frame.
    // The same frame has to clear the count of eaten ghosts and release every scared ghost.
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
    // With every ghost hunting, 500 is cut to 35 in one frame. 20 is already below that and loses
    // the usual one, giving 19.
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
    // The ghosts that play are scared so that the power time is not cut to 35, as it is when no
    // active ghost is scared.
    for (int ghost = 0; ghost < kNumberOfGhosts; ghost++)
        logic->GhostStatus[ghost] = logic->GhostActive[ghost] ? kGhostScared : kGhostHunting;
    input->DelayAllUserInput = -1;
    Frame('_');
    EXPECT_TRUE(logic->PauseGame);
    EXPECT_EQ(input->DelayAllUserInput, 20);
    // Taken after the pausing frame, so that anything this frame still moved does not count. The
    // offset between tiles is compared as well, since a small step changes it without changing the
    // tile.
    const Uint16 power = logic->PowerPelletEatTimer;
    const Uint8 x = logic->PlayerPlayfieldX;
    const Sint8 offset = logic->PlayerXInBetweenTiles;
    for (int frame = 0; frame < 10; frame++)
        Frame();
    EXPECT_EQ(logic->PowerPelletEatTimer, power);
    EXPECT_EQ(logic->PlayerPlayfieldX, x);
    EXPECT_EQ(logic->PlayerXInBetweenTiles, offset);
    // Frame hands the key to the screen without the polling, so the delay set by the first press
    // does not hold this one back.
    Frame('_');
    EXPECT_FALSE(logic->PauseGame);
}

TEST_F(PlayingScreen, BlinkCounterRestartsAtThirty) {
    StartGame();
    // The counter shows 0 for a frame of its own before it restarts: 1, 0, 30, 29. A full cycle
    // from 30 down to 0 is therefore 31 frames.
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
    // Finds the first tile with value 1, a wall. Both loops test wallX, so the first hit ends the
    // outer one too.
    int wallX = -1, wallY = -1;
    for (int x = 0; x < kBoardSize && wallX < 0; x++)
        for (int y = 0; y < kBoardSize && wallX < 0; y++)
            if (logic->TilePlayfield[x][y] == 1) wallX = x, wallY = y;
    ASSERT_GE(wallX, 0);
    // Takes the first ghost that plays on this board; the assert below stops the test before the
    // index could run past the arrays.
    int ghost = 0;
    while (ghost < kNumberOfGhosts && !logic->GhostActive[ghost])
        ghost++;
    ASSERT_LT(ghost, kNumberOfGhosts);
    logic->GhostPlayfieldX[ghost] = static_cast<Uint8>(wallX);
    logic->GhostPlayfieldY[ghost] = static_cast<Uint8>(wallY);
    // Offsets of 0 put the ghost squarely on the wall tile.
    logic->GhostXInBetweenTiles[ghost] = 0;
    logic->GhostYInBetweenTiles[ghost] = 0;
    // The flag is cleared so that the first frame has something to report. The second frame finds
    // it set and must stay silent; comparing the whole output, not searching in it, catches a
    // repeated warning.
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

// ---------------------------------------------------------------------------
// Ghosts against the walls of every board.

// The mean colour of a box of a sprite's picture, each channel multiplied by a tint the way
// the GL multiplies the texture by the sprite's colour. Fails when the box is not opaque.
MeanColour MeanOfBox(const std::string& file, int left, int top, int right, int bottom,
                     const MeanColour& tint = {1, 1, 1}) {
    const Picture picture = LoadPicture("data/graphics/" + file);
    MeanColour mean;
    // right and bottom belong to the box, so they must be smaller than the picture's size. A
    // function that returns a value cannot use ASSERT, hence the recorded failure and the early
    // return of an unmeasured colour.
    if (!picture.Loaded() || right >= picture.width || bottom >= picture.height) {
        ADD_FAILURE() << file << ": no picture to measure";
        return mean;
    }
    int count = 0;
    for (int y = top; y <= bottom; y++)
        for (int x = left; x <= right; x++) {
            const Rgba& pixel = picture.At(x, y);
            // A translucent pixel would let the background through on the screen, and the mean
            // would not be the colour the player sees.
            EXPECT_EQ(pixel.a, 255) << file << " at (" << x << ", " << y << ")";
            mean.r += pixel.r * tint.r;
            mean.g += pixel.g * tint.g;
            mean.b += pixel.b * tint.b;
            count++;
        }
    mean.r /= count;
    mean.g /= count;
    mean.b /= count;
    return mean;
}

double MeanLuminance(const std::string& file) {
    // Averages the luminance of the pixels, not the luminance of their mean colour; the two differ
    // because relative luminance is not linear in the channel values. A picture that did not load
    // fails the check and gives 0 instead of a division by zero.
    const Picture picture = LoadPicture("data/graphics/" + file);
    EXPECT_TRUE(picture.Loaded()) << file;
    double sum = 0.0;
    for (const Rgba& pixel : picture.pixels)
        sum += RelativeLuminance(pixel.r, pixel.g, pixel.b);
    return picture.pixels.empty() ? 0.0 : sum / static_cast<double>(picture.pixels.size());
}

// The measure the ghosts are held to, checked on pairs published with the formula (Sharma, Wu
// and Dalal, 2005): a hue turning past zero, a grey against a colour, and near-black.
TEST(ColourDifferenceMeasure, GivesThePublishedCiede2000Differences) {
    struct Pair {
        LabColour one, other;
        double difference;
    };
    const Pair pairs[] = {
        {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
        {{50, 0, 0}, {50, -1, 2}, 2.3669},
        {{50, 2.49, -0.001}, {50, -2.49, 0.0011}, 7.2195},
        {{50, 2.5, 0}, {73, 25, -18}, 27.1492},
        {{50, 2.5, 0}, {61, -5, 29}, 22.8977},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        {{2.0776, 0.0795, -1.135}, {0.9033, -0.0636, -0.5514}, 0.9082},
    };
    for (const Pair& pair : pairs) {
        // The published differences have four decimals, which sets the tolerance. Each pair is
        // also measured the other way round, as a difference must not depend on which colour comes
        // first.
        EXPECT_NEAR(ColourDifference(pair.one, pair.other), pair.difference, 1e-4)
            << "L " << pair.one.lightness << " a " << pair.one.a << " b " << pair.one.b;
        EXPECT_NEAR(ColourDifference(pair.other, pair.one), pair.difference, 1e-4) << "reversed";
    }
    // The pairs above start from Lab values, so this is the check of the conversion from RGB:
    // white has lightness 100 and no colour.
    const LabColour white = ToLab({255, 255, 255});
    EXPECT_NEAR(white.lightness, 100.0, 1e-3);
    EXPECT_NEAR(white.a, 0.0, 1e-3);
    EXPECT_NEAR(white.b, 0.0, 1e-3);
}

// A ghost that takes the colour of the walls it hunts between is lost in them: each board's
// wall face, under the tint the board gives it, stands at least 20 (CIEDE2000) from the body of
// every ghost that plays on that board and of the scared ghost, while it stays 2.5 times as
// bright as the floor. The ghosts that play, the tints and the pictures are the game's own.
TEST_F(PlayingScreen, EveryGhostStandsApartFromTheWallsOfEveryBoardItPlaysOn) {
    constexpr double kLeastDifference = 20.0;
    constexpr double kLeastFaceOnFloor = 2.5;
    // The wall's face between its studs; a ghost's body well inside its outline, below its
    // head cue and above its skirt (the eyes are a picture of their own).
    constexpr int kFaceFirst = 29, kFaceLast = 34;
    // Both ends are included: the body box is 32 by 30 pixels, the face box 6 by 6.
    constexpr int kBodyLeft = 16, kBodyTop = 20, kBodyRight = 47, kBodyBottom = 49;
    const char* wallFile = Visuals::SpriteImageFile(kWallSprite);
    const char* floorFile = Visuals::SpriteImageFile(kStaticSprite);
    ASSERT_NE(wallFile, nullptr);
    ASSERT_NE(floorFile, nullptr);
    const double floor = MeanLuminance(floorFile);
    for (int board = 1; board <= kLastBoardLevel; board++) {
        StartGame();
        // StartGame already loads board 1. For a later board the level is set one lower, because
        // SetupForNewBoard raises it before loading; the assert below confirms it. This way the
        // active ghosts are those of the board under test.
        if (board > 1) {
            logic->Level = static_cast<Uint8>(board - 1);
            logic->SetupForNewBoard();
        }
        ASSERT_EQ(logic->Level, board);
        // The paused frame gives the wall sprite its tint without moving anything; reading the
        // sprite before it would give the tint of an earlier frame.
        logic->PauseGame = true;
        Frame();
        const Visuals::Sprite& wall = visuals->Sprites[kWallSprite];
        const MeanColour face = MeanOfBox(wallFile, kFaceFirst, kFaceFirst, kFaceLast, kFaceLast,
                                          {wall.redHue, wall.greenHue, wall.blueHue});
        // The contrast ratio of two luminances, each with 0.05 added: a face of 0.10 on a floor of
        // 0.01 gives 0.15 / 0.06 = 2.5, just enough. Adding 0.5 to a channel rounds it, since the
        // cast alone would cut 99.7 down to 99.
        const double faceOnFloor =
            (RelativeLuminance(static_cast<Uint8>(face.r + 0.5), static_cast<Uint8>(face.g + 0.5),
                               static_cast<Uint8>(face.b + 0.5)) +
             0.05) /
            (floor + 0.05);
        std::printf("board %d: wall face rgb (%.0f, %.0f, %.0f), %.2f : 1 on the floor\n", board,
                    face.r, face.g, face.b, faceOnFloor);
        EXPECT_GE(faceOnFloor, kLeastFaceOnFloor) << "board " << board << ": the wall face";
        // The scared pictures are measured on every board, the others just for the ghosts active
        // there. A ghost has two pictures in a row, so ghost 2 uses kFirstGhostSprite + 4 and + 5.
        std::vector<Uint16> pictures = {kScaredGhostSprite, kScaredGhostSprite + 1};
        for (int ghost = 0; ghost < kNumberOfGhosts; ghost++)
            if (logic->GhostActive[ghost])
                for (int frame = 0; frame < 2; frame++)
                    pictures.push_back(static_cast<Uint16>(kFirstGhostSprite + 2 * ghost + frame));
        for (const Uint16 number : pictures) {
            const char* file = Visuals::SpriteImageFile(number);
            ASSERT_NE(file, nullptr) << "sprite " << number;
            // No tint is passed, so the body is measured in the picture's own colours, while the
            // face carries the board's tint.
            const MeanColour body = MeanOfBox(file, kBodyLeft, kBodyTop, kBodyRight, kBodyBottom);
            const double difference = ColourDifference(body, face);
            std::printf("board %d: %-18s body rgb (%.0f, %.0f, %.0f), %5.1f from the wall face\n",
                        board, file, body.r, body.g, body.b, difference);
            EXPECT_GE(difference, kLeastDifference)
                << "board " << board << ": " << file << " is only " << difference
                << " from the wall face";
        }
    }
}

}  // namespace

TEST_F(PlayingScreen, EachBoardTintsItsWallsFromItsLevelRow) {
    StartGame();
    Visuals::Sprite& wall = visuals->Sprites[kWallSprite];
    for (int level = 1; level <= kLastBoardLevel; level++) {
        // Levels count from 1 and the rows from 0, so level 1 uses row 0.
        const LevelRow& row = kLevels[level - 1];
        // -1 is no usable hue, so a match afterwards shows that this frame wrote the tint and that
        // it was not left from the level before.
        wall.redHue = wall.greenHue = wall.blueHue = -1.0f;
        // Setting the number is enough: the tint follows Level and does not need the board to be
        // loaded.
        logic->Level = static_cast<Uint8>(level);
        Frame();
        EXPECT_EQ(wall.redHue, row.WallRed) << "board " << level;
        EXPECT_EQ(wall.greenHue, row.WallGreen) << "board " << level;
        EXPECT_EQ(wall.blueHue, row.WallBlue) << "board " << level;
    }
    // After the last board the walls keep the tint they had.
    wall.redHue = wall.greenHue = wall.blueHue = 0.5f;
    logic->Level = kAllBoardsClearedLevel;
    Frame();
    EXPECT_EQ(wall.greenHue, 0.5f) << "all boards cleared";
}
