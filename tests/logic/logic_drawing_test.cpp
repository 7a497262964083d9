// Drawing the hero and the ghosts (src/logic/drawing.cpp): contact, placement in the view,
// pictures, the flash.
#include <gtest/gtest.h>

#include "logic.h"
#include "logic_fixture.h"
#include "visuals.h"

namespace {

// Puts the hero and ghosts into known states, calls DrawGhosts or DrawPlayer, and compares the
// sprites, score, ghost status and death timer with expected values. The tests reach the game
// through the shared objects logic and visuals, and PutGhost places ghosts relative to the hero.
// Positions count 64 units to a tile. Most tests walk a table of cases in one world, so state that
// a draw call changes is set again before the next case. The marker below lies far outside the
// positions expected here, so a sprite still holding it was not placed.
constexpr float kUntouched = -1000.0f;

// GoogleTest builds a new object for each test, so no state carries over from one test to the
// next, only from case to case inside a test.
class LogicDrawTest : public testing::Test {
protected:
    LogicDrawTest() {
        // No ghost takes part until PutGhost switches it on, so an expected contact or picture can
        // only come from ghosts the test placed.
        for (bool& active : logic->GhostActive)
            active = false;
        // Leaves room for the farthest ghosts used below: 7 tiles sideways gives columns 6 and 20,
        // 6 tiles up or down gives rows 13 and 25, so the casts in PutGhost cannot wrap.
        logic->PlayerPlayfieldX = 13;
        logic->PlayerPlayfieldY = 19;
        logic->PlayerXInBetweenTiles = 0;
        logic->PlayerYInBetweenTiles = 0;
        logic->PlayerDirection = kDirectionDown;
        // The expected scores depend on this level: the first ghost eaten is worth 400.
        logic->Level = 2;
        logic->Score = 0;
        logic->DeathAnimationTimer = 0;
        logic->NumberOfEatenGhosts = 0;
        // Well above the last 50 frames of power, in which a scared ghost flickers.
        logic->PowerPelletEatTimer = 300;
        logic->GhostAnimationFrame = 0;
        logic->DrawGhostsFrontToBack = true;
        for (Visuals::Sprite& sprite : visuals->Sprites)
            sprite.ScreenX = kUntouched;
    }

    // Ghost g, dx and dy tiles from the hero plus an offset along one axis.
    void PutGhost(int g, int dx, int dy, int offsetX, int offsetY, Uint8 status) {
        logic->GhostActive[g] = true;
        logic->GhostPlayfieldX[g] = static_cast<Uint8>(logic->PlayerPlayfieldX + dx);
        logic->GhostPlayfieldY[g] = static_cast<Uint8>(logic->PlayerPlayfieldY + dy);
        // Counted from the centre of the ghost's tile, so dx 1 with offset -40 stands 64 - 40 = 24
        // units right of the centre of the hero's tile.
        logic->GhostXInBetweenTiles[g] = static_cast<Sint8>(offsetX);
        logic->GhostYInBetweenTiles[g] = static_cast<Sint8>(offsetY);
        logic->GhostStatus[g] = status;
        // The view test relies on this when it looks for the eyes in sprite 81; a test that needs
        // another direction sets it after this call.
        logic->GhostDirection[g] = kDirectionLeft;
    }

