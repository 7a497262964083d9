// The interface widgets: the buttons, the highlight bar and the arrow sets.
#include "interface.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "audio.h"
#include "input.h"
#include "logic.h"
#include "screens.h"
#include "settings.h"
#include "visuals.h"

namespace {

// Bounds the path that CreateAllGUIAndInitialize builds; snprintf cuts anything longer, so a row's
// file name has to fit together with the "data/interface/" prefix.
constexpr int kPathSize = 256;

// A row's position is its GuiNumber: row 2 is kFirstButton, row 10 the highlight bar and rows 11
// to 30 the arrows. Moving a row therefore changes which widget gets the picture.
struct GUIRow {
    const char* file;   // under data/interface/
    const char* label;  // baked into the plate; null for a picture without one
};

// The right-pointing picture sits at the left end of an arrow set and the
// left-pointing one at the right end: both arrows point outwards.
constexpr GUIRow kGUITable[] = {
    {"Button-Selector-Left.png", nullptr},
    {"Button-Selector-Right.png", nullptr},
    {"Button.png", "Start!"},
    {"Button.png", "Options"},
    {"Button.png", "How To Play"},
    {"Button.png", "High Scores"},
    {"Button.png", "About"},
    {"Button.png", "Exit"},
    {"Button.png", "Back"},
    {"Button.png", " "},
    {"Selector-Line.png", nullptr},
    {"Button-Selector-Right.png", nullptr},
    {"Button-Selector-Left.png", nullptr},
    {"Button-Selector-Right.png", nullptr},
    {"Button-Selector-Left.png", nullptr},
    {"Button-Selector-Right.png", nullptr},
    {"Button-Selector-Left.png", nullptr},
    {"Button-Selector-Right.png", nullptr},
    {"Button-Selector-Left.png", nullptr},
    {"Button-Selector-Right.png", nullptr},
    {"Button-Selector-Left.png", nullptr},
    {"Button-Selector-Right.png", nullptr},
    {"Button-Selector-Left.png", nullptr},
    {"Button-Selector-Right.png", nullptr},
    {"Button-Selector-Left.png", nullptr},
    {"Button-Selector-Right.png", nullptr},
    {"Button-Selector-Left.png", nullptr},
    {"Button-Selector-Right.png", nullptr},
    {"Button-Selector-Left.png", nullptr},
    {"Button-Selector-Right.png", nullptr},
    {"Button-Selector-Left.png", nullptr},
};
// Catches a missing or extra row, but not two rows swapped; their order has to be kept in step
// with GuiNumber by hand.
static_assert(sizeof kGUITable / sizeof kGUITable[0] == kNumberOfGUIs, "one row per GUI image");

// A row's own copy of its file's picture, texel for texel, which its label is written onto.
SDL_Surface* CopyOfPicture(SDL_Surface* picture) {
    // The caller owns the returned surface and frees it. The copy has the size of the source, and
    // the row copy below also relies on both having the same bytes per pixel.
    SDL_Surface* copy = visuals->CreateRGBASurface(picture->w, picture->h);
    if (!copy) {
        std::printf("ERROR: SDL could not load image %s\n", SDL_GetError());
        return nullptr;
    }
    if (SDL_MUSTLOCK(picture)) SDL_LockSurface(picture);
    // Rows are copied one at a time because the two surfaces may pad their rows differently; each
    // side advances by its own pitch while just the visible texels are copied.
    const size_t rowBytes = static_cast<size_t>(picture->w) * picture->format->BytesPerPixel;
    for (int y = 0; y < picture->h; y++)
        std::memcpy(static_cast<Uint8*>(copy->pixels) + y * copy->pitch,
                    static_cast<const Uint8*>(picture->pixels) + y * picture->pitch, rowBytes);
    if (SDL_MUSTLOCK(picture)) SDL_UnlockSurface(picture);
    return copy;
}

constexpr SDL_Color kLabelColor = {0, 0, 0, 0};
constexpr SDL_Color kLabelOutlineColor = {100, 100, 0, 0};

// The selectors go this far to either side: for a button at x 320 they stand at 170 and 470.
constexpr float kSelectorDistance = 150.0f;  // from the highlighted plate's centre
constexpr float kPressedScale = 0.85f;
constexpr float kButtonTransparency = 0.75f;
// Button insets are taken off each side of the picture, so the clickable area is 6 units narrower
// and 24 units lower than the plate.
constexpr float kButtonInsetX = 3.0f;
constexpr float kButtonInsetY = 12.0f;
constexpr float kLeftArrowX = 30.0f;
constexpr float kRightArrowX = 610.0f;
constexpr float kArrowRowCentre = 22.0f;  // below the option row's top
constexpr float kArrowInsetX = 10.0f;
constexpr float kArrowInsetY = 13.0f;
// Midway between the two arrow columns: (30 + 610) / 2 = 320.
constexpr float kBarCentreX = 320.0f;
constexpr float kBarGrey = 0.75f;
constexpr float kBarTransparency = 0.5f;

// Press countdown in processed frames: the fade-out starts when it reaches 0.
constexpr int kPressFrames = 10;
// Kept apart from 0, because 0 is the frame in which a press completes. A widget resting at 0
// would ask for one more redraw before it settled.
constexpr int kTimerIdle = -1;
// Longer than the 10 frames of kPressFrames, so the delay requested by a button press outlasts its
// countdown.
constexpr int kButtonInputDelayFrames = 22;
constexpr int kArrowInputDelayFrames = 15;
constexpr int kMenuMoveInputDelayFrames = 10;

// Zero is a valid on-screen number, the first button or arrow, so the test has to accept it.
bool IsOnScreen(const Interfacea::GUI& gui) {
    return gui.OnScreenIndex >= 0;
}

// The small size lasts while the timer runs from 10 to 1. At 0 and at -1 the widget is back at
// full size.
float PressScale(const Interfacea::GUI& gui) {
    return gui.AnimationTimer > 0 ? kPressedScale : 1.0f;
}

void SetScale(Interfacea::GUI& gui, float scale) {
    gui.ScaleX = scale;
    gui.ScaleY = scale;
}

// The common look of a widget put on the screen; position and inset are the caller's.
void ResetLook(Interfacea::GUI& gui, float transparency) {
    SetScale(gui, 1.0f);
    gui.RotationDegree = 0.0f;
    gui.Transparency = transparency;
    gui.RedHue = 1.0f;
    gui.GreenHue = 1.0f;
    gui.BlueHue = 1.0f;
    gui.Smooth = true;
    gui.FlipX = false;
    gui.FlipY = false;
    // Drops a press left over from an earlier use of the record; otherwise its countdown could
    // finish on the screen that has just been set up.
    gui.AnimationTimer = kTimerIdle;
}

// Starts the countdown that CountPressDown works off. The caller runs CountPressDown before this
// in its loop, so a new press is first counted in the next call.
void Activate(Interfacea::GUI& gui, int inputDelayFrames) {
    gui.AnimationTimer = kPressFrames;
    input->DelayAllUserInput = inputDelayFrames;
    audio->PlayDigitalSoundFX(kSoundClick);
}

// Counts a widget's press down; returns true in the frame it reaches 0.
bool CountPressDown(Interfacea::GUI& gui) {
    // Redraws are requested at the two changes of size: in the first call after Activate, and in
    // the call after the timer reached 0, when the full-size picture has to replace the small one.
    if (gui.AnimationTimer == kPressFrames || gui.AnimationTimer == 0)
        screens->ScreenMustBeDrawn = true;
    // The timer goes 10, 9 and so on, and the tenth call takes it from 1 to 0 and returns true.
    // The eleventh takes it to -1, where it stays, so one press reports completion once.
    if (gui.AnimationTimer >= 0) gui.AnimationTimer--;
    return gui.AnimationTimer == 0;
}

void AnnounceMenuMove() {
    input->DelayAllUserInput = kMenuMoveInputDelayFrames;
    screens->ScreenMustBeDrawn = true;
    audio->PlayDigitalSoundFX(kSoundClick);
}

// Up and down move the selection by one step and wrap around at both ends.
// Returns whether the direction was up or down.
bool MoveSelection(int& selected, int first, int last, int step) {
    // With arrow sets 0, 2 and 4 the callers pass first 1, last 4 and step 2: up goes 4, 2, 0 and
    // then 4 again, down goes 0, 2, 4 and then 0. The downward wrap goes to 0 rather than to
    // first, so numbering has to start at 0.
    const Uint8 direction = input->JoystickDirection[kInputCombined];
    if (direction == kDirectionUp) {
        if (selected > 0 && selected > first)
            selected -= step;
        else
            selected = last;
        return true;
    }
    if (direction == kDirectionDown) {
        if (selected < last)
            selected += step;
        else
            selected = 0;
        return true;
    }
    return false;
}

// Tests the position at the time of the call while button 0 is reported as pressed, using the
// unscaled clickable rectangle.
bool MousePressedOn(const Interfacea::GUI& gui) {
    return input->MouseButtonPressed[0] &&
           Interfacea::PointIsOnWidget(gui, static_cast<float>(input->MouseX),
                                       static_cast<float>(input->MouseY));
}

}  // namespace

