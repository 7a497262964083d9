// In a window, with real X input: keys, arrows, the mouse, short presses, the input delay, Escape.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "SDL.h"
#include "SDL_opengl.h"
#include "SDL_syswm.h"
#include "game.h"
#include "input.h"
#include "interface.h"
#include "logic.h"
#include "runtime.h"
#include "screen_harness.h"
#include "screens.h"
#include "visuals.h"

// Xlib's macros (None, Status, ...) must come after every other header.
#include <X11/Xlib.h>

namespace {

// A screen number without a screen function: the input polling runs on its own.
constexpr Uint8 kQuietScreen = 6;

// The game on a quiet screen for the lifetime of the object.
class RunningGame {
public:
    RunningGame() {
        StartGame();
        screens->ScreenToDisplay = kQuietScreen;
        // The frames run after the switch of screens, so a test begins with a game that has
        // already polled and drawn on the quiet screen.
        RunFrames(2);
    }
    // A failed ASSERT returns from the test at once; stopping the game in the destructor covers
    // that way out too, so the next test can start its own game.
    ~RunningGame() { StopGame(); }
};

// One pass of the input polling alone, as the main loop starts its frame.
void Poll() {
    // Calling the polling directly keeps the screen functions and the game logic out, so nothing
    // can use up or change the input between the poll and the expectations.
    input->GetAllUserInput();
}

// Takes the figure from Linux's process status. For a line such as "VmRSS:   5120 kB" the text
// after the six characters of the label goes to stol, which skips the blanks, stops at the unit
// and gives 5120. The result is -1 if the file or the line is missing.
long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// Asks OpenGL about each name from 1 to 19999, so it needs the game's context to be current and
// does not see names above that range. Name 0 is never a texture, and a name that was reserved but
// never bound does not count either.
int LiveTextureCount() {
    int count = 0;
    for (GLuint name = 1; name < 20000; name++)
        if (glIsTexture(name)) count++;
    return count;
}

// Only queues the event; nothing changes until the next poll reads it. The ASSERT leaves this
// helper but not the calling test, which runs on with the failure recorded.
void PushResize(int width, int height) {
    SDL_Event event{};
    event.type = SDL_VIDEORESIZE;
    event.resize.w = width;
    event.resize.h = height;
    ASSERT_EQ(SDL_PushEvent(&event), 0);
}

void PushKeyDown(SDLKey key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    ASSERT_EQ(SDL_PushEvent(&event), 0);
}

// The close request a window manager sends when the player closes the window.
void SendCloseFromTheDesktop() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_GT(SDL_GetWMInfo(&info), 0);
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = info.info.x11.window;
    close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, info.info.x11.window, False, NoEventMask, &close);
    XSync(display, False);
    XCloseDisplay(display);
    // Synced, the server has written it to the game's connection: it is there to be read.
    pollfd gameConnection{ConnectionNumber(info.info.x11.display), POLLIN, 0};
    ASSERT_EQ(poll(&gameConnection, 1, 10000), 1);
}

// What a resize must leave as it was: every GUI record but its texture.
struct GuiLayout {
    // All fields lie in one flat list, so two layouts are equal only if each number matches
    // exactly and in the same place. No tolerance is wanted, since a resize has no reason to
    // recompute these values.
    std::vector<float> values;
    bool operator==(const GuiLayout& other) const { return values == other.values; }
};

GuiLayout CurrentGuiLayout() {
    GuiLayout layout;
    for (const Interfacea::GUI& gui : interface->GUIs) {
        // Each record adds eleven numbers. A field added to the GUI record must be added here as
        // well, or a resize could change it unnoticed.
        layout.values.insert(layout.values.end(),
                             {static_cast<float>(gui.OnScreenIndex), gui.ScreenX, gui.ScreenY,
                              gui.ScaleX, gui.ScaleY, gui.Width, gui.Height, gui.OffsetX,
                              gui.OffsetY, gui.CenterX, gui.CenterY});
    }
    layout.values.push_back(static_cast<float>(interface->ButtonSelected));
    return layout;
}

// The bright part of the presented picture, in drawing-space units.
struct SpriteBox {
    // Number of bright pixels in the window, not scaled to drawing units. When it is 0 the four
    // edges below mean nothing, so check it first.
    int lit;
    float left, top, right, bottom;
};

