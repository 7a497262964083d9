#include "screens.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "SDL_opengl.h"
#include "audio.h"
#include "data.h"
#include "game.h"
#include "input.h"
#include "interface.h"
#include "logic.h"
#include "visuals.h"

namespace {

// ---------------------------------------------------------------------------
// Shared numbers.

constexpr float kFadeStep = 0.2f;
constexpr float kLeaveOpacity = 0.9f;  // a leaving screen hands over once the picture is this dark
constexpr Sint16 kPartnerLogoFrames = 450;
constexpr Sint16 kMakerLogoFrames = 449;
constexpr Sint16 kNotTimed = -1;

constexpr int kLeaveInputDelayFrames = 20;
constexpr int kStepInputDelayFrames = 20;  // after a controller set-up step, a debug key, pause
constexpr int kClearTablesDelayFrames = 10;
constexpr int kCursorDelayFrames = 6;

// Letters of the frame's key that only screens give a meaning.
constexpr char kDebugKey = 'd';
constexpr char kClearTablesKey = 'c';

constexpr float kMenuBackdropOpacity = 0.75f;
constexpr float kNameEntryBackdropOpacity = 0.6f;
constexpr float kBackButtonX = 320.0f;
constexpr float kBackButtonY = 458.0f;

const char kMakerSlogan[] = "Bright little games for bright big days!";
const char kMakerWebAddress[] = "www.quillnorth.example";
// The lowest line of the logo and title screens: its descenders and their outline end 35 rows
// below its top in the 27-point face, so from here they end on the window's last row, still
// clear of the rights notice above it on the title screen.
constexpr float kMakerWebAddressY = 445.0f;
// Latin-1: the byte 169 is the copyright sign.
const char kMakerRightsNotice[] = "\xA9 2025 Quillnorth Games - made with a grin!";

struct TextColours {
    Uint8 red, green, blue;
    Uint8 outlineRed, outlineGreen, outlineBlue;
};

constexpr TextColours kYellowOnBlack = {255, 255, 0, 0, 0, 0};
constexpr TextColours kWhiteOnBlack = {255, 255, 255, 0, 0, 0};
constexpr TextColours kWhiteOnDark = {255, 255, 255, 1, 1, 1};
constexpr TextColours kRedOnDark = {255, 0, 0, 1, 1, 1};
constexpr TextColours kCursorRed = {255, 1, 1, 1, 1, 1};
constexpr TextColours kGreyOnDark = {200, 200, 200, 1, 1, 1};
constexpr TextColours kPromptGreen = {0, 255, 0, 1, 1, 1};
constexpr TextColours kScoreLine = {255, 255, 1, 1, 1, 1};
constexpr TextColours kPauseText = {255, 255, 255, 70, 70, 70};

// A player's name of wide letters is drawn narrower so that it keeps this far from
// the window's edges and from the next column.
constexpr float kNameMargin = 10;
constexpr float kWidestCentredName = kScreenUnitsWide - 2 * kNameMargin;

// ---------------------------------------------------------------------------
// Drawing helpers: each draws nothing without the window's resources.

void DrawText(const char* text, int font, float x, float y, Uint8 justification,
              const TextColours& colours, float widest = 0.0f) {
    if (font < 0 || font >= kNumberOfFonts || visuals->FontDefault[font] == nullptr) return;
    visuals->DrawTextOntoScreenBuffer(text, visuals->FontDefault[font], x, y, justification,
                                      colours.red, colours.green, colours.blue, colours.outlineRed,
                                      colours.outlineGreen, colours.outlineBlue, widest);
}

// Formats into the shared scratch buffer, always within its size.
const char* Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
const char* Format(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(visuals->VariableText, sizeof(visuals->VariableText), format, arguments);
    va_end(arguments);
    return visuals->VariableText;
}

Visuals::Sprite& SpriteOf(Uint16 number) {
    return visuals->Sprites[number];
}

void PlaceSprite(Uint16 number, float x, float y) {
    SpriteOf(number).ScreenX = x;
    SpriteOf(number).ScreenY = y;
}

void ScaleSprite(Uint16 number, float scale) {
    SpriteOf(number).ScaleX = scale;
    SpriteOf(number).ScaleY = scale;
}

void DrawSpriteAt(Uint16 number, float x, float y) {
    PlaceSprite(number, x, y);
    visuals->DrawSpriteOntoScreenBuffer(number);
}

void ClearToBlack() {
    visuals->ClearScreenBufferWithColor(0, 0, 0, 255);
}

// The arcade-room backdrop behind every menu screen.
void DrawMenuBackdrop(float opacity) {
    ClearToBlack();
    SpriteOf(kArcadeRoomSprite).Transparency = opacity;
    DrawSpriteAt(kArcadeRoomSprite, 320, 240);
}

// A heading's rule stands where a centred line of 38 underscores of the 27-point face would
// draw its bar, in the same yellow inside the same 2-unit black outline; the face's underscores
// are shorter than their advance, so written out they would draw as dashes.
constexpr float kRuleLeft = 16.0f;
constexpr float kRuleRight = 620.0f;
constexpr float kRuleTop = 30.0f;  // below the line's y
constexpr float kRuleThickness = 2.0f;
constexpr float kRuleOutline = 2.0f;

void DrawRule(float y) {
    if (!visuals->HasGLContext()) return;
    const float top = y + kRuleTop;
    const float bottom = top + kRuleThickness;
    const TextColours& colours = kYellowOnBlack;
    glColor4ub(colours.outlineRed, colours.outlineGreen, colours.outlineBlue, 255);
    visuals->DrawFilledQuad(kRuleLeft - kRuleOutline, top - kRuleOutline, kRuleRight + kRuleOutline,
                            bottom + kRuleOutline);
    glColor4ub(colours.red, colours.green, colours.blue, 255);
    visuals->DrawFilledQuad(kRuleLeft, top, kRuleRight, bottom);
}

void DrawHeading(const char* heading) {
    DrawText(heading, kFont27, 0, 1, kAlignCentre, kYellowOnBlack);
    DrawRule(7);
}

// ---------------------------------------------------------------------------
// Sound and music; the mixer is touched only when it started.

// ---------------------------------------------------------------------------
// Input of the frame.

char KeyOfFrame() {
    return input->KeyOnKeyboardPressedByUser;
}

// Space, Return, a left click or button one: skips the scenes and the credits roll.
bool SkipRequested() {
    const char key = KeyOfFrame();
    return key == kKeySpace || key == kKeyReturn || input->MouseButtonPressed[0] ||
           input->JoystickButtonOne[kInputCombined] == 1;
}

// ---------------------------------------------------------------------------
// The high-score entry of the last game.

bool RankIsNewEntry() {
    return data->PlayerRankOnGameOver < kHighScoreRanks;
}

// The name being entered, or null when the table or rank is not a valid entry.
char* NameBeingEntered() {
    if (logic->GameMode >= kNumberOfHighScoreTables || !RankIsNewEntry()) return nullptr;
    return data->HighScoresName[logic->GameMode][data->PlayerRankOnGameOver];
}

// Keeps the write position inside the name before any edit.
int& NameIndex() {
    int& index = data->NameInputArayIndex;
    if (index < 0) index = 0;
    if (index > kHighScoreNameSize - 1) index = kHighScoreNameSize - 1;
    return index;
}

void PutNameCharacter(char character) {
    char* name = NameBeingEntered();
    if (name == nullptr) return;
    int& index = NameIndex();
    if (index <= kHighScoreNameMaxLength - 1) name[index] = character;
    if (index <= kHighScoreNameMaxLength) index++;
}

// Also removes the last character when the index stands one or two places past it.
void EraseNameCharacter() {
    char* name = NameBeingEntered();
    if (name == nullptr) return;
    int& index = NameIndex();
    if (index == kHighScoreNameSize - 1) {
        index = kHighScoreNameMaxLength;
        name[kHighScoreNameMaxLength] = 0;
    }
    name[index] = 0;
    if (index > 0) index--;
    name[index] = 0;
}

// After a finished game: name entry for a placed score, else the high-score screen.
void HandOverToNameEntryOrHighScores() {
    if (RankIsNewEntry()) {
        screens->ScreenToDisplay =
            logic->PlayerInput == 0 ? kScreenNameInputKeyboard : kScreenNameInputJoystick;
        audio->PlayMusic(kMusicNewHighScore, kPlayOnce);
    } else {
        screens->ScreenToDisplay = kScreenHighScores;
    }
}

// ---------------------------------------------------------------------------
// Tables.

using ScreenFunction = void (Screens::*)();
constexpr int kNumberOfScreenNumbers = 14;
constexpr ScreenFunction kScreenFunctions[] = {
    &Screens::DisplayQuillnorthScreen,         // 0
    &Screens::DisplayTitleScreen,              // 1
    &Screens::DisplayAboutScreen,              // 2
    &Screens::DisplayHowToPlayScreen,          // 3
    &Screens::DisplayHighScoresScreen,         // 4
    &Screens::DisplayOptionsScreen,            // 5
    nullptr,                                   // 6
    &Screens::DisplayPlayingGameScreen,        // 7
    &Screens::DisplayOpeningSceneScreen,       // 8
    &Screens::DisplayEndingSceneScreen,        // 9
    &Screens::DisplayNameInputKeyboardScreen,  // 10
    &Screens::DisplayNameInputJoystickScreen,  // 11
    nullptr,                                   // 12
    &Screens::DisplayKelvoScreen,              // 13
};
static_assert(sizeof(kScreenFunctions) / sizeof(kScreenFunctions[0]) == kNumberOfScreenNumbers,
              "one row per screen number 0 to 13");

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

struct VolumeLabelRow {
    int volume;
    const char* label;
};
constexpr VolumeLabelRow kVolumeLabels[] = {
    {0, "0%"}, {32, "25%"}, {64, "50%"}, {96, "75%"}, {128, "100%"},
};
static_assert(sizeof(kVolumeLabels) / sizeof(kVolumeLabels[0]) == 5, "five volume steps");

constexpr int kVolumeStep = 32;
constexpr int kVolumeMaximum = 128;

struct VolumeArrow {
    int Audio::*volume;
    bool up;
    bool isMusic;
};
// Indexed by the arrow's number: sets (0, 1) music and (2, 3) sound effects.
constexpr VolumeArrow kVolumeArrows[] = {
    {&Audio::MusicVolume, false, true},
    {&Audio::MusicVolume, true, true},
    {&Audio::SoundVolume, false, false},
    {&Audio::SoundVolume, true, false},
};
constexpr int kNumberOfVolumeArrows = 4;
static_assert(sizeof(kVolumeArrows) / sizeof(kVolumeArrows[0]) == kNumberOfVolumeArrows,
              "two arrows per volume");

struct JoystickSetupStep {
    const char* prompt;
    Uint8 (Input::*actions)[2];
    int joystick;
};
// Row n - 1 is set-up step n.
constexpr JoystickSetupStep kJoystickSetupSteps[] = {
    {"Press [UP] on joystick #1 now!", &Input::JoyUP, 0},
    {"Press [DOWN] on joystick #1 now!", &Input::JoyDOWN, 0},
    {"Press [LEFT] on joystick #1 now!", &Input::JoyLEFT, 0},
    {"Press [RIGHT] on joystick #1 now!", &Input::JoyRIGHT, 0},
    {"Press [BUTTON1] on joystick #1 now!", &Input::JoyButton1, 0},
    {"Press [BUTTON2] on joystick #1 now!", &Input::JoyButton2, 0},
    {"Press [UP] on joystick #2 now!", &Input::JoyUP, 1},
    {"Press [DOWN] on joystick #2 now!", &Input::JoyDOWN, 1},
    {"Press [LEFT] on joystick #2 now!", &Input::JoyLEFT, 1},
    {"Press [RIGHT] on joystick #2 now!", &Input::JoyRIGHT, 1},
    {"Press [BUTTON1] on joystick #2 now!", &Input::JoyButton1, 1},
    {"Press [BUTTON2] on joystick #2 now!", &Input::JoyButton2, 1},
};
constexpr int kNumberOfJoystickSetupSteps = 12;
static_assert(sizeof(kJoystickSetupSteps) / sizeof(kJoystickSetupSteps[0]) ==
                  kNumberOfJoystickSetupSteps,
              "twelve joystick set-up steps");
constexpr int kFirstJoystickTwoStep = 7;

const char* const kKeyboardSetupPrompts[] = {
    "Press key on keyboard for button one now!",
    "Press key on keyboard for button two now!",
};
constexpr int kNumberOfKeyboardSetupSteps = 2;
static_assert(sizeof(kKeyboardSetupPrompts) / sizeof(kKeyboardSetupPrompts[0]) ==
                  kNumberOfKeyboardSetupSteps,
              "two keyboard set-up steps");

// The joystick name-entry grid; the row below the last is the single END field.
constexpr int kGridColumns = 13;
constexpr int kGridCharacterRows = 5;
constexpr int kGridEndRow = 5;
const char kGridCharacters[kGridCharacterRows][kGridColumns + 1] = {
    "ABCDEFGHIJKLM", "NOPQRSTUVWXYZ", "abcdefghijklm", "nopqrstuvwxyz", "0123456789+_<",
};
constexpr char kGridEndCharacter = kKeyReturn;
constexpr float kGridTopY = 239;
constexpr float kGridRowHeight = 30;
constexpr float kGridLeftX = 45;
constexpr float kGridColumnWidth = 45;

struct WallTint {
    float red, green, blue;
};
// Indexed by Level - 1; later boards glow redder.
constexpr WallTint kWallTints[] = {
    {1.0f, 1.0f, 1.0f}, {1.0f, 0.8f, 0.8f}, {1.0f, 0.6f, 0.6f},
    {1.0f, 0.4f, 0.4f}, {1.0f, 0.2f, 0.2f},
};
constexpr int kNumberOfTintedLevels = 5;
static_assert(sizeof(kWallTints) / sizeof(kWallTints[0]) == kNumberOfTintedLevels,
              "one tint per board");

struct DebugKey {
    char key;
    bool replay;  // 'r' plays the board again, 'l' skips it
};
constexpr DebugKey kDebugKeys[] = {{'r', true}, {'l', false}};
static_assert(sizeof(kDebugKeys) / sizeof(kDebugKeys[0]) == 2, "two debug keys");

// ---------------------------------------------------------------------------
// Playing-screen geometry: a tile is 64 units and the hero stays at the centre.

constexpr Uint16 kBlinkPeriodStart = 30;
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

// ---------------------------------------------------------------------------
// Scenes.

constexpr float kOpeningGhostStartX = 840;
constexpr float kOpeningGhostStopX = 470;
constexpr float kOpeningScreamX = 468;
constexpr float kOpeningRunEndX = -200;
constexpr float kOpeningGlidePerFrame = 2;
constexpr float kOpeningRunPerFrame = 5;
constexpr float kEndingStartScale = 0.2f;
constexpr float kEndingGhostGrowth = 0.005f;
constexpr float kEndingGhostFullScale = 1.0f;
constexpr float kEndingHeroGrowth = 0.0095f;
constexpr float kEndingHeroFullScale = 2.0f;
constexpr float kEndingGhostDropPerFrame = 5;
constexpr int kEndingGhostGrows = 0;
constexpr int kEndingHeroGrows = 1;
constexpr int kEndingFinished = 2;

// ---------------------------------------------------------------------------
// Credits roll.

constexpr float kCreditsLineGap = 30;
constexpr float kCreditsHeadingGap = 60;
constexpr float kCreditsLastGap = 240;
constexpr float kCreditsRollEndY = -20;

bool TextIsHeading(int index) {
    return visuals->LoadedTexts[index].blueHue == 0.0f;
}

// The index of the last credit text, kept inside the store.
int LastCreditText() {
    const int last = visuals->TotalNumberOfLoadedTexts;
    if (last < 0) return 0;
    return last < kNumberOfLoadedTexts ? last : kNumberOfLoadedTexts - 1;
}

}  // namespace

