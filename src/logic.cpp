// The rules of play: boards, the hero, the ghosts, score, lives and level.
#include "logic.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "audio.h"
#include "data.h"
#include "game.h"
#include "input.h"
#include "screens.h"
#include "settings.h"
#include "visuals.h"

namespace {

// Files and speeds of the boards, row n for Level n + 1. Level 6 is the state
// after the fifth board has been cleared; the fifth board is loaded again then.
struct LevelRow {
    const char* BoardFile;
    const char* ReturnFile;
    // Smaller is faster: the movement code advances by fixed steps per frame, so a shorter frame
    // speeds up hero and ghosts alike.
    Uint32 FrameLockMs;
    // Grows while the frames get shorter, which keeps the real time similar: 600 frames of 27 ms
    // are 16.2 s on Level 1, 1000 of 17 ms are 17 s on Level 5.
    Uint16 PowerPelletFrames;
};
constexpr LevelRow kLevels[] = {
    {"data/boards/Level1.bmp", "data/boards/Level1_Return.bmp", 27, 600},
    {"data/boards/Level2.bmp", "data/boards/Level2_Return.bmp", 24, 700},
    {"data/boards/Level3.bmp", "data/boards/Level3_Return.bmp", 22, 800},
    {"data/boards/Level4.bmp", "data/boards/Level4_Return.bmp", 20, 900},
    {"data/boards/Original.bmp", "data/boards/Original_Return.bmp", 17, 1000},
    {"data/boards/Original.bmp", "data/boards/Original_Return.bmp", 17, 1000},
};
constexpr int kNumberOfLevelRows = 6;
static_assert(sizeof kLevels / sizeof kLevels[0] == kNumberOfLevelRows, "one row per level");
// Element 0 of PowerPelletTime has no level of its own, hence the one extra element.
static_assert(kNumberOfLevelRows + 1 == sizeof(Logic::PowerPelletTime) / sizeof(Uint16),
              "PowerPelletTime is indexed by Level");

struct GhostRow {
    const char* Colour;
    // Each speed divides the 64 units of a tile, so an offset lands exactly on 64 before the
    // arrival frame: 8 steps at speed 8, 16 at speed 4, 32 at speed 2.
    Uint8 AttackSpeed;  // units per frame
    // From this Level on LineUpGhosts switches the ghost on; red joins on Level 3, for example.
    Uint8 FirstLevel;
};
// The row number is the ghost number g used in all the Ghost arrays, and DrawGhosts works out its
// pictures from it, so the order has to match the sprites.
constexpr GhostRow kGhosts[] = {
    {"red", 8, 3},   {"orange", 4, 1}, {"cyan", 4, 1},   {"yellow", 4, 5},
    {"green", 4, 1}, {"blue", 4, 1},   {"purple", 2, 2}, {"black", 2, 4},
};
static_assert(sizeof kGhosts / sizeof kGhosts[0] == kNumberOfGhosts, "one row per ghost");

// Palette indices of the board pictures.
struct BoardCode {
    // Compared with what GetPixel returns for a picture of one byte per pixel, which is the
    // palette index and not a colour.
    Uint32 PaletteIndex;
    Uint8 Tile;
    Uint8 Pellet;
};
// An index not listed here becomes floor without a pellet, because LoadTilePlayfield fills the
// board that way first.
constexpr BoardCode kBoardCodes[] = {
    {0, kTileWall, kNoPellet}, {10, kTileFloor, kPowerPellet}, {11, kTileFloor, kPellet}};
static_assert(sizeof kBoardCodes / sizeof kBoardCodes[0] == 3, "wall, power pellet, pellet");

struct ReturnCode {
    Uint32 PaletteIndex;
    Uint8 WayHome;
};
// Codes 1 to 4 each match a WayHomeCode in kDirections. The marker, 5, matches none, so
// FollowWayHome falls back to a random open way there.
constexpr ReturnCode kReturnCodes[] = {{9, 1}, {11, 2}, {6, 3}, {14, 4}, {10, 5}};
static_assert(sizeof kReturnCodes / sizeof kReturnCodes[0] == 5, "up, down, left, right, marker");

// The four directions in the order of their sprites: hero pictures 10, 20, 30,
// 40, flash sprites 46..49, ghost eyes 78..81.
struct DirectionRow {
    Uint8 Code;
    // In each row exactly one of the two deltas is non-zero, and rows count downwards, so up is
    // -1. The movement code relies on both when it adds the deltas to get a sign.
    int DeltaX;
    int DeltaY;
    Uint8 Reverse;
    Uint8 WayHomeCode;  // the ReturnToHome value that points this way
};
constexpr DirectionRow kDirections[] = {
    {kDirectionUp, 0, -1, kDirectionDown, 1},
    {kDirectionRight, 1, 0, kDirectionLeft, 4},
    {kDirectionDown, 0, 1, kDirectionUp, 2},
    {kDirectionLeft, -1, 0, kDirectionRight, 3},
};
constexpr int kNumberOfDirections = 4;
static_assert(sizeof kDirections / sizeof kDirections[0] == kNumberOfDirections, "four ways");

// Order in which a hunter looks along its lines; the last sighting decides
// which way it faces.
constexpr Uint8 kSightOrder[] = {kDirectionUp, kDirectionDown, kDirectionLeft, kDirectionRight};
static_assert(sizeof kSightOrder == kNumberOfDirections, "four lines of sight");

// GetGhostRandomDirection: a draw r = rand() % 100 below UpperBound gives Code.
struct RandomDirectionRow {
    // Bounds are cumulative and have to rise: a draw of 60 fails 25 and 50 and is below 75, so it
    // gives left.
    int UpperBound;
    Uint8 Code;
};
constexpr RandomDirectionRow kRandomDirections[] = {
    {25, kDirectionUp}, {50, kDirectionDown}, {75, kDirectionLeft}, {100, kDirectionRight}};
static_assert(sizeof kRandomDirections / sizeof kRandomDirections[0] == 4, "25 % each");

// Divides a 64-unit tile into 8 steps. With the arrival frame a tile takes 9 frames, and the
// offset hits the half-way mark of 32 exactly, which eating depends on.
constexpr Uint8 kPlayerSpeed = 8;
constexpr Uint8 kStartingLives = 2;
constexpr Sint16 kGameClearedDeathFrames = 2;
constexpr Uint16 kPowerPelletBlinkStart = 100;

constexpr int kHalfTile = kTileUnits / 2;
// Stamina rises to 75, and the next sighting after that makes the hunter tired. It then takes 75
// decisions on tile centres to recover.
constexpr int kChaseLimit = 74;           // sightings counted before a hunter tires
constexpr int kRestrictedDraws = 100;     // draws that refuse the way back
constexpr int kUnrestrictedDraws = 100;   // then draws that allow it, before a fixed scan
// A power pellet earns this as well as its bonus: 90 + 10 = 100 points on Level 1.
constexpr Uint32 kPelletPoints = 10;      // times Level
constexpr Uint32 kPowerPelletBonus = 90;  // times Level, on top of the pellet's points
constexpr Uint32 kGhostPoints = 200;      // times the ghosts eaten so far, times Level
// Must be in rising order, since Oneupawarded is the index of the next score to reach.
constexpr Uint32 kExtraLifeScores[] = {10000, 100000};
constexpr int kNumberOfExtraLives = 2;
static_assert(sizeof kExtraLifeScores / sizeof kExtraLifeScores[0] == kNumberOfExtraLives,
              "one threshold per extra life");

// Screen geometry.
constexpr float kFlashGrowth = 0.2f;    // scale per frame
// Starting from 1.0, a flash is drawn for 34 frames before its transparency is no longer above 0.
constexpr float kFlashFade = 0.03f;     // transparency per frame
constexpr float kContactUnits = 30.0f;  // strictly less, on both axes
// The countdown that picks the death pictures: 80 down to 61 shows the first one, and each later
// row covers ten frames.
constexpr Sint16 kDeathFrames = 80;
constexpr Uint16 kScaredFlickerFrames = 50;

// Death pictures by the frames left: above FramesLeft the picture is base + Frame.
struct DeathFrameRow {
    Sint16 FramesLeft;
    Uint16 Frame;
};
// Ordered from high to low, because DrawPlayer takes the first row it exceeds. With 55 frames left
// 60 fails and 50 matches, so Frame is 1.
constexpr DeathFrameRow kDeathFrameRows[] = {{60, 0}, {50, 1}, {40, 2}, {30, 3}, {20, 4}};
static_assert(sizeof kDeathFrameRows / sizeof kDeathFrameRows[0] == 5, "five, then the last");
constexpr Uint16 kDyingPicture = 5;

// Walking pictures by how far the hero is between tiles (units, either sign):
// 0-8 and 56-64 frame 3, 16-24 and 40-48 frame 2, half-way frame 1.
constexpr Uint16 kWalkingFrameByEighth[] = {2, 2, 1, 1, 0, 1, 1, 2, 2};
static_assert(sizeof kWalkingFrameByEighth / sizeof kWalkingFrameByEighth[0] ==
                  kTileUnits / kPlayerSpeed + 1,
              "one picture per step of a tile");

// Null means that the code is not one of the four directions. Callers use this to recognise "no
// direction"; those that dereference the result directly pass codes taken from this file's tables.
const DirectionRow* FindDirection(Uint8 code) {
    for (const DirectionRow& row : kDirections)
        if (row.Code == code) return &row;
    return nullptr;
}

// Gives the place in sprite order that hero, flash and eye pictures are counted by, or -1 when
// there is no direction.
int DirectionIndex(Uint8 code) {
    const DirectionRow* row = FindDirection(code);
    return row ? static_cast<int>(row - kDirections) : -1;
}

bool InsideBoard(int x, int y) {
    return x >= 0 && x < kBoardSize && y >= 0 && y < kBoardSize;
}

// Level 0 only exists for a moment while a board is replayed by the debug key.
int PowerPelletTimeIndex(int level) {
    // Keeps the index within 1 to 6, the elements that SetupForNewGame fills.
    if (level < 1) return 1;
    return level > kNumberOfLevelRows ? kNumberOfLevelRows : level;
}

const LevelRow& RowForLevel(int level) {
    // A Level outside 1 to 6, 0 included, gets the last row, so the returned reference is valid
    // for any number.
    if (level < 1 || level > kNumberOfLevelRows) return kLevels[kNumberOfLevelRows - 1];
    return kLevels[level - 1];
}

// The largest file a board picture can be: the biggest BMP header, a full palette
// and 27 rows of 28 bytes, with room to spare.
constexpr Sint64 kBoardFileByteLimit = 4096;
constexpr int kBoardBitsPerPixel = 8;

// Built from single bytes, so the host's byte order does not matter. Each byte is widened to
// Uint32 before the shift, as shifting a high byte into the sign bit of an int would overflow.
Sint32 LittleEndian32(const Uint8* bytes) {
    return static_cast<Sint32>(static_cast<Uint32>(bytes[0]) | static_cast<Uint32>(bytes[1]) << 8 |
                               static_cast<Uint32>(bytes[2]) << 16 |
                               static_cast<Uint32>(bytes[3]) << 24);
}

// Reads the BMP header before SDL does: the picture would be allocated at the size the
// header claims, so a damaged header must be refused first. Leaves the stream at its start.
bool BoardHeaderFits(SDL_RWops* stream) {
    const Sint64 fileBytes = SDL_RWseek(stream, 0, RW_SEEK_END);
    // A full picture fits easily: 27 rows of 28 bytes are 756 bytes, and a palette of 256 entries
    // adds 1024.
    if (fileBytes < 0 || fileBytes > kBoardFileByteLimit || SDL_RWseek(stream, 0, RW_SEEK_SET) != 0)
        return false;
    // "BM", file size, reserved, pixel offset, then the information header: its size,
    // width, height, planes and bits per pixel.
    Uint8 header[30];
    if (SDL_RWread(stream, header, sizeof header, 1) != 1) return false;
    // SDL_LoadBMP_RW reads from the current position, so the stream has to be rewound after this
    // look ahead.
    SDL_RWseek(stream, 0, RW_SEEK_SET);
    const Sint32 informationSize = LittleEndian32(header + 14);
    const Sint32 width = LittleEndian32(header + 18);
    const Sint32 height = LittleEndian32(header + 22);  // negative for a top-down picture
    const int bitsPerPixel = header[28] | header[29] << 8;
    // The size of at least 40 matters for the offsets above: the older 12-byte header stores width
    // and height as 16-bit values in other places.
    return header[0] == 'B' && header[1] == 'M' && informationSize >= 40 && width == kBoardSize &&
           (height == kBoardSize || height == -kBoardSize) && bitsPerPixel == kBoardBitsPerPixel;
}

// Opens a board picture and checks what the loader relies on: 27 by 27 pixels,
// one byte per pixel with a palette. Prints the reason and returns null otherwise.
SDL_Surface* LoadBoardPicture(const char* file) {
    // On success the surface comes back locked, and the caller has to hand it to
    // ReleaseBoardPicture.
    SDL_Surface* picture = nullptr;
    SDL_RWops* stream = IsRegularDataFile(file) ? SDL_RWFromFile(file, "rb") : nullptr;
    if (stream && BoardHeaderFits(stream)) {
        // The 1 lets SDL close the stream, also when loading fails, so it must not be closed
        // again. The branch below closes a stream whose header was refused.
        picture = SDL_LoadBMP_RW(stream, 1);
    } else if (stream) {
        SDL_RWclose(stream);
    }
    const bool usable = picture && picture->w == kBoardSize && picture->h == kBoardSize &&
                        picture->format && picture->format->BytesPerPixel == 1 &&
                        picture->format->palette && picture->pixels;
    // The lock is attempted on a usable picture alone. If locking fails the surface is freed
    // unlocked, like an unusable one.
    if (!usable || SDL_LockSurface(picture) != 0) {
        std::printf("ERROR: Couldn't load board %s\n", file);
        if (picture) SDL_FreeSurface(picture);
        // Besides the null result, the failure is recorded for the whole game.
        game->CoreFailure = true;
        return nullptr;
    }
    return picture;
}

// Undoes both steps of LoadBoardPicture, the unlock first. Taking the pointer by reference clears
// the caller's variable, so BMPtoARRAY is not left pointing at freed memory.
void ReleaseBoardPicture(SDL_Surface*& picture) {
    SDL_UnlockSurface(picture);
    SDL_FreeSurface(picture);
    picture = nullptr;
}

}  // namespace