// Measures in pixels first and scales to drawing units at the end, so that boxes from windows of
// different sizes can be compared. With a drawing space 640 units wide, an edge at pixel 400 of an
// 800 pixel window becomes 400 * 0.8 = 320.
SpriteBox LitBox() {
    int width = 0, height = 0;
    const std::vector<std::uint8_t> rgb = ReadScreen(&width, &height);
    // The box starts inside out, so the first bright pixel sets all four edges through min and
    // max.
    SpriteBox box{0, 1e9f, 1e9f, -1.0f, -1.0f};
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            const std::uint8_t* pixel = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            // A pixel counts as bright when its three channels add up to more than 60: {20, 20,
            // 20} is still background, {21, 20, 20} is not.
            if (pixel[0] + pixel[1] + pixel[2] <= 60) continue;
            box.lit++;
            box.left = std::min(box.left, static_cast<float>(x));
            // The far edge of the pixel is taken, so a single bright pixel at x = 10 spans 10 to
            // 11 and keeps a width when it is scaled.
            box.right = std::max(box.right, static_cast<float>(x + 1));
            box.top = std::min(box.top, static_cast<float>(y));
            box.bottom = std::max(box.bottom, static_cast<float>(y + 1));
        }
    }
    const float unitsPerPixelX = kScreenUnitsWide / static_cast<float>(width);
    const float unitsPerPixelY = kScreenUnitsHigh / static_cast<float>(height);
    box.left *= unitsPerPixelX;
    box.right *= unitsPerPixelX;
    box.top *= unitsPerPixelY;
    box.bottom *= unitsPerPixelY;
    return box;
}

// Draws one sprite alone in the middle of the picture and presents it.
void PresentSpriteAlone(Uint16 number) {
    visuals->ClearScreenBufferWithColor(0, 0, 0, 1);
    // The sprite's own record is changed and not put back. Position, scale, rotation, transparency
    // and hue are all fixed here, so two calls for the same sprite differ only by the window and
    // the texture.
    Visuals::Sprite& sprite = visuals->Sprites[number];
    sprite.ScreenX = 320;
    sprite.ScreenY = 240;
    sprite.ScaleX = sprite.ScaleY = 1;
    sprite.RotationDegree = 0;
    sprite.Transparency = 1;
    sprite.redHue = sprite.greenHue = sprite.blueHue = 1;
    visuals->DrawSpriteOntoScreenBuffer(number);
    // LitBox reads the presented picture, so the sprite has to be presented before it is measured.
    visuals->DisplayScreenBufferOntoDisplay();
}

}  // namespace

// Each case polls once for the tapped keys and once more after them: the first poll must report
// the code and the buttons, the second must report nothing.
TEST(InputPolling, KeysArriveAsTheirCodes) {
    RunningGame running;
    struct Case {
        const char* name;
        const char* heldFirst;  // held from the frame before, or null
        std::vector<const char*> taps;
        Uint8 screen;
        char code;
        Uint8 buttonOne, buttonTwo;
    };
    // The last two numbers are the expected states of button one and button two, checked in both
    // the keyboard entry and the combined entry. The screen matters only for the last case: x is a
    // button in play but just a letter while a name is typed.
    const Case cases[] = {
        {"letter", nullptr, {"a"}, kQuietScreen, 'a', 0, 0},
        {"Shift and letter", "Shift_L", {"q"}, kQuietScreen, 'Q', 0, 0},
        {"digit", nullptr, {"7"}, kQuietScreen, '7', 0, 0},
        {"Return", nullptr, {"Return"}, kQuietScreen, '/', 0, 0},
        {"Space", nullptr, {"space"}, kQuietScreen, '_', 0, 0},
        {"Backspace", nullptr, {"BackSpace"}, kQuietScreen, '<', 0, 0},
        {"equals", nullptr, {"equal"}, kQuietScreen, '=', 0, 0},
        {"Shift and equals", "Shift_R", {"equal"}, kQuietScreen, '+', 0, 0},
        {"keypad plus", nullptr, {"KP_Add"}, kQuietScreen, '+', 0, 0},
        {"F1", nullptr, {"F1"}, kQuietScreen, '!', 0, 0},
        {"F2", nullptr, {"F2"}, kQuietScreen, '@', 0, 0},
        {"F12", nullptr, {"F12"}, kQuietScreen, '|', 0, 0},
        {"last key of the frame wins", nullptr, {"a", "b"}, kQuietScreen, 'b', 0, 0},
        {"a key without a code changes nothing",
         nullptr,
         {"a", "Control_L"},
         kQuietScreen,
         'a',
         0,
         0},
        {"x is button two", nullptr, {"x"}, kQuietScreen, 'x', 0, 1},
        {"z is button one", nullptr, {"z"}, kQuietScreen, 'z', 1, 0},
        {"user key k is button one", nullptr, {"k"}, kQuietScreen, 'k', 1, 0},
        {"user key m is button two", nullptr, {"m"}, kQuietScreen, 'm', 0, 1},
        {"upper-case X is no button", "Shift_L", {"x"}, kQuietScreen, 'X', 0, 0},
        {"x while typing a name", nullptr, {"x"}, kScreenNameInputKeyboard, 'x', 0, 0},
    };
    // The cases for k and m depend on these two settings; z and x are expected to work as buttons
    // beside them.
    input->UserDefinedRotateCounterClockwise = 'k';
    input->UserDefinedRotateClockwise = 'm';
    for (const Case& test : cases) {
        screens->ScreenToDisplay = test.screen;
        // The held key gets a poll of its own, so its key-down is used up and only its held state,
        // such as Shift, affects the poll under test.
        if (test.heldFirst) {
            PressKey(test.heldFirst);
            Poll();
        }
        for (const char* key : test.taps)
            TapKey(key);
        Poll();
        EXPECT_EQ(input->KeyOnKeyboardPressedByUser, test.code) << test.name;
        EXPECT_EQ(input->JoystickButtonOne[kInputKeyboard], test.buttonOne) << test.name;
        EXPECT_EQ(input->JoystickButtonTwo[kInputKeyboard], test.buttonTwo) << test.name;
        EXPECT_EQ(input->JoystickButtonOne[kInputCombined], test.buttonOne) << test.name;
        EXPECT_EQ(input->JoystickButtonTwo[kInputCombined], test.buttonTwo) << test.name;
        // Released before the second poll, so a held Shift cannot reach the next case.
        if (test.heldFirst) ReleaseKey(test.heldFirst);
        Poll();
        EXPECT_EQ(input->KeyOnKeyboardPressedByUser, 0) << test.name << ": one frame only";
        EXPECT_EQ(input->JoystickButtonTwo[kInputKeyboard], 0) << test.name;
    }
    // The last case leaves the name input screen selected; the quiet screen is put back before the
    // game stops.
    screens->ScreenToDisplay = kQuietScreen;
}

