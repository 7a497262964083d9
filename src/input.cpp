// Keyboard, mouse and joysticks sampled once per frame, plus the window events.
#include "input.h"

#include <atomic>
#include <cstdio>

#include "game.h"
#include "interface.h"
#include "logic.h"
#include "screens.h"
#include "visuals.h"

namespace {

// One row per key or run of keys: a run gives consecutive codes starting at its code.
struct KeyCodeRow {
    SDLKey firstKey;
    SDLKey lastKey;
    char code;
    char codeWithShift;
};

constexpr KeyCodeRow kKeyCodes[] = {
    {SDLK_BACKSPACE, SDLK_BACKSPACE, kKeyBackspace, kKeyBackspace},
    {SDLK_RETURN, SDLK_RETURN, kKeyReturn, kKeyReturn},
    {SDLK_SPACE, SDLK_SPACE, kKeySpace, kKeySpace},
    {SDLK_PLUS, SDLK_PLUS, kKeyPlus, kKeyPlus},
    {SDLK_KP_PLUS, SDLK_KP_PLUS, kKeyPlus, kKeyPlus},
    {SDLK_EQUALS, SDLK_EQUALS, kKeyEquals, kKeyPlus},
    {SDLK_F1, SDLK_F1, kKeyF1, kKeyF1},
    {SDLK_F2, SDLK_F2, kKeyF2, kKeyF2},
    {SDLK_F12, SDLK_F12, kKeyF12, kKeyF12},
    {SDLK_0, SDLK_9, '0', '0'},
    {SDLK_a, SDLK_z, 'a', 'A'},
};
static_assert(sizeof kKeyCodes / sizeof kKeyCodes[0] == 11, "every key that gives a code");

// Arrow keys held or pressed during the frame, the first one in this order wins.
constexpr struct {
    SDLKey key;
    Uint8 direction;
} kArrowKeys[] = {
    {SDLK_UP, kDirectionUp},
    {SDLK_DOWN, kDirectionDown},
    {SDLK_LEFT, kDirectionLeft},
    {SDLK_RIGHT, kDirectionRight},
};
constexpr int kArrowKeyCount = sizeof kArrowKeys / sizeof kArrowKeys[0];
static_assert(kArrowKeyCount == 4, "four arrow keys");

// The most events SDL's queue holds; what comes while it is full is lost.
constexpr int kEventQueueSize = 128;
// What a frame of input delay drops from the queue: the presses and releases of the keys,
// the mouse and the joysticks, which the delay means to ignore (a double-click's second
// click, a Return held a little long). Escape and the window's own events (close, focus,
// resize) wait for the first frame after the delay.
constexpr Uint32 kDeviceEventMask = SDL_KEYEVENTMASK | SDL_MOUSEEVENTMASK | SDL_JOYEVENTMASK;

constexpr Uint32 kEscapeFrameLock = 17;  // milliseconds per frame once Escape was pressed

Sint16 AxisValue(const JoystickSnapshot& joystick, int axis) {
    if (axis < 0 || axis >= joystick.AxisCount || axis >= kMappableAxes) return 0;
    return joystick.Axes[axis];
}

bool ButtonHeld(const JoystickSnapshot& joystick, int button) {
    if (button < 0 || button >= joystick.ButtonCount || button >= kMappableButtons) return false;
    return joystick.Buttons[button] != 0;
}

// A close request is taken as the window's events are fetched, never from the queue: a
// flood of clicks or focus changes that keeps the queue full cannot lose it, and it waits
// through an input delay as the queue does.
std::atomic<bool> closeRequested{false};

int TakeCloseRequest(const SDL_Event* event) {
    if (event->type != SDL_QUIT) return 1;
    closeRequested = true;
    return 0;
}

bool IsButtonAction(Uint8 action) {
    return action >= kFirstButtonAction;
}

bool ActionButtonHeld(const JoystickSnapshot& joystick, Uint8 action) {
    return ButtonHeld(joystick, action - kFirstButtonAction);
}

Sint16 ActionAxisValue(const JoystickSnapshot& joystick, Uint8 action) {
    return AxisValue(joystick, action - kFirstAxisAction);
}

// A button mapped to an axis is held while the axis is on its negative side.
Uint8 ActionPressed(const JoystickSnapshot& joystick, Uint8 action) {
    if (IsButtonAction(action)) return ActionButtonHeld(joystick, action) ? 1 : 0;
    return ActionAxisValue(joystick, action) < -kAxisThreshold ? 1 : 0;
}

JoystickSnapshot TakeSnapshot(SDL_Joystick* device, int axisCount, int buttonCount) {
    JoystickSnapshot joystick{};
    joystick.AxisCount = axisCount < kMappableAxes ? axisCount : kMappableAxes;
    joystick.ButtonCount = buttonCount < kMappableButtons ? buttonCount : kMappableButtons;
    for (int axis = 0; axis < joystick.AxisCount; axis++)
        joystick.Axes[axis] = SDL_JoystickGetAxis(device, axis);
    for (int button = 0; button < joystick.ButtonCount; button++)
        joystick.Buttons[button] = SDL_JoystickGetButton(device, button);
    return joystick;
}

// The runtimes keep the OpenGL context across a new video mode, and with it every
// texture; where a new context came with the mode, the old one's textures are gone
// and all of them are loaded again.
bool ResizeWindow(int width, int height) {
    if (!visuals->SetResizedVideoMode(width, height)) {
        game->CoreFailure = true;
        return false;
    }
    if (!visuals->TexturesSurvived()) {
        visuals->WarmDrawingStates();
        visuals->EmptyTextCache();
        visuals->UnloadAllTextsFromMemory();
        visuals->UnloadSpritesFromMemory();
        interface->UnloadGUIFromMemory();
        if (!interface->CreateAllGUIAndInitialize(false) ||
            !visuals->LoadSpritesIntoMemoryAndInitialize() || !visuals->LoadAllTextsIntoMemory()) {
            game->CoreFailure = true;
            return false;
        }
    }
    screens->ScreenMustBeDrawn = true;
    return true;
}

}  // namespace

