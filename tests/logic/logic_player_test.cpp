// The hero (src/logic.cpp): steering, eating, power pellets and extra lives.
#include <gtest/gtest.h>

#include <string>

#include "input.h"
#include "logic.h"
#include "logic_fixture.h"
#include "replay_game.h"
#include "visuals.h"

namespace {

// Two rows of corridor joined by three columns, at the board's top-left corner.
const BoardArt kLadder = {
    "#######", "#     #", "# # # #", "#     #", "#######",
};

// Drives the hero alone: a test paints a board, sets him down with PlaceHero, feeds stick
// positions through Steer and reads the fields of logic. gtest builds a new fixture for each test,
// but the cases looped over inside one test share its world, so they refill the board and place
// the hero again.
class LogicPlayerTest : public testing::Test {
protected:
    // Puts the hero on a tile's centre and drops a turn still buffered from the case before, which
    // could otherwise be taken in this one. At speed 8 a tile of 64 units is eight steps; the
    // frame counts and offsets expected below rest on that.
    void PlaceHero(int x, int y, Uint8 direction) {
        logic->PlayerPlayfieldX = static_cast<Uint8>(x);
        logic->PlayerPlayfieldY = static_cast<Uint8>(y);
        logic->PlayerXInBetweenTiles = 0;
        logic->PlayerYInBetweenTiles = 0;
        logic->PlayerDirection = direction;
        logic->PlayerNextDirection = kDirectionNone;
        logic->PlayerSpeed = 8;
    }

    // One call of ProcessPlayer per letter, the letter held on the controller.
    void Steer(const std::string& inputs) {
        for (char letter : inputs) {
            input->JoystickDirection[kInputCombined] = DirectionOfLetter(letter);
            logic->ProcessPlayer();
        }
        // Lets go of the stick, so that a later call of ProcessPlayer doesn't find the last letter
        // still held.
        input->JoystickDirection[kInputCombined] = kDirectionNone;
    }

