// The screen numbers, the fade states and the Screens class.
#ifndef CHOMPRIX_SCREENS_H
#define CHOMPRIX_SCREENS_H

#include "SDL.h"

// Screen numbers.
constexpr Uint8 kScreenMakerLogo = 0;
constexpr Uint8 kScreenTitle = 1;
constexpr Uint8 kScreenAbout = 2;
constexpr Uint8 kScreenHowToPlay = 3;
constexpr Uint8 kScreenHighScores = 4;
constexpr Uint8 kScreenOptions = 5;
constexpr Uint8 kScreenPlayingGame = 7;
constexpr Uint8 kScreenOpeningScene = 8;
constexpr Uint8 kScreenEndingScene = 9;
constexpr Uint8 kScreenNameInputKeyboard = 10;
constexpr Uint8 kScreenNameInputJoystick = 11;
constexpr Uint8 kScreenPartnerLogo = 13;

// Fade states.
constexpr Uint8 kFadingIn = 0;
constexpr Uint8 kFadeShown = 1;
constexpr Uint8 kFadingOut = 2;
constexpr Uint8 kFadedOut = 3;

// What a frame did with a static screen's picture.
enum class StaticDrawing { NotStatic, Drawn, Kept };

// How one frame of game play ended.
enum class PlayOutcome { Playing, LifeLost, BoardCleared, GameOver };

// The current screen, the fade between screens and the redraw/present flags.
class Screens {
public:
    Screens();
    virtual ~Screens();

    float ScreenFadeTransparency;
    Uint8 ScreenTransitionStatus;
    Uint8 ScreenToDisplay;
    bool ExitToTitleScreen;
    bool ScreenMustBeDrawn;
    bool ScreenIsDirty;
    int EndingSceneAnimationFrame;
    Sint16 DisplayScreenTimer;           // frames left on a timed screen; -1 = not timed
    int NameCaretBlinkTimer;             // frames into the name field's caret blink
    StaticDrawing StaticDrawingOfFrame;  // reset by the fade at the end of every frame
    bool FadeHoldsPicture;               // the fade keeps a copy of the still picture beneath it

    void ApplyScreenFadeTransition();
    // Calls the screen function of ScreenToDisplay, or nothing for an unused number.
    void DisplayCurrentScreen();

    void DisplayKelvoScreen();
    void DisplayQuillnorthScreen();
    void DisplayTitleScreen();
    void DisplayOptionsScreen();
    void DisplayHowToPlayScreen();
    void DisplayHighScoresScreen();
    void DisplayAboutScreen();
    void DisplayNameInputKeyboardScreen();
    void DisplayNameInputJoystickScreen();
    void DisplayOpeningSceneScreen();
    void DisplayEndingSceneScreen();
    void DisplayPlayingGameScreen();
    // One frame of the playing screen's game play in its order, with the board, the
    // hero, the ghosts and the mini-map drawn where they belong (drawers draw nothing
    // without a window). A game over starts the fade-out and ends the frame early, as
    // does a cleared board.
    PlayOutcome PlayGameFrame();

private:
    // Fade state 3 seen: starts the fade-in and tells the screen to set itself up.
    bool ScreenIsSwitchedTo();
    // Fading out and nearly black: the screen hands over now.
    bool ScreenMayLeave() const;
    // True when a static screen must draw this call; marks the picture for presenting.
    bool BeginStaticDrawing();
    void CreateBackButtonOnly();
    void LeaveMenuToTitle();
    void SetUpNameEntry();
    void LeaveNameEntry();
    // Darkens the picture beneath by the fade's opacity.
    void DrawFadeFrame(StaticDrawing drawing);
};

extern Screens* screens;

#endif
