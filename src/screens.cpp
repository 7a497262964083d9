// The screens' spine: the dispatch, the fade and the steps every screen takes.
#include "screens.h"

#include "audio.h"
#include "data.h"
#include "input.h"
#include "interface.h"
#include "logic.h"
#include "screens/kit.h"
#include "visuals.h"

using namespace screen_kit;

namespace {

// Opacity change per frame. A fade-out from 0 runs 0.2, 0.4, 0.6, 0.8, 1.0, so kLeaveOpacity is
// first exceeded after the fifth step.
constexpr float kFadeStep = 0.2f;
constexpr float kLeaveOpacity = 0.9f;  // a leaving screen hands over once the picture is this dark

constexpr float kBackButtonX = 320.0f;
constexpr float kBackButtonY = 458.0f;

using ScreenFunction = void (Screens::*)();
struct ScreenRow {
    Uint8 Number;
    ScreenFunction Function;  // null: a number no screen uses
};
constexpr ScreenRow kScreenFunctions[] = {
    {kScreenMakerLogo, &Screens::DisplayQuillnorthScreen},
    {kScreenTitle, &Screens::DisplayTitleScreen},
    {kScreenAbout, &Screens::DisplayAboutScreen},
    {kScreenHowToPlay, &Screens::DisplayHowToPlayScreen},
    {kScreenHighScores, &Screens::DisplayHighScoresScreen},
    {kScreenOptions, &Screens::DisplayOptionsScreen},
    {6, nullptr},
    {kScreenPlayingGame, &Screens::DisplayPlayingGameScreen},
    {kScreenOpeningScene, &Screens::DisplayOpeningSceneScreen},
    {kScreenEndingScene, &Screens::DisplayEndingSceneScreen},
    {kScreenNameInputKeyboard, &Screens::DisplayNameInputKeyboardScreen},
    {kScreenNameInputJoystick, &Screens::DisplayNameInputJoystickScreen},
    {12, nullptr},
    {kScreenPartnerLogo, &Screens::DisplayKelvoScreen},
};
constexpr int kNumberOfScreenNumbers = sizeof kScreenFunctions / sizeof kScreenFunctions[0];
static_assert(kNumberOfScreenNumbers == 14, "one row per screen number 0 to 13");

// The dispatch indexes the table by the screen's number, so row n must hold number n.
constexpr bool EachRowHoldsItsOwnNumber() {
    for (int row = 0; row < kNumberOfScreenNumbers; row++)
        if (kScreenFunctions[row].Number != row) return false;
    return true;
}
static_assert(EachRowHoldsItsOwnNumber(), "screen rows in the order of their numbers");

}  // namespace

namespace screen_kit {

// Ranks count from 0, so a rank equal to kHighScoreRanks is already off the table.
bool RankIsNewEntry() {
    return data->PlayerRankOnGameOver < kHighScoreRanks;
}

// After a finished game: name entry for a placed score, else the high-score screen.
void HandOverToNameEntryOrHighScores() {
    // Only the next screen and the music are chosen here; the fade state is left to the caller.
    if (RankIsNewEntry()) {
        screens->ScreenToDisplay =
            logic->PlayerInput == 0 ? kScreenNameInputKeyboard : kScreenNameInputJoystick;
        audio->PlayMusic(kMusicNewHighScore, kPlayOnce);
    } else {
        screens->ScreenToDisplay = kScreenHighScores;
    }
}

}  // namespace screen_kit

Screens::Screens()
    : ScreenFadeTransparency(1.0f),
      ScreenTransitionStatus(kFadingIn),
      ScreenToDisplay(kScreenPartnerLogo),
      ExitToTitleScreen(false),
      ScreenMustBeDrawn(true),
      ScreenIsDirty(false),
      EndingSceneAnimationFrame(0),
      DisplayScreenTimer(kPartnerLogoFrames),
      NameCaretBlinkTimer(0),
      StaticDrawingOfFrame(StaticDrawing::NotStatic),
      FadeHoldsPicture(false) {}

Screens::~Screens() {}

void Screens::DisplayCurrentScreen() {
    // The mouse works every screen but the board, where the pointer would hide the maze.
    visuals->ShowPointer(ScreenToDisplay != kScreenPlayingGame);
    if (ScreenToDisplay >= kNumberOfScreenNumbers) return;
    const ScreenFunction screen = kScreenFunctions[ScreenToDisplay].Function;
    if (screen != nullptr) (this->*screen)();
}

// The fade between screens.