TEST(InputPolling, HeldArrowKeysGiveOneDirection) {
    RunningGame running;
    struct Case {
        const char* name;
        std::vector<const char*> held;
        Uint8 direction;
    };
    // In the pairs the winning key is pressed first in one case and last in the other two. So the
    // order of pressing does not decide, but a fixed order among the arrows: up before down, down
    // before right, left before right.
    const Case cases[] = {
        {"nothing", {}, 0},
        {"up", {"Up"}, 1},
        {"right", {"Right"}, 3},
        {"down", {"Down"}, 5},
        {"left", {"Left"}, 7},
        {"down before right", {"Down", "Right"}, 5},
        {"up before down", {"Down", "Up"}, 1},
        {"left before right", {"Right", "Left"}, 7},
    };
    for (const Case& test : cases) {
        for (const char* key : test.held)
            PressKey(key);
        // A held arrow must report its direction in each frame, unlike a key code, which lasts for
        // one.
        for (int frame = 0; frame < 3; frame++) {
            RunFrames(1);
            EXPECT_EQ(input->JoystickDirection[kInputKeyboard], test.direction)
                << test.name << ", frame " << frame;
            EXPECT_EQ(input->JoystickDirection[kInputCombined], test.direction) << test.name;
        }
        // All keys go up and a frame runs before the next case, or the arrows of this case would
        // compete with those of the next.
        ReleaseEverything();
        RunFrames(1);
        EXPECT_EQ(input->JoystickDirection[kInputCombined], 0) << test.name << " released";
    }
}