JoystickActions ReadJoystickActions(const JoystickMapping& mapping,
                                    const JoystickSnapshot& joystick) {
    JoystickActions actions{kDirectionNone, 0, 0};
    Sint16 horizontal = 0;
    Sint16 vertical = 0;
    if (IsButtonAction(mapping.Left)) {
        if (ActionButtonHeld(joystick, mapping.Left))
            actions.Direction = kDirectionLeft;
        else if (IsButtonAction(mapping.Right) && ActionButtonHeld(joystick, mapping.Right))
            actions.Direction = kDirectionRight;
    } else {
        horizontal = ActionAxisValue(joystick, mapping.Left);
    }
    if (IsButtonAction(mapping.Up)) {
        if (ActionButtonHeld(joystick, mapping.Up))
            actions.Direction = kDirectionUp;
        else if (IsButtonAction(mapping.Down) && ActionButtonHeld(joystick, mapping.Down))
            actions.Direction = kDirectionDown;
    } else {
        vertical = ActionAxisValue(joystick, mapping.Up);
    }

    if (vertical < -kAxisThreshold)
        actions.Direction = kDirectionUp;
    else if (vertical > kAxisThreshold)
        actions.Direction = kDirectionDown;
    else if (horizontal < -kAxisThreshold)
        actions.Direction = kDirectionLeft;
    else if (horizontal > kAxisThreshold)
        actions.Direction = kDirectionRight;

    actions.ButtonOne = ActionPressed(joystick, mapping.ButtonOne);
    actions.ButtonTwo = ActionPressed(joystick, mapping.ButtonTwo);
    return actions;
}

Uint8 FirstActiveJoystickAction(const JoystickSnapshot& joystick) {
    for (int axis = 0; axis < joystick.AxisCount && axis < kMappableAxes; axis++) {
        const Sint16 value = joystick.Axes[axis];
        if (value < -kAxisThreshold || value > kAxisThreshold)
            return static_cast<Uint8>(axis + kFirstAxisAction);
    }
    for (int button = 0; button < joystick.ButtonCount && button < kMappableButtons; button++) {
        if (joystick.Buttons[button]) return static_cast<Uint8>(button + kFirstButtonAction);
    }
    return 0;
}

int ScalePointerToDrawingSpace(int pixel, int windowPixels, int drawingUnits) {
    if (windowPixels == drawingUnits || windowPixels <= 0) return pixel;
    const float pixelsPerUnit = static_cast<float>(windowPixels) / static_cast<float>(drawingUnits);
    return static_cast<int>(static_cast<float>(pixel) / pixelsPerUnit);
}

