// The rules of play: the level and ghost tables, the set-ups of a game, a board and a life,
// and the hero.
#include "logic.h"

#include "audio.h"
#include "data.h"
#include "game.h"
#include "input.h"
#include "logic/local.h"
#include "screens.h"
#include "visuals.h"

namespace logic_local {

const DirectionRow* FindDirection(Uint8 code) {
    for (const DirectionRow& row : kDirections)
        if (row.Code == code) return &row;
    return nullptr;
}

int DirectionIndex(Uint8 code) {
    const DirectionRow* row = FindDirection(code);
    return row ? static_cast<int>(row - kDirections) : -1;
}

bool InsideBoard(int x, int y) {
    return x >= 0 && x < kBoardSize && y >= 0 && y < kBoardSize;
}

bool IsOpen(const Logic& state, int x, int y) {
    return InsideBoard(x, y) && state.TilePlayfield[x][y] != kTileWall;
}

bool NeighbourIsOpen(const Logic& state, int x, int y, const DirectionRow& way) {
    return IsOpen(state, x + way.DeltaX, y + way.DeltaY);
}

const LevelRow& RowForLevel(int level) {
    if (level < 1 || level > kLastBoardLevel) return kLevels[kLastBoardLevel - 1];
    return kLevels[level - 1];
}

}  // namespace logic_local

using namespace logic_local;

namespace {

struct GhostRow {
    const char* Colour;
    Uint8 AttackSpeed;  // units per frame
    Uint8 FirstLevel;
};
constexpr GhostRow kGhosts[] = {
    {"red", 8, 3},   {"orange", 4, 1}, {"cyan", 4, 1},   {"yellow", 4, 5},
    {"green", 4, 1}, {"blue", 4, 1},   {"purple", 2, 2}, {"black", 2, 4},
};
static_assert(sizeof kGhosts / sizeof kGhosts[0] == kNumberOfGhosts, "one row per ghost");

// Offsets between tiles count up in steps of a speed and must land on a whole tile.
constexpr bool EverySpeedDividesATile() {
    if (kTileUnits % kPlayerSpeed != 0) return false;
    for (const GhostRow& row : kGhosts)
        if (row.AttackSpeed == 0 || kTileUnits % row.AttackSpeed != 0) return false;
    return true;
}
static_assert(EverySpeedDividesATile(), "every speed divides the tile's units");

constexpr Uint8 kStartingLives = 2;
constexpr Sint16 kGameClearedDeathFrames = 2;
constexpr Uint16 kPowerPelletBlinkStart = 100;

constexpr int kHalfTile = kTileUnits / 2;
constexpr Uint32 kPelletPoints = 10;      // times Level
constexpr Uint32 kPowerPelletBonus = 90;  // times Level, on top of the pellet's points
constexpr Uint32 kExtraLifeScores[] = {10000, 100000};
constexpr int kNumberOfExtraLives = 2;
static_assert(sizeof kExtraLifeScores / sizeof kExtraLifeScores[0] == kNumberOfExtraLives,
              "one threshold per extra life");

// Level 0 only exists for a moment while a board is replayed by the debug key.
int PowerPelletTimeIndex(int level) {
    if (level < 1) return 1;
    return level > kAllBoardsClearedLevel ? kAllBoardsClearedLevel : level;
}

bool Perpendicular(const DirectionRow& a, const DirectionRow& b) {
    return (a.DeltaX != 0) != (b.DeltaX != 0);
}

// A power pellet's flash starts at the hero, upright, at its own size.
void PlaceFlash(int directionIndex, float transparency) {
    Visuals::Sprite& flash = visuals->Sprites[kFirstFlashSprite + directionIndex];
    flash.ScreenX = kScreenCentreX;
    flash.ScreenY = kScreenCentreY;
    flash.ScaleX = 1.0f;
    flash.ScaleY = 1.0f;
    flash.RotationDegree = 0.0f;
    flash.Transparency = transparency;
}

void ResetPlayer(Logic& state) {
    state.PlayerXInBetweenTiles = 0;
    state.PlayerYInBetweenTiles = 0;
    state.PlayerPlayfieldX = kPlayerStartX;
    state.PlayerPlayfieldY = kPlayerStartY;
    state.PlayerDirection = kDirectionDown;
    state.PlayerNextDirection = kDirectionNone;
    state.PlayerSpeed = kPlayerSpeed;
}

// GhostActive is only ever switched on here; the board set-ups clear it first.
void LineUpGhosts(Logic& state) {
    for (int g = 0; g < kNumberOfGhosts; g++) {
        state.GhostAttackSpeed[g] = kGhosts[g].AttackSpeed;
        if (state.Level >= kGhosts[g].FirstLevel) state.GhostActive[g] = true;
    }
    state.DrawGhostsFrontToBack = true;
    state.GhostAnimationFrame = 0;
    for (int g = 0; g < kNumberOfGhosts; g++) {
        state.GhostPlayfieldX[g] = kHomeTileX;
        state.GhostPlayfieldY[g] = kHomeTileY;
        state.GhostXInBetweenTiles[g] = 0;
        state.GhostYInBetweenTiles[g] = 0;
        state.GhostDirection[g] = kDirectionUp;
        state.GhostStatus[g] = kGhostHunting;
        state.GhostSpeed[g] = state.GhostAttackSpeed[g];
        state.GhostStamina[g] = 0;
        state.StopGhostOnHomeBug[g] = false;
    }
}

void ResetTimers(Logic& state) {
    state.DeathAnimationTimer = 0;
    state.NumberOfEatenGhosts = 0;
    state.PowerPelletEatTimer = 0;
    state.PowerPelletAnimationTimer = kPowerPelletBlinkStart;
    state.ClearPowerPelletEatenAnimation();
}

void DeactivateAllGhosts(Logic& state) {
    for (bool& active : state.GhostActive)
        active = false;
}

}  // namespace

