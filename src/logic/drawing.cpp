// Drawing the hero and the ghosts, and the touches between them that the drawing finds.
#include "audio.h"
#include "local.h"
#include "visuals.h"

using namespace logic_local;

namespace {

// Screen geometry.
constexpr float kFlashGrowth = 0.2f;    // scale per frame
constexpr float kFlashFade = 0.03f;     // transparency per frame
constexpr float kContactUnits = 30.0f;  // strictly less, on both axes
constexpr Sint16 kDeathFrames = 80;
constexpr Uint16 kScaredFlickerFrames = 50;

// Death pictures by the frames left: above FramesLeft the picture is base + Frame.
struct DeathFrameRow {
    // This bound is strict and the first matching row wins, so the table must stay in descending
    // order of FramesLeft.
    Sint16 FramesLeft;
    Uint16 Frame;
};
constexpr DeathFrameRow kDeathFrameRows[] = {{60, 0}, {50, 1}, {40, 2}, {30, 3}, {20, 4}};
static_assert(sizeof kDeathFrameRows / sizeof kDeathFrameRows[0] == 5, "five, then the last");
constexpr Uint16 kDyingPicture = 5;

// Walking pictures by how far the hero is between tiles (units, either sign):
// 0-8 and 56-64 frame 3, 16-24 and 40-48 frame 2, half-way frame 1.
constexpr Uint16 kWalkingFrameByEighth[] = {2, 2, 1, 1, 0, 1, 1, 2, 2};
static_assert(sizeof kWalkingFrameByEighth / sizeof kWalkingFrameByEighth[0] ==
                  kTileUnits / kPlayerSpeed + 1,
              "one picture per step of a tile");

}  // namespace

// Picks the hero's picture from his direction and either the death timer or his offset between
// tiles, then advances the running flashes. Without a valid direction nothing is drawn and the
// flashes stand still.
void Logic::DrawPlayer() {
    const int k = DirectionIndex(PlayerDirection);
    if (k < 0) return;
    const Uint16 base = static_cast<Uint16>(kFirstHeroSprite + kHeroSpritesPerDirection * k);

    if (DeathAnimationTimer > 0) {
        Uint16 frame = kDyingPicture;
        // A timer of 80 to 61 gives picture 0. At 60 the first row no longer matches and the
        // second gives picture 1. From 20 down no row matches and kDyingPicture stays.
        for (const DeathFrameRow& row : kDeathFrameRows) {
            if (DeathAnimationTimer > row.FramesLeft) {
                frame = row.Frame;
                break;
            }
        }
        visuals->DrawSpriteOntoScreenBuffer(base + frame);
        // The flashes below neither grow nor fade while the hero is dying.
        return;
    }

    const int travelled =
        kDirections[k].DeltaX != 0 ? PlayerXInBetweenTiles : PlayerYInBetweenTiles;
    const int distance = travelled < 0 ? -travelled : travelled;
    Uint16 frame = 0;
    // Both tests guard the table index: 24 units give index 3, and 64 give 8, the last entry. Any
    // other distance keeps frame 0.
    if (distance % kPlayerSpeed == 0 && distance <= kTileUnits)
        frame = kWalkingFrameByEighth[distance / kPlayerSpeed];
    visuals->DrawSpriteOntoScreenBuffer(base + frame);

    // Transparency above zero is what marks a flash as running. One set to 1.0 is drawn for about
    // 34 frames before it stops.
    for (int flashIndex = 0; flashIndex < kNumberOfDirections; flashIndex++) {
        const Uint16 number = static_cast<Uint16>(kFirstFlashSprite + flashIndex);
        Visuals::Sprite& flash = visuals->Sprites[number];
        if (flash.Transparency <= 0.0f) continue;
        flash.ScaleX += kFlashGrowth;
        flash.ScaleY += kFlashGrowth;
        flash.Transparency -= kFlashFade;
        visuals->DrawSpriteOntoScreenBuffer(number);
    }
}