    LogicWorld world;
};

TEST_F(LogicPlayerTest, SteersAtCentresAndBuffersTurnsBetweenTiles) {
    struct SteerCase {
        const char* name;
        int x, y;
        Uint8 direction;
        const char* inputs;  // one letter per frame, '.' for none
        int endX, endY, endOffsetX, endOffsetY;
        Uint8 endDirection, endNext;
    };
    // Right and down count the offset up, left and up count it down. Eight calls reach 64 with the
    // tile unchanged; the ninth moves to the next tile with offset 0. The last two columns use
    // plain numbers: 0 none, 1 up, 3 right, 5 down, 7 left. In the case that waits for an open
    // side, 18 calls pass the walled sides of (2, 1) and reach (3, 1), and the 19th turns without
    // moving; a 20th takes the first 8 units down.
    const SteerCase cases[] = {
        {"a tile takes nine frames", 1, 1, kDirectionRight, ".........", 2, 1, 0, 0, 3, 0},
        {"eight steps before arrival", 1, 1, kDirectionRight, "........", 1, 1, 64, 0, 3, 0},
        {"upwards the offset falls", 1, 3, kDirectionUp, "....", 1, 3, 0, -32, 1, 0},
        {"arrival going up", 1, 3, kDirectionUp, "..................", 1, 1, 0, 0, 1, 0},
        {"pressing into a wall does nothing", 2, 1, kDirectionRight, "U", 2, 1, 8, 0, 3, 0},
        {"a wall ahead stops the hero", 5, 1, kDirectionRight, "...", 5, 1, 0, 0, 3, 0},
        {"an open side turns at once", 1, 1, kDirectionRight, "D", 1, 1, 0, 8, 5, 0},
        {"a turn between tiles is buffered", 1, 1, kDirectionRight, ".D", 1, 1, 16, 0, 3, 5},
        {"a buffered turn waits for an open side", 1, 1, kDirectionRight, ".D.................", 3,
         1, 0, 0, 5, 0},
        {"the buffered turn is taken without a step", 1, 1, kDirectionRight, ".D..................",
         3, 1, 0, 8, 5, 0},
        {"a buffered turn while climbing", 1, 3, kDirectionUp, ".R.................", 1, 1, 0, 0, 3,
         0},
        {"a reversal is immediate and keeps the buffer", 1, 1, kDirectionRight, ".DL", 1, 1, 8, 0,
         7, 5},
        {"the kept buffer is taken back on the centre", 1, 1, kDirectionRight, ".DL..", 1, 1, 0, 0,
         5, 0},
        {"a new request overwrites the buffer", 1, 1, kDirectionRight, ".DU......", 2, 1, 0, 0, 3,
         1},
    };
    for (const SteerCase& test : cases) {
        FillBoard(*logic, 0, 0, kLadder);
        PlaceHero(test.x, test.y, test.direction);
        Steer(test.inputs);
        EXPECT_EQ(logic->PlayerPlayfieldX, test.endX) << test.name;
        EXPECT_EQ(logic->PlayerPlayfieldY, test.endY) << test.name;
        EXPECT_EQ(logic->PlayerXInBetweenTiles, test.endOffsetX) << test.name;
        EXPECT_EQ(logic->PlayerYInBetweenTiles, test.endOffsetY) << test.name;
        EXPECT_EQ(logic->PlayerDirection, test.endDirection) << test.name;
        EXPECT_EQ(logic->PlayerNextDirection, test.endNext) << test.name;
    }

    // A buffered turn only acts across the way of travel; one along it waits.
    FillBoard(*logic, 0, 0, kLadder);
    PlaceHero(1, 2, kDirectionUp);
    // Set by hand, because pressing down while the hero moves up would be a reversal, taken at
    // once and not buffered.
    logic->PlayerNextDirection = kDirectionDown;
    Steer(".");
    EXPECT_EQ(logic->PlayerDirection, kDirectionUp);
    EXPECT_EQ(logic->PlayerYInBetweenTiles, -8);
    EXPECT_EQ(logic->PlayerNextDirection, kDirectionDown);
}

TEST_F(LogicPlayerTest, EatsHalfWayIntoATileForTenPointsTimesTheLevel) {
    struct EatCase {
        const char* name;
        int x, y;
        Uint8 direction;
        int pelletX, pelletY;
        Uint8 level;
    };
    const EatCase cases[] = {
        {"right", 1, 1, kDirectionRight, 2, 1, 1},
        {"left", 3, 1, kDirectionLeft, 2, 1, 2},
        {"down", 1, 1, kDirectionDown, 1, 2, 3},
        {"up", 5, 3, kDirectionUp, 5, 2, 5},
    };
    for (const EatCase& test : cases) {
        FillBoard(*logic, 0, 0, kLadder);
        // The ladder has no pellets of its own, so one is put in and the count set to match;
        // eating it has to bring both to 0.
        logic->PelletsPlayfield[test.pelletX][test.pelletY] = 1;
        logic->NumberOfPelletsOnBoard = 1;
        logic->Level = test.level;
        logic->Score = 70;
        PlaceHero(test.x, test.y, test.direction);
        // 0 means not eaten yet. The loop gives up after the nine calls a tile takes, so a missed
        // pellet leaves 0 and fails the check below.
        int eatenOnFrame = 0;
        for (int frame = 1; frame <= 9 && eatenOnFrame == 0; frame++) {
            Steer(".");
            if (logic->PelletsPlayfield[test.pelletX][test.pelletY] == 0) eatenOnFrame = frame;
        }
        EXPECT_EQ(eatenOnFrame, 4) << test.name << ": half of 64 units at 8 a frame";
        EXPECT_EQ(logic->Score, 70u + 10u * test.level) << test.name;
        EXPECT_EQ(logic->NumberOfPelletsOnBoard, 0) << test.name;
    }
}

TEST_F(LogicPlayerTest, ThePelletUnderTheStartIsOnlyEatenWhenComingBackIntoItsTile) {
    // The art's corner lands on (12, 17), so the corridor is column 13, rows 18 to 20, and the
    // hero starts on the middle tile.
    FillBoard(*logic, 12, 17, {"###", "#.#", "#.#", "#.#", "###"});
    logic->Level = 1;
    PlaceHero(13, 19, kDirectionDown);
    const Uint16 pellets = logic->NumberOfPelletsOnBoard;
    ASSERT_EQ(logic->PelletsPlayfield[13][19], 1);

    // The offset reaches 32 on the fourth frame, where (13, 20) is eaten, and 40 on the fifth. U
    // steps back to 32 and the frames after it run 24, 16, 8, 0, -8, across the centre of (13, 19)
    // without a change of tile.
    Steer(".....U.....");  // half-way down eats (13, 20), then back up through the start
    EXPECT_EQ(logic->PelletsPlayfield[13][20], 0);
    EXPECT_EQ(logic->PlayerPlayfieldY, 19);
    EXPECT_EQ(logic->PlayerYInBetweenTiles, -8);
    EXPECT_EQ(logic->PelletsPlayfield[13][19], 1) << "turning back inside a tile enters none";
    // From -8 the third call reaches -32 and eats (13, 18), the seventh reaches -64, and the
    // eighth makes row 18 the hero's tile.
    Steer("........");  // on into (13, 18) and onto its centre
    EXPECT_EQ(logic->PelletsPlayfield[13][18], 0);
    EXPECT_EQ(logic->PlayerPlayfieldY, 18);
    EXPECT_EQ(logic->PelletsPlayfield[13][19], 1);
    // Offsets 8, 16, 24, 32: the last is half way into (13, 19) from its neighbour, which is what
    // eats the pellet there.
    Steer("D...");  // down into the start tile from above
    EXPECT_EQ(logic->PelletsPlayfield[13][19], 0);
    EXPECT_EQ(logic->NumberOfPelletsOnBoard, pellets - 3);
    EXPECT_EQ(logic->Score, 30u);
}

TEST_F(LogicPlayerTest, APowerPelletScaresTheHuntersAndStartsTheFlashOfItsDirection) {
    struct PowerCase {
        const char* name;
        int x, y;
        Uint8 direction;
        int pelletX, pelletY;
        Uint8 level;
        Uint16 timerBefore;  // 0: no power running
        int flashSprite;
        Uint16 expectedTimer;
    };
    // A running timer is replaced, not added to: 37 becomes 102 at level 2, and 900 drops to 106
    // at level 6. The flash sprite is 46 + (direction - 1) / 2, so right, which is 3, gives 47.
    // Level 9 takes its time from entry 6 but still scores 9 times 100.
    const PowerCase cases[] = {
        {"up, first power", 5, 3, kDirectionUp, 5, 2, 1, 0, 46, 101},
        {"right, power running", 1, 1, kDirectionRight, 2, 1, 2, 37, 47, 102},
        {"down", 3, 1, kDirectionDown, 3, 2, 5, 0, 48, 105},
        {"left, the end-of-game level", 3, 3, kDirectionLeft, 2, 3, 6, 900, 49, 106},
        {"an out-of-table level uses the last entry", 1, 1, kDirectionRight, 2, 1, 9, 0, 47, 106},
    };
    for (const PowerCase& test : cases) {
        FillBoard(*logic, 0, 0, kLadder);
        for (int level = 0; level <= 6; level++)
            logic->PowerPelletTime[level] = static_cast<Uint16>(100 + level);
        logic->PelletsPlayfield[test.pelletX][test.pelletY] = 2;
        logic->NumberOfPelletsOnBoard = 1;
        logic->Level = test.level;
        logic->Score = 0;
        logic->PowerPelletEatTimer = test.timerBefore;
        logic->NumberOfEatenGhosts = 3;
        // 0 is hunting, 1 scared and 2 eyes. Ghosts 6 and 7 are hunting but inactive, which shows
        // that inactive ones are scared too, while eyes stay eyes.
        const Uint8 statusBefore[kNumberOfGhosts] = {0, 1, 2, 0, 2, 1, 0, 0};
        for (int g = 0; g < kNumberOfGhosts; g++) {
            logic->GhostStatus[g] = statusBefore[g];
            logic->GhostActive[g] = g < 6;
        }
        // Leaves the four flashes half visible and enlarged, so the checks below notice if the
        // three that don't belong to this direction aren't hidden or a scale isn't set back to 1.
        for (int s = 46; s <= 49; s++) {
            visuals->Sprites[s].Transparency = 0.4f;
            visuals->Sprites[s].ScaleX = visuals->Sprites[s].ScaleY = 2.2f;
        }
        PlaceHero(test.x, test.y, test.direction);

        // The pellet is eaten on the fourth and last call, so the timer is read at the value it
        // was just given.
        Steer("....");

        EXPECT_EQ(logic->PelletsPlayfield[test.pelletX][test.pelletY], 0) << test.name;
        EXPECT_EQ(logic->Score, 100u * test.level) << test.name;
        EXPECT_EQ(logic->PowerPelletEatTimer, test.expectedTimer) << test.name;
        EXPECT_EQ(logic->NumberOfEatenGhosts, 0) << test.name;
        const Uint8 statusAfter[kNumberOfGhosts] = {1, 1, 2, 1, 2, 1, 1, 1};
        for (int g = 0; g < kNumberOfGhosts; g++)
            EXPECT_EQ(logic->GhostStatus[g], statusAfter[g]) << test.name << ", ghost " << g;
        for (int s = 46; s <= 49; s++) {
            const Visuals::Sprite& flash = visuals->Sprites[s];
            EXPECT_EQ(flash.Transparency, s == test.flashSprite ? 1.0f : 0.0f)
                << test.name << ", flash " << s;
            EXPECT_EQ(flash.ScaleX, 1.0f) << test.name << ", flash " << s;
            EXPECT_EQ(flash.ScreenX, 320.0f) << test.name << ", flash " << s;
            EXPECT_EQ(flash.ScreenY, 240.0f) << test.name << ", flash " << s;
        }
    }
}

TEST_F(LogicPlayerTest, ExtraLivesComeAtTenThousandAndAHundredThousandOneACall) {
    struct LifeCase {
        const char* name;
        Uint32 score;
        int awardedBefore;
        bool eatsAPellet;  // 10 points on the fourth call
        int calls;
        int expectedAwarded;
        int extraLives;
    };
    // Oneupawarded counts the lives already given and so selects the score to wait for: 10000 at
    // 0, 100000 at 1, none at 2. At 150000 the first call gives one life and the second call the
    // other. Reaching a score exactly is enough, as 9990 + 10 shows.
    const LifeCase cases[] = {
        {"just short", 9990, 0, false, 4, 0, 0},
        {"the pellet that reaches 10000", 9990, 0, true, 4, 1, 1},
        {"one life per call across both scores", 150000, 0, false, 1, 1, 1},
        {"the second life on the next call", 150000, 0, false, 2, 2, 2},
        {"no third life", 150000, 0, false, 5, 2, 2},
        {"the pellet that reaches 100000", 99990, 1, true, 4, 2, 1},
        {"99999 is not enough", 99999, 1, false, 3, 1, 0},
    };
    for (const LifeCase& test : cases) {
        FillBoard(*logic, 0, 0, kLadder);
        logic->Level = 1;
        logic->Lives = 2;
        logic->Score = test.score;
        logic->Oneupawarded = test.awardedBefore;
        if (test.eatsAPellet) {
            logic->PelletsPlayfield[2][1] = 1;
            logic->NumberOfPelletsOnBoard = 1;
        }
        PlaceHero(1, 1, kDirectionRight);
        for (int call = 1; call <= test.calls; call++) {
            Steer(".");
            // After three calls the hero is at offset 24, short of the 32 where he eats, so the
            // score hasn't reached the limit yet.
            if (test.eatsAPellet && call == 3) {
                EXPECT_EQ(logic->Lives, 2) << test.name << ": no life before the pellet";
            }
        }
        EXPECT_EQ(logic->Oneupawarded, test.expectedAwarded) << test.name;
        EXPECT_EQ(logic->Lives, 2 + test.extraLives) << test.name;
    }
}

}  // namespace