Logic::Logic()
    : GameMode(1),
      PauseGame(false),
      PlayerInput(0),
      BMPtoARRAY(nullptr),
      TilePlayfield{},
      PelletsPlayfield{},
      ReturnToHome{},
      NumberOfPelletsOnBoard(0),
      PlayerPlayfieldX(kPlayerStartX),
      PlayerPlayfieldY(kPlayerStartY),
      PlayerXInBetweenTiles(0),
      PlayerYInBetweenTiles(0),
      PlayerDirection(kDirectionDown),
      PlayerNextDirection(kDirectionNone),
      PlayerSpeed(kPlayerSpeed),
      Score(0),
      Lives(kStartingLives),
      Level(1),
      Oneupawarded(0),
      DeathAnimationTimer(0),
      NumberOfEatenGhosts(0),
      PowerPelletEatTimer(0),
      PowerPelletTime{},
      PowerPelletAnimationTimer(kPowerPelletBlinkStart),
      DrawGhostsFrontToBack(true),
      GhostActive{},
      GhostStatus{},
      GhostAnimationFrame(0),
      GhostPlayfieldX{},
      GhostPlayfieldY{},
      GhostXInBetweenTiles{},
      GhostYInBetweenTiles{},
      GhostDirection{},
      GhostSpeed{},
      GhostAttackSpeed{},
      GhostStamina{},
      GhostTired{},
      StopGhostOnHomeBug{} {}

Logic::~Logic() {}

void Logic::ClearPowerPelletEatenAnimation() {
    for (int k = 0; k < kNumberOfDirections; k++)
        PlaceFlash(k, 0.0f);
}

void Logic::SetupForNewGame() {
    game->FrameLock = kLevels[0].FrameLockMs;
    ResetPlayer(*this);
    Score = 0;
    Lives = kStartingLives;
    Level = 1;
    data->PlayerRankOnGameOver = kNoHighScoreRank;
    LoadTilePlayfield();
    Oneupawarded = 0;
    ResetTimers(*this);
    for (int level = 1; level <= kAllBoardsClearedLevel; level++)
        PowerPelletTime[level] = RowForLevel(level).PowerPelletFrames;
    DeactivateAllGhosts(*this);
    LineUpGhosts(*this);
    audio->PlayDigitalSoundFX(kSoundStart);
}

void Logic::SetupForNewBoard() {
    ResetPlayer(*this);
    if (Level <= kLastBoardLevel) Level++;
    if (Level == kLastBoardLevel) audio->PlayMusic(kMusicLastBoard, kPlayOnce);
    // The first board's speed is set by SetupForNewGame only.
    if (Level >= 2) game->FrameLock = RowForLevel(Level).FrameLockMs;
    LoadTilePlayfield();
    ResetTimers(*this);
    DeactivateAllGhosts(*this);
    LineUpGhosts(*this);
    if (Level > kLastBoardLevel) {
        DeathAnimationTimer = kGameClearedDeathFrames;
        Lives = 0;
        screens->ScreenTransitionStatus = kFadingOut;
    }
    audio->StopAllSoundEffects();
}