TEST(InputPolling, MouseReportsPositionAndPressOnlyInItsFirstFrame) {
    RunningGame running;
    // The points include the first and the last position of the 640 by 480 drawing space, where an
    // error of one in the scaling would show.
    const int points[][2] = {{100, 200}, {0, 0}, {639, 479}, {320, 17}};
    for (const auto& point : points) {
        MovePointer(point[0], point[1]);
        RunFrames(1);
        EXPECT_EQ(input->MouseX, point[0]);
        EXPECT_EQ(input->MouseY, point[1]);
    }

    struct Case {
        int xButton;
        int entry;
    };
    // X counts mouse buttons from 1 and the game's arrays from 0, so button 2, the middle one, is
    // entry 1.
    for (const Case test : {Case{1, 0}, Case{2, 1}}) {
        PressMouseButton(test.xButton);
        for (int frame = 0; frame < 4; frame++) {
            RunFrames(1);
            // MouseButtonPressed marks the start of a press and holds for frame 0 alone, while
            // MouseButtonWasClicked, despite its name, stays set as long as the button is down.
            EXPECT_EQ(input->MouseButtonPressed[test.entry], frame == 0)
                << "button " << test.xButton << " frame " << frame;
            EXPECT_TRUE(input->MouseButtonWasClicked[test.entry]);
        }
        ReleaseMouseButton(test.xButton);
        RunFrames(1);
        EXPECT_FALSE(input->MouseButtonWasClicked[test.entry]);
        EXPECT_FALSE(input->MouseButtonPressed[test.entry]);
        // The release in between was polled, so this press is a new start and must be reported
        // again.
        PressMouseButton(test.xButton);
        RunFrames(1);
        EXPECT_TRUE(input->MouseButtonPressed[test.entry]) << "a new press counts again";
        ReleaseMouseButton(test.xButton);
        RunFrames(1);
    }
}

// A touchpad tap: the button goes down and up again before the frame polls.
TEST(InputPolling, PressAndReleaseWithinOneFrameIsAPress) {
    RunningGame running;
    MovePointer(200, 100);
    RunFrames(1);
    for (const int entry : {0, 1}) {
        PressMouseButton(entry + 1);
        ReleaseMouseButton(entry + 1);
        // One poll meets both the press and the release. The press must still be reported, though
        // the held state already says the button is up.
        Poll();
        EXPECT_TRUE(input->MouseButtonPressed[entry]) << "button " << entry + 1;
        EXPECT_FALSE(input->MouseButtonWasClicked[entry]) << "the button is up again";
        Poll();
        EXPECT_FALSE(input->MouseButtonPressed[entry]) << "one frame only, button " << entry + 1;
    }
}

// An arrow tapped between two polls is up again when the frame reads the held keys; its
// key-down among the frame's events makes it count for that frame, and only that one. The
// order of the arrows among held ones decides as for held keys.
TEST(InputPolling, AnArrowTappedWithinOneFrameCountsForThatFrame) {
    RunningGame running;
    struct Case {
        const char* name;
        const char* held;  // held from the frame before, or null
        std::vector<const char*> taps;
        Uint8 direction;
    };
    const Case cases[] = {
        {"up", nullptr, {"Up"}, kDirectionUp},
        {"right", nullptr, {"Right"}, kDirectionRight},
        {"down", nullptr, {"Down"}, kDirectionDown},
        {"left", nullptr, {"Left"}, kDirectionLeft},
        {"left tapped after right", nullptr, {"Right", "Left"}, kDirectionLeft},
        {"right tapped while down is held", "Down", {"Right"}, kDirectionDown},
        {"up tapped while down is held", "Down", {"Up"}, kDirectionUp},
    };
    for (const Case& test : cases) {
        // Down is the only key the cases hold, so this is the direction expected both before the
        // taps and after them.
        const Uint8 heldDirection = test.held ? kDirectionDown : kDirectionNone;
        if (test.held) PressKey(test.held);
        // Uses up the held key's own key-down, so that only the tapped arrows are new in the next
        // poll.
        Poll();
        ASSERT_EQ(input->JoystickDirection[kInputKeyboard], heldDirection) << test.name;
        for (const char* key : test.taps)
            TapKey(key);
        // With Down held, a tapped Up wins for this poll because up ranks before down, while a
        // tapped Right loses to it. The poll after this one has no new key-down and falls back to
        // the held direction.
        Poll();
        EXPECT_EQ(input->JoystickDirection[kInputKeyboard], test.direction) << test.name;
        EXPECT_EQ(input->JoystickDirection[kInputCombined], test.direction) << test.name;
        Poll();
        EXPECT_EQ(input->JoystickDirection[kInputCombined], heldDirection)
            << test.name << ": one frame only";
        ReleaseEverything();
        Poll();
    }
}

// In play the hero turns on a tap as short as the player can make it.
TEST(InputPolling, AnArrowTappedWithinOneFrameSteersTheHero) {
    RunningGame running;
    screens->ScreenToDisplay = kScreenPlayingGame;
    screens->ScreenTransitionStatus = kFadedOut;
    // A delay of -1 means that none is running; a delay still counting would swallow the tap.
    input->DelayAllUserInput = -1;
    RunFrames(1);
    // The hero stands on his start tile, open to the left.
    ASSERT_NE(logic->PlayerDirection, kDirectionLeft);
    TapKey("Left");
    // A whole frame is needed here, since the hero's direction belongs to the game logic and Poll
    // alone would not turn him.
    RunFrames(1);
    EXPECT_EQ(logic->PlayerDirection, kDirectionLeft);
}

