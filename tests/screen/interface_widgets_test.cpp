// In a window: the widget pictures load, buttons show their labels, presses shrink them, reloads
// keep the screen.
#include <string>

#include "input.h"
#include "interface.h"
#include "screens.h"
#include "visuals.h"
#include "visuals_window_fixture.h"

namespace {

// Fixture pictures: grey plates 256 by 64, red left selector, green right
// selector (32 by 32), a white bar 512 by 64. A plate at transparency 0.75 over black:

bool IsPlate(Rgb p) {
    return IsNear(p, Rgb{96, 96, 96}, 6);
}

// Returns what the load printed and hands its result back through `loaded`. The capture must be
// ended before another one starts, since googletest allows one capture of stdout at a time.
std::string LoadGUICapturing(bool firstTime, bool* loaded) {
    testing::internal::CaptureStdout();
    *loaded = interface->CreateAllGUIAndInitialize(firstTime);
    return testing::internal::GetCapturedStdout();
}

// Pictures 2 to 7 become buttons 0 to 5, with centres at 196, 238, 280, 322, 364 and 406. The
// tests below compute their rows from the same formula, so change both together.
void CreateTitleButtons() {
    for (int number = 0; number < 6; number++)
        interface->CreateButton(2 + number, number, 320, 196 + 42.0f * number);
}

// The tests call the Process methods directly, so a press stays set until it is cleared here. A
// key left standing would look like one still held down.
void ClearInput() {
    input->KeyOnKeyboardPressedByUser = 0;
    input->JoystickDirection[kInputCombined] = 0;
    input->JoystickButtonOne[kInputCombined] = 0;
    input->MouseButtonPressed[0] = false;
}

}  // namespace

using InterfaceWidgets = VisualsWindowTest;

// The good load comes first, because the faulty ones further down check that a texture present
// after it is gone again.
TEST_F(InterfaceWidgets, LoadsEveryPictureAndStopsAtTheFirstFault) {
    bool loaded = false;
    std::string output = LoadGUICapturing(true, &loaded);
    ASSERT_TRUE(loaded) << output;
    EXPECT_EQ(output, "Loaded and initialized all button/GUI images into memory\n");
    for (int index = 0; index < kNumberOfGUIs; index++) {
        const Interfacea::GUI& gui = interface->GUIs[index];
        EXPECT_NE(gui.OGL_Texture, 0u) << index;
        // -1 marks a picture that is not on the screen. A button puts its own number here, as the
        // reload test sees with 4 for picture 6.
        EXPECT_EQ(gui.OnScreenIndex, -1) << index;
        EXPECT_FLOAT_EQ(gui.ScreenX, 320) << index;
        EXPECT_FLOAT_EQ(gui.OffsetY, 12) << index;
    }
    EXPECT_FLOAT_EQ(interface->GUIs[4].Width, 256);
    EXPECT_FLOAT_EQ(interface->GUIs[10].Height, 64);

    struct Case {
        const char* name;
        const char* file;
        int width, height;     // 0: missing
        const char* expected;  // start of the output
    };
    const Case cases[] = {
        {"missing bar", "interface/Selector-Line.png", 0, 0, "ERROR: SDL could not load image "},
        {"plate 100 wide", "interface/Button.png", 100, 64,
         "ERROR: Image width is not a power of 2\n"},
        {"selector wrong both ways", "interface/Button-Selector-Left.png", 100, 60,
         "ERROR: Image width is not a power of 2\nERROR: Image height is not a power of 2\n"},
        {"missing font", "interface/Default.ttf", 0, 0, "ERROR: Loading font: "},
    };
    for (const Case& test : cases) {
        // For a missing file the size is 0 by 0 and this picture goes unused, because a null
        // pointer is passed in its place.
        const FixturePicture bad = PlainPicture(test.width, test.height, Rgb{1, 2, 3});
        ReplacePicture(test.file, test.width ? &bad : nullptr);
        // Unloading comes before the capture starts, so its own message "Unloaded all button/GUI
        // images from memory" stays out of `output`, whose very start is compared below. It also
        // clears the textures of the good load, without which the check of picture 30 would say
        // nothing.
        interface->UnloadGUIFromMemory();
        output = LoadGUICapturing(false, &loaded);
        EXPECT_FALSE(loaded) << test.name;
        // Searching backwards from position 0 can match at the start only, so this tests for a
        // prefix. The rest of the message, such as the path, is left open.
        EXPECT_EQ(output.rfind(test.expected, 0), 0u) << test.name << ":\n" << output;
        EXPECT_EQ(output.find("Loaded"), std::string::npos) << test.name;
        // A texture number of 0 means this late entry was not filled, so the load gave up before
        // reaching it.
        EXPECT_EQ(interface->GUIs[30].OGL_Texture, 0u) << test.name;
    }
}