// ===========================================================================

Screens::Screens()
    : ScreenFadeTransparency(1.0f),
      ScreenTransitionStatus(kFadingIn),
      ScreenToDisplay(kScreenPartnerLogo),
      ExitToTitleScreen(false),
      ScreenMustBeDrawn(true),
      ScreenIsDirty(false),
      EndingSceneAnimationFrame(0),
      DisplayScreenTimer(kPartnerLogoFrames),
      StaticDrawingOfFrame(StaticDrawing::NotStatic),
      FadeHoldsPicture(false) {}

Screens::~Screens() {}

void Screens::DisplayCurrentScreen() {
    if (ScreenToDisplay >= kNumberOfScreenNumbers) return;
    const ScreenFunction screen = kScreenFunctions[ScreenToDisplay];
    if (screen != nullptr) (this->*screen)();
}

// ---------------------------------------------------------------------------
// The fade between screens.

namespace {

// 99 tiles of 64 by 64 units, centred from (0, 0) to (640, 512), cover the whole picture.
constexpr int kFadeTileUnits = 64;
constexpr int kFadeTilesEndX = 704;
constexpr int kFadeTilesEndY = 544;

void DrawFadeOverlay(float opacity) {
    if (!visuals->HasGLContext()) return;
    const Visuals::Sprite& fade = SpriteOf(kFadeSprite);
    const GLuint texture = fade.OGL_Texture;
    glEnable(GL_TEXTURE_2D);
    visuals->EnableBlending();
    glColor4f(1.0f, 1.0f, 1.0f, opacity);
    const float half = kFadeTileUnits / 2.0f;
    if (fade.Uniform) {
        // Tiles of one colour: a single quad over all of them is the same picture.
        const float lastX =
            static_cast<float>((kFadeTilesEndX - 1) / kFadeTileUnits * kFadeTileUnits);
        const float lastY =
            static_cast<float>((kFadeTilesEndY - 1) / kFadeTileUnits * kFadeTileUnits);
        visuals->DrawTexturedQuad(texture, -half, -half, lastX + half, lastY + half);
        return;
    }
    for (int y = 0; y < kFadeTilesEndY; y += kFadeTileUnits) {
        for (int x = 0; x < kFadeTilesEndX; x += kFadeTileUnits) {
            glPushMatrix();
            glTranslatef(static_cast<float>(x), static_cast<float>(y), 0.0f);
            visuals->DrawTexturedQuad(texture, -half, -half, half, half);
            glPopMatrix();
        }
    }
}

}  // namespace

