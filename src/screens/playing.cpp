// The playing screen: the board drawing, one frame of game play and the pause.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "audio.h"
#include "data.h"
#include "game.h"
#include "input.h"
#include "kit.h"
#include "logic.h"
#include "screens.h"
#include "visuals.h"

using namespace screen_kit;

namespace {

// Plays and draws the game, one frame per call of the playing screen. The backdrop goes down
// first, cut to the parts no wall will hide, then the play frame draws the board, hero, ghosts,
// map and score over it while it advances the timers and the ghosts. Nearly all state lives in
// logic, so the order of the steps decides which values a frame sees. A lost game or a cleared
// board ends the frame early; otherwise the pause key is read and, once the fade-out is nearly
// black, the next screen is chosen.
struct DebugKey {
    char key;
    bool replay;  // 'r' plays the board again, 'l' skips it
};
constexpr DebugKey kDebugKeys[] = {{'r', true}, {'l', false}};
static_assert(sizeof(kDebugKeys) / sizeof(kDebugKeys[0]) == 2, "two debug keys");

// Playing-screen geometry: a tile is 64 units and the hero stays at the centre.

constexpr Uint16 kBlinkPeriodStart = 30;
// The blink timer runs from 30 down to 0, a cycle of 31 frames. On the board the pellet is big
// from 30 to 15, 16 frames, and small for the other 15; on the map it shows from 30 to 16, 15
// frames.
constexpr Uint16 kBigPowerPelletAbove = 14;
constexpr Uint16 kMapPowerPelletAbove = 15;
constexpr Uint16 kPowerCutFrames = 35;
constexpr float kMapLeftX = 503;
constexpr float kMapTopY = 340;
constexpr float kMapDotSpacing = 4;
constexpr Uint32 kTitleFrameLockMilliseconds = 16;
constexpr Uint8 kDebugLives = 2;

bool InsideBoard(int tile) {
    return tile >= 0 && tile < kBoardSize;
}

// Calls visit(x, y, screenX, screenY) for every board tile in the scrolling view.
template <typename Visit>
void ForEachTileInView(Visit visit) {
    // The view is centred on the hero's tile and shifted back by the hero's progress between
    // tiles. With an x offset of 16, that tile is drawn 16 units left of the centre and its right
    // neighbour 48 units right of it.
    const int centreX = logic->PlayerPlayfieldX;
    const int centreY = logic->PlayerPlayfieldY;
    const float originX = kScreenCentreX - logic->PlayerXInBetweenTiles;
    const float originY = kScreenCentreY - logic->PlayerYInBetweenTiles;
    for (int y = centreY - kViewRowsEachSide; y <= centreY + kViewRowsEachSide; y++) {
        // Near the border the view reaches past the board. Those tiles are skipped, so a visitor
        // may index the playfields with x and y without a check of its own.
        if (!InsideBoard(y)) continue;
        for (int x = centreX - kViewColumnsEachSide; x <= centreX + kViewColumnsEachSide; x++) {
            if (!InsideBoard(x)) continue;
            visit(x, y, originX + kTileUnits * (x - centreX), originY + kTileUnits * (y - centreY));
        }
    }
}

// The backdrop behind the board: where a wall tile will hide it, it is not
// drawn at all. The picture is cut along the walls' edges into the boxes of
// the screen that no wall covers.
void DrawBackdropAroundWalls() {
    std::vector<Visuals::ScreenBox> walls;
    // Walls are collected when their picture hides its whole box. If it does not, the list stays
    // empty and the full backdrop is drawn, since it would show through.
    if (visuals->SpriteHidesItsBox(kWallSprite)) {
        const float halfWidth = static_cast<float>(SpriteOf(kWallSprite).Width / 2);
        const float halfHeight = static_cast<float>(SpriteOf(kWallSprite).Height / 2);
        ForEachTileInView([&](int x, int y, float screenX, float screenY) {
            if (logic->TilePlayfield[x][y] == kTileWall)
                walls.push_back({screenX - halfWidth, screenY - halfHeight, screenX + halfWidth,
                                 screenY + halfHeight});
        });
    }
    if (walls.empty()) {
        visuals->DrawSpriteOntoScreenBuffer(kStaticSprite);
        return;
    }
    // The screen's edges are the outermost cuts, so wall edges on or beyond them are not added.
    std::vector<float> columns = {0.0f, kScreenUnitsWide};
    std::vector<float> rows = {0.0f, kScreenUnitsHigh};
    for (const Visuals::ScreenBox& wall : walls) {
        for (float x : {wall.Left, wall.Right})
            if (x > 0.0f && x < kScreenUnitsWide) columns.push_back(x);
        for (float y : {wall.Top, wall.Bottom})
            if (y > 0.0f && y < kScreenUnitsHigh) rows.push_back(y);
    }
    // Sorting makes neighbouring values the sides of a cell, and dropping duplicates avoids cells
    // without width. Walls from 100 to 164 and from 164 to 228 give the inner cuts 100, 164 and
    // 228.
    for (std::vector<float>* cuts : {&columns, &rows}) {
        std::sort(cuts->begin(), cuts->end());
        cuts->erase(std::unique(cuts->begin(), cuts->end()), cuts->end());
    }
    std::vector<Visuals::ScreenBox> open;
    for (size_t row = 0; row + 1 < rows.size(); row++) {
        const float top = rows[row], bottom = rows[row + 1];
        // Each wall edge on the screen is a cut, so no wall covers just part of a cell and testing
        // the middle is enough.
        const float middleY = (top + bottom) / 2;
        bool extending = false;
        for (size_t column = 0; column + 1 < columns.size(); column++) {
            const float left = columns[column], right = columns[column + 1];
            const float middleX = (left + right) / 2;
            bool covered = false;
            for (const Visuals::ScreenBox& wall : walls)
                covered = covered || (middleX > wall.Left && middleX < wall.Right &&
                                      middleY > wall.Top && middleY < wall.Bottom);
            // Open cells side by side are joined into one box to keep the list short: open, wall,
            // open, open gives two boxes. A box ends at the end of its row, as extending starts
            // out false in the next.
            if (covered) {
                extending = false;
            } else if (extending) {
                open.back().Right = right;
            } else {
                open.push_back({left, top, right, bottom});
                extending = true;
            }
        }
    }
    visuals->DrawSpriteParts(kStaticSprite, open);
}

void DrawBoardView() {
    // Levels count from 1 and the table from 0. Outside the range the wall keeps its last colours.
    if (logic->Level >= 1 && logic->Level <= kLastBoardLevel) {
        const LevelRow& board = kLevels[logic->Level - 1];
        Visuals::Sprite& wall = SpriteOf(kWallSprite);
        wall.redHue = board.WallRed;
        wall.greenHue = board.WallGreen;
        wall.blueHue = board.WallBlue;
    }
    // In the small phase a power pellet joins the ordinary pellets' list, so it blinks by changing
    // between two sprites.
    const bool bigPowerPellet = logic->PowerPelletAnimationTimer > kBigPowerPelletAbove;
    // Tiles never overlap, so each picture's tiles can be drawn together.
    std::vector<Visuals::ScreenPoint> walls, pellets, powerPellets;
    ForEachTileInView([&](int x, int y, float screenX, float screenY) {
        if (logic->TilePlayfield[x][y] == kTileWall)
            walls.push_back({screenX, screenY});
        else if (logic->PelletsPlayfield[x][y] == kPellet ||
                 (logic->PelletsPlayfield[x][y] == kPowerPellet && !bigPowerPellet))
            pellets.push_back({screenX, screenY});
        else if (logic->PelletsPlayfield[x][y] == kPowerPellet)
            powerPellets.push_back({screenX, screenY});
    });
    visuals->DrawSpriteAtEach(kWallSprite, walls);
    visuals->DrawSpriteAtEach(kPelletSprite, pellets);
    visuals->DrawSpriteAtEach(kPowerPelletSprite, powerPellets);
}

void CountDownPowerTime() {
    // 0 means no power. The timer stops being counted at 1, the signal for the clean-up below,
    // which sets it to 0 so that the clean-up runs once: a timer of 2 becomes 1 and ends in the
    // same call.
    if (logic->PowerPelletEatTimer > 1 && !logic->PauseGame) logic->PowerPelletEatTimer--;
    if (logic->PowerPelletEatTimer != 1) return;
    // Ends the looping scared sound with every other effect.
    audio->StopAllSoundEffects();
    logic->PowerPelletEatTimer = 0;
    logic->NumberOfEatenGhosts = 0;
    // Ghosts in another state, such as eaten ones, keep it; just the scared ones go back to
    // hunting.
    for (int ghost = 0; ghost < kNumberOfGhosts; ghost++)
        if (logic->GhostStatus[ghost] == kGhostScared) logic->GhostStatus[ghost] = kGhostHunting;
}

void DrawMiniMap() {
    DrawSpriteAt(kMapBackgroundSprite, 556, 391);
    const bool showPowerPellets = logic->PowerPelletAnimationTimer > kMapPowerPelletAbove;
    // The hero's mark is larger than a dot: the dots after it, row by row, are
    // drawn over it.
    std::vector<Visuals::ScreenPoint> dotsBefore, dotsAfter;
    std::vector<Visuals::ScreenPoint> hero;
    for (int y = 0; y < kBoardSize; y++) {
        for (int x = 0; x < kBoardSize; x++) {
            // Tile (10, 5) gets its dot at 503 + 40 = 543 and 340 + 20 = 360.
            const float screenX = kMapLeftX + kMapDotSpacing * x;
            const float screenY = kMapTopY + kMapDotSpacing * y;
            const Uint8 pellet = logic->PelletsPlayfield[x][y];
            // Tested before the hero's mark is added, so a dot on the hero's own tile still counts
            // as before it and lies beneath the mark.
            if (pellet == kPellet || (pellet == kPowerPellet && showPowerPellets))
                (hero.empty() ? dotsBefore : dotsAfter).push_back({screenX, screenY});
            if (x == logic->PlayerPlayfieldX && y == logic->PlayerPlayfieldY)
                hero.push_back({screenX, screenY});
        }
    }
    visuals->DrawSpriteAtEach(kMapDotSprite, dotsBefore);
    visuals->DrawSpriteAtEach(kMapPlayerSprite, hero);
    visuals->DrawSpriteAtEach(kMapDotSprite, dotsAfter);
}

void DrawScoreLine() {
    // The three values share one position and differ in alignment. Each is drawn before the next
    // is formatted, because Format reuses one buffer.
    DrawText(Format("%lu", static_cast<unsigned long>(logic->Score)), kFont22, 40, 40, kAlignLeft,
             kScoreLine);
    DrawText(Format("%d", logic->Level), kFont22, 40, 40, kAlignCentre, kScoreLine);
    DrawText(Format("%d", logic->Lives), kFont22, 40, 40, kAlignRight, kScoreLine);
}

void ProcessDebugKeys() {
    if (game->Debug != 1) return;
    for (const DebugKey& row : kDebugKeys) {
        if (KeyOfFrame() != row.key) continue;
        audio->PlayDigitalSoundFX(kSoundClick);
        input->DelayAllUserInput = kStepInputDelayFrames;
        logic->Lives = kDebugLives;
        // Setting up a new board moves on to the next level, so stepping back first brings the
        // same board again.
        if (row.replay) logic->Level--;
        logic->SetupForNewBoard();
    }
}

void CutPowerWhenAllScaredGhostsEaten() {
    // Stays true when no active ghost is scared. A timer of 200 is then cut to 35, while one of
    // 20, or 0 without power, is left alone.
    bool allGhostsHaveBeenEaten = true;
    for (int ghost = 0; ghost < kNumberOfGhosts; ghost++)
        if (logic->GhostActive[ghost] && logic->GhostStatus[ghost] == kGhostScared)
            allGhostsHaveBeenEaten = false;
    if (allGhostsHaveBeenEaten && logic->PowerPelletEatTimer > kPowerCutFrames)
        logic->PowerPelletEatTimer = kPowerCutFrames;
}

// A ghost that ends up inside a wall is frozen rather than left to wander through walls.
void StopGhostsInsideWalls() {
    for (int ghost = 0; ghost < kNumberOfGhosts; ghost++) {
        // A ghost already stopped is passed over, which keeps the warning from being printed again
        // in every frame.
        if (!logic->GhostActive[ghost] || logic->StopGhostOnHomeBug[ghost]) continue;
        const int x = logic->GhostPlayfieldX[ghost];
        const int y = logic->GhostPlayfieldY[ghost];
        // The range tests come first, as the playfield may not be indexed with a position off the
        // board.
        if (!InsideBoard(x) || !InsideBoard(y) || logic->TilePlayfield[x][y] != kTileWall) continue;
        logic->StopGhostOnHomeBug[ghost] = true;
        std::printf("[WARNING]: Ghost has moved to boundary Lego, ghost stopped!\n");
    }
}

void DrawPausePicture() {
    ClearToBlack();
    DrawText("P A U S E D", kFont27, 0, 220, kAlignCentre, kPauseText);
    DrawText("(Press [SpaceBar] To Continue!)", kFont27, 0, 260, kAlignCentre, kPauseText);
}

void ProcessPauseKey() {
    if (KeyOfFrame() != kKeySpace) return;
    logic->PauseGame = !logic->PauseGame;
    if (logic->PauseGame)
        audio->PauseMusic();
    else
        audio->ResumeMusicIfPaused();
    input->DelayAllUserInput = kStepInputDelayFrames;
    audio->PlayDigitalSoundFX(kSoundClick);
}

void AdvancePowerPelletBlink() {
    if (logic->PowerPelletAnimationTimer != 0)
        logic->PowerPelletAnimationTimer--;
    else
        logic->PowerPelletAnimationTimer = kBlinkPeriodStart;
}

}  // namespace