TEST_F(InterfaceWidgets, ButtonsShowLabelsAndTheSelectorsFlankTheHighlight) {
    ASSERT_TRUE(interface->CreateAllGUIAndInitialize(true));
    CreateTitleButtons();
    interface->ButtonSelected = 2;
    // Cleared first, so that finding it set afterwards proves the drawing did it.
    screens->ScreenIsDirty = false;
    const Shot shot = Draw([] { interface->DisplayAllButtonsOntoScreenBuffer(); });
    EXPECT_TRUE(screens->ScreenIsDirty);

    for (int number = 0; number < 6; number++) {
        // Plate 0 covers rows 164 to 227 and plate 1 starts at 206, so the band from 188 to 204
        // meets plate 0 alone. The same gap holds for the other plates, all being 42 units apart.
        const int y = 196 + 42 * number;
        // Plates overlap their neighbours by 22 units; look at each one's middle band.
        const PixelBox plate = shot.Box(IsPlate, PixelBox{0, y - 8, 639, y + 8});
        // Box edges are inclusive: a plate 256 wide centred on 320 runs from 320 - 128 = 192 to
        // 320 + 127 = 447.
        EXPECT_EQ(plate.left, 192) << "plate " << number;
        EXPECT_EQ(plate.right, 447) << "plate " << number;
        // The label: black glyphs ringed with dark yellow, centred on the plate.
        const PixelBox label = shot.Box([](Rgb p) { return p.r > 40 && p.r - p.b > 30; },
                                        PixelBox{192, y - 20, 447, y + 20});
        // The colour test wants red well above blue. Grey plates and black glyphs have a
        // difference near 0 and drop out. The red selector would pass, but it ends at column 185,
        // left of the searched box. Without a label there would be no centre to compare.
        ASSERT_FALSE(label.Empty()) << "plate " << number;
        EXPECT_NEAR((label.left + label.right) / 2.0, 320.0, 3.0) << "plate " << number;
    }
    // Labels of different lengths: "Start!" is narrower than "High Scores".
    auto labelWidth = [&shot](int number) {
        const int y = 196 + 42 * number;
        return shot
            .Box([](Rgb p) { return p.r > 40 && p.r - p.b > 30; },
                 PixelBox{192, y - 20, 447, y + 20})
            .Width();
    };
    EXPECT_LT(labelWidth(0), labelWidth(3));

    // Button 2 is selected, so both selectors belong on row 196 + 2 * 42 = 280. The + 1 makes up
    // for the inclusive right edge: columns 154 to 185 give (154 + 185 + 1) / 2 = 170, which is
    // 320 - 150.
    const PixelBox left = shot.Box(IsRed);
    const PixelBox right = shot.Box(IsGreen);
    EXPECT_EQ((left.left + left.right + 1) / 2, 320 - 150);
    EXPECT_EQ((left.top + left.bottom + 1) / 2, 280);
    EXPECT_EQ((right.left + right.right + 1) / 2, 320 + 150);
    EXPECT_EQ((right.top + right.bottom + 1) / 2, 280);
    EXPECT_EQ(left.Width(), 32);
}