Input::Input()
    : Event{},
      KeyOnKeyboardPressedByUser(0),
      JoystickDirection{},
      JoystickButtonOne{},
      JoystickButtonTwo{},
      JoystickButton1Pressed{},
      JoystickButton2Pressed{},
      JoystickDeviceOne(nullptr),
      JoystickDeviceTwo(nullptr),
      NumberOfJoyButtons{},
      NumberOfJoyAxises{},
      JoyUP{},
      JoyDOWN{},
      JoyLEFT{},
      JoyRIGHT{},
      JoyButton1{},
      JoyButton2{},
      JoystickSetupProcess(0),
      RotateSetupProcess(0),
      UserDefinedRotateCounterClockwise(kNoUserDefinedKey),
      UserDefinedRotateClockwise(kNoUserDefinedKey),
      MouseButtonPressed{},
      MouseButtonWasClicked{},
      MouseX(0),
      MouseY(0),
      DelayAllUserInput(-1) {
    // The pointer is read as held state, never from its motion events; kept out of the
    // queue, a flood of them (tens of thousands a second) cannot fill it and crowd out a
    // quit or a key. Classic SDL 1.2 empties the whole queue when an event type is
    // ignored, so what the window already got (a close sent while the game started) is
    // taken out first and put back after.
    // Setting the close request's filter empties the queue the same way.
    SDL_Event waiting[kEventQueueSize];
    SDL_PumpEvents();
    const int waitingCount = SDL_PeepEvents(waiting, kEventQueueSize, SDL_GETEVENT,
                                            SDL_ALLEVENTS & ~SDL_MOUSEMOTIONMASK);
    closeRequested = false;
    SDL_SetEventFilter(TakeCloseRequest);
    SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
    for (int event = 0; event < waitingCount; event++)
        SDL_PushEvent(&waiting[event]);
    // The joysticks are started on their own, once SDL itself runs: a failed start
    // leaves the keyboard and the mouse.
    const bool sdlRuns = SDL_WasInit(SDL_INIT_VIDEO) != 0;
    const bool joysticksStarted = sdlRuns && (SDL_WasInit(SDL_INIT_JOYSTICK) != 0 ||
                                              SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0);
    const int joysticks = joysticksStarted ? SDL_NumJoysticks() : 0;
    if (sdlRuns && !joysticksStarted) {
        std::printf("ERROR: No joysticks, the game plays with the keyboard and mouse: %s\n",
                    SDL_GetError());
    } else if (joysticks <= 0) {
        std::printf("No USB joysticks are plugged in\n");
    } else {
        SDL_Joystick** devices[] = {&JoystickDeviceOne, &JoystickDeviceTwo};
        for (int device = 0; device < 2 && device < joysticks; device++) {
            *devices[device] = SDL_JoystickOpen(device);
            if (!*devices[device]) continue;
            NumberOfJoyButtons[device] = SDL_JoystickNumButtons(*devices[device]);
            NumberOfJoyAxises[device] = SDL_JoystickNumAxes(*devices[device]);
            std::printf("SDL Joystick %d initialized\n", device);
        }
    }
    SetDefaultJoystickMapping();
}

Input::~Input() {
    if (JoystickDeviceOne) SDL_JoystickClose(JoystickDeviceOne);
    if (JoystickDeviceTwo) SDL_JoystickClose(JoystickDeviceTwo);
}

void Input::SetDefaultJoystickMapping() {
    for (int joystick = 0; joystick < 2; joystick++) {
        JoyUP[joystick] = 2;
        JoyDOWN[joystick] = 2;
        JoyLEFT[joystick] = 1;
        JoyRIGHT[joystick] = 1;
        JoyButton1[joystick] = 9;
        JoyButton2[joystick] = 10;
    }
}

char Input::TranslateKey(SDLKey key, bool shiftHeld) const {
    for (const KeyCodeRow& row : kKeyCodes) {
        if (key < row.firstKey || key > row.lastKey) continue;
        const char first = shiftHeld ? row.codeWithShift : row.code;
        return static_cast<char>(first + (key - row.firstKey));
    }
    return 0;
}