void Logic::SetupForNewLife() {
    ResetPlayer(*this);
    ResetTimers(*this);
    LineUpGhosts(*this);
}

void Logic::ProcessPlayer() {
    // Steering.
    const Uint8 wanted = input ? input->JoystickDirection[kInputCombined] : kDirectionNone;
    if (const DirectionRow* way = FindDirection(wanted)) {
        const bool vertical = way->DeltaY != 0;
        if (PlayerXInBetweenTiles == 0 && PlayerYInBetweenTiles == 0) {
            if (NeighbourIsOpen(*this, PlayerPlayfieldX, PlayerPlayfieldY, *way))
                PlayerDirection = wanted;
        } else if ((vertical ? PlayerXInBetweenTiles : PlayerYInBetweenTiles) == 0) {
            PlayerDirection = wanted;
        } else {
            PlayerNextDirection = wanted;
        }
    }

    // Movement: one step of PlayerSpeed per frame, then an arrival frame on the
    // next tile's centre.
    const DirectionRow* way = FindDirection(PlayerDirection);
    if (!way) return;
    const int sense = way->DeltaX + way->DeltaY;
    Sint8& offset = way->DeltaX != 0 ? PlayerXInBetweenTiles : PlayerYInBetweenTiles;
    if (offset == 0) {
        const DirectionRow* turn = FindDirection(PlayerNextDirection);
        if (turn && Perpendicular(*turn, *way) &&
            NeighbourIsOpen(*this, PlayerPlayfieldX, PlayerPlayfieldY, *turn)) {
            PlayerDirection = PlayerNextDirection;
            PlayerNextDirection = kDirectionNone;
        } else if (NeighbourIsOpen(*this, PlayerPlayfieldX, PlayerPlayfieldY, *way)) {
            offset = static_cast<Sint8>(sense * PlayerSpeed);
        }
    } else if (sense < 0 ? offset > -kTileUnits : offset < kTileUnits) {
        offset = static_cast<Sint8>(offset + sense * PlayerSpeed);
    } else {
        offset = 0;
        PlayerPlayfieldX = static_cast<Uint8>(PlayerPlayfieldX + way->DeltaX);
        PlayerPlayfieldY = static_cast<Uint8>(PlayerPlayfieldY + way->DeltaY);
    }

    // Eating: the pellet of the tile being entered goes when the hero is half-way in.
    way = FindDirection(PlayerDirection);
    const int eatSense = way->DeltaX + way->DeltaY;
    const Sint8 travelled = way->DeltaX != 0 ? PlayerXInBetweenTiles : PlayerYInBetweenTiles;
    const int nextX = PlayerPlayfieldX + way->DeltaX;
    const int nextY = PlayerPlayfieldY + way->DeltaY;
    if (travelled == eatSense * kHalfTile && InsideBoard(nextX, nextY) &&
        PelletsPlayfield[nextX][nextY] != kNoPellet) {
        if (PelletsPlayfield[nextX][nextY] == kPowerPellet) {
            ClearPowerPelletEatenAnimation();
            PlaceFlash(DirectionIndex(PlayerDirection), 1.0f);
            for (Uint8& status : GhostStatus)
                if (status == kGhostHunting) status = kGhostScared;
            NumberOfEatenGhosts = 0;
            if (PowerPelletEatTimer == 0)
                audio->PlayDigitalSoundFX(kSoundScaredGhosts, kLoopForever);
            PowerPelletEatTimer = PowerPelletTime[PowerPelletTimeIndex(Level)];
            Score += kPowerPelletBonus * Level;
        }
        Score += kPelletPoints * Level;
        PelletsPlayfield[nextX][nextY] = kNoPellet;
        audio->PlayDigitalSoundFX(kSoundPellet);
        if (NumberOfPelletsOnBoard > 0) NumberOfPelletsOnBoard--;
    }

    // At most one extra life per call, so a jump over both scores pays out over two frames.
    if (Oneupawarded >= 0 && Oneupawarded < kNumberOfExtraLives &&
        Score >= kExtraLifeScores[Oneupawarded]) {
        Oneupawarded++;
        Lives++;
        audio->PlayDigitalSoundFX(kSoundExtraLife);
    }
}