// Places each ghost relative to the hero, who stays at the screen centre, and settles touches from
// those same screen positions.
void Logic::DrawGhosts() {
    // ProcessGhosts flips the flag on every call, so overlapping ghosts take turns at being drawn
    // last. Counting down ends at -1, hence the != in the loop.
    const int indexStart = DrawGhostsFrontToBack ? 0 : kNumberOfGhosts - 1;
    const int indexEnd = DrawGhostsFrontToBack ? kNumberOfGhosts : -1;
    const int plusORminus = DrawGhostsFrontToBack ? 1 : -1;
    for (int g = indexStart; g != indexEnd; g += plusORminus) {
        if (!GhostActive[g]) continue;
        const int columns = GhostPlayfieldX[g] - PlayerPlayfieldX;
        const int rows = GhostPlayfieldY[g] - PlayerPlayfieldY;
        // A ghost outside the view or the board is skipped before the contact test, so it can
        // neither catch the hero nor be eaten.
        if (columns < -kViewColumnsEachSide || columns > kViewColumnsEachSide ||
            rows < -kViewRowsEachSide || rows > kViewRowsEachSide ||
            !InsideBoard(GhostPlayfieldX[g], GhostPlayfieldY[g]))
            continue;
        // With tiles of 64 units, a ghost one column to the right with no offset, and the hero 40
        // units on his way there, are 24 apart: a touch on this axis. At 16 units they are 48
        // apart.
        const float x =
            kScreenCentreX + kTileUnits * columns + GhostXInBetweenTiles[g] - PlayerXInBetweenTiles;
        const float y =
            kScreenCentreY + kTileUnits * rows + GhostYInBetweenTiles[g] - PlayerYInBetweenTiles;
        const bool touching =
            x > kScreenCentreX - kContactUnits && x < kScreenCentreX + kContactUnits &&
            y > kScreenCentreY - kContactUnits && y < kScreenCentreY + kContactUnits;
        // Each ghost owns two neighbouring pictures, and this is the second: ghost 2 has first + 4
        // and first + 5.
        const Uint16 ownFrame = static_cast<Uint16>(kFirstGhostSprite + 2 * g + 1);
        Uint16 body = 0;
        bool hasBody = true;
        switch (GhostStatus[g]) {
            case kGhostHunting:
                body = GhostAnimationFrame == 0 ? ownFrame - 1 : ownFrame;
                break;
            case kGhostScared:
                // Near the end of the pellet's time, at 50 or less, every other animation frame
                // shows the ghost's own picture, so it flickers as a warning.
                if (GhostAnimationFrame == 0)
                    body = kScaredGhostSprite;
                else
                    body = PowerPelletEatTimer > kScaredFlickerFrames ? kScaredGhostSprite + 1
                                                                      : ownFrame;
                break;
            default:
                hasBody = false;
                break;
        }
        if (hasBody) {
            // Scared ghosts share these sprites, so the position must be set right before each
            // draw.
            visuals->Sprites[body].ScreenX = x;
            visuals->Sprites[body].ScreenY = y;
            visuals->DrawSpriteOntoScreenBuffer(body);
        }
        // The body is already drawn, so a status changed here shows from the next frame. The
        // effects are stopped first, so that the caught sound is not cut off.
        if (touching && GhostStatus[g] == kGhostHunting) {
            audio->StopAllSoundEffects();
            DeathAnimationTimer = kDeathFrames;
            audio->PlayDigitalSoundFX(kSoundPlayerCaught);
        } else if (touching && GhostStatus[g] == kGhostScared) {
            // As eyes the ghost matches neither branch, so it cannot be eaten twice.
            GhostStatus[g] = kGhostEyes;
            NumberOfEatenGhosts++;
            // The count is raised first: the third ghost at level 2 brings 3 * 200 * 2 = 1200.
            Score += NumberOfEatenGhosts * kGhostPoints * Level;
            audio->PlayDigitalSoundFX(kSoundGhostEaten);
        }
        const int k = DirectionIndex(GhostDirection[g]);
        // Only the eyes depend on the direction; body and touch are already dealt with.
        if (k < 0) continue;
        const Uint16 eyes = static_cast<Uint16>(kFirstEyesSprite + k);
        visuals->Sprites[eyes].ScreenX = x;
        visuals->Sprites[eyes].ScreenY = y;
        visuals->DrawSpriteOntoScreenBuffer(eyes);
    }
}