// The input delay after a press means to ignore the presses that activate or skip made
// during it: a key tapped, Return, Space, a click, a button pressed and still held when it
// ends. Held keys count again after it.
TEST(InputPolling, DelayDropsThePressesMadeDuringIt) {
    RunningGame running;
    PressKey("Down");
    RunFrames(1);
    ASSERT_EQ(input->JoystickDirection[kInputCombined], 5);
    const int delay = 4;
    input->DelayAllUserInput = delay;
    screens->ExitToTitleScreen = false;
    for (const char* key : {"g", "Return", "space"})
        TapKey(key);
    PressMouseButton(1);
    ReleaseMouseButton(1);
    PressMouseButton(2);
    for (int frame = 0; frame <= delay; frame++) {
        RunFrames(1);
        EXPECT_EQ(input->KeyOnKeyboardPressedByUser, 0) << frame;
        EXPECT_EQ(input->JoystickDirection[kInputCombined], 0) << "held keys too, frame " << frame;
        EXPECT_FALSE(input->MouseButtonPressed[0]) << frame;
        EXPECT_EQ(input->DelayAllUserInput, delay - 1 - frame);
    }
    RunFrames(1);
    EXPECT_EQ(input->KeyOnKeyboardPressedByUser, 0) << "the keys tapped in the delay were dropped";
    EXPECT_FALSE(input->MouseButtonPressed[0]) << "and the click";
    EXPECT_FALSE(input->MouseButtonPressed[1]) << "and the button pressed in it, still held";
    EXPECT_EQ(input->JoystickDirection[kInputCombined], 5) << "the key held through it counts";
    ReleaseMouseButton(2);
    PressMouseButton(1);
    ReleaseMouseButton(1);
    Poll();
    EXPECT_TRUE(input->MouseButtonPressed[0]) << "a click outside a delay counts";
}

// Escape and the close request made during an input delay wait in the queue and are read,
// in order, in the first frame after it, whatever activating presses came among them.
TEST(InputPolling, EscapeAndTheCloseRequestWaitThroughTheDelay) {
    RunningGame running;
    struct Case {
        const char* name;
        Uint8 screen;
        bool closeRequest;
        char code;               // after the delay
        bool exitToTitleScreen;  // after the delay
    };
    const Case cases[] = {
        {"Escape on the title quits", kScreenTitle, false, kQuitRequest, false},
        {"Escape elsewhere leaves the screen", kQuietScreen, false, 0, true},
        {"Escape and the close request", kQuietScreen, true, kQuitRequest, true},
    };
    const int delay = 10;
    for (const Case& test : cases) {
        screens->ScreenToDisplay = test.screen;
        screens->ScreenTransitionStatus = kFadeShown;
        screens->ExitToTitleScreen = false;
        game->FrameLock = 27;
        input->DelayAllUserInput = delay;
        Poll();
        TapKey("Return");
        TapKey("Escape");
        PressMouseButton(1);
        ReleaseMouseButton(1);
        if (test.closeRequest) SendCloseFromTheDesktop();
        while (input->DelayAllUserInput >= 0) {
            Poll();
            ASSERT_EQ(input->KeyOnKeyboardPressedByUser, 0) << test.name;
            ASSERT_FALSE(screens->ExitToTitleScreen) << test.name;
        }
        Poll();
        EXPECT_EQ(input->KeyOnKeyboardPressedByUser, test.code) << test.name;
        EXPECT_EQ(screens->ExitToTitleScreen, test.exitToTitleScreen) << test.name;
        EXPECT_EQ(game->FrameLock, 17u) << test.name << ": Escape was read";
        EXPECT_FALSE(input->MouseButtonPressed[0]) << test.name << ": the click was dropped";
        Poll();
        EXPECT_EQ(input->KeyOnKeyboardPressedByUser, 0) << test.name << ": read once";
    }
    screens->ScreenToDisplay = kQuietScreen;
}