const char* Interfacea::GUIImageFile(int index) {
    // An index outside the table gives null instead of reading past it, so callers can probe any
    // number.
    return index >= 0 && index < kNumberOfGUIs ? kGUITable[index].file : nullptr;
}

Interfacea::Interfacea()
    : ButtonsFont(nullptr), ButtonSelected(0), ArrowSetSelected(0), ArrowSelected(-1), GUIs{} {
    // Until the pictures are loaded no widget is on the screen or pressed, so a
    // screen reached without them (a failed start-up) never acts on a record.
    for (GUI& gui : GUIs) {
        // The zeroes from GUIs{} would not do here, because IsOnScreen takes 0 for a visible
        // widget.
        gui.OnScreenIndex = -1;
        gui.AnimationTimer = kTimerIdle;
    }
}

Interfacea::~Interfacea() {
    // Once SDL_ttf has been shut down its fonts must not be closed any more, hence the check of
    // TTF_WasInit.
    if (ButtonsFont && TTF_WasInit()) TTF_CloseFont(ButtonsFont);
    ButtonsFont = nullptr;
    // Goes through the global visuals, which therefore has to outlive this object.
    UnloadGUIFromMemory();
}

bool Interfacea::CreateAllGUIAndInitialize(bool firstTime) {
    // The pictures end up as OpenGL textures, so a context has to exist first. With firstTime
    // false this is a reload: textures and font are replaced, while positions, sizes and press
    // states stay as they are.
    if (!visuals->HasGLContext()) return false;
    // The old font is closed before the pointer is overwritten. The assignment that follows stores
    // a new font or null, so no closed font stays behind in ButtonsFont.
    if (ButtonsFont) TTF_CloseFont(ButtonsFont);
    ButtonsFont = IsRegularDataFile(kButtonsFontFile)
                      ? TTF_OpenFont(kButtonsFontFile, kButtonsFontPointSize)
                      : nullptr;
    if (!ButtonsFont) {
        std::printf("ERROR: Loading font: %s\n", TTF_GetError());
        return false;
    }

    // Most rows share a file (the plates, the arrows): decoding it for each row took most of
    // the interface's loading.
    SDL_Surface* pictures[kNumberOfGUIs] = {};
    // Each return from here on has to run this, since the decoded pictures belong to this
    // function. Entries are set to null as they are freed.
    auto freePictures = [&pictures] {
        for (SDL_Surface*& picture : pictures) {
            if (picture) SDL_FreeSurface(picture);
            picture = nullptr;
        }
    };
    for (int index = 0; index < kNumberOfGUIs; index++) {
        const GUIRow& row = kGUITable[index];
        // Must be index itself or a row already visited, or pictures[firstRow] would still be null
        // and the load would fail. For the "Options" plate in row 3 it is row 2, the first with
        // Button.png.
        const int firstRow = FirstRowOfTheSameFile(kGUITable, index);
        if (firstRow == index) {
            char path[kPathSize];
            std::snprintf(path, sizeof path, "data/interface/%s", row.file);
            pictures[index] = visuals->LoadImageAsRGBASurface(path);
        }
        // Even an unlabelled row gets a copy, because the surface is freed at the end of each pass
        // while the decoded picture has to last for later rows.
        SDL_Surface* surface = pictures[firstRow] ? CopyOfPicture(pictures[firstRow]) : nullptr;
        if (!surface) {
            // Rows before this one already hold their new textures and the later ones keep what
            // they had; the caller learns of it through the false result.
            freePictures();
            return false;
        }

        GUI& gui = GUIs[index];
        // Geometry is set on the first load alone, so a reload in the middle of a menu leaves the
        // widgets where the screen put them.
        if (firstTime) {
            gui.OnScreenIndex = -1;
            gui.ScreenX = kScreenUnitsWide / 2;
            gui.ScreenY = kScreenUnitsHigh / 2;
            ResetLook(gui, 1.0f);
            gui.Width = static_cast<float>(surface->w);
            gui.Height = static_cast<float>(surface->h);
            // Button insets go into every record here. CreateButton relies on them, while
            // CreateArrowSet replaces them with the arrows' own.
            gui.OffsetX = kButtonInsetX;
            gui.OffsetY = kButtonInsetY;
            gui.CenterX = static_cast<float>(surface->w / 2);
            gui.CenterY = static_cast<float>(surface->h / 2);
        }

        if (row.label) {
            int labelWidth = 0, labelHeight = 0;
            // TTF_SizeText returns 0 on success. If the text cannot be measured, the plate is
            // uploaded without its label.
            if (TTF_SizeText(ButtonsFont, row.label, &labelWidth, &labelHeight) == 0) {
                // Centres the label: on a plate 200 wide, a label 80 wide starts at 100 - 40 = 60.
                // The vertical position gets one extra pixel downwards.
                const int left = surface->w / 2 - labelWidth / 2;
                const int top = surface->h / 2 - labelHeight / 2 + 1;
                // The one-pixel outline starts one pixel up and left of the label.
                visuals->BlitOutlinedText(surface, left - kButtonLabelOutline / 2,
                                          top - kButtonLabelOutline / 2, row.label, ButtonsFont,
                                          kLabelColor, kLabelOutlineColor, kButtonLabelOutline);
            }
        }

        // The old texture has to go before its handle is overwritten, or a reload would leak one
        // texture per widget.
        visuals->ReleaseTexture(gui.OGL_Texture);
        gui.OGL_Texture = visuals->UploadSurfaceAsTexture(surface, GL_RGBA, GL_NEAREST);
        SDL_FreeSurface(surface);
    }
    freePictures();

    if (firstTime)
        std::printf("Loaded and initialized all button/GUI images into memory\n");
    else
        std::printf("Loaded all button/GUI images into memory\n");
    return true;
}

