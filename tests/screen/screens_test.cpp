// In a window: nothing any screen draws is cut by the window's bottom edge.
#include "screens_window_fixture.h"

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

}  // namespace