// Covers both meanings of Escape: on another screen it starts the fade back to the title and
// reports no key, on the title it becomes a quit request and leaves the fade alone.
TEST(InputPolling, EscapeLeavesTheScreenOrQuitsOnTheTitle) {
    RunningGame running;
    screens->ScreenTransitionStatus = kFadeShown;
    screens->ExitToTitleScreen = false;
    // Escape sets FrameLock to 17 rather than stepping it: the test starts from 27 here and from
    // 16 on the title, and expects 17 both times.
    game->FrameLock = 27;
    TapKey("Escape");
    Poll();
    EXPECT_EQ(screens->ScreenTransitionStatus, kFadingOut);
    EXPECT_TRUE(screens->ExitToTitleScreen);
    EXPECT_EQ(game->FrameLock, 17u);
    EXPECT_EQ(input->KeyOnKeyboardPressedByUser, 0);

    screens->ScreenToDisplay = kScreenTitle;
    screens->ScreenTransitionStatus = kFadeShown;
    screens->ExitToTitleScreen = false;
    game->FrameLock = 16;
    TapKey("Escape");
    TapKey("a");  // a later key in the same frame does not cancel the quit
    Poll();
    EXPECT_EQ(input->KeyOnKeyboardPressedByUser, kQuitRequest);
    EXPECT_EQ(game->FrameLock, 17u);
    EXPECT_EQ(screens->ScreenTransitionStatus, kFadeShown);
    EXPECT_FALSE(screens->ExitToTitleScreen);
    // The poll reports the request; after a whole frame ExitGame must be set and the main loop's
    // condition must be false.
    RunFrames(1);
    EXPECT_TRUE(game->ExitGame);
    EXPECT_FALSE(MainLoopShouldRun());
}

TEST(InputPolling, ClosingTheWindowAsksToQuit) {
    RunningGame running;
    SendCloseFromTheDesktop();
    EXPECT_TRUE(RunFramesUntil([] { return !MainLoopShouldRun(); }, 5));
    EXPECT_EQ(input->KeyOnKeyboardPressedByUser, kQuitRequest);
    EXPECT_TRUE(game->ExitGame);
}

// A frame reads every event that waits, however many: the last key of a long burst is the
// frame's key.
TEST(InputPolling, AFrameReadsEveryPendingEvent) {
    RunningGame running;
    constexpr int kBurst = 120;
    for (int event = 0; event < kBurst; event++)
        PushKeyDown(event + 1 < kBurst ? SDLK_a : SDLK_b);
    Poll();
    EXPECT_EQ(input->KeyOnKeyboardPressedByUser, 'b');
    Poll();
    EXPECT_EQ(input->KeyOnKeyboardPressedByUser, 0) << "nothing was left for the next frame";
}

// A queue kept full by a flood has no room for the desktop's close request; it is taken as
// it comes all the same, during an input delay too.
TEST(InputPolling, ACloseRequestBehindAFullQueueIsNotLost) {
    for (const int delay : {-1, 3}) {
        RunningGame running;
        SDL_Event focus{};
        focus.type = SDL_ACTIVEEVENT;
        focus.active.gain = 1;
        focus.active.state = SDL_APPINPUTFOCUS;
        int queued = 0;
        while (SDL_PushEvent(&focus) == 0)
            queued++;
        ASSERT_GT(queued, 100) << "the queue is full";
        input->DelayAllUserInput = delay;
        SendCloseFromTheDesktop();
        for (int frame = 0; frame <= delay; frame++) {
            Poll();
            ASSERT_EQ(input->KeyOnKeyboardPressedByUser, 0) << "delay " << delay;
        }
        Poll();
        EXPECT_EQ(input->KeyOnKeyboardPressedByUser, kQuitRequest) << "delay " << delay;
    }
}