// Leaves the font, positions and on-screen numbers alone. CreateAllGUIAndInitialize(false) is
// enough to bring the pictures back.
void Interfacea::UnloadGUIFromMemory() {
    for (GUI& gui : GUIs)
        visuals->ReleaseTexture(gui.OGL_Texture);
    std::printf("Unloaded all button/GUI images from memory\n");
}

bool Interfacea::PointIsOnWidget(const GUI& gui, float x, float y) {
    // Uses the unscaled size, so the clickable area does not shrink with a pressed widget. A plate
    // 100 wide at x 320 has a half width of 50 - 3 = 47 and takes x above 273 and below 367.
    const float halfWidth = gui.Width / 2.0f - gui.OffsetX;
    const float halfHeight = gui.Height / 2.0f - gui.OffsetY;
    return x > gui.ScreenX - halfWidth && x < gui.ScreenX + halfWidth &&
           y > gui.ScreenY - halfHeight && y < gui.ScreenY + halfHeight;
}

void Interfacea::DrawGUI(int index) {
    if (index < 0 || index >= kNumberOfGUIs) return;
    const GUI& gui = GUIs[index];
    // The pivot is the picture's top-left corner, placed so that the picture
    // stays centred on its position at any scale.
    const Visuals::QuadPlacement placement{gui.ScreenX - gui.Width / 2.0f * gui.ScaleX,
                                           gui.ScreenY - gui.Height / 2.0f * gui.ScaleY,
                                           gui.ScaleX,
                                           gui.ScaleY,
                                           gui.RotationDegree,
                                           gui.RedHue,
                                           gui.GreenHue,
                                           gui.BlueHue,
                                           gui.Transparency,
                                           gui.Smooth,
                                           gui.FlipX,
                                           gui.FlipY};
    // The corners are given at full size and the placement holds the scale. At scale 0.85 a
    // picture 100 wide at x 320 starts at 277.5 and spans 85 units, which keeps its middle at 320.
    visuals->DrawPlacedQuad(gui.OGL_Texture, placement, 0.0f, 0.0f, gui.Width, gui.Height);
}