// The plates share one picture file; each is given its own copy, so a label is written on its
// plate only: a later plate never shows the labels of the plates before it.
TEST_F(InterfaceWidgets, EachPlateShowsItsOwnLabelOnly) {
    ASSERT_TRUE(interface->CreateAllGUIAndInitialize(true));
    // Draws one plate by itself: the buttons of the previous call are removed first, so any label
    // found in the box was written on this very picture.
    auto labelBoxOf = [this](int guiIndex) {
        interface->DestroyAllButtons();
        interface->CreateButton(guiIndex, 0, 320, 240);
        interface->ButtonSelected = 0;
        const Shot shot = Draw([] { interface->DisplayAllButtonsOntoScreenBuffer(); });
        return shot.Box([](Rgb p) { return p.r > 40 && p.r - p.b > 30; },
                        PixelBox{192, 220, 447, 260});
    };
    EXPECT_FALSE(labelBoxOf(2).Empty()) << "\"Start!\" is written on the first plate";
    EXPECT_TRUE(labelBoxOf(9).Empty()) << "the blank plate, the last one, carries no label";
    EXPECT_LT(labelBoxOf(7).Width(), labelBoxOf(4).Width())
        << "\"Exit\" alone, narrower than \"How To Play\" made before it";
    interface->DestroyAllButtons();
}

TEST_F(InterfaceWidgets, APressedButtonShrinksAroundItsCentre) {
    ASSERT_TRUE(interface->CreateAllGUIAndInitialize(true));
    interface->CreateButton(8, 0, 320, 458);
    interface->ButtonSelected = 0;
    ClearInput();
    // Width is read from a thin band through the middle of the plate, which the shrunken plate
    // still crosses.
    auto plateBand = [this] {
        const Shot shot = Draw([] { interface->DisplayAllButtonsOntoScreenBuffer(); });
        return shot.Box(IsPlate, PixelBox{180, 450, 460, 466});
    };
    const PixelBox idle = plateBand();
    EXPECT_EQ(idle.Width(), 256);

    // The first call sees the key down and the second sees it let go. The press outlasts the
    // release, so the drawing that follows still shows the small plate.
    input->KeyOnKeyboardPressedByUser = '/';
    interface->ProcessAllButtonsOnScreen();
    ClearInput();
    interface->ProcessAllButtonsOnScreen();
    ASSERT_TRUE(screens->ScreenMustBeDrawn);
    const PixelBox pressed = plateBand();
    // 256 * 0.85 is 217.6. The tolerance of 2 covers the fraction and the rounding at both edges.
    EXPECT_NEAR(pressed.Width(), 256 * 0.85, 2.0);
    EXPECT_NEAR((pressed.left + pressed.right + 1) / 2.0, 320.0, 1.0);

    // Ten calls without input are enough for the press to run out.
    for (int call = 0; call < 10; call++)
        interface->ProcessAllButtonsOnScreen();
    EXPECT_EQ(plateBand().Width(), 256) << "back to full size once the press is over";
}

