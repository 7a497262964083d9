// The rules of play: the Logic class.
#ifndef CHOMPRIX_LOGIC_H
#define CHOMPRIX_LOGIC_H

#include "SDL.h"

constexpr int kBoardSize = 27;
constexpr int kNumberOfGhosts = 8;
constexpr int kTileUnits = 64;
constexpr int kHomeTileX = 13;
constexpr int kHomeTileY = 13;
constexpr int kPlayerStartX = 13;
constexpr int kPlayerStartY = 19;

// A board of the game: its picture and way-home picture, the frame time that sets its
// speed, the frames a power pellet lasts and the tint of its walls. Row n is Level n + 1;
// a new board is a new row and its pair of files.
struct LevelRow {
    const char* BoardFile;
    const char* ReturnFile;
    Uint32 FrameLockMs;
    Uint16 PowerPelletFrames;
    float WallRed, WallGreen, WallBlue;  // later boards glow redder
};
inline constexpr LevelRow kLevels[] = {
    {"data/boards/Level1.bmp", "data/boards/Level1_Return.bmp", 27, 600, 1.0f, 1.0f, 1.0f},
    {"data/boards/Level2.bmp", "data/boards/Level2_Return.bmp", 24, 700, 1.0f, 0.8f, 0.8f},
    {"data/boards/Level3.bmp", "data/boards/Level3_Return.bmp", 22, 800, 1.0f, 0.6f, 0.6f},
    {"data/boards/Level4.bmp", "data/boards/Level4_Return.bmp", 20, 900, 1.0f, 0.4f, 0.4f},
    {"data/boards/Original.bmp", "data/boards/Original_Return.bmp", 17, 1000, 1.0f, 0.2f, 0.2f},
};

// Level counts the boards from 1; after the last board it stands one higher, and the
// last board's row serves that level too.
constexpr Uint8 kLastBoardLevel = sizeof kLevels / sizeof kLevels[0];
constexpr Uint8 kAllBoardsClearedLevel = kLastBoardLevel + 1;

// The playing screen's view of the board: tiles either side of the hero's tile.
constexpr int kViewColumnsEachSide = 6;
constexpr int kViewRowsEachSide = 5;

// Direction codes shared by input, the hero and the ghosts.
constexpr Uint8 kDirectionNone = 0;
constexpr Uint8 kDirectionUp = 1;
constexpr Uint8 kDirectionRight = 3;
constexpr Uint8 kDirectionDown = 5;
constexpr Uint8 kDirectionLeft = 7;

// Tile codes of TilePlayfield.
constexpr Uint8 kTileFloor = 0;
constexpr Uint8 kTileWall = 1;

// Pellet codes of PelletsPlayfield.
constexpr Uint8 kNoPellet = 0;
constexpr Uint8 kPellet = 1;
constexpr Uint8 kPowerPellet = 2;

// Ghost status codes.
constexpr Uint8 kGhostHunting = 0;
constexpr Uint8 kGhostScared = 1;
constexpr Uint8 kGhostEyes = 2;

// The game play: boards, the hero, the eight ghosts, score, lives and level.
class Logic {
public:
    Logic();
    virtual ~Logic();

    Uint8 GameMode;
    bool PauseGame;
    int PlayerInput;

    SDL_Surface* BMPtoARRAY;
    Uint8 TilePlayfield[kBoardSize][kBoardSize];     // [X][Y]: a tile code
    Uint8 PelletsPlayfield[kBoardSize][kBoardSize];  // [X][Y]: a pellet code
    Uint8 ReturnToHome[kBoardSize][kBoardSize];      // way home: 1 up, 2 down, 3 left, 4 right
    Uint16 NumberOfPelletsOnBoard;

    Uint8 PlayerPlayfieldX;
    Uint8 PlayerPlayfieldY;
    Sint8 PlayerXInBetweenTiles;
    Sint8 PlayerYInBetweenTiles;
    Uint8 PlayerDirection;
    Uint8 PlayerNextDirection;
    Uint8 PlayerSpeed;
    Uint32 Score;
    Uint8 Lives;
    Uint8 Level;
    int Oneupawarded;
    Sint16 DeathAnimationTimer;
    Uint8 NumberOfEatenGhosts;
    Uint16 PowerPelletEatTimer;
    Uint16 PowerPelletTime[kAllBoardsClearedLevel + 1];  // [Level]; 0 unused
    Uint16 PowerPelletAnimationTimer;
    bool DrawGhostsFrontToBack;

    bool GhostActive[kNumberOfGhosts];
    Uint8 GhostStatus[kNumberOfGhosts];
    Uint8 GhostAnimationFrame;
    Uint8 GhostPlayfieldX[kNumberOfGhosts];
    Uint8 GhostPlayfieldY[kNumberOfGhosts];
    Sint8 GhostXInBetweenTiles[kNumberOfGhosts];
    Sint8 GhostYInBetweenTiles[kNumberOfGhosts];
    Uint8 GhostDirection[kNumberOfGhosts];
    Uint8 GhostSpeed[kNumberOfGhosts];
    Uint8 GhostAttackSpeed[kNumberOfGhosts];
    Uint8 GhostStamina[kNumberOfGhosts];
    bool GhostTired[kNumberOfGhosts];
    bool StopGhostOnHomeBug[kNumberOfGhosts];

    Uint32 GetPixel(SDL_Surface* surface, int x, int y);
    void LoadTilePlayfield();
    // Loads every board picture once with the rules of LoadTilePlayfield, so that a
    // missing or damaged board stops the start instead of a game midway.
    bool CheckAllBoardPictures();

    void SetupForNewGame();
    void SetupForNewBoard();
    void SetupForNewLife();
    void ClearPowerPelletEatenAnimation();

    void ProcessPlayer();
    void ProcessGhosts();
    Uint8 GetGhostRandomDirection();

    void DrawPlayer();
    void DrawGhosts();
};

extern Logic* logic;

#endif