void Interfacea::CreateButton(int guiIndex, int onScreenIndex, float x, float y) {
    // Selectors, highlight bar and arrows are refused. On-screen numbers should start at 0 and
    // rise by one in guiIndex order, as ProcessAllButtonsOnScreen steps the selection through
    // them.
    if (guiIndex < kFirstButton || guiIndex > kLastButton) return;
    GUI& button = GUIs[guiIndex];
    button.OnScreenIndex = onScreenIndex;
    button.ScreenX = x;
    button.ScreenY = y;
    ResetLook(button, kButtonTransparency);
}

void Interfacea::ProcessAllButtonsOnScreen() {
    for (int index = kLeftSelector; index <= kLastButton; index++) {
        GUI& gui = GUIs[index];
        if (!IsOnScreen(gui)) continue;
        // The fade starts when the countdown ends, not at the press. ButtonSelected still names
        // the pressed button unless the selection moved in between.
        if (CountPressDown(gui)) screens->ScreenTransitionStatus = kFadingOut;

        if (input->MouseButtonPressed[0]) {
            if (MousePressedOn(gui)) {
                ButtonSelected = gui.OnScreenIndex;
                Activate(gui, kButtonInputDelayFrames);
            }
            // While the mouse button is down the keys are ignored, but the loop goes on so that
            // the remaining buttons keep counting down.
            continue;
        }
        // Space types a blank on the keyboard name entry and button one picks a
        // letter on the joystick name entry, so there only Return presses.
        const char key = input->KeyOnKeyboardPressedByUser;
        const bool buttonOne = input->JoystickButtonOne[kInputCombined] == 1 &&
                               screens->ScreenToDisplay != kScreenNameInputJoystick;
        const bool space = key == kKeySpace && screens->ScreenToDisplay != kScreenNameInputKeyboard;
        if ((buttonOne || space || key == kKeyReturn) && ButtonSelected == gui.OnScreenIndex) {
            Activate(gui, kButtonInputDelayFrames);
            // One key press activates at most one button.
            break;
        }
    }

    if (input->JoystickDirection[kInputCombined] == kDirectionNone) return;
    // With no button on the screen both stay 0, and MoveSelection then puts the selection at 0.
    int first = 0, last = 0;
    bool foundFirst = false;
    for (int index = kFirstButton; index <= kLastButton; index++) {
        if (!IsOnScreen(GUIs[index])) continue;
        if (!foundFirst) first = GUIs[index].OnScreenIndex;
        foundFirst = true;
        last = GUIs[index].OnScreenIndex;
    }
    // MoveSelection runs before last is tested, so with last at 0 the selection is still
    // corrected, but without the click and the input delay.
    if (MoveSelection(ButtonSelected, first, last, 1) && last != 0) AnnounceMenuMove();
}