// This is not yet a playable state: the board is empty, no ghost is active and the power pellet
// times are 0 until SetupForNewGame has run.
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

Uint32 Logic::GetPixel(SDL_Surface* surface, int x, int y) {
    // Unusable surfaces and points outside the picture give 0. On a board picture 0 is also the
    // wall's index, so such a read counts as wall.
    if (!surface || !surface->pixels || !surface->format) return 0;
    if (x < 0 || x >= surface->w || y < 0 || y >= surface->h) return 0;
    const int bytesPerPixel = surface->format->BytesPerPixel;
    const Uint8* pixel =
        static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * bytesPerPixel;
    switch (bytesPerPixel) {
        case 1:
            return *pixel;
        case 2: {
            Uint16 value;
            // Copied byte by byte because the pixel address need not be aligned for a Uint16.
            std::memcpy(&value, pixel, sizeof value);
            return value;
        }
        case 3:
            // There is no three-byte integer to read, so the value is put together with the first
            // byte lowest.
            return pixel[0] | pixel[1] << 8 | pixel[2] << 16;
        case 4: {
            Uint32 value;
            std::memcpy(&value, pixel, sizeof value);
            return value;
        }
        default:
            return 0;
    }
}

void Logic::LoadTilePlayfield() {
    // Level picks the files, so the set-up methods have to change it before calling this.
    const LevelRow& files = RowForLevel(Level);

    // A board that cannot be read leaves a closed, empty board behind: nothing
    // moves on it, and the failure ends the main loop.
    NumberOfPelletsOnBoard = 0;
    BMPtoARRAY = LoadBoardPicture(files.BoardFile);
    for (int x = 0; x < kBoardSize; x++) {
        for (int y = 0; y < kBoardSize; y++) {
            // Filled before reading, so palette indices without a row in kBoardCodes end as plain
            // floor and nothing of the previous board remains.
            TilePlayfield[x][y] = BMPtoARRAY ? kTileFloor : kTileWall;
            PelletsPlayfield[x][y] = kNoPellet;
        }
    }
    if (BMPtoARRAY) {
        for (int y = 0; y < kBoardSize; y++) {
            for (int x = 0; x < kBoardSize; x++) {
                const Uint32 index = GetPixel(BMPtoARRAY, x, y);
                for (const BoardCode& code : kBoardCodes) {
                    if (code.PaletteIndex != index) continue;
                    TilePlayfield[x][y] = code.Tile;
                    PelletsPlayfield[x][y] = code.Pellet;
                    // Counts both kinds of pellet, matching ProcessPlayer, which takes one off for
                    // either.
                    if (code.Pellet != 0) NumberOfPelletsOnBoard++;
                }
            }
        }
        ReleaseBoardPicture(BMPtoARRAY);
        std::printf("Tile map BMPtoARRAY loaded\n");
    }

    // Cleared before the second file is opened. If that file fails, all tiles hold 0, and eyes
    // find no marked way and wander through open tiles instead.
    std::memset(ReturnToHome, 0, sizeof ReturnToHome);
    BMPtoARRAY = LoadBoardPicture(files.ReturnFile);
    if (!BMPtoARRAY) return;
    for (int y = 0; y < kBoardSize; y++) {
        for (int x = 0; x < kBoardSize; x++) {
            const Uint32 index = GetPixel(BMPtoARRAY, x, y);
            // Tiles whose index is not in the table keep 0, which stands for no way home.
            for (const ReturnCode& code : kReturnCodes)
                if (code.PaletteIndex == index) ReturnToHome[x][y] = code.WayHome;
        }
    }
    ReleaseBoardPicture(BMPtoARRAY);
    std::printf("Return tile map BMPtoARRAY loaded\n");
}

