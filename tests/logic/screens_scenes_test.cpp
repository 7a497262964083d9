// The opening and ending scenes without a window: the ghost and the hero, skipping, scales and
// tints restored.
#include <string>
#include <vector>

#include "screens_fixture.h"

namespace {

// ---------------------------------------------------------------------------
// The scenes.

using Scenes = ScreensWorld;

TEST_F(Scenes, OpeningGhostGlidesScreamsOnceAndRunsOff) {
    EnterScreen(kScreenOpeningScene);
    const Visuals::Sprite& ghost = visuals->Sprites[140];
    const Visuals::Sprite& woman = visuals->Sprites[130];
    // The glide has to end exactly on 470, so that the single pass after it isolates the scream
    // frame at 468.
    const int glide = PassesUntil([&] { return ghost.ScreenX <= 470; }, 1000);
    EXPECT_EQ(glide, 185);
    EXPECT_EQ(ghost.ScreenX, 470);
    EXPECT_EQ(woman.ScreenX, 320) << "she waits for the ghost";
    Pass();
    EXPECT_EQ(ghost.ScreenX, 468) << "the scream frame";
    // Starts at 1 because the pass above already showed the scream frame. The condition below runs
    // after each pass and counts further frames at 468, so a repeated scream would raise the
    // total.
    int screamFrames = 1;
    const int run = PassesUntil(
        [&] {
            if (ghost.ScreenX == 468) screamFrames++;
            return ghost.ScreenX <= -200;
        },
        1000);
    EXPECT_EQ(screamFrames, 1) << "the scream frame comes once";
    // At 5 pixels a pass, 133 passes bring the ghost from 468 to -197, still short of the limit;
    // pass 134 reaches -202.
    EXPECT_EQ(run, 134);
    EXPECT_EQ(ghost.ScreenX, -202);
    EXPECT_EQ(woman.ScreenX, 320 - 5 * 134) << "both run off together";
    EXPECT_NE(screens->ScreenTransitionStatus, kFadingOut);
    Pass();
    EXPECT_EQ(screens->ScreenTransitionStatus, kFadingOut) << "the fade-out starts next call";
    EXPECT_EQ(NextScreenAfter({}, 10), kScreenPlayingGame);
    EXPECT_EQ(visuals->Sprites[140].greenHue, 0.0f) << "the ghost stays red";
}

TEST_F(Scenes, OpeningIsSkippedBySpaceAndByEscape) {
    EnterScreen(kScreenOpeningScene);
    Passes(30);
    EXPECT_EQ(NextScreenAfter(Key('_'), 10), kScreenPlayingGame);
    EXPECT_FALSE(screens->ExitToTitleScreen);
    EnterScreen(kScreenOpeningScene);
    Passes(30);
    // Both keys lead to the game, so the flag is what tells them apart: Space leaves it false,
    // Escape sets it.
    EXPECT_EQ(NextScreenAfter(Escape(), 10), kScreenPlayingGame);
    EXPECT_TRUE(screens->ExitToTitleScreen) << "the game that follows ends on the title";
}

TEST_F(Scenes, EndingGrowsTheGhostThenTheHeroAndRestoresTheScales) {
    EnterScreen(kScreenEndingScene);
    // EndingSceneAnimationFrame serves as the phase: 0 while the ghost grows, 1 while the hero
    // grows, 2 once both are done and the fade-out begins. The pass counts are allowed to be off
    // by 2 either way.
    const int ghostGrows =
        PassesUntil([] { return screens->EndingSceneAnimationFrame == 1; }, 1000);
    EXPECT_NEAR(ghostGrows, 160, 2);
    EXPECT_EQ(visuals->Sprites[141].greenHue, 1.0f) << "the ghost shows its own colours";
    EXPECT_EQ(visuals->Sprites[141].blueHue, 1.0f);
    const int heroGrows = PassesUntil([] { return screens->EndingSceneAnimationFrame == 2; }, 1000);
    EXPECT_NEAR(heroGrows, 190, 2);
    EXPECT_EQ(screens->ScreenTransitionStatus, kFadingOut);
    EXPECT_EQ(NextScreenAfter({}, 10), kScreenAbout);
    for (int sprite : {121, 141}) {
        EXPECT_EQ(visuals->Sprites[sprite].ScaleX, 1.0f) << sprite;
        EXPECT_EQ(visuals->Sprites[sprite].ScaleY, 1.0f) << sprite;
    }
}

TEST_F(Scenes, SkippedEndingLeavesTheGhostRedButRestoresTheScales) {
    EnterScreen(kScreenEndingScene);
    Passes(40);
    EXPECT_EQ(NextScreenAfter(Click(100, 100), 10), kScreenAbout);
    // Forty passes are far fewer than the roughly 160 the ghost needs, so the skip lands in phase
    // 0, before its own colours are switched on. The scales must still return to 1, or the sprites
    // would stay resized after the scene.
    EXPECT_EQ(screens->EndingSceneAnimationFrame, 0);
    EXPECT_EQ(visuals->Sprites[141].greenHue, 0.0f);
    EXPECT_EQ(visuals->Sprites[121].ScaleX, 1.0f);
    EXPECT_EQ(visuals->Sprites[141].ScaleX, 1.0f);
}

}  // namespace
