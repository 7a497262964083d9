// The real game on a desktop with a window manager: full screen, minimise and
// restore, being uncovered, drag-resizing and closing from the title bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "desktop_session.h"
#include "game_process.h"
#include "test_paths.h"

namespace {

constexpr int kStartTimeout = 20000;
constexpr int kSettleTimeout = 20000;
// The X server's backlog of a flood is worked through before a quit behind it is read.
constexpr int kQuitAfterFloodTimeout = 60000;
constexpr int kLogosTimeout = 30000;  // both logos shown to their end, and the fades
constexpr const char* kOptionsFile = "/ChomprixHero-data-2.1";
constexpr const char* kResizedLine = "SDL+OpenGL window resized\n";
constexpr int kWindowManagerShift = 4;  // pixels
constexpr double kPictureShown = 0.9;   // share of the title's sample points seen in place
constexpr double kPictureGone = 0.1;    // the same share where another picture lies over it

int CountLines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

int CountOccurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        count++;
    return count;
}

long long NowMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The rectangle of white pixels on the screen: the partner logo's white page
// wherever the game's picture lies (the logo in its middle is not white).
DesktopSession::Box WhiteBox(const DesktopSession::Shot& shot) {
    int left = shot.width, top = shot.height, right = -1, bottom = -1;
    for (int y = 0; y < shot.height; y++) {
        for (int x = 0; x < shot.width; x++) {
            const std::uint8_t* p = &shot.rgb[(static_cast<size_t>(y) * shot.width + x) * 3];
            if (p[0] < 235 || p[1] < 235 || p[2] < 235) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return {0, 0, 0, 0};
    return {left, top, right - left + 1, bottom - top + 1};
}

std::string Describe(const DesktopSession::Box& box) {
    return std::to_string(box.width) + "x" + std::to_string(box.height) + " at " +
           std::to_string(box.left) + "," + std::to_string(box.top);
}

class DesktopWindow : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(desktop_.Ready()) << desktop_.Problem();
        title_ = LoadPicture(SourceDirectory() + "/tests/reference/title-640x480.png");
        ASSERT_TRUE(title_.Loaded());
        home_ = MakeTemporaryDirectory();
    }

    // How much of the title picture the game's window shows where it belongs.
    double TitleShare(Window window) {
        return PictureFillShare(desktop_.ShootScreen(), desktop_.BoxOf(window), title_);
    }

    // Waits until the title fills the game's window; returns the last share seen.
    double WaitForTitle(Window window, int timeoutMilliseconds) {
        const long long deadline = NowMilliseconds() + timeoutMilliseconds;
        double share = TitleShare(window);
        while (share < kPictureShown && NowMilliseconds() < deadline) {
            SleepMilliseconds(100);
            share = TitleShare(window);
        }
        return share;
    }

    // Starts the windowed game and brings it to its title.
    Window StartOnTheTitle(GameProcess& process) {
        if (!process.WaitForWindow(kStartTimeout)) return 0;
        SkipLogos(process);
        const Window window = process.GameWindow();
        if (WaitForTitle(window, kStartTimeout) < kPictureShown) return 0;
        return window;
    }

    // The same, still, with the pointer away from its window so that nothing but the
    // desktop's events could redraw it: the pointer's leaving is read and answered.
    Window StartOnTheStillTitle(GameProcess& process) {
        const Window window = StartOnTheTitle(process);
        if (!window) return 0;
        desktop_.WarpPointer(DesktopSession::kScreenWidth - 1, DesktopSession::kScreenHeight - 1);
        if (!ReadEverythingSentSoFar(process)) return 0;
        return window;
    }

    // The game has read every event sent to it so far and drawn what they asked for:
    // it reads its events in order, so a menu move answered after them comes after them
    // all. The selection is moved down and back up, to the title as it was.
    static bool ReadEverythingSentSoFar(GameProcess& process) {
        for (const char* key : {"Down", "Up"}) {
            if (!PressUntilThePictureChanges(
                    process, [&] { process.TapKey(key); }, kStartTimeout))
                return false;
        }
        return true;
    }

    DesktopSession desktop_;
    Picture title_;
    std::string home_;
};