// Board, hero and ghosts are drawn in that order, and the map, score and television picture after
// them, so later ones lie on top. The power time is counted down before the ghosts are processed,
// so they act on this frame's state.
PlayOutcome Screens::PlayGameFrame() {
    AdvancePowerPelletBlink();
    DrawBoardView();
    CountDownPowerTime();
    logic->DrawPlayer();
    // 0 is normal play. Any other value is a running death, during which the ghosts are neither
    // moved nor drawn and the hero is not processed; a pause holds the countdown.
    if (logic->DeathAnimationTimer == 0) {
        if (!logic->PauseGame) logic->ProcessGhosts();
        logic->DrawGhosts();
        if (!logic->PauseGame) logic->ProcessPlayer();
    } else if (!logic->PauseGame) {
        logic->DeathAnimationTimer--;
    }
    PlayOutcome outcome = PlayOutcome::Playing;
    // The death ends at 1, because 0 already means normal play.
    if (logic->DeathAnimationTimer == 1) {
        // Lives is tested before it is lowered, so it counts the lives in reserve: with 2 left,
        // the third death ends the game.
        if (logic->Lives == 0) {
            ScreenTransitionStatus = kFadingOut;
            return PlayOutcome::GameOver;
        }
        logic->Lives--;
        logic->SetupForNewLife();
        outcome = PlayOutcome::LifeLost;
    }
    // Checked after the death, so a frame in which both happen reports the cleared board.
    if (logic->NumberOfPelletsOnBoard == 0) {
        audio->StopAllSoundEffects();
        logic->SetupForNewBoard();
        return PlayOutcome::BoardCleared;
    }
    DrawMiniMap();
    DrawScoreLine();
    ProcessDebugKeys();
    ScaleSprite(kTelevisionSprite, 1.6f);
    DrawSpriteAt(kTelevisionSprite, 420, 290);
    CutPowerWhenAllScaredGhostsEaten();
    StopGhostsInsideWalls();
    return outcome;
}