namespace {

// A power pellet's flash starts at the hero, upright, at its own size.
void PlaceFlash(int directionIndex, float transparency) {
    // The index counts in kDirections order, so 0 to 3 select the flash sprites for up, right,
    // down and left.
    Visuals::Sprite& flash = visuals->Sprites[kFirstFlashSprite + directionIndex];
    flash.ScreenX = kScreenCentreX;
    flash.ScreenY = kScreenCentreY;
    flash.ScaleX = 1.0f;
    flash.ScaleY = 1.0f;
    flash.RotationDegree = 0.0f;
    flash.Transparency = transparency;
}

}  // namespace

// Goes on after a failure so that each unusable file gets its own message. LoadBoardPicture also
// sets CoreFailure, so a false result is more than a report. The playfield itself is not touched.
bool Logic::CheckAllBoardPictures() {
    bool allUsable = true;
    for (int level = 1; level <= kLastBoardLevel; level++) {
        const LevelRow& files = RowForLevel(level);
        for (const char* file : {files.BoardFile, files.ReturnFile}) {
            SDL_Surface* picture = LoadBoardPicture(file);
            if (picture)
                ReleaseBoardPicture(picture);
            else
                allUsable = false;
        }
    }
    return allUsable;
}

// A transparency of 0 is what DrawPlayer takes for "no flash", so this ends any that are running.
void Logic::ClearPowerPelletEatenAnimation() {
    for (int k = 0; k < kNumberOfDirections; k++)
        PlaceFlash(k, 0.0f);
}

