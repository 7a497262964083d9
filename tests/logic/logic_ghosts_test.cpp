// The ghosts' movement (src/logic/ghosts.cpp): random ways, sight and stamina, the way home, a
// walled-in ghost.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "logic.h"
#include "logic_fixture.h"

namespace {

// Ghost 1 (speed 4) is the one under test; the hero waits in a closed cell
// far away unless a case puts him somewhere.
constexpr int kGhost = 1;
// Divides the 64 units of a tile evenly, so 16 steps bring a ghost exactly one tile on.
constexpr int kSpeed = 4;

// A test calls Prepare for a board with one ghost on a tile centre, changes what its case needs,
// runs ProcessGhosts once for one decision, and reads the outcome with Departure.
class LogicGhostTest : public testing::Test {
protected:
    LogicGhostTest() {
        // Runs for each test, so every test prints its seed and can be replayed on its own.
        seed = SeedFromEnvironment("CHOMPRIX_GHOST_SEED");
        std::srand(seed);
    }

    // FillBoard makes every tile outside the art a wall and clears the way-home map. Since this
    // also moves the hero and resets stamina, a test has to set way-home codes, the hero's tile
    // and tiredness after this call.
    void Prepare(const BoardArt& art, int x, int y, Uint8 direction, Uint8 status) {
        FillBoard(*logic, 0, 0, art);
        for (int g = 0; g < kNumberOfGhosts; g++)
            logic->GhostActive[g] = false;
        logic->GhostActive[kGhost] = true;
        logic->GhostAttackSpeed[kGhost] = kSpeed;
        logic->GhostSpeed[kGhost] = kSpeed;
        logic->GhostStamina[kGhost] = 0;
        logic->GhostTired[kGhost] = false;
        logic->StopGhostOnHomeBug[kGhost] = false;
        PutGhost(x, y, direction, status);
        // The last corner of the board, walled off from the ghost in the boards used here, so it
        // wanders unless a case moves the hero.
        logic->PlayerPlayfieldX = 26;
        logic->PlayerPlayfieldY = 26;
    }

    // Zero offsets put the ghost on a tile centre, where it chooses its way. Stamina and tiredness
    // are left alone, which the stamina test relies on.
    void PutGhost(int x, int y, Uint8 direction, Uint8 status) {
        logic->GhostPlayfieldX[kGhost] = static_cast<Uint8>(x);
        logic->GhostPlayfieldY[kGhost] = static_cast<Uint8>(y);
        logic->GhostXInBetweenTiles[kGhost] = 0;
        logic->GhostYInBetweenTiles[kGhost] = 0;
        logic->GhostDirection[kGhost] = direction;
        logic->GhostStatus[kGhost] = status;
    }

    // The way the ghost set off: its direction, checked against its first step.
    char Departure() const {
        const int dx = logic->GhostXInBetweenTiles[kGhost];
        const int dy = logic->GhostYInBetweenTiles[kGhost];
        // Rows are counted downwards, so a negative offset is a step up. '-' means the ghost took
        // no step.
        const char stepped = dy < 0 ? 'U' : dy > 0 ? 'D' : dx < 0 ? 'L' : dx > 0 ? 'R' : '-';
        // The direction codes are odd: 1 up, 3 right, 5 down, 7 left. The mask keeps any other
        // value inside the eight characters.
        const char faced = "-U-R-D-L"[logic->GhostDirection[kGhost] & 7];
        // '?' stands for a step that disagrees with the direction, a key no case expects, so the
        // test fails.
        return stepped == '-' || stepped == faced ? stepped : '?';
    }

    // Runs one decision from the same centre many times and counts the ways taken.
    std::map<char, int> Decide(const BoardArt& art, int x, int y, Uint8 direction, Uint8 status,
                               int trials) {
        std::map<char, int> ways;
        for (int trial = 0; trial < trials; trial++) {
            // Sets everything up again so that only the random numbers differ from trial to trial.
            Prepare(art, x, y, direction, status);
            logic->ProcessGhosts();
            ways[Departure()]++;
        }
        return ways;
    }