void Interfacea::DisplayAllButtonsOntoScreenBuffer() {
    for (int index = kLeftSelector; index <= kLastButton; index++) {
        GUI& gui = GUIs[index];
        if (!IsOnScreen(gui)) continue;
        SetScale(gui, PressScale(gui));
        DrawGUI(index);
    }
    for (int index = kFirstButton; index <= kLastButton; index++) {
        const GUI& button = GUIs[index];
        if (!IsOnScreen(button) || button.OnScreenIndex != ButtonSelected) continue;
        // Both selectors follow the selected button and must be placed before they are drawn
        // below. If no visible button has that number they keep their last position.
        GUIs[kLeftSelector].ScreenX = button.ScreenX - kSelectorDistance;
        GUIs[kLeftSelector].ScreenY = button.ScreenY;
        GUIs[kRightSelector].ScreenX = button.ScreenX + kSelectorDistance;
        GUIs[kRightSelector].ScreenY = button.ScreenY;
    }
    // Drawn without asking IsOnScreen, since CreateButton gives them no on-screen number.
    for (int index : {kLeftSelector, kRightSelector}) {
        SetScale(GUIs[index], PressScale(GUIs[index]));
        DrawGUI(index);
        screens->ScreenIsDirty = true;
    }
}

void Interfacea::DestroyAllButtons() {
    // Hides the widgets but keeps their textures and ButtonSelected; a later CreateButton brings
    // one back.
    for (int index = kLeftSelector; index <= kLastButton; index++)
        GUIs[index].OnScreenIndex = -1;
}

