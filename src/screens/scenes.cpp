// The opening scene before the first board and the ending scene after the last.
#include "audio.h"
#include "kit.h"
#include "screens.h"
#include "visuals.h"

using namespace screen_kit;

namespace {

constexpr float kOpeningGhostStartX = 840;
constexpr float kOpeningGhostStopX = 470;
// Must stay below the stop position: the scream plays in the gap between the two, and with equal
// values the ghost would go straight from gliding to running.
constexpr float kOpeningScreamX = 468;
constexpr float kOpeningRunEndX = -200;
constexpr float kOpeningGlidePerFrame = 2;
constexpr float kOpeningRunPerFrame = 5;
constexpr float kEndingStartScale = 0.2f;
constexpr float kEndingGhostGrowth = 0.005f;
constexpr float kEndingGhostFullScale = 1.0f;
constexpr float kEndingHeroGrowth = 0.0095f;
constexpr float kEndingHeroFullScale = 2.0f;
constexpr float kEndingGhostDropPerFrame = 5;
constexpr int kEndingGhostGrows = 0;
constexpr int kEndingHeroGrows = 1;
constexpr int kEndingFinished = 2;

}  // namespace

// The ghost's x position alone is the scene's state, so each call draws first and then moves one
// step, and the first picture shows the starting places.
void Screens::DisplayOpeningSceneScreen() {
    Visuals::Sprite& woman = SpriteOf(kWomanSprite);
    Visuals::Sprite& ghost = SpriteOf(kOpeningGhostSprite);
    if (ScreenIsSwitchedTo()) {
        PlaceSprite(kWomanSprite, 320, 290);
        ghost.greenHue = 0;
        ghost.blueHue = 0;
        PlaceSprite(kOpeningGhostSprite, kOpeningGhostStartX, 290);
        // The title music rests through the scene; the game starts its own track.
        audio->PauseMusic();
    }
    DrawSpriteAt(kSupermarketSprite, 320, 240);
    visuals->DrawSpriteOntoScreenBuffer(kOpeningGhostSprite);
    visuals->DrawSpriteOntoScreenBuffer(kWomanSprite);
    // The glide from 840 to 470 takes 185 calls of 2 units.
    if (ghost.ScreenX > kOpeningGhostStopX) {
        ghost.ScreenX -= kOpeningGlidePerFrame;
    } else if (ghost.ScreenX > kOpeningScreamX) {
        // The jump from 470 to 468 makes this branch run once, so the scream is not repeated: 468
        // fails the same test on the next call.
        ghost.ScreenX = kOpeningScreamX;
        audio->PlayDigitalSoundFX(kSoundWomanScream);
    } else if (ghost.ScreenX > kOpeningRunEndX) {
        // Equal steps keep the distance between the two. The ghost passes -200 after 134 steps, at
        // -202, with the woman at -350.
        woman.ScreenX -= kOpeningRunPerFrame;
        ghost.ScreenX -= kOpeningRunPerFrame;
    } else {
        ScreenTransitionStatus = kFadingOut;
    }
    ScreenMustBeDrawn = true;
    ScreenIsDirty = true;
    // A skip takes the same fade as the natural end, from any stage of the scene.
    if (SkipRequested()) ScreenTransitionStatus = kFadingOut;
    if (ScreenMayLeave()) ScreenToDisplay = kScreenPlayingGame;
}

// EndingSceneAnimationFrame holds a phase, not a frame count, and is reset on entry so that the
// scene can play again from the start.
void Screens::DisplayEndingSceneScreen() {
    Visuals::Sprite& hero = SpriteOf(kHeroSprite);
    Visuals::Sprite& ghost = SpriteOf(kEndingGhostSprite);
    if (ScreenIsSwitchedTo()) {
        PlaceSprite(kWarehouseSprite, 320, 240);
        PlaceSprite(kHeroSprite, 320, 300);
        ScaleSprite(kHeroSprite, kEndingStartScale);
        PlaceSprite(kEndingGhostSprite, 320, 300);
        ScaleSprite(kEndingGhostSprite, kEndingStartScale);
        ghost.greenHue = 0;
        ghost.blueHue = 0;
        EndingSceneAnimationFrame = kEndingGhostGrows;
        audio->PauseMusic();
    }
    visuals->DrawSpriteOntoScreenBuffer(kWarehouseSprite);
    visuals->DrawSpriteOntoScreenBuffer(kHeroSprite);
    visuals->DrawSpriteOntoScreenBuffer(kEndingGhostSprite);
    if (EndingSceneAnimationFrame == kEndingGhostGrows) {
        ghost.ScaleX += kEndingGhostGrowth;
        ghost.ScaleY += kEndingGhostGrowth;
        // Only ScaleX is tested, as both scales start equal and grow by the same step.
        if (ghost.ScaleX > kEndingGhostFullScale) {
            audio->PlayDigitalSoundFX(kSoundPellet);
            audio->PlayDigitalSoundFX(kSoundGhostScream);
            ghost.greenHue = 1;
            ghost.blueHue = 1;
            EndingSceneAnimationFrame = kEndingHeroGrows;
        }
    } else if (EndingSceneAnimationFrame == kEndingHeroGrows) {
        hero.ScaleX += kEndingHeroGrowth;
        hero.ScaleY += kEndingHeroGrowth;
        // The hero needs 190 steps to grow from 0.2 past 2.0; the ghost drops 950 units meanwhile,
        // far below the 480-unit screen.
        ghost.ScreenY += kEndingGhostDropPerFrame;
        if (hero.ScaleX > kEndingHeroFullScale) {
            audio->PlayDigitalSoundFX(kSoundGhostEaten);
            // In this phase neither branch runs, so the sprites stand still during the fade and
            // the sound plays once.
            EndingSceneAnimationFrame = kEndingFinished;
            ScreenTransitionStatus = kFadingOut;
        }
    }
    ScreenMustBeDrawn = true;
    ScreenIsDirty = true;
    if (SkipRequested()) ScreenTransitionStatus = kFadingOut;
    if (ScreenMayLeave()) {
        ScreenToDisplay = kScreenAbout;
        // Sprites keep their scale between screens, so full size is restored here, also after a
        // skip in mid-growth.
        ScaleSprite(kHeroSprite, 1);
        ScaleSprite(kEndingGhostSprite, 1);
        audio->ResumeMusicIfPaused();
        audio->PlayMusic(kMusicEnding, kPlayOnce);
    }
}