void Screens::DisplayPlayingGameScreen() {
    if (ScreenIsSwitchedTo()) {
        // The last game may have been left while paused, and PauseGame would hold the new one
        // still.
        logic->PauseGame = false;
        logic->SetupForNewGame();
        audio->ResumeMusicIfPaused();
        audio->PlayMusic(kMusicInGame, 1);
    }
    DrawBackdropAroundWalls();
    const PlayOutcome outcome = PlayGameFrame();
    // ScreenIsDirty is not set on this path, and the pause key and the hand-over wait for a later
    // frame.
    if (outcome == PlayOutcome::GameOver || outcome == PlayOutcome::BoardCleared) return;
    // Painted over the board that was just drawn; the play frame still runs in a pause, with its
    // movement held.
    if (logic->PauseGame) DrawPausePicture();
    ScreenIsDirty = true;
    ProcessPauseKey();
    if (!ScreenMayLeave()) return;
    // This is the state by which the next screen recognises that it has been switched to and must
    // set itself up.
    ScreenTransitionStatus = kFadedOut;
    game->FrameLock = kTitleFrameLockMilliseconds;
    audio->StopAllSoundEffects();
    // A won game goes to the ending first, without a high-score check here; the credits screen
    // makes that check when it is left.
    if (logic->Level == kAllBoardsClearedLevel) {
        ScreenToDisplay = kScreenEndingScene;
        return;
    }
    audio->PlayMusic(kMusicTitle, 1);
    // The check has to come before the hand-over, which chooses between name entry and the high
    // scores by its result.
    data->CheckForNewHighScore();
    HandOverToNameEntryOrHighScores();
    // Comes last so that a request for the title overrides the screen just chosen.
    if (ExitToTitleScreen) ScreenToDisplay = kScreenTitle;
}
