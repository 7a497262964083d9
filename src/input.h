// Keyboard, mouse and joystick input of a frame: the Input class.
#ifndef CHOMPRIX_INPUT_H
#define CHOMPRIX_INPUT_H

#include "SDL.h"

// Entries of the per-device input arrays.
constexpr int kInputKeyboard = 0;
constexpr int kInputJoystickOne = 1;
constexpr int kInputJoystickTwo = 2;
constexpr int kInputCombined = 3;

// Key codes of KeyOnKeyboardPressedByUser beside the letters and digits.
constexpr char kKeyBackspace = '<';
constexpr char kKeyReturn = '/';
constexpr char kKeySpace = '_';
constexpr char kKeyPlus = '+';
constexpr char kKeyEquals = '=';
constexpr char kKeyF1 = '!';
constexpr char kKeyF2 = '@';
constexpr char kKeyF12 = '|';
constexpr char kQuitRequest = '~';
constexpr char kNoUserDefinedKey = '^';
// The letters that always act as the keyboard's two buttons.
constexpr char kKeyButtonOne = 'z';
constexpr char kKeyButtonTwo = 'x';

// Joystick action codes: 1 to 8 name axis code - 1, 9 and above button code - 9.
constexpr Uint8 kFirstAxisAction = 1;
constexpr Uint8 kFirstButtonAction = 9;
constexpr int kMappableAxes = kFirstButtonAction - kFirstAxisAction;
constexpr int kMappableButtons = 256 - kFirstButtonAction;
// An axis beyond this distance from the centre is pushed to that side.
constexpr Sint16 kAxisThreshold = 16383;

// One joystick as the game sees it in one frame: its first axes and its buttons.
struct JoystickSnapshot {
    int AxisCount;  // at most kMappableAxes
    Sint16 Axes[kMappableAxes];
    int ButtonCount;  // at most kMappableButtons
    Uint8 Buttons[kMappableButtons];
};

// The six action codes of one joystick.
struct JoystickMapping {
    Uint8 Up, Down, Left, Right, ButtonOne, ButtonTwo;
};

// What one joystick gives in a frame: a direction code and the two button flags.
struct JoystickActions {
    Uint8 Direction;
    Uint8 ButtonOne;
    Uint8 ButtonTwo;
};

JoystickActions ReadJoystickActions(const JoystickMapping& mapping,
                                    const JoystickSnapshot& joystick);
// The action code of the first pushed axis, else of the first pressed button, else 0.
Uint8 FirstActiveJoystickAction(const JoystickSnapshot& joystick);
// A pointer coordinate of a window of windowPixels in the drawing space of drawingUnits.
int ScalePointerToDrawingSpace(int pixel, int windowPixels, int drawingUnits);

constexpr int kMouseButtonsRead = 2;  // the left and the middle button

// What the devices and the window gave during one frame's polling, before the
// game's rules turn it into the frame's input.
struct DeviceReadings {
    bool WindowClosed;
    bool WindowShownOrHidden;  // a focus or visibility change
    bool PictureLost;          // the desktop lost the window's picture (uncovered, restored)
    bool EscapePressed;
    char Key;                           // code of the frame's last key-down that gives one, else 0
    Uint8 ArrowDirection;               // from the held arrow keys
    int PointerX, PointerY;             // window pixels
    bool MouseHeld[kMouseButtonsRead];  // at the end of the polling
    bool MouseWentDown[kMouseButtonsRead];  // a button-down event was among the events
    JoystickActions Joysticks[2];           // zero for a joystick that is not open
};

// Keyboard, mouse and joysticks sampled once per frame, plus the window events.
class Input {
public:
    Input();
    virtual ~Input();

    SDL_Event Event;
    char KeyOnKeyboardPressedByUser;
    Uint8 JoystickDirection[4];
    Uint8 JoystickButtonOne[4];
    Uint8 JoystickButtonTwo[4];
    bool JoystickButton1Pressed[4];
    bool JoystickButton2Pressed[4];
    SDL_Joystick* JoystickDeviceOne;
    SDL_Joystick* JoystickDeviceTwo;
    int NumberOfJoyButtons[2];
    int NumberOfJoyAxises[2];
    Uint8 JoyUP[2];
    Uint8 JoyDOWN[2];
    Uint8 JoyLEFT[2];
    Uint8 JoyRIGHT[2];
    Uint8 JoyButton1[2];
    Uint8 JoyButton2[2];
    int JoystickSetupProcess;
    int RotateSetupProcess;
    char UserDefinedRotateCounterClockwise;  // also acts as button one
    char UserDefinedRotateClockwise;         // also acts as button two
    bool MouseButtonPressed[2];
    bool MouseButtonWasClicked[2];
    int MouseX;
    int MouseY;
    // Set to N, the next N + 1 frames read no input: it counts down through 0 to -1, none.
    int DelayAllUserInput;

    // Reads the devices unless input is delayed, then applies the frame's rules.
    void GetAllUserInput();
    // The frame's rules over what the devices gave: the reset, the input delay,
    // Escape and the quit request, the keyboard buttons, the mouse press and the
    // combined entry. Nothing here touches a device.
    void ApplyUserInput(const DeviceReadings& readings);
    Uint8 QueryJoysticksForAction(Uint8 joystick);
    // Puts the default action codes on both joysticks.
    void SetDefaultJoystickMapping();
    // The key code of a key-down, or 0 for a key that gives none.
    char TranslateKey(SDLKey key, bool shiftHeld) const;
};

extern Input* input;

#endif