TEST_F(DesktopWindow, FullScreenAtAnotherSizeStaysFullScreenWithThePictureFillingIt) {
    GameProcess process({"--width", "1024", "--height", "768"}, home_);
    ASSERT_TRUE(process.WaitForOutput("Main loop...\n", kStartTimeout)) << process.Describe();
    // Either the whole screen, or the asked size in its middle with black around it
    // where the runtime cannot change the screen's mode: never a framed window.
    const DesktopSession::Box wholeScreen{0, 0, DesktopSession::kScreenWidth,
                                          DesktopSession::kScreenHeight};
    const DesktopSession::Box centred{(DesktopSession::kScreenWidth - 1024) / 2,
                                      (DesktopSession::kScreenHeight - 768) / 2, 1024, 768};
    auto sameBox = [](const DesktopSession::Box& a, const DesktopSession::Box& b) {
        return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
    };
    // The partner logo's white page shows how much of the screen the game has, for
    // several seconds, once the window manager has mapped the window.
    DesktopSession::Box white{0, 0, 0, 0};
    EXPECT_TRUE(WaitUntil(
        [&] {
            white = WhiteBox(desktop_.ShootScreen());
            return sameBox(white, wholeScreen) || sameBox(white, centred);
        },
        kStartTimeout))
        << "the white page lies " << Describe(white) << "\n"
        << process.Describe();
    // The title's picture, drawn through the projection, fills that part of the
    // screen still, after whatever the window manager did later. Where the clicks
    // cannot reach the game, the logos end by themselves.
    if (process.WaitForWindow(kStartTimeout)) SkipLogos(process);
    const long long deadline = NowMilliseconds() + kLogosTimeout;
    double share = 0.0;
    while (share < kPictureShown && NowMilliseconds() < deadline) {
        SleepMilliseconds(200);
        const DesktopSession::Shot shot = desktop_.ShootScreen();
        share = std::max(PictureFillShare(shot, wholeScreen, title_),
                         PictureFillShare(shot, centred, title_));
    }
    EXPECT_GE(share, kPictureShown) << process.Describe();
}

TEST_F(DesktopWindow, MinimiseAndRestoreBringTheStillTitleBack) {
    GameProcess process({}, home_);
    const Window window = StartOnTheStillTitle(process);
    ASSERT_NE(window, 0u) << process.Describe();
    desktop_.Iconify(window);
    for (int waited = 0; waited < kStartTimeout && !desktop_.Iconified(window); waited += 50)
        SleepMilliseconds(50);
    ASSERT_TRUE(desktop_.Iconified(window));
    // Restored only once the window is off the screen, and its picture with it.
    ASSERT_TRUE(WaitUntil([&] { return !desktop_.Viewable(window); }, kStartTimeout));
    desktop_.Activate(window);
    for (int waited = 0; waited < kStartTimeout && desktop_.Iconified(window); waited += 50)
        SleepMilliseconds(50);
    ASSERT_FALSE(desktop_.Iconified(window));
    EXPECT_GE(WaitForTitle(window, kStartTimeout), kPictureShown) << process.Describe();
    EXPECT_TRUE(process.Running());
}

TEST_F(DesktopWindow, AnUncoveredStillTitleIsDrawnAgain) {
    GameProcess process({}, home_);
    const Window window = StartOnTheStillTitle(process);
    ASSERT_NE(window, 0u) << process.Describe();
    // Another program's window over the game's, then gone once the screen shows it
    // there: the title beneath is lost from the screen.
    const Window cover = desktop_.CoverWith(desktop_.BoxOf(window));
    ASSERT_TRUE(WaitUntil([&] { return TitleShare(window) < kPictureGone; }, kStartTimeout))
        << TitleShare(window);
    desktop_.Uncover(cover);
    EXPECT_GE(WaitForTitle(window, kStartTimeout), kPictureShown) << process.Describe();
}

TEST_F(DesktopWindow, AResizeBurstEndsAtTheLastSizeWithThePictureFillingIt) {
    GameProcess process({}, home_);
    const Window window = StartOnTheStillTitle(process);
    ASSERT_NE(window, 0u) << process.Describe();
    // Twenty sizes within a second, as the bottom right corner dragged outwards
    // gives them: the top left corner stays where it is.
    const DesktopSession::Box before = desktop_.BoxOf(window);
    constexpr int kSizes = 20;
    for (int size = 1; size <= kSizes; size++) {
        desktop_.ResizeTo(window, 640 + 16 * size, 480 + 12 * size);
        SleepMilliseconds(50);
    }
    // Settled: the window manager has given the last size, the game has drawn the title
    // over it, and every size sent before a menu move it answered has been read.
    const auto atTheLastSize = [&] {
        const DesktopSession::Box now = desktop_.BoxOf(window);
        return now.width == 640 + 16 * kSizes && now.height == 480 + 12 * kSizes;
    };
    EXPECT_TRUE(WaitUntil(atTheLastSize, kSettleTimeout)) << Describe(desktop_.BoxOf(window));
    EXPECT_GE(WaitForTitle(window, kSettleTimeout), kPictureShown)
        << Describe(desktop_.BoxOf(window)) << "\n"
        << process.Describe();
    ASSERT_TRUE(ReadEverythingSentSoFar(process)) << process.Describe();
    const int resizes = CountOccurrences(process.Output(), kResizedLine);
    const DesktopSession::Box box = desktop_.BoxOf(window);
    EXPECT_EQ(box.width, 640 + 16 * kSizes) << Describe(box);
    EXPECT_EQ(box.height, 480 + 12 * kSizes) << Describe(box);
    // openbox itself shifts a resized window by a pixel or two; back in the middle
    // of the screen would be a hundred and sixty.
    EXPECT_NEAR(box.left, before.left, kWindowManagerShift)
        << Describe(box) << ", before " << Describe(before);
    EXPECT_NEAR(box.top, before.top, kWindowManagerShift)
        << Describe(box) << ", before " << Describe(before);
    EXPECT_GE(TitleShare(window), kPictureShown) << Describe(box) << "\n" << process.Describe();
    std::printf("%d resizes applied for %d asked\n", resizes, kSizes);
}