namespace {

bool MouseButtonHeld(Uint8 mouseButtons, int button) {
    return (mouseButtons & (1u << button)) != 0;
}

bool WaitsThroughDelay(const SDL_Event& event) {
    if (event.type == SDL_KEYDOWN) return event.key.keysym.sym == SDLK_ESCAPE;
    return (SDL_EVENTMASK(event.type) & kDeviceEventMask) == 0;
}

// During an input delay the presses made in it are dropped; a mouse button pressed in it
// and still held after it is no new press either. What waits for the delay's end is kept in
// order, one of each kind (the last size of the window), so that a flood of focus changes
// through a long delay cannot fill the queue.
void DropDevicePresses(Input& state) {
    SDL_PumpEvents();
    SDL_Event kept[SDL_NUMEVENTS];
    int keptCount = 0;
    int keptOfType[SDL_NUMEVENTS];
    for (int& slot : keptOfType)
        slot = -1;
    SDL_Event queued[kEventQueueSize];
    int taken = 0;
    while ((taken = SDL_PeepEvents(queued, kEventQueueSize, SDL_GETEVENT, SDL_ALLEVENTS)) > 0) {
        for (int index = 0; index < taken; index++) {
            const SDL_Event& event = queued[index];
            if (event.type >= SDL_NUMEVENTS || !WaitsThroughDelay(event)) continue;
            int& slot = keptOfType[event.type];
            if (slot < 0) {
                slot = keptCount++;
                kept[slot] = event;
            } else if (event.type == SDL_VIDEORESIZE) {
                kept[slot] = event;
            }
        }
    }
    for (int index = 0; index < keptCount; index++)
        SDL_PushEvent(&kept[index]);
    const Uint8 mouseButtons = SDL_GetMouseState(nullptr, nullptr);
    for (int button = 0; button < kMouseButtonsRead; button++)
        state.MouseButtonWasClicked[button] = MouseButtonHeld(mouseButtons, button);
}

// Reads the frame's pending events and the held state of keys, mouse and joysticks. A
// failed window resize stops the reading; the game ends after this frame.
DeviceReadings ReadDevices(Input& state) {
    DeviceReadings readings{};
    bool arrowWentDown[kArrowKeyCount] = {};
    const Uint8* keys = SDL_GetKeyState(nullptr);
    const bool shiftHeld = keys[SDLK_LSHIFT] || keys[SDLK_RSHIFT];
    bool resized = false;
    SDL_ResizeEvent lastResize{};
    // The window's events are fetched once per frame, not again for every event read as
    // polling does, so that the frame's reading ends with what that one fetch brought: all
    // of it, up to a close request. The close request taken as it came follows them.
    SDL_PumpEvents();
    while (!readings.WindowClosed &&
           SDL_PeepEvents(&state.Event, 1, SDL_GETEVENT, SDL_ALLEVENTS) > 0) {
        const SDL_Event& event = state.Event;
        switch (event.type) {
            case SDL_QUIT:
                readings.WindowClosed = true;
                break;
            case SDL_ACTIVEEVENT:
                readings.WindowShownOrHidden = true;
                break;
            case SDL_KEYDOWN: {
                if (event.key.keysym.sym == SDLK_ESCAPE) {
                    readings.EscapePressed = true;
                    break;
                }
                for (int arrow = 0; arrow < kArrowKeyCount; arrow++)
                    if (kArrowKeys[arrow].key == event.key.keysym.sym) arrowWentDown[arrow] = true;
                const char code = state.TranslateKey(event.key.keysym.sym, shiftHeld);
                if (code != 0) readings.Key = code;
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
                // SDL numbers the left button 1 and the middle one 2.
                if (event.button.button >= 1 && event.button.button <= kMouseButtonsRead)
                    readings.MouseWentDown[event.button.button - 1] = true;
                break;
            case SDL_VIDEORESIZE:
                // A dragged border sends several sizes a frame; the last one is the window's.
                resized = true;
                lastResize = event.resize;
                break;
            case SDL_VIDEOEXPOSE:
                readings.PictureLost = true;
                break;
            default:
                break;
        }
    }
    if (closeRequested.exchange(false)) readings.WindowClosed = true;
    if (resized && !ResizeWindow(lastResize.w, lastResize.h)) return readings;

    // An arrow tapped between two frames is up again when they are read, but its key-down
    // was among the events: it counts as held for this frame, as a mouse tap counts.
    keys = SDL_GetKeyState(nullptr);
    for (int arrow = 0; arrow < kArrowKeyCount; arrow++) {
        if (keys[kArrowKeys[arrow].key] || arrowWentDown[arrow]) {
            readings.ArrowDirection = kArrowKeys[arrow].direction;
            break;
        }
    }

    const Uint8 mouseButtons = SDL_GetMouseState(&readings.PointerX, &readings.PointerY);
    for (int button = 0; button < kMouseButtonsRead; button++)
        readings.MouseHeld[button] = MouseButtonHeld(mouseButtons, button);

    SDL_Joystick* const devices[] = {state.JoystickDeviceOne, state.JoystickDeviceTwo};
    for (int device = 0; device < 2; device++) {
        if (!devices[device]) continue;
        SDL_JoystickUpdate();
        const JoystickMapping mapping{state.JoyUP[device],      state.JoyDOWN[device],
                                      state.JoyLEFT[device],    state.JoyRIGHT[device],
                                      state.JoyButton1[device], state.JoyButton2[device]};
        readings.Joysticks[device] = ReadJoystickActions(
            mapping, TakeSnapshot(devices[device], state.NumberOfJoyAxises[device],
                                  state.NumberOfJoyButtons[device]));
    }
    return readings;
}

}  // namespace

void Input::GetAllUserInput() {
    if (DelayAllUserInput >= 0) DropDevicePresses(*this);
    const DeviceReadings readings = DelayAllUserInput >= 0 ? DeviceReadings{} : ReadDevices(*this);
    ApplyUserInput(readings);
}

void Input::ApplyUserInput(const DeviceReadings& readings) {
    KeyOnKeyboardPressedByUser = 0;
    for (bool& pressed : MouseButtonPressed)
        pressed = false;
    for (int entry = 0; entry < 4; entry++) {
        JoystickDirection[entry] = 0;
        JoystickButtonOne[entry] = 0;
        JoystickButtonTwo[entry] = 0;
    }

    if (DelayAllUserInput >= 0) {
        DelayAllUserInput--;
        return;
    }

    if (readings.WindowShownOrHidden || readings.PictureLost) screens->ScreenMustBeDrawn = true;
    bool quit = readings.WindowClosed;
    if (readings.EscapePressed) {
        if (screens->ScreenToDisplay == kScreenTitle) {
            quit = true;
        } else {
            screens->ScreenTransitionStatus = kFadingOut;
            screens->ExitToTitleScreen = true;
        }
        game->FrameLock = kEscapeFrameLock;
    }
    // A quit request of this frame is never overwritten by another key.
    KeyOnKeyboardPressedByUser = quit ? kQuitRequest : readings.Key;

    // A user-defined key of 0 (an empty line in the options file) matches no key.
    const char code = KeyOnKeyboardPressedByUser;
    if (screens->ScreenToDisplay != kScreenNameInputKeyboard && code != 0) {
        if (code == kKeyButtonTwo || code == UserDefinedRotateClockwise)
            JoystickButtonTwo[kInputKeyboard] = 1;
        if (code == kKeyButtonOne || code == UserDefinedRotateCounterClockwise)
            JoystickButtonOne[kInputKeyboard] = 1;
    }
    JoystickDirection[kInputKeyboard] = readings.ArrowDirection;

    MouseX = ScalePointerToDrawingSpace(readings.PointerX, visuals->ScreenWidth,
                                        static_cast<int>(kScreenUnitsWide));
    MouseY = ScalePointerToDrawingSpace(readings.PointerY, visuals->ScreenHeight,
                                        static_cast<int>(kScreenUnitsHigh));
    // A press and release within one frame (a tap) counts as a press of that frame.
    for (int button = 0; button < kMouseButtonsRead; button++) {
        const bool freshlyHeld = readings.MouseHeld[button] && !MouseButtonWasClicked[button];
        MouseButtonPressed[button] = readings.MouseWentDown[button] || freshlyHeld;
        MouseButtonWasClicked[button] = readings.MouseHeld[button];
    }

    for (int device = 0; device < 2; device++) {
        const int entry = device + kInputJoystickOne;
        JoystickDirection[entry] = readings.Joysticks[device].Direction;
        JoystickButtonOne[entry] = readings.Joysticks[device].ButtonOne;
        JoystickButtonTwo[entry] = readings.Joysticks[device].ButtonTwo;
    }

    Uint8* const combined[] = {JoystickDirection, JoystickButtonOne, JoystickButtonTwo};
    for (Uint8* values : combined) {
        values[kInputCombined] = 0;
        for (int entry = kInputKeyboard; entry <= kInputJoystickTwo; entry++) {
            if (values[entry] != 0) {
                values[kInputCombined] = values[entry];
                break;
            }
        }
    }
}

Uint8 Input::QueryJoysticksForAction(Uint8 joystick) {
    if (DelayAllUserInput > 0) return 0;
    SDL_Joystick* const devices[] = {JoystickDeviceOne, JoystickDeviceTwo};
    if (joystick > 1 || !devices[joystick]) return 0;
    SDL_JoystickUpdate();
    return FirstActiveJoystickAction(
        TakeSnapshot(devices[joystick], NumberOfJoyAxises[joystick], NumberOfJoyButtons[joystick]));
}
