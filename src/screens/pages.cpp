// The how-to-play, high-score and about screens; the about screen rolls the credits.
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

// Runs three pages, one call of a page's function being one frame: set up on the switch, draw,
// take input, then hand over once the fade lets the screen leave. The how-to-play and high-score
// pages are static, so whatever alters their picture must ask for a new drawing. The credits roll
// places its texts on entry, most of them from the text before, then moves them up and asks for a
// drawing again in every frame. It serves both as a menu page and as the end of a won game:
// logic->Level picks the picture behind it and the screen that follows.
constexpr int kClearTablesDelayFrames = 10;

// The letter of the frame's key that clears the high-score tables.
constexpr char kClearTablesKey = 'c';

// The user-defined keys side by side on one line of the how-to-play screen, between the
// controls picture, which ends at y 388, and the rule above the button.
constexpr float kUserKeyLineY = 394;
// The two key texts stand 156 units either side of x 320, where the page's pictures are placed.
constexpr float kUserKeyOneX = 164;
constexpr float kUserKeyTwoX = 476;

constexpr Uint16 kFirstResetSprite = 55;
constexpr Uint16 kLastResetSprite = 125;

constexpr float kTableTopY = 112;
constexpr float kTableRowHeight = 30;
constexpr float kNameColumnX = 37;
constexpr float kLevelColumnX = 420;
constexpr float kScoreColumnX = 510;
// 420 - 37 - 10 = 373 units, so a squeezed name stops 10 units before the level column.
constexpr float kWidestTableName = kLevelColumnX - kNameColumnX - kNameMargin;

constexpr float kCreditsLineGap = 30;
constexpr float kCreditsHeadingGap = 60;
constexpr float kCreditsLastGap = 240;
constexpr float kCreditsRollEndY = -20;

// A credit's colour doubles as its kind: a text without any blue counts as a heading, so
// recolouring one also changes the gap above it.
bool TextIsHeading(int index) {
    return visuals->LoadedTexts[index].blueHue == 0.0f;
}

// The index of the last credit text, kept inside the store.
int LastCreditText() {
    // Used as an index and not as a count, which is why the loops over the credits run up to and
    // including it. A negative value gives 0, so element 0 is used even then.
    const int last = visuals->TotalNumberOfLoadedTexts;
    if (last < 0) return 0;
    return last < kNumberOfLoadedTexts ? last : kNumberOfLoadedTexts - 1;
}

void DrawHighScoreTable() {
    DrawText("Name:", kFont27, kNameColumnX, 81, kAlignLeft, kGreyOnDark);
    DrawText("Level:", kFont27, kLevelColumnX, 81, kAlignLeft, kGreyOnDark);
    DrawText("Score:", kFont27, kScoreColumnX, 81, kAlignLeft, kGreyOnDark);
    // The rank numbers have a loop of their own so that they still appear when the game mode has
    // no table and the function returns below.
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
        // The precision stops the read after kHighScoreNameSize - 1 characters. An empty name
        // leaves its column blank, while level and score are still drawn.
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
        // The line appears when both keys are defined; with one of them unset neither is shown.
        if (buttonOne != kNoUserDefinedKey && buttonTwo != kNoUserDefinedKey) {
            DrawText(Format("[%c] = User defined Button #1", buttonOne), kFont22, kUserKeyOneX,
                     kUserKeyLineY, kAlignOnX, kWhiteOnBlack);
            DrawText(Format("[%c] = User defined Button #2", buttonTwo), kFont22, kUserKeyTwoX,
                     kUserKeyLineY, kAlignOnX, kWhiteOnBlack);
        }
        DrawRule(400);
        interface->DisplayAllButtonsOntoScreenBuffer();
    }
    interface->ProcessAllButtonsOnScreen();
    if (ScreenMayLeave()) {
        // Scale is kept in the shared sprite table and drawing does not set it, so a changed scale
        // would stay with these sprites on later screens.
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
    // Handled after the drawing above, so the emptied tables show once the redraw asked for here
    // takes place.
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
            // The first three texts have fixed places and the rest build on their predecessor, so
            // the order of the loop matters. With text 2 at y 540, text 3 goes to 570, or to 600
            // when it is a heading that follows an ordinary line.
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
            // Replaces the place the loop gave the last text, even one of the fixed ones. The test
            // for last > 0 keeps the index below from going negative.
            texts[last].ScreenX = 320;
            texts[last].ScreenY = texts[last - 1].ScreenY + kCreditsLastGap;
        }
        interface->ButtonSelected = 0;
    }
    if (ScreenMustBeDrawn) {
        // Below the cleared level this is the menu's credits page; otherwise the ending picture
        // stands behind the roll.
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
            // The board draws its power pellets with this same sprite, so the larger scale is
            // undone when the screen is left.
            ScaleSprite(kPowerPelletSprite, 1.6f);
            DrawSpriteAt(kPowerPelletSprite, 62, 95);
        }
        for (int index = 0; index <= last; index++)
            visuals->DrawLoadedTextOntoScreenBuffer(static_cast<Uint16>(index),
                                                    texts[index].ScreenX, texts[index].ScreenY);
    }
    // The roll moves one unit a frame. A last text that starts at y 1000 passes the end mark of
    // -20 after 1021 frames, which starts the fade-out.
    for (int index = 0; index <= last; index++)
        texts[index].ScreenY -= 1;
    if (texts[last].ScreenY < kCreditsRollEndY) ScreenTransitionStatus = kFadingOut;
    ScreenMustBeDrawn = true;
    ScreenIsDirty = true;
    if (SkipRequested()) ScreenTransitionStatus = kFadingOut;
    if (ScreenMayLeave()) {
        ScaleSprite(kPowerPelletSprite, 1);
        if (logic->Level == kAllBoardsClearedLevel) {
            // A rank already marked as entered means the name entry has been through, so a second
            // check must not place the same score again.
            if (data->PlayerRankOnGameOver != kHighScoreNameEntered) data->CheckForNewHighScore();
            HandOverToNameEntryOrHighScores();
        } else {
            ScreenToDisplay = kScreenTitle;
        }
    }
}