namespace {

// Offsets and tile are reset together, because the hero's position is the sum of both; an old
// offset would place him beside the start tile.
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
    // Reads Level, which has to be final by now. On Level 1 the ghosts with FirstLevel 1 join:
    // orange, cyan, green and blue.
    for (int g = 0; g < kNumberOfGhosts; g++) {
        state.GhostAttackSpeed[g] = kGhosts[g].AttackSpeed;
        if (state.Level >= kGhosts[g].FirstLevel) state.GhostActive[g] = true;
    }
    state.DrawGhostsFrontToBack = true;
    state.GhostAnimationFrame = 0;
    for (int g = 0; g < kNumberOfGhosts; g++) {
        // All ghosts start on the same home tile, the inactive ones too, and spread out through
        // their own choice of way.
        state.GhostPlayfieldX[g] = kHomeTileX;
        state.GhostPlayfieldY[g] = kHomeTileY;
        state.GhostXInBetweenTiles[g] = 0;
        state.GhostYInBetweenTiles[g] = 0;
        state.GhostDirection[g] = kDirectionUp;
        state.GhostStatus[g] = kGhostHunting;
        state.GhostSpeed[g] = state.GhostAttackSpeed[g];
        // GhostTired is not changed here. With stamina at 0 a tired ghost recovers at its first
        // hunting decision in ProcessGhosts.
        state.GhostStamina[g] = 0;
        state.StopGhostOnHomeBug[g] = false;
    }
}

// Also removes the running flashes, so that none is carried over into the new board or life.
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