void Interfacea::CreateArrowSet(int leftNumber, int rightNumber, float y) {
    for (int number : {leftNumber, rightNumber}) {
        // Arrow numbers count from 0, so number 4 is record 15. The left number has to be even and
        // the right one the next higher, because the set is later worked out from that parity.
        const int index = number + kFirstArrow;
        if (index < kFirstArrow || index > kLastArrow) continue;
        GUI& arrow = GUIs[index];
        arrow.OnScreenIndex = number;
        arrow.ScreenX = number == leftNumber ? kLeftArrowX : kRightArrowX;
        arrow.ScreenY = y + kArrowRowCentre;
        ResetLook(arrow, 1.0f);
        arrow.OffsetX = kArrowInsetX;
        arrow.OffsetY = kArrowInsetY;
    }
}

// ArrowSetSelected holds the number of a set's left arrow, and ArrowSelected the arrow last
// pressed.
void Interfacea::ProcessAllArrowSetsOnScreen() {
    for (int index = kFirstArrow; index <= kLastArrow; index++) {
        GUI& arrow = GUIs[index];
        if (!IsOnScreen(arrow)) continue;
        // The result is dropped: an arrow press changes the picture for a while but starts no
        // fade-out.
        CountPressDown(arrow);

        if (input->MouseButtonPressed[0]) {
            if (MousePressedOn(arrow)) {
                // Rounds down to the left arrow of the set: arrow 5 gives 5 - 1 = 4, arrow 4 stays
                // 4.
                ArrowSetSelected = arrow.OnScreenIndex - arrow.OnScreenIndex % 2;
                ArrowSelected = arrow.OnScreenIndex;
                Activate(arrow, kArrowInputDelayFrames);
            }
            continue;
        }
        const Uint8 direction = input->JoystickDirection[kInputCombined];
        // Left and right press the arrows of the selected set alone. For set 4 they are records 15
        // and 16.
        if ((direction == kDirectionLeft && index == ArrowSetSelected + kFirstArrow) ||
            (direction == kDirectionRight && index == ArrowSetSelected + kFirstArrow + 1)) {
            ArrowSelected = arrow.OnScreenIndex;
            Activate(arrow, kArrowInputDelayFrames);
        }
    }

    if (input->JoystickDirection[kInputCombined] == kDirectionNone) return;
    // first: the right arrow of the first set; last: the left arrow of the last set.
    int first = 0, last = 0;
    // Walks the right arrows backwards, so the lowest visible one is stored last. With three sets
    // numbered 0 to 5 this gives 1.
    for (int index = kLastArrow; index >= kFirstArrow + 1; index -= 2)
        if (IsOnScreen(GUIs[index])) first = GUIs[index].OnScreenIndex;
    // Walks the left arrows forwards and ends with the highest, 4 for the same three sets. Up from
    // set 2 then reaches 0, because 2 is above first.
    for (int index = kFirstArrow; index <= kLastArrow - 1; index += 2)
        if (IsOnScreen(GUIs[index])) last = GUIs[index].OnScreenIndex;
    if (MoveSelection(ArrowSetSelected, first, last, 2) && last != 0) AnnounceMenuMove();
}

void Interfacea::DisplayAllArrowSetsOntoScreenBuffer() {
    const int rowIndex = ArrowSetSelected + kFirstArrow;
    // A selection outside the arrow records draws no bar, and GUIs is not read out of range.
    if (rowIndex >= kFirstArrow && rowIndex <= kLastArrow) {
        GUI& bar = GUIs[kHighlightBar];
        bar.ScreenX = kBarCentreX;
        bar.ScreenY = GUIs[rowIndex].ScreenY;
        SetScale(bar, PressScale(bar));
        bar.RedHue = kBarGrey;
        bar.GreenHue = kBarGrey;
        bar.BlueHue = kBarGrey;
        bar.Transparency = kBarTransparency;
        // The bar goes first so that the arrows are painted over it.
        DrawGUI(kHighlightBar);
    }
    for (int index = kFirstArrow; index <= kLastArrow; index++) {
        GUI& arrow = GUIs[index];
        if (!IsOnScreen(arrow)) continue;
        SetScale(arrow, PressScale(arrow));
        DrawGUI(index);
    }
    screens->ScreenIsDirty = true;
}

void Interfacea::DestroyAllArrowSets() {
    // ArrowSetSelected and ArrowSelected survive this, so the last choice can still be read
    // afterwards.
    for (int index = kFirstArrow; index <= kLastArrow; index++)
        GUIs[index].OnScreenIndex = -1;
}
