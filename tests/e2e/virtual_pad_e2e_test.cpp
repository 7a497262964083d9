// The whole game played with a pad through the real joystick path: a virtual joystick of
// SDL 2 plugged in beneath the SDL 1.2 interface before the game opens its devices, moved
// by the test. The classic SDL 1.2 reads the kernel's joystick devices only, which this
// machine does not have, so the case runs on the system's runtime alone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "game_process.h"
#include "sdl_runtime.h"
#include "test_paths.h"

namespace {

constexpr int kStartTimeout = 20000;
constexpr int kScreenTimeout = 60000;
constexpr const char* kOptionsFile = "/ChomprixHero-data-2.1";
// Lines 5 to 10 of the options file, after the volumes, the netbook mode and the game
// mode: joystick one's up, down, left, right, button one and button two, as action codes
// (an axis is its number plus 1, a button its number plus 9).
constexpr int kJoystickOneFirstLine = 5;
constexpr int kAxisFull = 32767;
// A pad is read once a frame: a press is held over a few of them.
constexpr int kPressMilliseconds = 120;

// The test's end of the pad: the pipe the preloaded library reads.
class VirtualPad {
public:
    VirtualPad() : path_(MakeTemporaryDirectory() + "/pad"), pipe_(-1) {
        mkfifo(path_.c_str(), 0600);
    }
    ~VirtualPad() {
        if (pipe_ >= 0) close(pipe_);
    }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    // The game with the pad plugged in.
    LaunchOptions Launch() const {
        LaunchOptions launch;
        launch.environment = {{"LD_PRELOAD", CHOMPRIX_VIRTUAL_PAD}, {"CHOMPRIX_TEST_PAD", path_}};
#ifdef __SANITIZE_ADDRESS__
        // The pad's library is loaded before the sanitizer's runtime. SDL 2 starts its
        // joysticks for the pad with libraries that it unloads again at exit, whose
        // allocations the leak check then cannot name or tell from the game's; the game's
        // own leaks are checked by every other case.
        const char* options = std::getenv("ASAN_OPTIONS");
        launch.environment.emplace_back(
            "ASAN_OPTIONS",
            std::string(options ? options : "") + ":verify_asan_link_order=0:detect_leaks=0");
#endif
        return launch;
    }
    // Opens the pipe once the game's pad reads it; false after the timeout.
    bool Connect(int timeoutMilliseconds) {
        for (int waited = 0; waited < timeoutMilliseconds; waited += 20) {
            pipe_ = open(path_.c_str(), O_WRONLY | O_NONBLOCK);
            if (pipe_ >= 0) return fcntl(pipe_, F_SETFL, 0) == 0;
            if (errno != ENXIO) return false;
            SleepMilliseconds(20);
        }
        return false;
    }
    void SetAxis(int axis, int value) {
        Send("axis", axis, value);
    }
    void SetButton(int button, bool held) {
        Send("button", button, held ? 1 : 0);
    }
    void TapButton(int button) {
        SetButton(button, true);
        SleepMilliseconds(kPressMilliseconds);
        SetButton(button, false);
    }
    void PushAxis(int axis, int value) {
        SetAxis(axis, value);
        SleepMilliseconds(kPressMilliseconds);
        SetAxis(axis, 0);
    }

private:
    void Send(const char* kind, int number, int value) {
        const std::string line =
            std::string(kind) + " " + std::to_string(number) + " " + std::to_string(value) + "\n";
        ASSERT_EQ(write(pipe_, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    }

    std::string path_;
    int pipe_;
};

// All of the picture but the debug overlay's corner, whose figures change every frame.
constexpr WindowArea kAboveTheOverlay = {0, 0, 640, 425};
// The joystick name entry: the name's line (the caret blinks below the letters), and the
// character grid with its cursor.
constexpr WindowArea kNameLetters = {0, 190, 640, 227};
constexpr WindowArea kCharacterGrid = {20, 240, 620, 422};

// The name's letters in yellow on the joystick name entry: none while it is empty.
int NameLetterPixels(GameProcess& process) {
    return process.CountPixelsNear(kNameLetters.left, kNameLetters.top, kNameLetters.right,
                                   kNameLetters.bottom, 255, 255, 0, 40);
}

// The high scores follow the name entry under a yellow heading of their own, with no
// character grid and no red cursor in it.
bool HighScoresShown(GameProcess& process) {
    return YellowHeadingShown(process) &&
           process.CountPixelsNear(kCharacterGrid.left, kCharacterGrid.top, kCharacterGrid.right,
                                   kCharacterGrid.bottom, 255, 1, 1, 30) == 0;
}

int TimesSaid(GameProcess& process, const std::string& text) {
    int found = 0;
    for (size_t at = process.Output().find(text); at != std::string::npos;
         at = process.Output().find(text, at + 1))
        found++;
    return found;
}

// The pad's set-up on the options screen: each step is answered with the pad.
struct SetupStep {
    const char* action;
    bool isButton;
    int number;  // the button, or the axis pushed to its negative end
    int code;    // what the options file then holds
};
constexpr SetupStep kSetupSteps[] = {
    {"up", true, 2, 11},    {"down", true, 3, 12},       {"left", false, 1, 2},
    {"right", false, 1, 2}, {"button one", true, 1, 10}, {"button two", true, 0, 9},
};
constexpr int kButtonOneOfTheDefaults = 0;
constexpr int kButtonOne = 1;
constexpr int kButtonTwo = 0;
constexpr int kButtonUp = 2;
constexpr int kHorizontalAxis = 1;
constexpr int kVerticalAxisOfTheDefaults = 1;

}  // namespace

TEST(VirtualPad, ThePadSetsItselfUpStartsAGameAndEntersTheName) {
    if (!ClassicSdlDirectory().empty())
        GTEST_SKIP() << "the classic SDL 1.2 reads the kernel's joystick devices only";
    const std::string home = MakeTemporaryDirectory();
    WriteTextFile(home + kOptionsFile, OptionsWithEmptyTables());
    VirtualPad pad;
    GameProcess process({}, home, std::string(), pad.Launch());
    ASSERT_TRUE(process.WaitForWindow(kStartTimeout)) << process.Describe();
    ASSERT_TRUE(process.WaitForOutput("SDL Joystick 0 initialized\n", kStartTimeout))
        << process.Describe();
    ASSERT_TRUE(pad.Connect(kStartTimeout)) << process.Describe();

    // The logos: button one skips the partner's, the maker's takes the debug key, and
    // button one skips it too. Each logo ignores input while it fades in.
    ASSERT_TRUE(process.WaitForOutput("Main loop...\n", kStartTimeout)) << process.Describe();
    ASSERT_TRUE(WaitUntil([&] { return PartnerLogoShown(process); }, kStartTimeout))
        << process.Describe();
    ASSERT_TRUE(PressUntilAnswered([&] { pad.TapButton(kButtonOneOfTheDefaults); },
                                   [&] { return !PartnerLogoShown(process); }, kScreenTimeout))
        << process.Describe();
    ASSERT_TRUE(WaitUntil([&] { return MakerLogoShown(process); }, kScreenTimeout))
        << process.Describe();
    ASSERT_FALSE(DebugOverlayShownOnTheLogo(process));
    ASSERT_TRUE(PressUntilAnswered([&] { process.TapKey("d"); },
                                   [&] { return DebugOverlayShownOnTheLogo(process); },
                                   kScreenTimeout))
        << process.Describe();
    ASSERT_TRUE(PressUntilAnswered([&] { pad.TapButton(kButtonOneOfTheDefaults); },
                                   [&] { return !MakerLogoShown(process); }, kScreenTimeout))
        << process.Describe();

    // The title: down to "Options" with the stick, in with button one; F1 starts the set-up
    // (a key, as the screen asks), and every step is answered with the pad, its prompt
    // giving way to the next.
    ASSERT_TRUE(WaitUntil([&] { return TitleShown(process); }, kScreenTimeout))
        << process.Describe();
    ASSERT_TRUE(PressUntilTheAreaChanges(
        process, kAboveTheOverlay, [&] { pad.PushAxis(kVerticalAxisOfTheDefaults, kAxisFull); },
        kScreenTimeout))
        << process.Describe();
    ASSERT_TRUE(PressUntilTheAreaChanges(
        process, kAboveTheOverlay, [&] { pad.TapButton(kButtonOneOfTheDefaults); }, kScreenTimeout))
        << process.Describe();
    ASSERT_TRUE(WaitUntil([&] { return YellowHeadingShown(process); }, kScreenTimeout))
        << "no options\n"
        << process.Describe();
    ASSERT_TRUE(PressUntilTheAreaChanges(
        process, kAboveTheOverlay, [&] { process.TapKey("F1"); }, kScreenTimeout))
        << process.Describe();
    for (const SetupStep& step : kSetupSteps) {
        ASSERT_TRUE(PressUntilTheAreaChanges(
            process, kAboveTheOverlay,
            [&] {
                if (step.isButton)
                    pad.TapButton(step.number);
                else
                    pad.PushAxis(step.number, -kAxisFull);
            },
            kScreenTimeout))
            << step.action;
    }
    process.TapKey("Escape");

    // Back on the title: the pad's new button one starts a game and skips the opening
    // scene; the stick, held, steers on board 1, and the debug key clears the five boards.
    ASSERT_TRUE(WaitUntil([&] { return TitleShown(process); }, kScreenTimeout))
        << process.Describe();
    ASSERT_TRUE(PressUntilAnswered([&] { pad.TapButton(kButtonOne); },
                                   [&] { return TimesSaid(process, kBoardLoadedLine) == 1; },
                                   kScreenTimeout))
        << process.Describe();
    pad.SetAxis(kHorizontalAxis, -kAxisFull);
    for (int board = 2; board <= 6; board++) {
        ASSERT_TRUE(PressUntilAnswered(
            [&] { process.TapKey("l"); },
            [&] { return TimesSaid(process, kBoardLoadedLine) == board; }, kScreenTimeout))
            << "board " << board - 1 << " was not skipped\n"
            << process.Describe();
    }
    pad.SetAxis(kHorizontalAxis, 0);

    // The ending and the credits, skipped with the pad, lead to the name entry by joystick.
    ASSERT_TRUE(PressUntilAnswered([&] { pad.TapButton(kButtonOne); },
                                   [&] { return YellowHeadingShown(process); }, kScreenTimeout))
        << process.Describe();
    // A skipping press that came as the screen opened may have put a letter: button two
    // erases. Then "A", right to "B" with the stick, "B", up to END with the button set up
    // for up, and END.
    if (NameLetterPixels(process) > 0) {
        ASSERT_TRUE(PressUntilAnswered([&] { pad.TapButton(kButtonTwo); },
                                       [&] { return NameLetterPixels(process) == 0; },
                                       kScreenTimeout))
            << process.Describe();
    }
    struct NameStep {
        const char* what;
        WindowArea answer;  // where the press shows
        std::function<void()> press;
    };
    const NameStep nameSteps[] = {
        {"A", kNameLetters, [&] { pad.TapButton(kButtonOne); }},
        {"right", kCharacterGrid, [&] { pad.PushAxis(kHorizontalAxis, kAxisFull); }},
        {"B", kNameLetters, [&] { pad.TapButton(kButtonOne); }},
        {"up", kCharacterGrid, [&] { pad.TapButton(kButtonUp); }},
        // END: the name entry gives way to the high scores.
        {"END", kCharacterGrid, [&] { pad.TapButton(kButtonOne); }},
    };
    for (const NameStep& step : nameSteps)
        ASSERT_TRUE(PressUntilTheAreaChanges(process, step.answer, step.press, kScreenTimeout))
            << step.what << "\n"
            << process.Describe();
    ASSERT_TRUE(WaitUntil([&] { return HighScoresShown(process); }, kScreenTimeout))
        << process.Describe();
    process.CloseWindow();
    ASSERT_EQ(process.WaitForExit(kStartTimeout), 0) << process.Describe();

    const std::vector<std::string> options = Lines(ReadTextFile(home + kOptionsFile));
    ASSERT_EQ(options.size(), 138u);
    for (size_t step = 0; step < std::size(kSetupSteps); step++)
        EXPECT_EQ(options[kJoystickOneFirstLine - 1 + step], std::to_string(kSetupSteps[step].code))
            << kSetupSteps[step].action;
    EXPECT_EQ(options[kTableOneFirstNameLine - 1], "AB") << process.Output();
}