// The order matters: Level is set before LoadTilePlayfield and LineUpGhosts read it, and ghosts
// are switched off before the line-up switches the right ones on.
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
    // Level n takes row n - 1: PowerPelletTime[1] is 600 and PowerPelletTime[6] is 1000.
    // SetupForNewBoard does not repeat this.
    for (int level = 1; level <= kNumberOfLevelRows; level++)
        PowerPelletTime[level] = kLevels[level - 1].PowerPelletFrames;
    DeactivateAllGhosts(*this);
    LineUpGhosts(*this);
    audio->PlayDigitalSoundFX(kSoundStart);
}

void Logic::SetupForNewBoard() {
    ResetPlayer(*this);
    // Stops one above the last board level. That extra level is the state after the last board is
    // cleared, tested further down.
    if (Level <= kLastBoardLevel) Level++;
    if (Level == kLastBoardLevel) audio->PlayMusic(kMusicLastBoard, kPlayOnce);
    // The first board's speed is set by SetupForNewGame only.
    if (Level >= 2) game->FrameLock = RowForLevel(Level).FrameLockMs;
    // Needs the raised Level, while the hero's reset above does not depend on it.
    LoadTilePlayfield();
    ResetTimers(*this);
    DeactivateAllGhosts(*this);
    LineUpGhosts(*this);
    // Has to come after ResetTimers, which would set the death timer back to 0. With Lives at 0
    // and the fade started, clearing the last board ends the game.
    if (Level > kLastBoardLevel) {
        DeathAnimationTimer = kGameClearedDeathFrames;
        Lives = 0;
        screens->ScreenTransitionStatus = kFadingOut;
    }
    audio->StopAllSoundEffects();
}

// Board, remaining pellets, score and Level are kept. Ghosts already active stay so, since nothing
// switches them off here.
void Logic::SetupForNewLife() {
    ResetPlayer(*this);
    ResetTimers(*this);
    LineUpGhosts(*this);
}

namespace {

// Tiles outside the board count as closed, so neither hero nor ghosts can be steered over the
// edge. The bounds test has to come first, as it protects the array read.
bool IsOpen(const Logic& state, int x, int y) {
    return InsideBoard(x, y) && state.TilePlayfield[x][y] != kTileWall;
}

bool NeighbourIsOpen(const Logic& state, int x, int y, const DirectionRow& way) {
    return IsOpen(state, x + way.DeltaX, y + way.DeltaY);
}

// True when exactly one of the two ways is horizontal. For left and right, or for a way and
// itself, it is false.
bool Perpendicular(const DirectionRow& a, const DirectionRow& b) {
    return (a.DeltaX != 0) != (b.DeltaX != 0);
}

}  // namespace