TEST_F(InterfaceWidgets, ReloadAfterAResizeKeepsTheScreenAsItWas) {
    ASSERT_TRUE(interface->CreateAllGUIAndInitialize(true));
    CreateTitleButtons();
    interface->CreateArrowSet(0, 1, 50);
    interface->CreateArrowSet(2, 3, 120);
    interface->ButtonSelected = 4;
    interface->ArrowSetSelected = 2;
    auto draw = [] {
        interface->DisplayAllButtonsOntoScreenBuffer();
        interface->DisplayAllArrowSetsOntoScreenBuffer();
    };
    const Shot before = Draw(draw);

    testing::internal::CaptureStdout();
    interface->UnloadGUIFromMemory();
    // With false the load keeps positions, numbers and selections and reports "Loaded all". With
    // true it reports "Loaded and initialized all", as the first test expects.
    const bool loaded = interface->CreateAllGUIAndInitialize(false);
    const std::string output = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(output,
              "Unloaded all button/GUI images from memory\n"
              "Loaded all button/GUI images into memory\n");
    EXPECT_EQ(interface->ButtonSelected, 4);
    // Picture 6 is button 4, because the title buttons start at picture 2. Its row is 196 + 168 =
    // 364.
    EXPECT_EQ(interface->GUIs[6].OnScreenIndex, 4);
    EXPECT_FLOAT_EQ(interface->GUIs[6].ScreenY, 196 + 42 * 4);
    EXPECT_FLOAT_EQ(interface->GUIs[14].ScreenX, 610);
    const Shot after = Draw(draw);
    // Comparing whole pictures also catches a change that the few fields checked above would miss,
    // such as a lost label or a wrong texture.
    EXPECT_TRUE(before == after);
}

TEST_F(InterfaceWidgets, HighlightBarLiesBehindTheSelectedArrowSet) {
    ASSERT_TRUE(interface->CreateAllGUIAndInitialize(true));
    interface->CreateArrowSet(0, 1, 50);
    interface->CreateArrowSet(2, 3, 120);
    // The bar is white at 0.75 grey and half transparent.
    auto isBar = [](Rgb p) { return IsNear(p, Rgb{96, 96, 96}, 6); };
    // A set is named by its first arrow, so the sets made from arrows 0 and 1 and from arrows 2
    // and 3 are selected as 0 and 2.
    for (int set : {0, 2}) {
        interface->ArrowSetSelected = set;
        screens->ScreenIsDirty = false;
        const Shot shot = Draw([] { interface->DisplayAllArrowSetsOntoScreenBuffer(); });
        EXPECT_TRUE(screens->ScreenIsDirty);
        // The arrows and the bar are centred 22 units below the height given to CreateArrowSet: 50
        // gives 72 and 120 gives 142.
        const int row = set == 0 ? 72 : 142;
        // White at 0.75 and half transparent over black is 255 * 0.75 * 0.5, about 96. The bar is
        // 512 wide and spans columns 64 to 575, so this box holds it whole and leaves out the
        // arrows around 30 and 610.
        const PixelBox bar = shot.Box(isBar, PixelBox{60, 0, 580, 479});
        EXPECT_EQ((bar.top + bar.bottom + 1) / 2, row) << "set " << set;
        EXPECT_EQ(bar.Height(), 64) << "set " << set;
        EXPECT_EQ((bar.left + bar.right + 1) / 2, 320) << "set " << set;
        // Right-pointing picture at the left end, left-pointing at the right end.
        EXPECT_TRUE(IsGreen(shot.At(30, 72)) && IsGreen(shot.At(30, 142))) << "set " << set;
        EXPECT_TRUE(IsRed(shot.At(610, 72)) && IsRed(shot.At(610, 142))) << "set " << set;
    }

    ClearInput();
    // Set 2 is still selected from the last round of the loop, so a push to the right must choose
    // its second arrow, number 3. Starting from -1 shows that the call made the choice.
    input->JoystickDirection[kInputCombined] = 3;
    interface->ArrowSelected = -1;
    interface->ProcessAllArrowSetsOnScreen();
    EXPECT_EQ(interface->ArrowSelected, 3);
    const Shot pressed = Draw([] { interface->DisplayAllArrowSetsOntoScreenBuffer(); });
    // Rows 120 to 170 hold the lower arrow on row 142 and leave out the unpressed one on row 72,
    // which would widen the box to its full 32.
    const PixelBox arrow = pressed.Box(IsRed, PixelBox{580, 120, 639, 170});
    EXPECT_NEAR(arrow.Width(), 32 * 0.85, 1.5);
    EXPECT_NEAR((arrow.left + arrow.right + 1) / 2.0, 610.0, 1.0);
}