    // As a member it is built before the constructor body, which already uses logic and visuals.
    LogicWorld world;
};

TEST_F(LogicDrawTest, AHunterCatchesTheHeroOnlyInsideThirtyUnitsOnBothAxes) {
    struct ContactCase {
        const char* name;
        int dx, dy, offsetX, offsetY;
        int heroOffsetX, heroOffsetY;
        bool caught;
    };
    // The gap on an axis is 64 times the tile distance plus the ghost's offset minus the hero's.
    // One tile apart with offset -40 leaves 24, a catch; the hero at -16 widens that to 40, a
    // miss; offsets -8 and 40 leave 16, a catch again.
    const ContactCase cases[] = {
        {"same tile", 0, 0, 0, 0, 0, 0, true},
        {"29 units right", 0, 0, 29, 0, 0, 0, true},
        {"30 units right", 0, 0, 30, 0, 0, 0, false},
        {"29 units up", 0, 0, 0, -29, 0, 0, true},
        {"30 units up", 0, 0, 0, -30, 0, 0, false},
        {"next tile coming closer", 1, 0, -40, 0, 0, 0, true},
        {"next tile, hero walking away", 1, 0, -40, 0, -16, 0, false},
        {"next tile, hero walking towards it", 1, 0, -8, 0, 40, 0, true},
        {"a tile below", 0, 1, 0, 0, 0, 0, false},
        {"diagonal neighbour half-way in", 1, 1, -32, 0, 0, 0, false},
        {"out of view", 7, 0, 0, 0, 0, 0, false},
    };
    for (const ContactCase& test : cases) {
        PutGhost(3, test.dx, test.dy, test.offsetX, test.offsetY, kGhostHunting);
        logic->PlayerXInBetweenTiles = static_cast<Sint8>(test.heroOffsetX);
        logic->PlayerYInBetweenTiles = static_cast<Sint8>(test.heroOffsetY);
        // A catch sets this to 80, which would otherwise still stand in the next case.
        logic->DeathAnimationTimer = 0;
        logic->DrawGhosts();
        EXPECT_EQ(logic->DeathAnimationTimer, test.caught ? 80 : 0) << test.name;
        // Contact with a hunter costs the hero his life but leaves the ghost's status alone.
        EXPECT_EQ(logic->GhostStatus[3], kGhostHunting) << test.name;
    }
}

TEST_F(LogicDrawTest, GhostsArePlacedLikeTheBoardAndOnlyInsideTheView) {
    struct ViewCase {
        int dx, dy;
        bool drawn;
    };
    // The view reaches 6 tiles sideways and 5 up or down; the last four cases lie one tile beyond
    // it on one axis.
    const ViewCase cases[] = {{6, 5, true},  {-6, -5, true}, {7, 0, false},
                              {0, 6, false}, {-7, 2, false}, {0, -6, false}};
    // The hero's offset shifts the whole view the other way, hence the - 16 in the expected
    // position: 6 tiles right gives 320 + 384 - 16 = 688.
    logic->PlayerXInBetweenTiles = 16;
    for (const ViewCase& test : cases) {
        // Without this, a ghost that is not drawn would keep the position from an earlier case and
        // look drawn.
        for (Visuals::Sprite& sprite : visuals->Sprites)
            sprite.ScreenX = kUntouched;
        PutGhost(2, test.dx, test.dy, 0, 8 * (test.dy != 0), kGhostHunting);
        logic->DrawGhosts();
        const float expectedX = test.drawn ? 320.0f + 64 * test.dx - 16 : kUntouched;
        EXPECT_EQ(visuals->Sprites[64].ScreenX, expectedX) << test.dx << ", " << test.dy;
        EXPECT_EQ(visuals->Sprites[81].ScreenX, expectedX) << "eyes " << test.dx << ", " << test.dy;
        if (test.drawn) {
            EXPECT_EQ(visuals->Sprites[64].ScreenY, 240.0f + 64 * test.dy + 8 * (test.dy != 0));
        }
    }
}

TEST_F(LogicDrawTest, BodyPicturesFollowStatusFrameAndTheLastFiftyFramesOfPower) {
    struct PictureCase {
        const char* name;
        Uint8 status, frame;
        Uint16 powerLeft;
        Uint8 direction;
        int body;  // -1: none
        int eyes;
    };
    const int g = 5;
    // Each ghost has two body pictures from 60 + 2 * g, so ghost 5 uses 70 and 71. Scared bodies
    // are 76 and 77, and eyes are 78 to 81 for up, right, down and left. With 50 frames of power
    // left, frame 1 shows the ghost's own 71; with 51 it is still 77.
    const PictureCase cases[] = {
        {"hunting, frame 0", kGhostHunting, 0, 0, kDirectionUp, 70, 78},
        {"hunting, frame 1", kGhostHunting, 1, 0, kDirectionRight, 71, 79},
        {"scared, frame 0", kGhostScared, 0, 20, kDirectionDown, 76, 80},
        {"scared, frame 1", kGhostScared, 1, 51, kDirectionLeft, 77, 81},
        {"scared flicker to its colour", kGhostScared, 1, 50, kDirectionLeft, 71, 81},
        {"eyes only", kGhostEyes, 0, 300, kDirectionUp, -1, 78},
    };
    for (const PictureCase& test : cases) {
        for (Visuals::Sprite& sprite : visuals->Sprites)
            sprite.ScreenX = kUntouched;
        PutGhost(g, 2, 0, 0, 0, test.status);
        logic->GhostDirection[g] = test.direction;
        logic->GhostAnimationFrame = test.frame;
        logic->PowerPelletEatTimer = test.powerLeft;
        logic->DrawGhosts();
        // Covers the bodies of the other ghosts too, so a picture drawn by mistake is caught as
        // well as a missing one.
        for (int sprite = 60; sprite <= 81; sprite++) {
            const bool expected = sprite == test.body || sprite == test.eyes;
            EXPECT_EQ(visuals->Sprites[sprite].ScreenX, expected ? 448.0f : kUntouched)
                << test.name << ", sprite " << sprite;
        }
    }
}

TEST_F(LogicDrawTest, TouchingGhostsAllTakeEffectInOneFrame) {
    struct Touch {
        int ghost;
        Uint8 status;
    };
    struct TouchCase {
        const char* name;
        Touch touches[4];
        int count;
        Uint32 expectedScore;  // at level 2
        Uint8 expectedEaten;
        bool caught;
    };
    // Each further ghost is worth 400 more than the one before: 400 + 800 + 1200 = 2400 for three.
    const TouchCase cases[] = {
        {"two hunters: one death", {{1, kGhostHunting}, {2, kGhostHunting}}, 2, 0, 0, true},
        {"a scared ghost and a hunter", {{1, kGhostScared}, {2, kGhostHunting}}, 2, 400, 1, true},
        {"three scared ghosts score 1, 2, 3 times 400",
         {{1, kGhostScared}, {4, kGhostScared}, {6, kGhostScared}},
         3,
         2400,
         3,
         false},
        {"eyes pass through", {{1, kGhostEyes}, {2, kGhostEyes}}, 2, 0, 0, false},
    };
    for (const TouchCase& test : cases) {
        // The hunter, ghost 2, from the second case would otherwise still touch the hero in the
        // third and cause a death that case does not expect.
        for (bool& active : logic->GhostActive)
            active = false;
        logic->Score = 0;
        logic->NumberOfEatenGhosts = 0;
        logic->DeathAnimationTimer = 0;
        // Offsets of 0, 8 and 16 units keep all of them inside the 30 units of contact.
        for (int i = 0; i < test.count; i++)
            PutGhost(test.touches[i].ghost, 0, 0, 8 * i, 0, test.touches[i].status);
        logic->DrawGhosts();
        EXPECT_EQ(logic->Score, test.expectedScore) << test.name;
        EXPECT_EQ(logic->NumberOfEatenGhosts, test.expectedEaten) << test.name;
        EXPECT_EQ(logic->DeathAnimationTimer, test.caught ? 80 : 0) << test.name;
        for (int i = 0; i < test.count; i++) {
            const Uint8 before = test.touches[i].status;
            EXPECT_EQ(logic->GhostStatus[test.touches[i].ghost],
                      before == kGhostScared ? kGhostEyes : before)
                << test.name << ", ghost " << test.touches[i].ghost;
        }
    }
}

TEST_F(LogicDrawTest, TheFlashGrowsAndFadesForThirtyFourFramesOnlyWhileAlive) {
    logic->ClearPowerPelletEatenAnimation();
    Visuals::Sprite& flash = visuals->Sprites[48];
    // Starts the flash by hand instead of letting the hero eat a power pellet.
    flash.Transparency = 1.0f;
    logic->DeathAnimationTimer = 30;
    logic->DrawPlayer();
    EXPECT_EQ(flash.ScaleX, 1.0f) << "a dying hero shows no flash";
    logic->DeathAnimationTimer = 0;
    int growingFrames = 0;
    // Runs well past the 34 frames, so a flash that went on growing would be counted.
    for (int frame = 0; frame < 60; frame++) {
        const float before = flash.ScaleX;
        logic->DrawPlayer();
        if (flash.ScaleX > before) growingFrames++;
    }
    EXPECT_EQ(growingFrames, 34);
    EXPECT_LE(flash.Transparency, 0.0f);
    EXPECT_NEAR(flash.ScaleX, 1.0f + 34 * 0.2f, 0.01f);
    EXPECT_EQ(visuals->Sprites[46].ScaleX, 1.0f) << "the other flashes stay at rest";
}

}  // namespace
