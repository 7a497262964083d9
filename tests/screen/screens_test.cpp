// In a window: nothing any screen draws is cut by the window's bottom edge.
#include "screens_window_fixture.h"

// Xlib's macros (None, Status, ...) must come after every other header.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace {

// ---------------------------------------------------------------------------
// Layout: the lowest lines of the screens.

// The lowest line of a screen keeps its fill two rows clear of the window's last row, so the
// outline around its descenders (or the arrows' tips) is whole.
TEST_F(ScreensInWindow, NothingIsCutByTheWindowsBottomEdge) {
    struct BottomCase {
        const char* what;
        Uint8 screen;
        int left, right;  // the columns the lowest drawing covers
        bool (*fill)(Rgb);
    };
    const BottomCase cases[] = {
        {"maker logo's web address", kScreenMakerLogo, 150, 490, IsBrightGreen},
        {"title's web address", kScreenTitle, 150, 490, IsWhite},
        {"selectors beside Back", kScreenHighScores, 130, 510, IsYellowOrOrange},
    };
    for (const BottomCase& c : cases) {
        if (c.screen == kScreenMakerLogo)
            ReachMakerLogo();
        else
            JumpTo(c.screen);
        if (HasFatalFailure()) return;
        EXPECT_GT(CountPixels(c.left, 440, c.right, 477, c.fill), 100) << c.what << ": not drawn";
        EXPECT_EQ(CountPixels(c.left, 478, c.right, 479, c.fill), 0) << c.what;
    }
}

// ---------------------------------------------------------------------------
// The mouse pointer over the window.

// Whether the X server draws a visible pointer where it stands: a hidden one is a cursor
// of transparent pixels only.
bool PointerVisible(Display* display) {
    XFixesCursorImage* cursor = XFixesGetCursorImage(display);
    if (!cursor) return false;
    bool visible = false;
    for (int pixel = 0; pixel < cursor->width * cursor->height; pixel++)
        if ((cursor->pixels[pixel] >> 24) != 0) visible = true;
    XFree(cursor);
    return visible;
}

// The pointer is hidden while a board is played and shown on every other screen, where the
// mouse chooses; back from the board it is shown again.
TEST_F(ScreensInWindow, ThePointerIsHiddenOnlyWhileABoardIsPlayed) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    int eventBase = 0, errorBase = 0;
    ASSERT_TRUE(XFixesQueryExtension(display, &eventBase, &errorBase));
    MovePointer(320, 240);
    struct Case {
        const char* name;
        Uint8 screen;
        bool visible;
    };
    const Case cases[] = {
        {"title", kScreenTitle, true},
        {"board", kScreenPlayingGame, false},
        {"options", kScreenOptions, true},
        {"board again", kScreenPlayingGame, false},
        {"high scores", kScreenHighScores, true},
        {"opening scene", kScreenOpeningScene, true},
    };
    for (const Case& test : cases) {
        JumpTo(test.screen);
        if (HasFatalFailure()) break;
        const bool asWanted =
            RunFramesUntil([&] { return PointerVisible(display) == test.visible; }, 20);
        EXPECT_TRUE(asWanted) << test.name << ": the pointer should be "
                              << (test.visible ? "shown" : "hidden");
    }
    XCloseDisplay(display);
}

}  // namespace