TEST(InputPolling, ResizeKeepsEveryTextureWorkingAndTheButtons) {
    RunningGame running;
    // A sprite drawn alone shows whether the textures work after the resize: it must cover
    // the same part of the drawing space as before.
    int probe = -1;
    SpriteBox box{};
    // Stops at the first sprite that has a texture and lights more than 200 pixels, which rules
    // out nearly empty pictures. As the loop ends right there, box still holds that sprite's
    // measure at the starting size.
    for (int number = 0; number < kNumberOfSprites && probe < 0; number++) {
        if (visuals->Sprites[number].OGL_Texture == 0) continue;
        PresentSpriteAlone(static_cast<Uint16>(number));
        box = LitBox();
        if (box.lit > 200) probe = number;
    }
    ASSERT_GE(probe, 0) << "no sprite to draw";
    std::printf("probe sprite %d covers %.0f..%.0f x %.0f..%.0f\n", probe, box.left, box.right,
                box.top, box.bottom);
    // The layout, the texture count and the memory are taken before the first resize and serve as
    // the reference for all rounds.
    const GuiLayout layout = CurrentGuiLayout();
    const int textures = LiveTextureCount();
    const long memoryBefore = ResidentKilobytes();

    const int sizes[][2] = {{800, 600}, {320, 240}, {960, 720}, {640, 480}};
    // Six rounds of four sizes make 24 resizes, so a texture left behind by one of them would show
    // in the count.
    for (int round = 0; round < 6; round++) {
        for (const auto& size : sizes) {
            screens->ScreenMustBeDrawn = false;
            PushResize(size[0], size[1]);
            // Only the poll is captured, and the capture ends before the expectations, so the text
            // holds nothing but what the resize printed.
            testing::internal::CaptureStdout();
            Poll();
            const std::string output = testing::internal::GetCapturedStdout();
            EXPECT_NE(output.find("SDL+OpenGL window resized\n"), std::string::npos) << output;
            ASSERT_FALSE(game->CoreFailure) << output;
            EXPECT_TRUE(screens->ScreenMustBeDrawn);
            EXPECT_EQ(visuals->ScreenWidth, size[0]);
            EXPECT_EQ(visuals->ScreenHeight, size[1]);
            EXPECT_TRUE(CurrentGuiLayout() == layout) << size[0] << "x" << size[1];
            for (const Interfacea::GUI& gui : interface->GUIs)
                EXPECT_NE(gui.OGL_Texture, 0u);
            // The bound is inclusive: TotalNumberOfLoadedTexts is used as the last index, not as a
            // count.
            for (int text = 0; text <= visuals->TotalNumberOfLoadedTexts; text++)
                EXPECT_NE(visuals->LoadedTexts[text].OGL_Texture, 0u) << "text " << text;
            // A higher number would mean that old textures stay behind, a lower one that some were
            // lost.
            EXPECT_EQ(LiveTextureCount(), textures) << "after " << size[0] << "x" << size[1];

            PresentSpriteAlone(static_cast<Uint16>(probe));
            const SpriteBox drawn = LitBox();
            EXPECT_GT(drawn.lit, 0) << "sprite " << probe << " at " << size[0] << "x" << size[1];
            // Edges fall on whole pixels. In the window 320 pixels wide one pixel covers two
            // drawing units, hence the tolerance of 2.
            EXPECT_NEAR(drawn.left, box.left, 2) << size[0] << "x" << size[1];
            EXPECT_NEAR(drawn.right, box.right, 2) << size[0] << "x" << size[1];
            EXPECT_NEAR(drawn.top, box.top, 2) << size[0] << "x" << size[1];
            EXPECT_NEAR(drawn.bottom, box.bottom, 2) << size[0] << "x" << size[1];
            // The pointer is read in the drawing space whatever the window's size.
            MovePointer(500, 400);
            Poll();
            // The position is given in drawing units, as 500 would lie outside a window 320 pixels
            // wide. One unit is allowed for rounding to whole pixels.
            EXPECT_NEAR(input->MouseX, 500, 1) << size[0];
            EXPECT_NEAR(input->MouseY, 400, 1) << size[1];
        }
        // The memory is printed for the reader and not checked, since resident size also depends
        // on the allocator and the driver.
        std::printf("resident memory %ld kB before the resizes, %ld kB after round %d\n",
                    memoryBefore, ResidentKilobytes(), round + 1);
    }
    std::printf("%d textures live after 24 resizes\n", LiveTextureCount());
    RunFrames(2);
    EXPECT_TRUE(MainLoopShouldRun());
}

// The search goes on one character after each match, so overlapping matches count too: "aa" occurs
// twice in "aaa".
int CountOccurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        count++;
    return count;
}

TEST(InputPolling, OnlyTheLastResizeOfAFrameIsApplied) {
    RunningGame running;
    const int sizes[][2] = {{800, 600}, {320, 240}, {700, 500}, {960, 720}};
    // All four events are queued before a single poll, so they belong to the same frame.
    for (const auto& size : sizes)
        PushResize(size[0], size[1]);
    testing::internal::CaptureStdout();
    Poll();
    const std::string output = testing::internal::GetCapturedStdout();
    // The message is printed when a resize is applied, so its count tells how many were; the size
    // checked below tells that it was the last one.
    EXPECT_EQ(CountOccurrences(output, "SDL+OpenGL window resized\n"), 1) << output;
    EXPECT_EQ(visuals->ScreenWidth, 960);
    EXPECT_EQ(visuals->ScreenHeight, 720);
    EXPECT_TRUE(screens->ScreenMustBeDrawn);
    RunFrames(2);
    EXPECT_FALSE(game->CoreFailure);
}