void Screens::ApplyScreenFadeTransition() {
    const StaticDrawing drawing = StaticDrawingOfFrame;
    StaticDrawingOfFrame = StaticDrawing::NotStatic;
    switch (ScreenTransitionStatus) {
        case kFadeShown:
            FadeHoldsPicture = false;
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
    if (drawing == StaticDrawing::Drawn)
        FadeHoldsPicture = SpriteOf(kFadeSprite).Black && visuals->HoldScreenPicture();
    else if (drawing == StaticDrawing::NotStatic)
        FadeHoldsPicture = false;
    if (drawing == StaticDrawing::Kept && FadeHoldsPicture &&
        visuals->DrawHeldScreenPicture(1.0f - ScreenFadeTransparency))
        ScreenIsDirty = true;
    else
        DrawFadeOverlay(ScreenFadeTransparency);
    // Faded out, the next screen draws a picture of its own.
    if (ScreenTransitionStatus == kFadedOut) FadeHoldsPicture = false;
    if (!FadeHoldsPicture) ScreenMustBeDrawn = true;
}

bool Screens::ScreenIsSwitchedTo() {
    if (ScreenTransitionStatus != kFadedOut) return false;
    ScreenTransitionStatus = kFadingIn;
    ScreenFadeTransparency = 1.0f;
    // Whatever picture the fade holds is the last screen's.
    FadeHoldsPicture = false;
    ScreenMustBeDrawn = true;
    return true;
}

bool Screens::ScreenMayLeave() const {
    return ScreenTransitionStatus == kFadingOut && ScreenFadeTransparency > kLeaveOpacity;
}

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

void Screens::LeaveMenuToTitle() {
    if (interface->ButtonSelected == 0) {
        ScreenToDisplay = kScreenTitle;
        input->DelayAllUserInput = kLeaveInputDelayFrames;
    }
    interface->DestroyAllButtons();
    interface->DestroyAllArrowSets();
    ScreenTransitionStatus = kFadedOut;
}

// ---------------------------------------------------------------------------
// Logo and title screens.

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
        DrawText(kMakerRightsNotice, kFont27, 0, 420, kAlignCentre, kWhiteOnBlack);
        DrawText(kMakerWebAddress, kFont27, 0, kMakerWebAddressY, kAlignCentre, kWhiteOnBlack);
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

// ---------------------------------------------------------------------------
// Options screen.

namespace {

const char* VolumeLabelFor(int volume) {
    for (const auto& row : kVolumeLabels)
        if (row.volume == volume) return row.label;
    return "";
}

void DrawOptionsPicture() {
    DrawMenuBackdrop(kMenuBackdropOpacity);
    DrawHeading("OPTIONS:");
    interface->DisplayAllButtonsOntoScreenBuffer();
    interface->DisplayAllArrowSetsOntoScreenBuffer();
    DrawText("Music Volume:", kFont27, 70, 50, kAlignLeft, kWhiteOnBlack);
    DrawText(VolumeLabelFor(audio->MusicVolume), kFont27, 70, 50, kAlignRight, kWhiteOnBlack);
    DrawText("Sound Effects Volume:", kFont27, 70, 120, kAlignLeft, kWhiteOnBlack);
    DrawText(VolumeLabelFor(audio->SoundVolume), kFont27, 70, 120, kAlignRight, kWhiteOnBlack);
    if (input->JoystickDeviceOne != nullptr)
        DrawText("Press [F1] On Keyboard To Setup Joystick(s)", kFont27, 0, 350, kAlignCentre,
                 kWhiteOnBlack);
    DrawText("Press [F2] On Keyboard To Setup Keyboard", kFont27, 0, 385, kAlignCentre,
             kWhiteOnBlack);
    DrawRule(400);
}

// A set-up in progress hides the whole options picture behind its prompt.
void DrawSetupPrompt(const char* prompt, const char* quitLine, const char* defaultsLine) {
    visuals->ClearScreenBufferWithColor(0, 0, 0, 1);
    DrawText(prompt, kFont27, 0, 214, kAlignCentre, kPromptGreen);
    DrawText(quitLine, kFont27, 0, 380, kAlignCentre, kGreyOnDark);
    DrawText(defaultsLine, kFont27, 0, 410, kAlignCentre, kGreyOnDark);
}

bool IsLowerCaseLetter(char key) {
    return key >= 'a' && key <= 'z';
}

void ProcessKeyboardSetup(char key) {
    int& step = input->RotateSetupProcess;
    if (key == kKeyF2 && input->JoystickSetupProcess == 0) {
        screens->ScreenMustBeDrawn = true;
        audio->PlayDigitalSoundFX(kSoundClick);
        if (step == 0) {
            step = 1;
        } else {
            step = 0;
            input->UserDefinedRotateCounterClockwise = kNoUserDefinedKey;
            input->UserDefinedRotateClockwise = kNoUserDefinedKey;
        }
    }
    // "z" and "x" always act as the buttons, so button one needs another letter.
    if (step == 1 && IsLowerCaseLetter(key) && key != kKeyButtonOne && key != kKeyButtonTwo) {
        input->UserDefinedRotateCounterClockwise = key;
        step = 2;
    } else if (step == 2 && IsLowerCaseLetter(key)) {
        input->UserDefinedRotateClockwise = key;
        step = 0;
    } else {
        return;
    }
    audio->PlayDigitalSoundFX(kSoundClick);
    input->DelayAllUserInput = kStepInputDelayFrames;
    screens->ScreenMustBeDrawn = true;
}

void ProcessJoystickSetup(char key) {
    int& step = input->JoystickSetupProcess;
    if (key == kKeyF1 && input->JoystickDeviceOne != nullptr && input->RotateSetupProcess == 0) {
        screens->ScreenMustBeDrawn = true;
        audio->PlayDigitalSoundFX(kSoundClick);
        if (step == 0) {
            step = 1;
        } else {
            step = 0;
            input->SetDefaultJoystickMapping();
        }
    }
    if (step < 1 || step > kNumberOfJoystickSetupSteps) return;
    const JoystickSetupStep& row = kJoystickSetupSteps[step - 1];
    const Uint8 action = input->QueryJoysticksForAction(static_cast<Uint8>(row.joystick));
    if (action == 0) return;
    (input->*row.actions)[row.joystick] = action;
    step = step == kNumberOfJoystickSetupSteps ? 0 : step + 1;
    if (step == kFirstJoystickTwoStep && input->JoystickDeviceTwo == nullptr) step = 0;
    audio->PlayDigitalSoundFX(kSoundClick);
    input->DelayAllUserInput = kStepInputDelayFrames;
    screens->ScreenMustBeDrawn = true;
}

// Both volumes cycle 0, 32, 64, 96, 128 and wrap around at either end.
void ProcessVolumeArrow(int arrow) {
    if (arrow < 0 || arrow >= kNumberOfVolumeArrows) return;
    const VolumeArrow& row = kVolumeArrows[arrow];
    int& volume = audio->*row.volume;
    if (row.up)
        volume = volume <= kVolumeMaximum - 1 ? volume + kVolumeStep : 0;
    else
        volume = volume > 0 ? volume - kVolumeStep : kVolumeMaximum;
    if (row.isMusic) {
        audio->SetMusicVolume(volume);
        return;
    }
    audio->ApplySoundVolume();
    audio->StopAllSoundEffects();
    audio->PlayDigitalSoundFX(kSoundClick);
}

}  // namespace

void Screens::DisplayOptionsScreen() {
    if (ScreenIsSwitchedTo()) {
        CreateBackButtonOnly();
        interface->CreateArrowSet(0, 1, 50);
        interface->CreateArrowSet(2, 3, 120);
        interface->ArrowSetSelected = 0;
    }
    if (BeginStaticDrawing()) {
        const int keyboardStep = input->RotateSetupProcess;
        const int joystickStep = input->JoystickSetupProcess;
        if (keyboardStep >= 1 && keyboardStep <= kNumberOfKeyboardSetupSteps)
            DrawSetupPrompt(kKeyboardSetupPrompts[keyboardStep - 1],
                            "Press [F2] key on keyboard to quit setup.",
                            "(Will setup keyboard with default mappings.)");
        else if (joystickStep >= 1 && joystickStep <= kNumberOfJoystickSetupSteps)
            DrawSetupPrompt(kJoystickSetupSteps[joystickStep - 1].prompt,
                            "Press [F1] key on keyboard to quit setup.",
                            "(Will setup joystick(s) with default mappings.)");
        else
            DrawOptionsPicture();
    }
    // The key or button that ends a set-up step is not also given to the widgets.
    const bool setupWasRunning = input->RotateSetupProcess != 0 || input->JoystickSetupProcess != 0;
    const char key = KeyOfFrame();
    ProcessKeyboardSetup(key);
    ProcessJoystickSetup(key);
    if (!setupWasRunning && input->RotateSetupProcess == 0 && input->JoystickSetupProcess == 0) {
        interface->ProcessAllButtonsOnScreen();
        interface->ArrowSelected = -1;
        interface->ProcessAllArrowSetsOnScreen();
        ProcessVolumeArrow(interface->ArrowSelected);
    }
    if (ScreenMayLeave()) LeaveMenuToTitle();
}

// ---------------------------------------------------------------------------
// How-to-play, high-score and about screens.

namespace {

constexpr Uint16 kFirstResetSprite = 55;
constexpr Uint16 kLastResetSprite = 125;

constexpr float kTableTopY = 112;
constexpr float kTableRowHeight = 30;
constexpr float kNameColumnX = 37;
constexpr float kLevelColumnX = 420;
constexpr float kScoreColumnX = 510;
constexpr float kWidestTableName = kLevelColumnX - kNameColumnX - kNameMargin;

void DrawHighScoreTable() {
    DrawText("Name:", kFont27, kNameColumnX, 81, kAlignLeft, kGreyOnDark);
    DrawText("Level:", kFont27, kLevelColumnX, 81, kAlignLeft, kGreyOnDark);
    DrawText("Score:", kFont27, kScoreColumnX, 81, kAlignLeft, kGreyOnDark);
    for (int rank = 0; rank < kHighScoreRanks; rank++)
        DrawText(Format("%d", rank + 1), kFont27, 1, kTableTopY + kTableRowHeight * rank,
                 kAlignLeft, kGreyOnDark);
    if (logic->GameMode >= kNumberOfHighScoreTables) return;
    const int table = logic->GameMode;
    for (int rank = 0; rank < kHighScoreRanks; rank++) {
        const float y = kTableTopY + kTableRowHeight * rank;
        const Uint32 score = data->HighScoresScore[table][rank];
        const Uint8 level = data->HighScoresLevel[table][rank];
        // The last game's entry: Score and Level keep their values after a game.
        const TextColours& colours =
            score == logic->Score && level == logic->Level ? kRedOnDark : kWhiteOnDark;
        const char* name = data->HighScoresName[table][rank];
        if (name[0] != 0)
            DrawText(Format("%.*s", kHighScoreNameSize - 1, name), kFont27, kNameColumnX, y,
                     kAlignLeft, colours, kWidestTableName);
        DrawText(level == kAllBoardsClearedLevel ? "Won!" : Format("%d", level), kFont27,
                 kLevelColumnX, y, kAlignLeft, colours);
        DrawText(Format("%lu", static_cast<unsigned long>(score)), kFont27, kScoreColumnX, y,
                 kAlignLeft, colours);
    }
}

}  // namespace

void Screens::DisplayHowToPlayScreen() {
    if (ScreenIsSwitchedTo()) CreateBackButtonOnly();
    if (BeginStaticDrawing()) {
        DrawMenuBackdrop(kMenuBackdropOpacity);
        DrawHeading("HOW TO PLAY:");
        DrawSpriteAt(kControlsSprite, 320, 240);
        const char buttonOne = input->UserDefinedRotateCounterClockwise;
        const char buttonTwo = input->UserDefinedRotateClockwise;
        if (buttonOne != kNoUserDefinedKey && buttonTwo != kNoUserDefinedKey) {
            DrawText(Format("[%c] = User defined Button #1", buttonOne), kFont27, 0, 340,
                     kAlignCentre, kWhiteOnBlack);
            DrawText(Format("[%c] = User defined Button #2", buttonTwo), kFont27, 0, 370,
                     kAlignCentre, kWhiteOnBlack);
        }
        DrawRule(400);
        interface->DisplayAllButtonsOntoScreenBuffer();
    }
    interface->ProcessAllButtonsOnScreen();
    if (ScreenMayLeave()) {
        for (Uint16 number = kFirstResetSprite; number <= kLastResetSprite; number++)
            ScaleSprite(number, 1);
        LeaveMenuToTitle();
    }
}

void Screens::DisplayHighScoresScreen() {
    if (ScreenIsSwitchedTo()) {
        CreateBackButtonOnly();
        interface->ArrowSetSelected = 0;
    }
    if (BeginStaticDrawing()) {
        DrawMenuBackdrop(kMenuBackdropOpacity);
        DrawHeading("HIGH SCORES:");
        DrawText("Top Heroes!", kFont27, 0, 42, kAlignCentre, kWhiteOnBlack);
        DrawHighScoreTable();
        DrawRule(400);
        interface->DisplayAllButtonsOntoScreenBuffer();
    }
    interface->ProcessAllButtonsOnScreen();
    if (KeyOfFrame() == kClearTablesKey) {
        data->ClearHighScores();
        input->DelayAllUserInput = kClearTablesDelayFrames;
        audio->PlayDigitalSoundFX(kSoundClick);
        ScreenMustBeDrawn = true;
    }
    if (ScreenMayLeave()) LeaveMenuToTitle();
}

void Screens::DisplayAboutScreen() {
    const int last = LastCreditText();
    Visuals::LoadedText* texts = visuals->LoadedTexts;
    if (ScreenIsSwitchedTo()) {
        constexpr float kFixedX[] = {478, 320, 320};
        constexpr float kFixedY[] = {491, 510, 540};
        for (int index = 0; index <= last; index++) {
            if (index < 3) {
                texts[index].ScreenX = kFixedX[index];
                texts[index].ScreenY = kFixedY[index];
            } else {
                texts[index].ScreenX = 320;
                const bool headingAfterLine = !TextIsHeading(index - 1) && TextIsHeading(index);
                texts[index].ScreenY = texts[index - 1].ScreenY +
                                       (headingAfterLine ? kCreditsHeadingGap : kCreditsLineGap);
            }
        }
        // The closing line comes a long way after the rest.
        if (last > 0) {
            texts[last].ScreenX = 320;
            texts[last].ScreenY = texts[last - 1].ScreenY + kCreditsLastGap;
        }
        interface->ButtonSelected = 0;
    }
    if (ScreenMustBeDrawn) {
        if (logic->Level < kAllBoardsClearedLevel) {
            ClearToBlack();
            if (!game->NetBookMode) {
                SpriteOf(kArcadeRoomSprite).Transparency = kMenuBackdropOpacity;
                DrawSpriteAt(kArcadeRoomSprite, 320, 240);
            }
        } else {
            DrawSpriteAt(kSunriseSprite, 320, 240);
            DrawSpriteAt(kHeroSprite, 460, 240);
            DrawSpriteAt(kWomanSprite, 210, 260);
            ScaleSprite(kPowerPelletSprite, 1.6f);
            DrawSpriteAt(kPowerPelletSprite, 62, 95);
        }
        for (int index = 0; index <= last; index++)
            visuals->DrawLoadedTextOntoScreenBuffer(static_cast<Uint16>(index),
                                                    texts[index].ScreenX, texts[index].ScreenY);
    }
    for (int index = 0; index <= last; index++)
        texts[index].ScreenY -= 1;
    if (texts[last].ScreenY < kCreditsRollEndY) ScreenTransitionStatus = kFadingOut;
    ScreenMustBeDrawn = true;
    ScreenIsDirty = true;
    if (SkipRequested()) ScreenTransitionStatus = kFadingOut;
    if (ScreenMayLeave()) {
        ScaleSprite(kPowerPelletSprite, 1);
        if (logic->Level == kAllBoardsClearedLevel) {
            if (data->PlayerRankOnGameOver != kHighScoreNameEntered) data->CheckForNewHighScore();
            HandOverToNameEntryOrHighScores();
        } else {
            ScreenToDisplay = kScreenTitle;
        }
    }
}

// ---------------------------------------------------------------------------
// New-high-score name entry.

namespace {

char GridCharacter(int column, int row) {
    if (row == kGridEndRow) return kGridEndCharacter;
    return kGridCharacters[row][column];
}

// The cursor is kept on the grid before it indexes it.
void KeepCursorOnGrid() {
    if (data->NameInputJoyCharX < 0 || data->NameInputJoyCharX >= kGridColumns)
        data->NameInputJoyCharX = 0;
    if (data->NameInputJoyCharY < 0 || data->NameInputJoyCharY > kGridEndRow)
        data->NameInputJoyCharY = 0;
}

void DrawCharacterGrid() {
    KeepCursorOnGrid();
    char cell[2] = {0, 0};
    for (int row = 0; row < kGridCharacterRows; row++) {
        for (int column = 0; column < kGridColumns; column++) {
            cell[0] = GridCharacter(column, row);
            const TextColours& colours =
                cell[0] == data->NameInputJoyChar ? kCursorRed : kWhiteOnDark;
            DrawText(cell, kFont27, kGridLeftX + kGridColumnWidth * column,
                     kGridTopY + kGridRowHeight * row, kAlignOnX, colours);
        }
    }
    const TextColours& endColours =
        data->NameInputJoyCharY == kGridEndRow ? kCursorRed : kWhiteOnDark;
    DrawText("END", kFont27, 320, kGridTopY + kGridRowHeight * kGridEndRow, kAlignOnX, endColours);
}

void DrawNameEntryPicture(bool byJoystick) {
    DrawMenuBackdrop(kNameEntryBackdropOpacity);
    DrawText("NEW HIGH SCORE:", kFont27, 0, 1, kAlignCentre, kYellowOnBlack);
    DrawRule(7);
    if (byJoystick) DrawText("Congratulations!", kFont27, 0, 50, kAlignCentre, kWhiteOnDark);
    DrawText("You have achieved a new high score!", kFont27, 0, 80, kAlignCentre, kWhiteOnDark);
    const char* how = !byJoystick ? "Please enter your name using the keyboard:"
                      : logic->PlayerInput == kInputJoystickOne
                          ? "Please enter your name using joystick #1:"
                          : "Please enter your name using joystick #2:";
    DrawText(how, kFont27, 0, 125, kAlignCentre, kWhiteOnDark);
    const char* name = NameBeingEntered();
    if (name != nullptr && name[0] != 0)
        DrawText(Format("%.*s", kHighScoreNameSize - 1, name), kFont45, 0, 182, kAlignCentre,
                 {255, 255, 0, 1, 1, 1}, kWidestCentredName);
    if (byJoystick) {
        DrawCharacterGrid();
    } else {
        DrawText("Press [Backspace] key on keyboard to erase.", kFont27, 0, 305, kAlignCentre,
                 kWhiteOnDark);
        DrawText("Press [Enter] key on keyboard when finished.", kFont27, 0, 345, kAlignCentre,
                 kWhiteOnDark);
    }
    DrawRule(400);
    interface->DisplayAllButtonsOntoScreenBuffer();
}

// Joystick name entry: the cursor steps through the grid and wraps at every edge.
void MoveGridCursor(Uint8 direction) {
    int& column = data->NameInputJoyCharX;
    int& row = data->NameInputJoyCharY;
    switch (direction) {
        case kDirectionUp:
            row = row == 0 ? kGridEndRow : row - 1;
            break;
        case kDirectionDown:
            row = row == kGridEndRow ? 0 : row + 1;
            break;
        case kDirectionLeft:
            column = column == 0 ? kGridColumns - 1 : column - 1;
            audio->PlayDigitalSoundFX(kSoundClick);
            break;
        case kDirectionRight:
            column = column == kGridColumns - 1 ? 0 : column + 1;
            audio->PlayDigitalSoundFX(kSoundClick);
            break;
        default:
            return;
    }
    screens->ScreenMustBeDrawn = true;
    input->DelayAllUserInput = kCursorDelayFrames;
}

}  // namespace

void Screens::SetUpNameEntry() {
    CreateBackButtonOnly();
    ExitToTitleScreen = false;
}

void Screens::LeaveNameEntry() {
    if (interface->ButtonSelected == 0) {
        ScreenToDisplay = kScreenHighScores;
        input->DelayAllUserInput = kLeaveInputDelayFrames;
    }
    if (ExitToTitleScreen) ScreenToDisplay = kScreenTitle;
    // A placed score always carries a name, even when nothing was typed.
    char* name = NameBeingEntered();
    if (name != nullptr && name[0] == 0) {
        name[0] = ' ';
        name[1] = 0;
    }
    data->PlayerRankOnGameOver = kHighScoreNameEntered;
    interface->DestroyAllButtons();
    ScreenTransitionStatus = kFadedOut;
}

void Screens::DisplayNameInputKeyboardScreen() {
    if (ScreenIsSwitchedTo()) SetUpNameEntry();
    if (BeginStaticDrawing()) DrawNameEntryPicture(false);
    interface->ProcessAllButtonsOnScreen();
    const char key = KeyOfFrame();
    // Closing the window during the entry must not leave the quit code in the saved name.
    if (key != 0 && key != kQuitRequest) {
        if (key == kKeyBackspace)
            EraseNameCharacter();
        else if (key == kKeySpace)
            PutNameCharacter(' ');
        else if (key != kKeyReturn)
            PutNameCharacter(key);
        audio->PlayDigitalSoundFX(kSoundClick);
        ScreenMustBeDrawn = true;
    }
    if (ScreenMayLeave()) LeaveNameEntry();
}

void Screens::DisplayNameInputJoystickScreen() {
    if (ScreenIsSwitchedTo()) SetUpNameEntry();
    if (BeginStaticDrawing()) DrawNameEntryPicture(true);
    interface->ProcessAllButtonsOnScreen();
    const int joystick = logic->PlayerInput;
    if (joystick >= 0 && joystick <= kInputCombined) {
        // Both joysticks share the latches of element 1.
        bool& buttonOneLatch = input->JoystickButton1Pressed[1];
        bool& buttonTwoLatch = input->JoystickButton2Pressed[1];
        if (input->JoystickButtonOne[joystick] == 1) {
            if (!buttonOneLatch && data->NameInputJoyChar != 0) {
                if (data->NameInputJoyCharY == kGridEndRow)
                    ScreenTransitionStatus = kFadingOut;
                else if (data->NameInputJoyChar == kKeyBackspace)
                    EraseNameCharacter();
                else if (data->NameInputJoyChar == kKeySpace)
                    PutNameCharacter(' ');
                else
                    PutNameCharacter(data->NameInputJoyChar);
                audio->PlayDigitalSoundFX(kSoundClick);
                ScreenMustBeDrawn = true;
                buttonOneLatch = true;
            }
        } else if (input->JoystickButtonTwo[joystick] == 1) {
            if (!buttonTwoLatch) {
                EraseNameCharacter();
                audio->PlayDigitalSoundFX(kSoundClick);
                ScreenMustBeDrawn = true;
                buttonTwoLatch = true;
            }
        } else {
            buttonOneLatch = false;
            buttonTwoLatch = false;
        }
        MoveGridCursor(input->JoystickDirection[joystick]);
    }
    KeepCursorOnGrid();
    data->NameInputJoyChar = GridCharacter(data->NameInputJoyCharX, data->NameInputJoyCharY);
    if (ScreenMayLeave()) LeaveNameEntry();
}

// ---------------------------------------------------------------------------
// Opening and ending scenes.

void Screens::DisplayOpeningSceneScreen() {
    Visuals::Sprite& woman = SpriteOf(kWomanSprite);
    Visuals::Sprite& ghost = SpriteOf(kOpeningGhostSprite);
    if (ScreenIsSwitchedTo()) {
        PlaceSprite(kWomanSprite, 320, 290);
        ghost.greenHue = 0;
        ghost.blueHue = 0;
        PlaceSprite(kOpeningGhostSprite, kOpeningGhostStartX, 290);
        // The title music rests through the scene; the game starts its own track.
        audio->PauseMusic();
    }
    DrawSpriteAt(kSupermarketSprite, 320, 240);
    visuals->DrawSpriteOntoScreenBuffer(kOpeningGhostSprite);
    visuals->DrawSpriteOntoScreenBuffer(kWomanSprite);
    if (ghost.ScreenX > kOpeningGhostStopX) {
        ghost.ScreenX -= kOpeningGlidePerFrame;
    } else if (ghost.ScreenX > kOpeningScreamX) {
        ghost.ScreenX = kOpeningScreamX;
        audio->PlayDigitalSoundFX(kSoundWomanScream);
    } else if (ghost.ScreenX > kOpeningRunEndX) {
        woman.ScreenX -= kOpeningRunPerFrame;
        ghost.ScreenX -= kOpeningRunPerFrame;
    } else {
        ScreenTransitionStatus = kFadingOut;
    }
    ScreenMustBeDrawn = true;
    ScreenIsDirty = true;
    if (SkipRequested()) ScreenTransitionStatus = kFadingOut;
    if (ScreenMayLeave()) ScreenToDisplay = kScreenPlayingGame;
}

void Screens::DisplayEndingSceneScreen() {
    Visuals::Sprite& hero = SpriteOf(kHeroSprite);
    Visuals::Sprite& ghost = SpriteOf(kEndingGhostSprite);
    if (ScreenIsSwitchedTo()) {
        PlaceSprite(kWarehouseSprite, 320, 240);
        PlaceSprite(kHeroSprite, 320, 300);
        ScaleSprite(kHeroSprite, kEndingStartScale);
        PlaceSprite(kEndingGhostSprite, 320, 300);
        ScaleSprite(kEndingGhostSprite, kEndingStartScale);
        ghost.greenHue = 0;
        ghost.blueHue = 0;
        EndingSceneAnimationFrame = kEndingGhostGrows;
        audio->PauseMusic();
    }
    visuals->DrawSpriteOntoScreenBuffer(kWarehouseSprite);
    visuals->DrawSpriteOntoScreenBuffer(kHeroSprite);
    visuals->DrawSpriteOntoScreenBuffer(kEndingGhostSprite);
    if (EndingSceneAnimationFrame == kEndingGhostGrows) {
        ghost.ScaleX += kEndingGhostGrowth;
        ghost.ScaleY += kEndingGhostGrowth;
        if (ghost.ScaleX > kEndingGhostFullScale) {
            audio->PlayDigitalSoundFX(kSoundPellet);
            audio->PlayDigitalSoundFX(kSoundGhostScream);
            ghost.greenHue = 1;
            ghost.blueHue = 1;
            EndingSceneAnimationFrame = kEndingHeroGrows;
        }
    } else if (EndingSceneAnimationFrame == kEndingHeroGrows) {
        hero.ScaleX += kEndingHeroGrowth;
        hero.ScaleY += kEndingHeroGrowth;
        ghost.ScreenY += kEndingGhostDropPerFrame;
        if (hero.ScaleX > kEndingHeroFullScale) {
            audio->PlayDigitalSoundFX(kSoundGhostEaten);
            EndingSceneAnimationFrame = kEndingFinished;
            ScreenTransitionStatus = kFadingOut;
        }
    }
    ScreenMustBeDrawn = true;
    ScreenIsDirty = true;
    if (SkipRequested()) ScreenTransitionStatus = kFadingOut;
    if (ScreenMayLeave()) {
        ScreenToDisplay = kScreenAbout;
        ScaleSprite(kHeroSprite, 1);
        ScaleSprite(kEndingGhostSprite, 1);
        audio->ResumeMusicIfPaused();
        audio->PlayMusic(kMusicEnding, kPlayOnce);
    }
}

// ---------------------------------------------------------------------------
// Playing-game screen.

namespace {

// Calls visit(x, y, screenX, screenY) for every board tile in the scrolling view.
template <typename Visit>
void ForEachTileInView(Visit visit) {
    const int centreX = logic->PlayerPlayfieldX;
    const int centreY = logic->PlayerPlayfieldY;
    const float originX = kScreenCentreX - logic->PlayerXInBetweenTiles;
    const float originY = kScreenCentreY - logic->PlayerYInBetweenTiles;
    for (int y = centreY - kViewRowsEachSide; y <= centreY + kViewRowsEachSide; y++) {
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
    std::vector<float> columns = {0.0f, kScreenUnitsWide};
    std::vector<float> rows = {0.0f, kScreenUnitsHigh};
    for (const Visuals::ScreenBox& wall : walls) {
        for (float x : {wall.Left, wall.Right})
            if (x > 0.0f && x < kScreenUnitsWide) columns.push_back(x);
        for (float y : {wall.Top, wall.Bottom})
            if (y > 0.0f && y < kScreenUnitsHigh) rows.push_back(y);
    }
    for (std::vector<float>* cuts : {&columns, &rows}) {
        std::sort(cuts->begin(), cuts->end());
        cuts->erase(std::unique(cuts->begin(), cuts->end()), cuts->end());
    }
    std::vector<Visuals::ScreenBox> open;
    for (size_t row = 0; row + 1 < rows.size(); row++) {
        const float top = rows[row], bottom = rows[row + 1];
        const float middleY = (top + bottom) / 2;
        bool extending = false;
        for (size_t column = 0; column + 1 < columns.size(); column++) {
            const float left = columns[column], right = columns[column + 1];
            const float middleX = (left + right) / 2;
            bool covered = false;
            for (const Visuals::ScreenBox& wall : walls)
                covered = covered || (middleX > wall.Left && middleX < wall.Right &&
                                      middleY > wall.Top && middleY < wall.Bottom);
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
    if (logic->Level >= 1 && logic->Level <= kNumberOfTintedLevels) {
        const WallTint& tint = kWallTints[logic->Level - 1];
        Visuals::Sprite& wall = SpriteOf(kWallSprite);
        wall.redHue = tint.red;
        wall.greenHue = tint.green;
        wall.blueHue = tint.blue;
    }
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
    if (logic->PowerPelletEatTimer > 1 && !logic->PauseGame) logic->PowerPelletEatTimer--;
    if (logic->PowerPelletEatTimer != 1) return;
    // Ends the looping scared sound with every other effect.
    audio->StopAllSoundEffects();
    logic->PowerPelletEatTimer = 0;
    logic->NumberOfEatenGhosts = 0;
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
            const float screenX = kMapLeftX + kMapDotSpacing * x;
            const float screenY = kMapTopY + kMapDotSpacing * y;
            const Uint8 pellet = logic->PelletsPlayfield[x][y];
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
        if (row.replay) logic->Level--;
        logic->SetupForNewBoard();
    }
}

void CutPowerWhenAllScaredGhostsEaten() {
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
        if (!logic->GhostActive[ghost] || logic->StopGhostOnHomeBug[ghost]) continue;
        const int x = logic->GhostPlayfieldX[ghost];
        const int y = logic->GhostPlayfieldY[ghost];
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

PlayOutcome Screens::PlayGameFrame() {
    AdvancePowerPelletBlink();
    DrawBoardView();
    CountDownPowerTime();
    logic->DrawPlayer();
    if (logic->DeathAnimationTimer == 0) {
        if (!logic->PauseGame) logic->ProcessGhosts();
        logic->DrawGhosts();
        if (!logic->PauseGame) logic->ProcessPlayer();
    } else if (!logic->PauseGame) {
        logic->DeathAnimationTimer--;
    }
    PlayOutcome outcome = PlayOutcome::Playing;
    if (logic->DeathAnimationTimer == 1) {
        if (logic->Lives == 0) {
            ScreenTransitionStatus = kFadingOut;
            return PlayOutcome::GameOver;
        }
        logic->Lives--;
        logic->SetupForNewLife();
        outcome = PlayOutcome::LifeLost;
    }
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
        logic->PauseGame = false;
        logic->SetupForNewGame();
        audio->ResumeMusicIfPaused();
        audio->PlayMusic(kMusicInGame, 1);
    }
    DrawBackdropAroundWalls();
    const PlayOutcome outcome = PlayGameFrame();
    if (outcome == PlayOutcome::GameOver || outcome == PlayOutcome::BoardCleared) return;
    if (logic->PauseGame) DrawPausePicture();
    ScreenIsDirty = true;
    ProcessPauseKey();
    if (!ScreenMayLeave()) return;
    ScreenTransitionStatus = kFadedOut;
    game->FrameLock = kTitleFrameLockMilliseconds;
    audio->StopAllSoundEffects();
    if (logic->Level == kAllBoardsClearedLevel) {
        ScreenToDisplay = kScreenEndingScene;
        return;
    }
    audio->PlayMusic(kMusicTitle, 1);
    data->CheckForNewHighScore();
    HandOverToNameEntryOrHighScores();
    if (ExitToTitleScreen) ScreenToDisplay = kScreenTitle;
}
