#include "screens.h"

Screens::Screens()
    : ScreenFadeTransparency(1.0f), ScreenTransitionStatus(kFadingIn),
      ScreenToDisplay(kScreenPartnerLogo), ExitToTitleScreen(false), ScreenMustBeDrawn(true),
      ScreenIsDirty(false), EndingSceneAnimationFrame(0), DisplayScreenTimer(450) {}

Screens::~Screens() {}

void Screens::ApplyScreenFadeTransition() {}
void Screens::DisplayCurrentScreen() {}
void Screens::DisplayKelvoScreen() {}
void Screens::DisplayQuillnorthScreen() {}
void Screens::DisplayTitleScreen() {}
void Screens::DisplayOptionsScreen() {}
void Screens::DisplayHowToPlayScreen() {}
void Screens::DisplayHighScoresScreen() {}
void Screens::DisplayAboutScreen() {}
void Screens::DisplayNameInputKeyboardScreen() {}
void Screens::DisplayNameInputJoystickScreen() {}
void Screens::DisplayOpeningSceneScreen() {}
void Screens::DisplayEndingSceneScreen() {}
void Screens::DisplayPlayingGameScreen() {}
