// The new-high-score name entry, by keyboard or by the joystick's character grid.
#include "audio.h"
#include "data.h"
#include "input.h"
#include "interface.h"
#include "kit.h"
#include "logic.h"
#include "screens.h"
#include "visuals.h"

using namespace screen_kit;

namespace {

// Lets the player write a name into the high-score row of the game just finished, by key presses
// or by stepping through a character grid. Both screens run in the same order each frame: set-up
// on a switch, drawing, input, then the leave check, so an edit appears at the next drawing, which
// ScreenMustBeDrawn requests. They edit the stored table in place through NameBeingEntered and
// share one write index in data. LeaveNameEntry closes both.
constexpr int kCursorDelayFrames = 6;
constexpr float kNameEntryBackdropOpacity = 0.6f;

// The name's line, and the caret that shows where the next character goes: shown for this
// many frames, then hidden as long, about once a second at the title's pace.
constexpr float kNameY = 182;
constexpr TextColours kNameColours = {255, 255, 0, 1, 1, 1};
const char kNameCaret[] = "_";
constexpr int kCaretBlinkFrames = 30;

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

// The name being entered, or null when the table or rank is not a valid entry.
char* NameBeingEntered() {
    if (logic->GameMode >= kNumberOfHighScoreTables || !RankIsNewEntry()) return nullptr;
    return data->HighScoresName[logic->GameMode][data->PlayerRankOnGameOver];
}

// Keeps the write position inside the name before any edit.
int& NameIndex() {
    // The reference lets callers move the stored index itself. A negative value becomes 0 and one
    // beyond kHighScoreNameSize - 1 becomes that last slot, before it is used on the name.
    int& index = data->NameInputArayIndex;
    if (index < 0) index = 0;
    if (index > kHighScoreNameSize - 1) index = kHighScoreNameSize - 1;
    return index;
}

// Stores a character while there is room. Once kHighScoreNameMaxLength characters are in, further
// ones are dropped, although the index may still move one place on, which EraseNameCharacter
// allows for. No terminator is written, so the name relies on the bytes after it already being
// zero.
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
    // From the highest index, step back first, so that the decrement below reaches the last stored
    // character instead of an empty slot.
    if (index == kHighScoreNameSize - 1) {
        index = kHighScoreNameMaxLength;
        name[kHighScoreNameMaxLength] = 0;
    }
    name[index] = 0;
    // After typing "AB" the index is 2: it drops to 1 and the B is zeroed, leaving "A". At 0 the
    // index stays and the name remains empty.
    if (index > 0) index--;
    name[index] = 0;
}

// The END row has no entry in kGridCharacters, so it is answered before the lookup. Column 2 of
// row 1 gives 'P'. Both coordinates must already be on the grid.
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
            // The highlight goes by character, not by position, which works because no character
            // occurs twice in the grid. END needs the row instead, as all its columns are one
            // field.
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

bool CaretShown() {
    return screens->NameCaretBlinkTimer < kCaretBlinkFrames;
}

// The caret goes right after the name, in the middle of an empty line, and only while one
// more character may go in and the name is not squeezed to fit the window.
void DrawNameCaret(const char* name) {
    if (data->NameInputArayIndex >= kHighScoreNameMaxLength) return;
    if (name[0] == 0) {
        DrawText(kNameCaret, kFont45, 0, kNameY, kAlignCentre, kNameColours);
        return;
    }
    const int nameWidth = TextWidth(name, kFont45);
    const float caretLeft =
        Visuals::TextPictureLeft(kAlignCentre, 0, nameWidth) + static_cast<float>(nameWidth);
    const float caretRight =
        caretLeft + static_cast<float>(TextWidth(kNameCaret, kFont45) + kImmediateTextOutline);
    if (nameWidth == 0 || caretRight > kScreenUnitsWide - kNameMargin) return;
    DrawText(kNameCaret, kFont45, caretLeft, kNameY, kAlignLeft, kNameColours);
}

// Restarted by every edit, so that the caret stays in sight while the player types.
void RestartCaretBlink() {
    screens->NameCaretBlinkTimer = 0;
}

// A static screen is drawn again only when asked: each turn of the blink asks.
void AdvanceCaretBlink() {
    int& timer = screens->NameCaretBlinkTimer;
    timer = timer + 1 >= 2 * kCaretBlinkFrames ? 0 : timer + 1;
    if (timer % kCaretBlinkFrames == 0) screens->ScreenMustBeDrawn = true;
}

void DrawNameEntryPicture(bool byJoystick) {
    DrawMenuBackdrop(kNameEntryBackdropOpacity);
    DrawHeading("NEW HIGH SCORE:");
    if (byJoystick) DrawText("Congratulations!", kFont27, 0, 50, kAlignCentre, kWhiteOnDark);
    DrawText("You have achieved a new high score!", kFont27, 0, 80, kAlignCentre, kWhiteOnDark);
    const char* how = !byJoystick ? "Please enter your name using the keyboard:"
                      : logic->PlayerInput == kInputJoystickOne
                          ? "Please enter your name using joystick #1:"
                          : "Please enter your name using joystick #2:";
    DrawText(how, kFont27, 0, 125, kAlignCentre, kWhiteOnDark);
    const char* name = NameBeingEntered();
    if (name != nullptr) {
        const char* shown = Format("%.*s", kHighScoreNameSize - 1, name);
        DrawText(shown, kFont45, 0, kNameY, kAlignCentre, kNameColours, kWidestCentredName);
        if (CaretShown()) DrawNameCaret(shown);
    }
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
            // Going up from the top letters lands on END. The column is kept meanwhile, so going
            // down again returns to the same letter.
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
    RestartCaretBlink();
}

void Screens::LeaveNameEntry() {
    if (interface->ButtonSelected == 0) {
        ScreenToDisplay = kScreenHighScores;
        input->DelayAllUserInput = kLeaveInputDelayFrames;
    }
    // Tested second, so that a request for the title screen overrides the button's choice.
    if (ExitToTitleScreen) ScreenToDisplay = kScreenTitle;
    // A placed score always carries a name, even when nothing was typed.
    char* name = NameBeingEntered();
    if (name != nullptr && name[0] == 0) {
        name[0] = ' ';
        name[1] = 0;
    }
    // Must follow the filling of the name, because NameBeingEntered finds the row by this rank.
    // The about screen reads the marker too, to avoid checking the same score again.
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
        RestartCaretBlink();
    }
    AdvanceCaretBlink();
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
                RestartCaretBlink();
                buttonOneLatch = true;
            }
        } else if (input->JoystickButtonTwo[joystick] == 1) {
            if (!buttonTwoLatch) {
                EraseNameCharacter();
                audio->PlayDigitalSoundFX(kSoundClick);
                ScreenMustBeDrawn = true;
                RestartCaretBlink();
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
    AdvanceCaretBlink();
    if (ScreenMayLeave()) LeaveNameEntry();
}
