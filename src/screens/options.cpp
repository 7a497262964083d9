// The options screen: the two volumes and the keyboard and joystick set-ups.
#include "audio.h"
#include "input.h"
#include "interface.h"
#include "kit.h"
#include "screens.h"
#include "visuals.h"

using namespace screen_kit;

namespace {

// Shows and changes the two volumes, and runs two step-by-step set-ups that record keys or
// joystick actions. Tables link volumes to labels, arrows to the Audio field they change and
// set-up steps to their prompts. RotateSetupProcess and JoystickSetupProcess in input hold the
// current steps, with 0 meaning idle, and each set-up starts only while the other is idle. These
// steps also select the picture, and the buttons and arrows are processed only in frames that
// neither begin nor end in a set-up.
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

// The member pointer picks the Audio field, so one routine can step either volume.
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

// The member pointer leads to an Input array with one entry per joystick; the joystick number
// selects both the device to query and the entry to fill.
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
// Steps 1 to 6 belong to joystick #1, so step 7 is the first that needs the second device.
constexpr int kFirstJoystickTwoStep = 7;

const char* const kKeyboardSetupPrompts[] = {
    "Press key on keyboard for button one now!",
    "Press key on keyboard for button two now!",
};
constexpr int kNumberOfKeyboardSetupSteps = 2;
static_assert(sizeof(kKeyboardSetupPrompts) / sizeof(kKeyboardSetupPrompts[0]) ==
                  kNumberOfKeyboardSetupSteps,
              "two keyboard set-up steps");

// Only exact steps match: 64 gives "50%", while a value between steps, such as 50, gets no label.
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

// Accepts at most one letter per call. F2 starts at step 1; "a" is then stored for
// counter-clockwise, and "d" in a later frame for clockwise, which returns the step to 0.
void ProcessKeyboardSetup(char key) {
    int& step = input->RotateSetupProcess;
    if (key == kKeyF2 && input->JoystickSetupProcess == 0) {
        screens->ScreenMustBeDrawn = true;
        audio->PlayDigitalSoundFX(kSoundClick);
        if (step == 0) {
            step = 1;
        } else {
            // F2 during a set-up abandons it and clears both keys, including one already stored in
            // step 1.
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
    // Holds input back, so that the same key press is not taken as the answer to the next step.
    input->DelayAllUserInput = kStepInputDelayFrames;
    screens->ScreenMustBeDrawn = true;
}

// Stores one joystick action per step of kJoystickSetupSteps. The devices are polled here
// directly, so the key matters only for starting and abandoning the set-up.
void ProcessJoystickSetup(char key) {
    int& step = input->JoystickSetupProcess;
    if (key == kKeyF1 && input->JoystickDeviceOne != nullptr && input->RotateSetupProcess == 0) {
        screens->ScreenMustBeDrawn = true;
        audio->PlayDigitalSoundFX(kSoundClick);
        if (step == 0) {
            step = 1;
        } else {
            step = 0;
            // Some actions may already be replaced by now, so the whole mapping goes back to its
            // defaults.
            input->SetDefaultJoystickMapping();
        }
    }
    // Guards the table lookup, as step - 1 is a valid row only for steps 1 to 12.
    if (step < 1 || step > kNumberOfJoystickSetupSteps) return;
    const JoystickSetupStep& row = kJoystickSetupSteps[step - 1];
    const Uint8 action = input->QueryJoysticksForAction(static_cast<Uint8>(row.joystick));
    // Zero means there is no action yet; the step stays and is polled again in the next frame.
    if (action == 0) return;
    (input->*row.actions)[row.joystick] = action;
    step = step == kNumberOfJoystickSetupSteps ? 0 : step + 1;
    // With joystick #1 done, step 6 has become 7. If there is no second joystick the set-up ends
    // here instead of waiting for an absent device.
    if (step == kFirstJoystickTwoStep && input->JoystickDeviceTwo == nullptr) step = 0;
    audio->PlayDigitalSoundFX(kSoundClick);
    input->DelayAllUserInput = kStepInputDelayFrames;
    screens->ScreenMustBeDrawn = true;
}

// Both volumes cycle 0, 32, 64, 96, 128 and wrap around at either end.
void ProcessVolumeArrow(int arrow) {
    // This also catches the -1 that stands for no arrow chosen.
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
    // Stopping comes before the click, since the other way round would silence it. The click lets
    // the player hear the new volume.
    audio->StopAllSoundEffects();
    audio->PlayDigitalSoundFX(kSoundClick);
}

}  // namespace

void Screens::DisplayOptionsScreen() {
    if (ScreenIsSwitchedTo()) {
        CreateBackButtonOnly();
        // The arrow numbers index kVolumeArrows, and 50 and 120 are the heights DrawOptionsPicture
        // uses for the two volume lines, so they have to change together.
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
    // Both checks are needed: setupWasRunning covers a set-up that ended in this frame, the
    // current steps one that has just started.
    if (!setupWasRunning && input->RotateSetupProcess == 0 && input->JoystickSetupProcess == 0) {
        interface->ProcessAllButtonsOnScreen();
        // Reset before the arrows are processed, so that a choice from an earlier frame cannot
        // change the volume again.
        interface->ArrowSelected = -1;
        interface->ProcessAllArrowSetsOnScreen();
        ProcessVolumeArrow(interface->ArrowSelected);
    }
    if (ScreenMayLeave()) LeaveMenuToTitle();
}
