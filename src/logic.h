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

// Level counts the boards from 1; after the last board it stands one higher.
constexpr Uint8 kLastBoardLevel = 5;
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
    Uint16 PowerPelletTime[7];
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