void Screens::ApplyScreenFadeTransition() {
    // Taken and reset at once, so a screen that skips BeginStaticDrawing next frame counts as
    // NotStatic.
    const StaticDrawing drawing = StaticDrawingOfFrame;
    StaticDrawingOfFrame = StaticDrawing::NotStatic;
    switch (ScreenTransitionStatus) {
        case kFadeShown:
            FadeHoldsPicture = false;
            // kNotTimed is -1, so an untimed screen neither counts down nor meets the test for 0
            // below.
            if (DisplayScreenTimer > 0) DisplayScreenTimer--;
            if ((input->MouseButtonPressed[0] || input->JoystickButtonOne[kInputCombined] == 1 ||
                 KeyOfFrame() == kKeySpace) &&
                DisplayScreenTimer > 0) {
                DisplayScreenTimer = 0;
                audio->PlayDigitalSoundFX(kSoundClick);
            }
            if (DisplayScreenTimer == 0) {
                ScreenTransitionStatus = kFadingOut;
                DisplayScreenTimer = kNotTimed;
            }
            return;
        case kFadingIn:
            if (ScreenFadeTransparency > 0.0f) {
                // Repeated float steps may miss 0 slightly, so a later frame sets the exact value
                // and ends the fade.
                ScreenFadeTransparency -= kFadeStep;
            } else {
                ScreenFadeTransparency = 0.0f;
                ScreenTransitionStatus = kFadeShown;
            }
            break;
        case kFadingOut:
            if (ScreenFadeTransparency < 1.0f) {
                ScreenFadeTransparency += kFadeStep;
            } else {
                ScreenFadeTransparency = 1.0f;
                ScreenTransitionStatus = kFadedOut;
            }
            break;
        default:
            break;
    }
    DrawFadeFrame(drawing);
}

// A static picture is copied once as it is drawn; while the screen keeps it, each
// frame draws the copy darkened instead of the whole screen under the overlay.
// A screen that draws anything else goes on redrawing under the overlay.
void Screens::DrawFadeFrame(StaticDrawing drawing) {
    // The copy is taken before the overlay goes on, so it stays undarkened and can be drawn at any
    // brightness: opacity 0.4 draws it at 0.6.
    if (drawing == StaticDrawing::Drawn)
        FadeHoldsPicture = SpriteOf(kFadeSprite).Black && visuals->HoldScreenPicture();
    else if (drawing == StaticDrawing::NotStatic)
        FadeHoldsPicture = false;
    if (drawing == StaticDrawing::Kept && FadeHoldsPicture &&
        visuals->DrawHeldScreenPicture(1.0f - ScreenFadeTransparency))
        ScreenIsDirty = true;
    else
        visuals->DrawFadeOverlay(ScreenFadeTransparency);
    // Faded out, the next screen draws a picture of its own.
    if (ScreenTransitionStatus == kFadedOut) FadeHoldsPicture = false;
    // Without a held copy the overlay has darkened the picture itself. A static screen must redraw
    // it next frame, or the overlays would add up.
    if (!FadeHoldsPicture) ScreenMustBeDrawn = true;
}

// Succeeds once per switch, as it moves the state on from kFadedOut; a screen does its one-time
// set-up on that true.
bool Screens::ScreenIsSwitchedTo() {
    if (ScreenTransitionStatus != kFadedOut) return false;
    ScreenTransitionStatus = kFadingIn;
    ScreenFadeTransparency = 1.0f;
    // Whatever picture the fade holds is the last screen's.
    FadeHoldsPicture = false;
    ScreenMustBeDrawn = true;
    return true;
}

// Screens run before the fade step in a pass, so this sees the opacity left by the previous frame.
bool Screens::ScreenMayLeave() const {
    return ScreenTransitionStatus == kFadingOut && ScreenFadeTransparency > kLeaveOpacity;
}

// Clears the redraw flag itself, so the caller must draw the whole picture when this returns true.
bool Screens::BeginStaticDrawing() {
    if (!ScreenMustBeDrawn) {
        StaticDrawingOfFrame = StaticDrawing::Kept;
        return false;
    }
    StaticDrawingOfFrame = StaticDrawing::Drawn;
    ScreenMustBeDrawn = false;
    ScreenIsDirty = true;
    return true;
}

void Screens::CreateBackButtonOnly() {
    interface->CreateButton(kBackButton, 0, kBackButtonX, kBackButtonY);
    interface->ButtonSelected = 0;
}

// Any selection other than button 0 leaves ScreenToDisplay as it was. Setting kFadedOut directly
// lets the next screen's ScreenIsSwitchedTo succeed on the following pass.
void Screens::LeaveMenuToTitle() {
    if (interface->ButtonSelected == 0) {
        ScreenToDisplay = kScreenTitle;
        input->DelayAllUserInput = kLeaveInputDelayFrames;
    }
    interface->DestroyAllButtons();
    interface->DestroyAllArrowSets();
    ScreenTransitionStatus = kFadedOut;
}
