// The real game under the input of a real X server: a flood of events, a double-click on
// "Start!", arrow taps shorter than a frame.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "game_process.h"
#include "test_paths.h"

namespace {

constexpr int kStartTimeout = 20000;
constexpr int kQuitTimeout = 15000;
constexpr int kStartButtonX = 320;
constexpr int kStartButtonY = 196;
constexpr const char* kOptionsFile = "/ChomprixHero-data-2.1";

// The title menu's buttons and their highlight, clear of the debug overlay, which changes
// by itself.
std::vector<unsigned long> TitleMenuPicture(GameProcess& process) {
    return process.PictureOf(60, 140, 580, 420);
}

long long NowMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// A burst of tens of thousands of events (a broken device, a misbehaving client) must not
// starve the game: a player's Escape and a window close after it still end the game.
TEST(InputEndToEnd, EscapeAndTheCloseButtonGetThroughAFloodOfEvents) {
    constexpr int kFloodEvents = 60000;
    struct Case {
        const char* name;
        bool closeWindow;  // else Escape on the title
    };
    const Case cases[] = {{"Escape", false}, {"the window's close button", true}};
    for (const Case& test : cases) {
        const std::string home = MakeTemporaryDirectory();
        GameProcess process({}, home);
        ASSERT_TRUE(process.WaitForWindow(kStartTimeout)) << test.name << process.Describe();
        SkipLogos(process);
        const long memoryBefore = process.ResidentKilobytes();
        const long long floodStart = NowMilliseconds();
        process.FloodWithPointerMotion(kFloodEvents);
        if (test.closeWindow)
            process.CloseWindow();
        else
            process.TapKey("Escape");
        const long memoryAfter = process.ResidentKilobytes();
        EXPECT_EQ(process.WaitForExit(kQuitTimeout), 0) << test.name << "\n" << process.Describe();
        std::printf(
            "%s after %d events: quit %lld ms after the flood began, memory %ld kB -> %ld kB\n",
            test.name, kFloodEvents, NowMilliseconds() - floodStart, memoryBefore, memoryAfter);
    }
}

// The button's press delays the input; the second click of a double-click falls into that
// delay and is dropped, so the opening scene is shown and not skipped. A single click once
// the scene is on does skip it. The frames are counted by the debug overlay's pointer
// readout, which shows when the game reads input.
TEST(InputEndToEnd, ADoubleClickOnStartShowsTheOpeningScene) {
    // A skip shows as the first board's loading within a few frames of the click that asked
    // for it; the scene runs for some three hundred frames.
    constexpr int kFramesOfASkip = 30;
    const std::string home = MakeTemporaryDirectory();
    GameProcess process({}, home);
    ASSERT_TRUE(process.WaitForWindow(kStartTimeout)) << process.Describe();
    ASSERT_TRUE(SkipLogosInDebugMode(process, kStartTimeout)) << process.Describe();
    // The first click comes when the title reads input, so that it is the one that counts.
    ASSERT_TRUE(WaitUntilInputIsRead(process, kStartTimeout)) << process.Describe();
    process.ClickAt(kStartButtonX, kStartButtonY);
    process.ClickAt(kStartButtonX, kStartButtonY);
    // The first frame that reads input again would read a second click that was kept.
    EXPECT_EQ(FramesReadUntilOutput(process, kBoardLoadedLine, kFramesOfASkip, kStartTimeout),
              kFramesOfASkip);
    EXPECT_EQ(process.Output().find(kBoardLoadedLine), std::string::npos)
        << "the opening scene was skipped\n"
        << process.Output();
    process.ClickAt(kStartButtonX, kStartButtonY);
    const int framesToTheBoard =
        FramesReadUntilOutput(process, kBoardLoadedLine, kFramesOfASkip, kStartTimeout);
    EXPECT_GE(framesToTheBoard, 0) << process.Describe();
    EXPECT_LT(framesToTheBoard, kFramesOfASkip) << "a click skips the scene\n"
                                                << process.Describe();
    process.Terminate();
    EXPECT_EQ(process.WaitForExit(kQuitTimeout), 0) << process.Describe();
}

// Escape pressed within the input delay of a menu move waits for the delay's end: on the
// title it quits the game, which saves the session, as Escape does outside a delay.
TEST(InputEndToEnd, EscapeRightAfterAMenuMoveQuitsFromTheTitle) {
    const std::string home = MakeTemporaryDirectory();
    GameProcess process({}, home);
    ASSERT_TRUE(process.WaitForWindow(kStartTimeout)) << process.Describe();
    ASSERT_TRUE(SkipLogosInDebugMode(process, kStartTimeout)) << process.Describe();
    // Down held 40 ms moves the highlight and delays the input for eleven frames; Escape
    // comes as soon as the highlight has moved, inside them. Down is pressed once the title
    // reads input (the debug overlay shows it).
    const std::vector<unsigned long> before = TitleMenuPicture(process);
    ASSERT_TRUE(PressUntilAnswered(
        OnceInputIsRead(process, [&] { process.TapKey("Down"); }),
        [&] { return PicturesDiffer(TitleMenuPicture(process), before); }, kStartTimeout))
        << "the highlight did not move\n"
        << process.Describe();
    process.TapKey("Escape");
    EXPECT_EQ(process.WaitForExit(kQuitTimeout), 0) << "Escape was lost\n" << process.Describe();
    EXPECT_NE(process.Output().find("...Quit game\n"), std::string::npos) << process.Output();
    EXPECT_NE(ReadTextFile(home + kOptionsFile), "") << "the session was not saved";
}

// Five taps of Down, each shorter than a frame, move the title menu's highlight from "Start!"
// to "Exit", which Return then chooses. Each tap comes once the title reads input again (the
// debug overlay's pointer readout shows it), so a tap the game does not see leaves the
// highlight where it was.
TEST(InputEndToEnd, ArrowTapsShorterThanAFrameMoveTheTitleMenu) {
    constexpr int kTapMilliseconds = 10;
    constexpr int kStepsFromStartToExit = 5;
    const std::string home = MakeTemporaryDirectory();
    GameProcess process({}, home);
    ASSERT_TRUE(process.WaitForWindow(kStartTimeout)) << process.Describe();
    ASSERT_TRUE(SkipLogosInDebugMode(process, kStartTimeout)) << process.Describe();
    const auto menu = [&] { return TitleMenuPicture(process); };
    for (int step = 0; step < kStepsFromStartToExit; step++) {
        ASSERT_TRUE(WaitUntilInputIsRead(process, kStartTimeout)) << process.Describe();
        const std::vector<unsigned long> before = menu();
        process.TapKey("Down", kTapMilliseconds);
        ASSERT_TRUE(WaitUntil([&] { return PicturesDiffer(menu(), before); }, kStartTimeout))
            << "tap " << step + 1 << " did not move the highlight\n"
            << process.Describe();
    }
    ASSERT_TRUE(WaitUntilInputIsRead(process, kStartTimeout)) << process.Describe();
    process.TapKey("Return");
    EXPECT_EQ(process.WaitForExit(kQuitTimeout), 0) << "\"Exit\" was not chosen\n"
                                                    << process.Describe();
}