    LogicWorld world;
    unsigned seed;
};

// A std::map keeps its keys sorted, so the letters come out in alphabetical order, each once,
// however often the way was taken.
std::string WaysOf(const std::map<char, int>& ways) {
    std::string letters;
    for (const auto& [way, count] : ways)
        letters += way;
    return letters;
}

// A crossroads at (2, 2) in a plus; the arms end in dead ends.
const BoardArt kPlus = {
    "#####", "## ##", "#   #", "## ##", "#####",
};

// A T-junction at (2, 1): left, right and down.
const BoardArt kTee = {
    "#####", "#   #", "## ##", "## ##", "#####",
};

// Open from x = 1 to 5 in row 1, with a dead end at both ends.
const BoardArt kCorridor = {
    "#######",
    "#     #",
    "#######",
};

TEST_F(LogicGhostTest, RandomDirectionsAreTheFourWaysAQuarterEach) {
    std::map<int, int> counts;
    const int draws = 100000;
    for (int i = 0; i < draws; i++)
        counts[logic->GetGhostRandomDirection()]++;
    // Four different results mean nothing was returned besides the four ways checked below.
    ASSERT_EQ(counts.size(), 4u);
    // Expects 25000 each and allows 2000 either way, far more than chance would need, so a fair
    // generator does not fail by bad luck.
    for (Uint8 way : {kDirectionUp, kDirectionRight, kDirectionDown, kDirectionLeft})
        EXPECT_NEAR(counts[way], draws / 4, draws / 50) << "direction " << int(way);
}

TEST_F(LogicGhostTest, WanderersTakeEveryOpenWayButBackWithEqualChance) {
    struct WanderCase {
        const char* name;
        const BoardArt* art;
        int x, y;
        Uint8 direction, status;
        const char* expectedWays;  // in the order of a std::map of letters
    };
    // The way back is the opposite of the direction faced, and it is left out unless nothing else
    // is open. At the junction, facing up leaves left and right because up is a wall and down is
    // back; facing left rules out right and leaves down and left.
    const WanderCase cases[] = {
        {"a corridor goes straight on", &kCorridor, 3, 1, kDirectionRight, kGhostHunting, "R"},
        {"a dead end turns back", &kCorridor, 5, 1, kDirectionRight, kGhostHunting, "L"},
        {"a crossroads offers three ways", &kPlus, 2, 2, kDirectionUp, kGhostHunting, "LRU"},
        {"a junction offers two", &kTee, 2, 1, kDirectionUp, kGhostHunting, "LR"},
        {"coming up the stem of the junction", &kTee, 2, 1, kDirectionLeft, kGhostHunting, "DL"},
        {"scared ghosts wander alike", &kPlus, 2, 2, kDirectionLeft, kGhostScared, "DLU"},
        {"a scared ghost in a dead end turns back", &kCorridor, 1, 1, kDirectionLeft, kGhostScared,
         "R"},
    };
    const int trials = 3000;
    for (const WanderCase& test : cases) {
        const std::map<char, int> ways =
            Decide(*test.art, test.x, test.y, test.direction, test.status, trials);
        EXPECT_EQ(WaysOf(ways), test.expectedWays) << test.name << " (seed " << seed << ")";
        // Three ways should take 1000 trials each and two ways 1500, with 150 allowed either way.
        const int share = trials / static_cast<int>(ways.size());
        for (const auto& [way, count] : ways)
            EXPECT_NEAR(count, share, trials / 20) << test.name << ", way " << way;
    }
}

// Stamina is checked along with the way because the way alone can mislead: a ghost facing right in
// the corridor would go right without seeing anyone. A sighting raises stamina from 0 to 1, and an
// unseen hero leaves it at 0.
TEST_F(LogicGhostTest, HuntersTurnTowardsAHeroInPlainSightOnly) {
    // The ghost's column is closed on both sides, so facing down it can only wander down; a 'D'
    // here needs no luck.
    const BoardArt kWallBetween = {
        "#####", "# # #", "# # #", "# # #", "#####",
    };
    // Only the middle row is opened compared with the board above, so any difference in outcome
    // comes from the missing wall.
    const BoardArt kOpenBetween = {
        "#####", "# # #", "#   #", "# # #", "#####",
    };
    const BoardArt kCorner = {
        "#####", "#  ##", "# ###", "# ###", "#####",
    };
    const BoardArt kLongColumn = {
        "###", "# #", "# #", "# #", "# #", "# #", "# #", "###",
    };
    struct SightCase {
        const char* name;
        const BoardArt* art;
        int x, y;
        Uint8 direction;
        bool tired;
        int heroX, heroY;
        char expectedWay;
        int expectedStamina;
    };
    // In the first case the ghost stands at 4, faces right and has the hero behind it: only a
    // sighting makes it turn left. The tired ghost has the same position and goes on right.
    const SightCase cases[] = {
        {"behind it in the row: it turns back", &kCorridor, 4, 1, kDirectionRight, false, 1, 1, 'L',
         1},
        {"ahead in the row", &kCorridor, 2, 1, kDirectionRight, false, 5, 1, 'R', 1},
        {"a wall between: not seen", &kWallBetween, 1, 2, kDirectionDown, false, 3, 2, 'D', 0},
        {"the same row without the wall", &kOpenBetween, 1, 2, kDirectionDown, false, 3, 2, 'R', 1},
        {"around a corner: not seen", &kCorner, 1, 2, kDirectionDown, false, 2, 1, 'D', 0},
        {"down the whole column", &kLongColumn, 1, 1, kDirectionUp, false, 1, 6, 'D', 1},
        {"a tired hunter looks away", &kCorridor, 4, 1, kDirectionRight, true, 1, 1, 'R', 2},
    };
    for (const SightCase& test : cases) {
        Prepare(*test.art, test.x, test.y, test.direction, kGhostHunting);
        logic->GhostTired[kGhost] = test.tired;
        // A tired ghost starts at 3, so losing one for this decision gives the expected 2.
        logic->GhostStamina[kGhost] = test.tired ? 3 : 0;
        logic->PlayerPlayfieldX = static_cast<Uint8>(test.heroX);
        logic->PlayerPlayfieldY = static_cast<Uint8>(test.heroY);
        logic->ProcessGhosts();
        EXPECT_EQ(Departure(), test.expectedWay) << test.name;
        EXPECT_EQ(logic->GhostStamina[kGhost], test.expectedStamina) << test.name;
    }
}

// A hero at distance zero counts as seen once in each of the four ways, so stamina goes from 10 to
// 14 in a single decision.
TEST_F(LogicGhostTest, AHeroOnTheGhostsOwnTileIsSeenFourTimesAndLeavesItFacingRight) {
    Prepare(kPlus, 2, 2, kDirectionUp, kGhostHunting);
    logic->PlayerPlayfieldX = 2;
    logic->PlayerPlayfieldY = 2;
    logic->GhostStamina[kGhost] = 10;
    logic->ProcessGhosts();
    EXPECT_EQ(logic->GhostDirection[kGhost], kDirectionRight);
    // The ghost turns but takes no step in this call.
    EXPECT_EQ(logic->GhostXInBetweenTiles[kGhost], 0);
    EXPECT_EQ(logic->GhostYInBetweenTiles[kGhost], 0);
    EXPECT_EQ(logic->GhostStamina[kGhost], 14);
}

// With the hero behind the ghost, 'L' means it chases and 'R' that it wanders straight on, so each
// decision shows whether it looked.
TEST_F(LogicGhostTest, SeventySixSightingsTireAHunterForSeventyFiveDecisions) {
    Prepare(kCorridor, 4, 1, kDirectionRight, kGhostHunting);
    logic->PlayerPlayfieldX = 1;
    logic->PlayerPlayfieldY = 1;
    auto decideAgain = [&]() {
        // Uses PutGhost and not Prepare, which would set stamina and tiredness back to zero each
        // time.
        PutGhost(4, 1, kDirectionRight, kGhostHunting);
        logic->ProcessGhosts();
        return Departure();
    };
    for (int sighting = 1; sighting <= 75; sighting++) {
        ASSERT_EQ(decideAgain(), 'L') << "sighting " << sighting;
        ASSERT_FALSE(logic->GhostTired[kGhost]) << "sighting " << sighting;
    }
    EXPECT_EQ(logic->GhostStamina[kGhost], 75);
    // At 75 the next sighting makes the ghost tired instead of raising stamina further, yet the
    // way was already chosen towards the hero.
    EXPECT_EQ(decideAgain(), 'L') << "the 76th sighting still chases";
    EXPECT_TRUE(logic->GhostTired[kGhost]);
    EXPECT_EQ(logic->GhostStamina[kGhost], 75);
    for (int decision = 1; decision <= 75; decision++) {
        ASSERT_EQ(decideAgain(), 'R') << "tired decision " << decision;
        ASSERT_EQ(logic->GhostStamina[kGhost], 75 - decision);
        // The 75th tired decision brings stamina to 0 and ends the tiredness, but that decision
        // itself still ignores the hero.
        ASSERT_EQ(logic->GhostTired[kGhost], decision < 75) << "tired decision " << decision;
    }
    EXPECT_EQ(decideAgain(), 'L') << "sight returns after the stamina has run down";
    EXPECT_EQ(logic->GhostStamina[kGhost], 1);
}

TEST_F(LogicGhostTest, EyesFollowTheWayHomeAndWanderWhereItGivesNoUsableWay) {
    struct EyesCase {
        const char* name;
        Uint8 wayHome;
        const char* expectedWays;
    };
    // Eyes at (3, 1) of the corridor, facing right: left and right are open.
    const EyesCase cases[] = {
        {"code left", 3, "L"},
        {"code right", 4, "R"},
        {"code up, into a wall", 1, "LR"},
        {"code down, into a wall", 2, "LR"},
        {"no code", 0, "LR"},
        {"the marker", 5, "LR"},
        {"an unknown code", 200, "LR"},
    };
    for (const EyesCase& test : cases) {
        std::map<char, int> ways;
        // Enough trials that, with both ways in play, missing one of them by chance is out of the
        // question.
        for (int trial = 0; trial < 400; trial++) {
            Prepare(kCorridor, 3, 1, kDirectionRight, kGhostEyes);
            // Has to follow Prepare, which clears the way-home map.
            logic->ReturnToHome[3][1] = test.wayHome;
            logic->ProcessGhosts();
            ways[Departure()]++;
        }
        EXPECT_EQ(WaysOf(ways), test.expectedWays) << test.name << " (seed " << seed << ")";
    }
}

TEST_F(LogicGhostTest, EyesBecomeAHunterOnTheHomeTileAndMoveOffAtOnce) {
    // A full-size board, because the home tile has to lie inside an open shaft; the rest is wall,
    // so up and down are the only ways.
    BoardArt art(kBoardSize, std::string(kBoardSize, '#'));
    for (int y = 10; y <= 16; y++)
        art[y][kHomeTileX] = ' ';
    Prepare(art, kHomeTileX, kHomeTileY + 1, kDirectionUp, kGhostEyes);
    logic->ReturnToHome[kHomeTileX][kHomeTileY + 1] = 1;
    // Points back down from the home tile, so the final 'U' shows that the code was not followed.
    logic->ReturnToHome[kHomeTileX][kHomeTileY] = 2;
    // One step of 4 short of a full tile, so the first call reaches -64 and the second moves the
    // ghost onto the home tile with offset 0.
    logic->GhostYInBetweenTiles[kGhost] = -60;

    logic->ProcessGhosts();
    EXPECT_EQ(logic->GhostYInBetweenTiles[kGhost], -64);
    logic->ProcessGhosts();
    EXPECT_EQ(logic->GhostPlayfieldY[kGhost], kHomeTileY) << "arrived";
    EXPECT_EQ(logic->GhostYInBetweenTiles[kGhost], 0);
    EXPECT_EQ(logic->GhostStatus[kGhost], kGhostEyes) << "home is checked before the move";
    // This call finds the eyes on the home tile, makes them a hunter and lets the hunter choose
    // its way in the same frame.
    logic->ProcessGhosts();
    EXPECT_EQ(logic->GhostStatus[kGhost], kGhostHunting);
    EXPECT_EQ(Departure(), 'U') << "a hunter does not turn back: the way home is ignored";
}

// With no way open, a search that keeps drawing until one fits would never end, so the first thing
// tested is that ProcessGhosts returns at all.
TEST_F(LogicGhostTest, AGhostWalledInOnAllSidesWaitsInsteadOfHanging) {
    const BoardArt kCell = {"###", "# #", "###"};
    for (Uint8 status : {kGhostHunting, kGhostScared, kGhostEyes}) {
        Prepare(kCell, 1, 1, kDirectionUp, status);
        logic->ProcessGhosts();
        EXPECT_EQ(Departure(), '-') << "status " << int(status);
        EXPECT_EQ(logic->GhostPlayfieldX[kGhost], 1);
        EXPECT_EQ(logic->GhostPlayfieldY[kGhost], 1);
    }
}

TEST_F(LogicGhostTest, BetweenTilesAGhostKeepsGoingAndArrivesOnTheNextCentre) {
    struct SpeedCase {
        Uint8 speed;
        int framesPerTile;
    };
    // At speed 8 it takes 8 steps to reach offset 64 and one more call to move to the next tile, 9
    // in all; speeds 4 and 2 need 16 + 1 and 32 + 1.
    const SpeedCase cases[] = {{8, 9}, {4, 17}, {2, 33}};
    for (const SpeedCase& test : cases) {
        Prepare(kCorridor, 1, 1, kDirectionRight, kGhostScared);
        // Replaces the speed that Prepare set.
        logic->GhostAttackSpeed[kGhost] = logic->GhostSpeed[kGhost] = test.speed;
        logic->GhostDirection[kGhost] = kDirectionUp;  // the offset decides, not the direction
        logic->GhostXInBetweenTiles[kGhost] = static_cast<Sint8>(test.speed);
        int frames = 1;  // the first step was the decision's
        // The limit ends the loop if the ghost never arrives, so the test fails instead of running
        // forever.
        while (logic->GhostXInBetweenTiles[kGhost] != 0 && frames < 100) {
            logic->ProcessGhosts();
            frames++;
        }
        EXPECT_EQ(frames, test.framesPerTile) << "speed " << int(test.speed);
        EXPECT_EQ(logic->GhostPlayfieldX[kGhost], 2) << "speed " << int(test.speed);
    }
}

TEST_F(LogicGhostTest, FrozenGhostsStayAndEveryFrameFlipsDrawingOrderAndPicture) {
    Prepare(kCorridor, 3, 1, kDirectionRight, kGhostEyes);
    logic->GhostPlayfieldX[kGhost] = kHomeTileX;
    logic->GhostPlayfieldY[kGhost] = kHomeTileY;
    logic->GhostXInBetweenTiles[kGhost] = 8;
    // Has to be set after Prepare, which clears it.
    logic->StopGhostOnHomeBug[kGhost] = true;
    // Fixed starting values tie both flips to the frame number: after odd frames the order is
    // false and the picture 1, after even frames true and 0.
    logic->DrawGhostsFrontToBack = true;
    logic->GhostAnimationFrame = 0;
    for (int frame = 1; frame <= 40; frame++) {
        logic->ProcessGhosts();
        ASSERT_EQ(logic->GhostXInBetweenTiles[kGhost], 8) << "frame " << frame;
        ASSERT_EQ(logic->DrawGhostsFrontToBack, frame % 2 == 0) << "frame " << frame;
        ASSERT_EQ(logic->GhostAnimationFrame, frame % 2) << "frame " << frame;
    }
    // The ghost became a hunter although it was frozen and stood 8 units off the centre of the
    // home tile.
    EXPECT_EQ(logic->GhostStatus[kGhost], kGhostHunting) << "the home check comes first";
}

}  // namespace