// The OpenGL context outlives the new video mode, and so do its textures: a
// resize loads no picture again.
TEST(InputPolling, ResizeKeepsTheTexturesOfTheContext) {
    RunningGame running;
    // Names are collected in a fixed order, sprites first and GUI records after them, and again in
    // that order after the resize, so the lists can be compared entry by entry.
    std::vector<GLuint> textures;
    for (const Visuals::Sprite& sprite : visuals->Sprites)
        textures.push_back(sprite.OGL_Texture);
    for (const Interfacea::GUI& gui : interface->GUIs)
        textures.push_back(gui.OGL_Texture);
    PushResize(800, 600);
    testing::internal::CaptureStdout();
    Poll();
    const std::string output = testing::internal::GetCapturedStdout();
    // Compared as a whole: a single message about loading pictures would fail here.
    EXPECT_EQ(output, "SDL+OpenGL window resized\n");
    std::vector<GLuint> after;
    for (const Visuals::Sprite& sprite : visuals->Sprites)
        after.push_back(sprite.OGL_Texture);
    for (const Interfacea::GUI& gui : interface->GUIs)
        after.push_back(gui.OGL_Texture);
    EXPECT_TRUE(after == textures);
    for (GLuint texture : after) {
        // An equal name does not prove that the texture still exists, so OpenGL is asked as well.
        // Sprites without a texture hold 0 and are passed over.
        if (texture != 0) {
            EXPECT_TRUE(glIsTexture(texture)) << "texture " << texture;
        }
    }
}

// Where a new video mode comes with a new OpenGL context, none of the game's
// textures is known to it: here they are taken from the context behind the game's
// back, and the resize loads every picture again.
TEST(InputPolling, ResizeIntoAContextWithoutTheTexturesLoadsThemAgain) {
    RunningGame running;
    // The game's records keep their old names, which now stand for nothing, just as they would in
    // a new context.
    for (GLuint name = 1; name < 20000; name++)
        if (glIsTexture(name)) glDeleteTextures(1, &name);
    // Makes sure the starting point is right; with a texture left over, the poll might not see the
    // context as new.
    ASSERT_EQ(LiveTextureCount(), 0);
    PushResize(800, 600);
    testing::internal::CaptureStdout();
    Poll();
    const std::string output = testing::internal::GetCapturedStdout();
    ASSERT_FALSE(game->CoreFailure) << output;
    EXPECT_NE(output.find("Loaded and initialized all sprite images into memory\n"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("Loaded all button/GUI images into memory\n"), std::string::npos)
        << output;
    // Existence is checked rather than the names, because OpenGL may hand out deleted names again.
    for (const Visuals::Sprite& sprite : visuals->Sprites) {
        if (sprite.OGL_Texture != 0) {
            EXPECT_TRUE(glIsTexture(sprite.OGL_Texture));
        }
    }
    for (const Interfacea::GUI& gui : interface->GUIs)
        EXPECT_TRUE(glIsTexture(gui.OGL_Texture));
    for (int text = 0; text <= visuals->TotalNumberOfLoadedTexts; text++)
        EXPECT_TRUE(glIsTexture(visuals->LoadedTexts[text].OGL_Texture)) << "text " << text;
    // An empty cache means that no text prepared before the reload can be drawn again.
    EXPECT_TRUE(visuals->TextCache.empty());
}

// The desktop says the window's picture was lost when it is uncovered or restored:
// a still screen draws itself again, once.
TEST(InputPolling, ExposeRedrawsTheScreenOnce) {
    RunningGame running;
    SDL_Event expose{};
    expose.type = SDL_VIDEOEXPOSE;
    screens->ScreenMustBeDrawn = false;
    ASSERT_EQ(SDL_PushEvent(&expose), 0);
    Poll();
    EXPECT_TRUE(screens->ScreenMustBeDrawn);
    // Cleared by hand in place of a redraw. The second poll finds no new event and must leave the
    // flag alone, or a still screen would be drawn again and again.
    screens->ScreenMustBeDrawn = false;
    Poll();
    EXPECT_FALSE(screens->ScreenMustBeDrawn);
}

TEST(InputPolling, FocusChangeRedrawsTheScreen) {
    RunningGame running;
    SDL_Event focus{};
    focus.type = SDL_ACTIVEEVENT;
    // A gain of 0 together with the input focus state says that the window has lost the keyboard.
    focus.active.gain = 0;
    focus.active.state = SDL_APPINPUTFOCUS;
    screens->ScreenMustBeDrawn = false;
    ASSERT_EQ(SDL_PushEvent(&focus), 0);
    Poll();
    EXPECT_TRUE(screens->ScreenMustBeDrawn);
}