void Logic::ProcessPlayer() {
    // Steering.
    const Uint8 wanted = input ? input->JoystickDirection[kInputCombined] : kDirectionNone;
    if (const DirectionRow* way = FindDirection(wanted)) {
        const bool vertical = way->DeltaY != 0;
        if (PlayerXInBetweenTiles == 0 && PlayerYInBetweenTiles == 0) {
            // On a tile centre the turn is made at once, but just into an open tile; otherwise he
            // keeps his direction.
            if (NeighbourIsOpen(*this, PlayerPlayfieldX, PlayerPlayfieldY, *way))
                PlayerDirection = wanted;
        } else if ((vertical ? PlayerXInBetweenTiles : PlayerYInBetweenTiles) == 0) {
            // The offset across the wanted way is 0, so he is already travelling along that axis
            // and may reverse between tiles. Moving right at offset 24, a press to the left takes
            // him through 16 and 8 back to 0.
            PlayerDirection = wanted;
        } else {
            // A turn across the present line has to wait for a tile centre. The request is kept
            // until one is reached where that way is open.
            PlayerNextDirection = wanted;
        }
    }

    // Movement: one step of PlayerSpeed per frame, then an arrival frame on the
    // next tile's centre.
    const DirectionRow* way = FindDirection(PlayerDirection);
    if (!way) return;
    // One delta is 0, so the sum is the sign of the movement: -1 for up and left, 1 for down and
    // right.
    const int sense = way->DeltaX + way->DeltaY;
    // A reference, so the code below moves the member itself along whichever axis he travels.
    Sint8& offset = way->DeltaX != 0 ? PlayerXInBetweenTiles : PlayerYInBetweenTiles;
    if (offset == 0) {
        const DirectionRow* turn = FindDirection(PlayerNextDirection);
        if (turn && Perpendicular(*turn, *way) &&
            NeighbourIsOpen(*this, PlayerPlayfieldX, PlayerPlayfieldY, *turn)) {
            // This frame is spent on the turn. The offset stays 0 and the first step in the new
            // direction follows in the next call.
            PlayerDirection = PlayerNextDirection;
            PlayerNextDirection = kDirectionNone;
        } else if (NeighbourIsOpen(*this, PlayerPlayfieldX, PlayerPlayfieldY, *way)) {
            offset = static_cast<Sint8>(sense * PlayerSpeed);
        }
    } else if (sense < 0 ? offset > -kTileUnits : offset < kTileUnits) {
        offset = static_cast<Sint8>(offset + sense * PlayerSpeed);
    } else {
        // Offset and tile change in the same frame: offset 64 on tile 5 is the same place as
        // offset 0 on tile 6, so the picture does not jump.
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
    // The signed comparison makes this true on the way in: moving right it needs 32. After a
    // reversal the same spot is passed with the opposite sign, so turning back eats nothing.
    if (travelled == eatSense * kHalfTile && InsideBoard(nextX, nextY) &&
        PelletsPlayfield[nextX][nextY] != kNoPellet) {
        if (PelletsPlayfield[nextX][nextY] == kPowerPellet) {
            ClearPowerPelletEatenAnimation();
            PlaceFlash(DirectionIndex(PlayerDirection), 1.0f);
            for (Uint8& status : GhostStatus)
                if (status == kGhostHunting) status = kGhostScared;
            // Each power pellet starts the ghost bonus again, so the next ghost eaten counts as
            // the first.
            NumberOfEatenGhosts = 0;
            // A timer still running means the looping sound was already started; starting it again
            // would put a second loop on top.
            if (PowerPelletEatTimer == 0)
                audio->PlayDigitalSoundFX(kSoundScaredGhosts, kLoopForever);
            // The time is set anew, not added to what was left.
            PowerPelletEatTimer = PowerPelletTime[PowerPelletTimeIndex(Level)];
            Score += kPowerPelletBonus * Level;
        }
        Score += kPelletPoints * Level;
        PelletsPlayfield[nextX][nextY] = kNoPellet;
        audio->PlayDigitalSoundFX(kSoundPellet);
        // The test keeps the count from dropping below 0.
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

Uint8 Logic::GetGhostRandomDirection() {
    // Gives 0 to 99, all below the last bound of 100, so the loop finds a row for each draw.
    const int draw = std::rand() % 100;
    for (const RandomDirectionRow& row : kRandomDirections)
        if (draw < row.UpperBound) return row.Code;
    return kDirectionRight;
}

namespace {

// Takes the first step away from a tile centre. The offset is then non-zero, and the following
// calls of ProcessGhosts carry on in MoveGhostBetweenTiles until the next tile is reached.
void StepGhost(Logic& state, int g, const DirectionRow& way) {
    state.GhostDirection[g] = way.Code;
    const int step = (way.DeltaX + way.DeltaY) * state.GhostAttackSpeed[g];
    if (way.DeltaX != 0)
        state.GhostXInBetweenTiles[g] = static_cast<Sint8>(state.GhostXInBetweenTiles[g] + step);
    else
        state.GhostYInBetweenTiles[g] = static_cast<Sint8>(state.GhostYInBetweenTiles[g] + step);
}

// Sub-tile movement along whichever offset is non-zero; the vertical one first.
void MoveGhostBetweenTiles(Logic& state, int g) {
    // The two arrays are parallel: entry 0 is the vertical offset with its row, entry 1 the
    // horizontal one with its column.
    Sint8* offsets[] = {&state.GhostYInBetweenTiles[g], &state.GhostXInBetweenTiles[g]};
    Uint8* tiles[] = {&state.GhostPlayfieldY[g], &state.GhostPlayfieldX[g]};
    for (int axis = 0; axis < 2; axis++) {
        Sint8& offset = *offsets[axis];
        if (offset == 0) continue;
        // The way is read from the offset's own sign, not from GhostDirection, so a ghost finishes
        // the move it has begun.
        const int sense = offset < 0 ? -1 : 1;
        if (sense < 0 ? offset > -kTileUnits : offset < kTileUnits) {
            offset = static_cast<Sint8>(offset + sense * state.GhostSpeed[g]);
        } else {
            // Same hand-over as for the hero: the offset returns to 0 as the tile number changes,
            // at 64 units from the old centre.
            offset = 0;
            *tiles[axis] = static_cast<Uint8>(*tiles[axis] + sense);
        }
        return;
    }
}

// Looks along the four lines from the ghost's tile; every line that reaches the
// hero turns the ghost his way. Returns whether it saw him.
bool LookForPlayer(Logic& state, int g) {
    bool spotted = false;
    for (Uint8 code : kSightOrder) {
        const DirectionRow& way = *FindDirection(code);
        int x = state.GhostPlayfieldX[g];
        int y = state.GhostPlayfieldY[g];
        // Starts on the ghost's own tile and stops at the first wall, so walls block the view. On
        // the hero's own tile all four lines see him; the opposite steps cancel out and the ghost
        // stays on the centre, facing right.
        for (; IsOpen(state, x, y); x += way.DeltaX, y += way.DeltaY) {
            if (x != state.PlayerPlayfieldX || y != state.PlayerPlayfieldY) continue;
            // Sightings are counted, not frames, and they happen on tile centres. From 0, the 75th
            // brings the value to 75 and the 76th sets GhostTired.
            if (state.GhostStamina[g] <= kChaseLimit)
                state.GhostStamina[g]++;
            else
                state.GhostTired[g] = true;
            StepGhost(state, g, way);
            audio->PlayDigitalSoundFX(kSoundPlayerSpotted);
            spotted = true;
        }
    }
    return spotted;
}

// Any open way, the way back included. The draws are bounded and then the four
// ways are tried in a fixed order, so a ghost walled in on all sides waits
// instead of drawing for ever.
void StepAnyOpenWay(Logic& state, int g) {
    const int x = state.GhostPlayfieldX[g];
    const int y = state.GhostPlayfieldY[g];
    for (int draw = 0; draw < kUnrestrictedDraws; draw++) {
        // GetGhostRandomDirection returns codes that are all in kDirections, so the pointer can be
        // dereferenced without a test.
        const DirectionRow& way = *FindDirection(state.GetGhostRandomDirection());
        if (NeighbourIsOpen(state, x, y, way)) {
            StepGhost(state, g, way);
            return;
        }
    }
    // Reached after 100 closed draws. With nothing open at all, the ghost keeps offset 0 and tries
    // again in the next call.
    for (const DirectionRow& way : kDirections) {
        if (NeighbourIsOpen(state, x, y, way)) {
            StepGhost(state, g, way);
            return;
        }
    }
}

// Hunters that saw nobody and scared ghosts: a random open way, not back the
// way they came unless nothing else is open.
void Wander(Logic& state, int g) {
    const DirectionRow* current = FindDirection(state.GhostDirection[g]);
    // An unknown direction has no way back to refuse, so any open way may be taken.
    const Uint8 oppositeDirection = current ? current->Reverse : kDirectionNone;
    const int x = state.GhostPlayfieldX[g];
    const int y = state.GhostPlayfieldY[g];
    for (int findDirectionTimer = kRestrictedDraws; findDirectionTimer != 0; findDirectionTimer--) {
        const Uint8 proposedDirection = state.GetGhostRandomDirection();
        const DirectionRow& way = *FindDirection(proposedDirection);
        if (proposedDirection != oppositeDirection && NeighbourIsOpen(state, x, y, way)) {
            StepGhost(state, g, way);
            return;
        }
    }
    // In a dead end the way back is the one open side, so all 100 draws above fail and the ghost
    // turns round here.
    StepAnyOpenWay(state, g);
}

void FollowWayHome(Logic& state, int g) {
    const int x = state.GhostPlayfieldX[g];
    const int y = state.GhostPlayfieldY[g];
    // A position outside the board is treated like an unmarked tile. Code 0 matches no
    // WayHomeCode.
    const Uint8 code = InsideBoard(x, y) ? state.ReturnToHome[x][y] : 0;
    for (const DirectionRow& way : kDirections) {
        // A mark that points into a wall is passed over too, so the eyes cannot be sent through
        // one.
        if (way.WayHomeCode == code && NeighbourIsOpen(state, x, y, way)) {
            StepGhost(state, g, way);
            return;
        }
    }
    StepAnyOpenWay(state, g);
}

}  // namespace

// One call is one frame for all ghosts. A ghost chooses a way just when both offsets are 0; in
// between it finishes its move, whatever its status.
void Logic::ProcessGhosts() {
    for (int g = 0; g < kNumberOfGhosts; g++) {
        if (!GhostActive[g]) continue;
        // Done before any movement, so eyes that arrived in the last call turn into a hunter now
        // and may already choose a way in this one. The test looks at the tile and not at the
        // offsets.
        if (GhostPlayfieldX[g] == kHomeTileX && GhostPlayfieldY[g] == kHomeTileY &&
            GhostStatus[g] == kGhostEyes) {
            GhostStatus[g] = kGhostHunting;
            audio->PlayDigitalSoundFX(kSoundEyesHome);
        }
        // Comes after the test for home, so a halted ghost can still change back from eyes.
        if (StopGhostOnHomeBug[g]) continue;
        if (GhostXInBetweenTiles[g] != 0 || GhostYInBetweenTiles[g] != 0) {
            MoveGhostBetweenTiles(*this, g);
            continue;
        }
        switch (GhostStatus[g]) {
            case kGhostHunting: {
                bool foundDirection = false;
                if (!GhostTired[g]) {
                    foundDirection = LookForPlayer(*this, g);
                } else {
                    // A tired hunter does not look for the hero; it wanders and recovers one point
                    // for each tile centre. When stamina reaches 0 it may look again from its next
                    // decision on.
                    if (GhostStamina[g] > 0) GhostStamina[g]--;
                    if (GhostStamina[g] == 0) GhostTired[g] = false;
                }
                if (!foundDirection) Wander(*this, g);
                break;
            }
            case kGhostScared:
                // Scared ghosts do not look for the hero, so their stamina stays as it is.
                Wander(*this, g);
                break;
            case kGhostEyes:
                FollowWayHome(*this, g);
                break;
            default:
                break;
        }
    }
    // Swaps the drawing order in each call, so that where ghosts overlap none stays on top.
    DrawGhostsFrontToBack = !DrawGhostsFrontToBack;
    GhostAnimationFrame = GhostAnimationFrame == 0 ? 1 : 0;
}

void Logic::DrawPlayer() {
    const int k = DirectionIndex(PlayerDirection);
    if (k < 0) return;
    const Uint16 base = static_cast<Uint16>(kFirstHeroSprite + kHeroSpritesPerDirection * k);

    // While he is dying the death picture for his last direction replaces the walking one, and the
    // flashes are neither drawn nor advanced.
    if (DeathAnimationTimer > 0) {
        Uint16 frame = kDyingPicture;
        for (const DeathFrameRow& row : kDeathFrameRows) {
            if (DeathAnimationTimer > row.FramesLeft) {
                frame = row.Frame;
                break;
            }
        }
        visuals->DrawSpriteOntoScreenBuffer(base + frame);
        return;
    }

    const int travelled =
        kDirections[k].DeltaX != 0 ? PlayerXInBetweenTiles : PlayerYInBetweenTiles;
    const int distance = travelled < 0 ? -travelled : travelled;
    Uint16 frame = 0;
    // Index 0 to 8 from a distance of 0 to 64: at 32 it is 4, the half-way picture. The test keeps
    // other distances out of the table; they show picture 0.
    if (distance % kPlayerSpeed == 0 && distance <= kTileUnits)
        frame = kWalkingFrameByEighth[distance / kPlayerSpeed];
    visuals->DrawSpriteOntoScreenBuffer(base + frame);

    for (int flashIndex = 0; flashIndex < kNumberOfDirections; flashIndex++) {
        const Uint16 number = static_cast<Uint16>(kFirstFlashSprite + flashIndex);
        Visuals::Sprite& flash = visuals->Sprites[number];
        if (flash.Transparency <= 0.0f) continue;
        // The flash is advanced here, so its pace follows the calls of DrawPlayer. Growing before
        // drawing makes the first picture 1.2 times its size.
        flash.ScaleX += kFlashGrowth;
        flash.ScaleY += kFlashGrowth;
        flash.Transparency -= kFlashFade;
        visuals->DrawSpriteOntoScreenBuffer(number);
    }
}

// Besides drawing, this decides contact between hero and ghosts and changes status, score and the
// death timer, so leaving out a call also leaves out those rules.
void Logic::DrawGhosts() {
    const int indexStart = DrawGhostsFrontToBack ? 0 : kNumberOfGhosts - 1;
    // One past the last ghost in either direction, so that the loop below can run both ways with
    // the same test.
    const int indexEnd = DrawGhostsFrontToBack ? kNumberOfGhosts : -1;
    const int plusORminus = DrawGhostsFrontToBack ? 1 : -1;
    for (int g = indexStart; g != indexEnd; g += plusORminus) {
        if (!GhostActive[g]) continue;
        const int columns = GhostPlayfieldX[g] - PlayerPlayfieldX;
        const int rows = GhostPlayfieldY[g] - PlayerPlayfieldY;
        // Ghosts out of view skip the contact test as well, which is harmless because contact
        // needs less than 30 units.
        if (columns < -kViewColumnsEachSide || columns > kViewColumnsEachSide ||
            rows < -kViewRowsEachSide || rows > kViewRowsEachSide ||
            !InsideBoard(GhostPlayfieldX[g], GhostPlayfieldY[g]))
            continue;
        // The hero stays in the middle and the world moves. A ghost one column to the right at
        // offset -24, with the hero at offset 16, is 64 - 24 - 16 = 24 units away.
        const float x =
            kScreenCentreX + kTileUnits * columns + GhostXInBetweenTiles[g] - PlayerXInBetweenTiles;
        const float y =
            kScreenCentreY + kTileUnits * rows + GhostYInBetweenTiles[g] - PlayerYInBetweenTiles;
        const bool touching =
            x > kScreenCentreX - kContactUnits && x < kScreenCentreX + kContactUnits &&
            y > kScreenCentreY - kContactUnits && y < kScreenCentreY + kContactUnits;
        // The second of the ghost's two pictures: for g = 2 the pair is kFirstGhostSprite + 4 and
        // + 5, and this is + 5.
        const Uint16 ownFrame = static_cast<Uint16>(kFirstGhostSprite + 2 * g + 1);
        Uint16 body = 0;
        bool hasBody = true;
        switch (GhostStatus[g]) {
            case kGhostHunting:
                body = GhostAnimationFrame == 0 ? ownFrame - 1 : ownFrame;
                break;
            case kGhostScared:
                // The two scared pictures alternate. In the last 50 frames the ghost's own picture
                // takes the place of the second, so it flickers as a warning.
                if (GhostAnimationFrame == 0)
                    body = kScaredGhostSprite;
                else
                    body = PowerPelletEatTimer > kScaredFlickerFrames ? kScaredGhostSprite + 1
                                                                      : ownFrame;
                break;
            default:
                // Eyes on their way home have no body; the eye sprite at the end of the loop is
                // all that is drawn.
                hasBody = false;
                break;
        }
        if (hasBody) {
            // Scared ghosts share these sprites, so the position has to be set right before each
            // drawing.
            visuals->Sprites[body].ScreenX = x;
            visuals->Sprites[body].ScreenY = y;
            visuals->DrawSpriteOntoScreenBuffer(body);
        }
        if (touching && GhostStatus[g] == kGhostHunting) {
            // Stops the other sounds first, the scared-ghost loop among them, because afterwards
            // it would silence the caught sound too.
            audio->StopAllSoundEffects();
            DeathAnimationTimer = kDeathFrames;
            audio->PlayDigitalSoundFX(kSoundPlayerCaught);
        } else if (touching && GhostStatus[g] == kGhostScared) {
            // The body was already drawn above, so the eaten ghost shows it once more in this
            // frame and is eyes alone from the next.
            GhostStatus[g] = kGhostEyes;
            NumberOfEatenGhosts++;
            // The count is raised first, so the first ghost counts once. The second ghost on Level
            // 3 brings 2 x 200 x 3 = 1200 points.
            Score += NumberOfEatenGhosts * kGhostPoints * Level;
            audio->PlayDigitalSoundFX(kSoundGhostEaten);
        }
        const int k = DirectionIndex(GhostDirection[g]);
        if (k < 0) continue;
        // Drawn after the body so that the eyes lie on top. The sprite follows the ghost's
        // direction and is shared by all ghosts.
        const Uint16 eyes = static_cast<Uint16>(kFirstEyesSprite + k);
        visuals->Sprites[eyes].ScreenX = x;
        visuals->Sprites[eyes].ScreenY = y;
        visuals->DrawSpriteOntoScreenBuffer(eyes);
    }
}
