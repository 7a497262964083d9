// The partner and maker logos and the title menu.
#include "audio.h"
#include "data.h"
#include "game.h"
#include "input.h"
#include "interface.h"
#include "kit.h"
#include "logic.h"
#include "screens.h"
#include "visuals.h"

using namespace screen_kit;

namespace {

constexpr Sint16 kMakerLogoFrames = 449;

// The letter of the frame's key that toggles debug mode on the maker logo.
constexpr char kDebugKey = 'd';

const char kMakerSlogan[] = "Bright little games for bright big days!";
const char kMakerWebAddress[] = "www.quillnorth.example";
// The lowest line of the logo and title screens: its descenders and their outline end 35 rows
// below its top in the 27-point face, so from here they end on the window's last row, still
// clear of the rights notice above it on the title screen.
constexpr float kMakerWebAddressY = 445.0f;
constexpr float kMakerRightsNoticeY = 420.0f;
// Latin-1: the byte 169 is the copyright sign.
const char kMakerRightsNotice[] = "\xA9 2025 Quillnorth Games - made with a grin!";
// Shown while nothing the player does can be kept: a player who starts the game from the
// desktop menu never sees the line it prints about that.
const char kSavingOffNotice[] = "Scores can't be saved!";

struct TitleButton {
    int guiIndex;
    float y;
    Uint8 nextScreen;
    bool quits;
};
constexpr TitleButton kTitleButtons[] = {
    {kFirstButton, 196, kScreenOpeningScene, false},    // "Start!"
    {kFirstButton + 1, 238, kScreenOptions, false},     // "Options"
    {kFirstButton + 2, 280, kScreenHowToPlay, false},   // "How To Play"
    {kFirstButton + 3, 322, kScreenHighScores, false},  // "High Scores"
    {kFirstButton + 4, 364, kScreenAbout, false},       // "About"
    {kFirstButton + 5, 406, kScreenTitle, true},        // "Exit"
};
constexpr int kNumberOfTitleButtons = 6;
static_assert(sizeof(kTitleButtons) / sizeof(kTitleButtons[0]) == kNumberOfTitleButtons,
              "six title buttons");

}  // namespace

void Screens::DisplayKelvoScreen() {
    if (BeginStaticDrawing()) {
        visuals->ClearScreenBufferWithColor(255, 255, 255, 255);
        DrawSpriteAt(kPartnerLogoSprite, 320, 240);
    }
    if (ScreenTransitionStatus == kFadedOut) {
        ScreenToDisplay = kScreenMakerLogo;
        DisplayScreenTimer = kPartnerLogoFrames;
        ScreenMustBeDrawn = true;
    }
}

void Screens::DisplayQuillnorthScreen() {
    // The partner logo leaves its own frame count behind; the fade stays black from it.
    if (DisplayScreenTimer == kPartnerLogoFrames) {
        ScreenTransitionStatus = kFadingIn;
        DisplayScreenTimer = kMakerLogoFrames;
    }
    if (BeginStaticDrawing()) {
        ClearToBlack();
        Visuals::Sprite& logo = SpriteOf(kMakerLogoSprite);
        logo.ScaleX = 5;
        logo.ScaleY = 8;
        logo.Smooth = false;  // the small picture enlarged with hard pixel edges
        DrawSpriteAt(kMakerLogoSprite, 320, 240);
        DrawText("TM", kFont14, 55, 295, kAlignRight, {1, 255, 1, 1, 1, 1});
        DrawText(kMakerSlogan, kFont22, 0, 307, kAlignCentre, {1, 255, 1, 1, 1, 1});
        DrawText(kMakerWebAddress, kFont27, 0, kMakerWebAddressY, kAlignCentre,
                 {1, 255, 1, 1, 90, 1});
    }
    if (KeyOfFrame() == kDebugKey) {
        game->Debug++;
        audio->PlayDigitalSoundFX(kSoundClick);
        input->DelayAllUserInput = kStepInputDelayFrames;
        ScreenIsDirty = true;
        ScreenMustBeDrawn = true;
    }
    if (game->Debug > 1) game->Debug = 0;
    if (ScreenTransitionStatus != kFadedOut) return;
    // An Escape leaves the logo's timer running; the title is never timed.
    ScreenToDisplay = kScreenTitle;
    DisplayScreenTimer = kNotTimed;
    input->DelayAllUserInput = kLeaveInputDelayFrames;
}

void Screens::DisplayTitleScreen() {
    if (ScreenIsSwitchedTo()) {
        for (int number = 0; number < kNumberOfTitleButtons; number++)
            interface->CreateButton(kTitleButtons[number].guiIndex, number, 320,
                                    kTitleButtons[number].y);
        interface->ButtonSelected = 0;
        logic->PlayerInput = kInputKeyboard;
        ExitToTitleScreen = false;
    }
    if (BeginStaticDrawing()) {
        DrawMenuBackdrop(kMenuBackdropOpacity);
        Visuals::Sprite& logo = SpriteOf(kTextLogoSprite);
        logo.Transparency = 1;
        logo.ScaleX = 1;
        logo.ScaleY = 1;
        DrawSpriteAt(kTextLogoSprite, 320, 74);
        DrawText("TM", kFont14, 17, 35, kAlignRight, {255, 255, 0, 100, 100, 0});
        DrawText("2.1", kFont14, 3, 460, kAlignRight, kWhiteOnBlack);
        DrawText("100%", kFont45, 3, 96, kAlignRight, kWhiteOnBlack);
        if (logic->GameMode < kNumberOfHighScoreTables) {
            const int table = logic->GameMode;
            DrawText(Format("''%.*s'' Scored: %lu", kHighScoreNameSize - 1,
                            data->HighScoresName[table][0],
                            static_cast<unsigned long>(data->HighScoresScore[table][0])),
                     kFont27, 0, 140, kAlignCentre, {255, 255, 0, 1, 1, 1}, kWidestCentredName);
        }
        interface->DisplayAllButtonsOntoScreenBuffer();
        if (data->SavingNotPossible) {
            // Below the menu there is room for two lines only: the warning takes the rights
            // notice's, the notice the web address's, which the maker's logo shows anyway.
            DrawText(kSavingOffNotice, kFont27, 0, kMakerRightsNoticeY, kAlignCentre, kRedOnDark);
            DrawText(kMakerRightsNotice, kFont27, 0, kMakerWebAddressY, kAlignCentre,
                     kWhiteOnBlack);
        } else {
            DrawText(kMakerRightsNotice, kFont27, 0, kMakerRightsNoticeY, kAlignCentre,
                     kWhiteOnBlack);
            DrawText(kMakerWebAddress, kFont27, 0, kMakerWebAddressY, kAlignCentre, kWhiteOnBlack);
        }
    }
    interface->ProcessAllButtonsOnScreen();
    if (input->JoystickButtonOne[kInputJoystickOne] == 1)
        logic->PlayerInput = kInputJoystickOne;
    else if (input->JoystickButtonOne[kInputJoystickTwo] == 1)
        logic->PlayerInput = kInputJoystickTwo;
    if (ScreenMayLeave()) {
        const int selected = interface->ButtonSelected;
        if (selected >= 0 && selected < kNumberOfTitleButtons) {
            if (kTitleButtons[selected].quits) {
                input->KeyOnKeyboardPressedByUser = kQuitRequest;
            } else {
                ScreenToDisplay = kTitleButtons[selected].nextScreen;
                input->DelayAllUserInput = kLeaveInputDelayFrames;
            }
        }
        interface->DestroyAllButtons();
        ScreenTransitionStatus = kFadedOut;
    }
}