TEST_F(DesktopWindow, ClosingFromTheWindowManagerQuitsSavesAndExitsZero) {
    GameProcess process({}, home_);
    const Window window = StartOnTheTitle(process);
    ASSERT_NE(window, 0u) << process.Describe();
    desktop_.CloseFromWindowManager(window);
    EXPECT_EQ(process.WaitForExit(kStartTimeout), 0) << process.Describe();
    EXPECT_NE(process.Output().find("...Quit game\n"), std::string::npos) << process.Output();
    EXPECT_EQ(CountLines(ReadTextFile(home_ + kOptionsFile)), 138);
}

// A flood of clicks over the window (a stuck button, a misbehaving program) fills the game's
// event queue; the window manager's close that follows it still ends the game, saved.
TEST_F(DesktopWindow, ClosingFromTheWindowManagerAfterAFloodOfClicksQuits) {
    constexpr int kClicks = 20000;
    GameProcess process({}, home_);
    const Window window = StartOnTheTitle(process);
    ASSERT_NE(window, 0u) << process.Describe();
    // Over the window, clear of the title menu's buttons.
    const DesktopSession::Box box = desktop_.BoxOf(window);
    desktop_.WarpPointer(box.left + box.width * 600 / 640, box.top + box.height * 20 / 480);
    const long long floodStart = NowMilliseconds();
    process.FloodWithClicks(1, kClicks);
    const long long closeSent = NowMilliseconds();
    desktop_.CloseFromWindowManager(window);
    EXPECT_EQ(process.WaitForExit(kStartTimeout), 0) << process.Describe();
    std::printf("%d clicks sent in %lld ms; the game ended %lld ms after the close\n", kClicks,
                closeSent - floodStart, NowMilliseconds() - closeSent);
    EXPECT_NE(process.Output().find("...Quit game\n"), std::string::npos) << process.Output();
    EXPECT_EQ(CountLines(ReadTextFile(home_ + kOptionsFile)), 138);
}

// Floods over the window, as a stuck device or a program gone wrong sends them: nine bursts
// of twenty thousand clicks, or twenty thousand focus changes (each of which costs SDL a
// round trip to the X server). Then a quit: the session manager's SIGTERM or the window
// manager's close. The game ends, saved; how long after the quit is printed.
TEST_F(DesktopWindow, AQuitAfterAFloodOfEventsEndsTheGame) {
    constexpr int kBurstEvents = 20000;
    enum class Flood { Clicks, FocusChanges };
    struct Case {
        const char* name;
        Flood flood;
        int bursts;
        bool signal;  // else the window manager's close
    };
    const Case cases[] = {
        {"clicks, SIGTERM", Flood::Clicks, 9, true},
        {"clicks, the window manager's close", Flood::Clicks, 9, false},
        {"focus changes, SIGTERM", Flood::FocusChanges, 1, true},
        {"focus changes, the window manager's close", Flood::FocusChanges, 1, false},
    };
    for (const Case& test : cases) {
        const std::string home = MakeTemporaryDirectory();
        GameProcess process({}, home);
        const Window window = StartOnTheTitle(process);
        ASSERT_NE(window, 0u) << test.name << process.Describe();
        // Over the window, clear of the title menu's buttons.
        const DesktopSession::Box box = desktop_.BoxOf(window);
        desktop_.WarpPointer(box.left + box.width * 600 / 640, box.top + box.height * 20 / 480);
        // The focus goes back and forth between the game and a small window of another program.
        const Window other = desktop_.CoverWith({0, 0, 8, 8});
        Display* display = desktop_.Connection();
        const long long floodStart = NowMilliseconds();
        for (int burst = 0; burst < test.bursts; burst++) {
            if (test.flood == Flood::Clicks) {
                process.FloodWithClicks(1, kBurstEvents);
                continue;
            }
            for (int change = 0; change < kBurstEvents; change++)
                XSetInputFocus(display, change % 2 ? other : window, RevertToParent, CurrentTime);
            XSync(display, False);
        }
        const long long quitSent = NowMilliseconds();
        if (test.signal)
            process.Terminate();
        else
            desktop_.CloseFromWindowManager(window);
        EXPECT_EQ(process.WaitForExit(kQuitAfterFloodTimeout), 0) << test.name << "\n"
                                                                  << process.Describe();
        std::printf("%s, %d x %d sent in %lld ms: the game ended %lld ms after the quit\n",
                    test.name, test.bursts, kBurstEvents, quitSent - floodStart,
                    NowMilliseconds() - quitSent);
        EXPECT_EQ(CountLines(ReadTextFile(home + kOptionsFile)), 138) << test.name;
        desktop_.Uncover(other);
    }
}

}  // namespace
