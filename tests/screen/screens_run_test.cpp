/*
 * Plays the game from its first logo to its ending in a real window, sending X input and checking
 * both the shared game objects and the pixels presented. The fixture starts a fresh game before a
 * test and stops it afterwards, so state written by one test is not carried over by the fixture.
 * Most tests jump straight to a screen, act with HoldFor, Tap or Click, and run frames until the
 * expected screen takes over. Nothing advances unless frames are run, and a key sent during the
 * input delay does not count, hence the many waits. Pixel checks assume a 640 by 480 picture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "audio.h"
#include "data.h"
#include "game.h"
#include "input.h"
#include "interface.h"
#include "logic.h"
#include "screen_harness.h"
#include "screens.h"
#include "visuals.h"

namespace {

// The real game in a real window, driven by real X input.
class ScreensInWindow : public testing::Test {
protected:
    // A fatal failure here makes the test framework skip the test body, while TearDown still runs
    // and stops the game.
    void SetUp() override {
        StartGame();
        ASSERT_FALSE(game->CoreFailure) << "the game must start with the data under data/";
    }
    void TearDown() override { StopGame(); }

    static bool OnScreen(Uint8 number) { return screens->ScreenToDisplay == number; }
    // Looks at the fade alone, whichever screen is current; ReachShown pairs it with OnScreen so
    // that the previous screen, still fully shown, does not pass for the new one.
    static bool Shown() { return screens->ScreenTransitionStatus == kFadeShown; }

    // Runs until the screen is current and its fade-in is over.
    static bool ReachShown(Uint8 number, int maxFrames) {
        // Gives false when maxFrames pass first, so callers assert the result. The number is
        // captured by value and stays valid for the whole run.
        return RunFramesUntil([number] { return OnScreen(number) && Shown(); }, maxFrames);
    }

    // Hands the game to a screen the way a leaving screen does, and waits until it is shown.
    static void JumpTo(Uint8 number) {
        // All five values are written before any frame runs, so the game sees a finished handover:
        // the screen chosen, the old picture faded to black, and neither a running screen timer
        // nor an input delay left from before.
        screens->ScreenToDisplay = number;
        screens->ScreenTransitionStatus = kFadedOut;
        screens->ScreenFadeTransparency = 1.0f;
        screens->DisplayScreenTimer = -1;
        input->DelayAllUserInput = -1;
        // A failed ASSERT leaves only this function, not the test that called it; a caller that
        // must stop has to ask HasFatalFailure().
        ASSERT_TRUE(ReachShown(number, 40)) << "screen " << int(number);
        RunFrames(1);
    }

    // Directions are read from the held arrow keys: hold one for one frame.
    static void HoldFor(const char* key, int frames) {
        // The release comes after the frames, so the key is down in all of them. With one frame a
        // menu moves a single step.
        PressKey(key);
        RunFrames(frames);
        ReleaseKey(key);
    }

    // Taps a key and gives the game the frames to see it past any input delay.
    static void Tap(const char* key) {
        // The key event is sent first and the frame run after it, so the state can be checked as
        // soon as Tap returns.
        TapKey(key);
        RunFrames(1);
    }

    // The game reads the held mouse button at its poll: hold the click over one frame.
    static void Click(int x, int y) {
        // The pointer moves before the button goes down, so the press already lands on the target.
        // Releasing last keeps the button held during the frame.
        MovePointer(x, y);
        PressMouseButton(1);
        RunFrames(1);
        ReleaseMouseButton(1);
    }

    static void WaitForInput() {
        // A negative delay means that input is accepted again; zero still counts as waiting. The
        // wait ends after 40 frames at the latest.
        RunFramesUntil([] { return input->DelayAllUserInput < 0; }, 40);
    }
};

// Pixels whose colour passes the test inside a box of the presented picture.
template <typename Test>
int CountPixels(int left, int top, int right, int bottom, Test test) {
    int width = 0, height = 0;
    // The picture is read once for the whole box, so all its pixels belong to the same presented
    // frame.
    const std::vector<std::uint8_t> rgb = ReadScreen(&width, &height);
    int count = 0;
    // Right and bottom are part of the box: 0, 0, 639, 479 covers a whole 640 by 480 picture. The
    // box must lie inside the picture, as the index below is not checked.
    for (int y = top; y <= bottom; y++)
        for (int x = left; x <= right; x++) {
            // Rows follow each other with three bytes a pixel: x 4, y 4 at width 640 is pixel 2564
            // and starts at byte 7692.
            const size_t at = (static_cast<size_t>(y) * width + x) * 3;
            if (test(Rgb{rgb[at], rgb[at + 1], rgb[at + 2]})) count++;
        }
    return count;
}

// The first and last columns of a box of the presented picture that hold a pixel
// passing the test; -1, -1 for none.
template <typename Test>
std::pair<int, int> ColumnsWith(int left, int top, int right, int bottom, Test test) {
    int width = 0, height = 0;
    const std::vector<std::uint8_t> rgb = ReadScreen(&width, &height);
    // The -1 marks "none yet" for the first column and also lets std::max accept column 0 for the
    // last.
    std::pair<int, int> columns{-1, -1};
    for (int y = top; y <= bottom; y++)
        for (int x = left; x <= right; x++) {
            const size_t at = (static_cast<size_t>(y) * width + x) * 3;
            if (!test(Rgb{rgb[at], rgb[at + 1], rgb[at + 2]})) continue;
            // The scan goes row by row, so a lower row can still move the left edge: a hit at x 50
            // followed by one at x 20 in the next row leaves 20.
            if (columns.first < 0 || x < columns.first) columns.first = x;
            columns.second = std::max(columns.second, x);
        }
    return columns;
}

// The limits on green and blue keep yellow, orange and white text out; Rgb{220, 40, 40} passes,
// Rgb{220, 220, 40} does not.
bool IsRed(Rgb pixel) {
    return pixel.r > 180 && pixel.g < 80 && pixel.b < 80;
}
// A small allowance above pure black, so nearly black pixels still count as background.
bool IsDark(Rgb pixel) {
    return Brightness(pixel) < 30;
}

// ---------------------------------------------------------------------------
// The start of a run.

TEST_F(ScreensInWindow, LogosPlayTheirTimeThenTheTitleShows) {
    // The first picture comes under the fade overlay at 0.8: the white is mostly hidden.
    RunFrames(1);
    // Read after the very first frame, at a corner point clear of the logo, and kept until the
    // same point has been seen without the fade.
    const int firstBrightness = Brightness(PixelAt(4, 4));
    SaveScreenshot("partner-logo-fading-in");
    ASSERT_TRUE(ReachShown(kScreenPartnerLogo, 20));
    RunFrames(50);
    SaveScreenshot("partner-logo");
    EXPECT_TRUE(IsNear(PixelAt(4, 4), Rgb{255, 255, 255}, 10)) << "white behind the partner logo";
    // The limit is 382 in whole numbers, half of the 765 that three full channels add up to.
    EXPECT_LT(firstBrightness, 3 * 255 / 2) << "darkened by the fade overlay";
    // Timed: no input at all, 450 shown frames.
    int frames = 0;
    // The limit of 600 ends the loop if the logo never leaves; the check after it then fails
    // instead of the test hanging.
    while (OnScreen(kScreenPartnerLogo) && frames < 600) {
        RunFrames(1);
        frames++;
    }
    EXPECT_TRUE(OnScreen(kScreenMakerLogo));
    // The 50 frames run before the loop are not in this count, so more than 400 here means more
    // than 450 since the fade-in ended.
    EXPECT_GT(frames, 400);
    ASSERT_TRUE(ReachShown(kScreenMakerLogo, 20));
    RunFrames(20);
    SaveScreenshot("maker-logo");
    EXPECT_TRUE(IsDark(PixelAt(4, 4))) << "black behind the maker logo";
    EXPECT_TRUE(RunFramesUntil([] { return OnScreen(kScreenTitle); }, 500));
    ASSERT_TRUE(ReachShown(kScreenTitle, 20));
    SaveScreenshot("title");
}

TEST_F(ScreensInWindow, ClicksSkipBothLogos) {
    // The logo must be fully shown before the click, so the test covers a skip from the shown
    // state and not one during the fade.
    ASSERT_TRUE(ReachShown(kScreenPartnerLogo, 20));
    Click(320, 240);
    EXPECT_TRUE(RunFramesUntil([] { return OnScreen(kScreenMakerLogo); }, 10));
    ASSERT_TRUE(ReachShown(kScreenMakerLogo, 20));
    Click(320, 240);
    EXPECT_TRUE(RunFramesUntil([] { return OnScreen(kScreenTitle); }, 10));
    ASSERT_TRUE(ReachShown(kScreenTitle, 20));
    // The skipped logo must not leave its countdown running, or the title would inherit it.
    EXPECT_EQ(screens->DisplayScreenTimer, -1);
}

// ---------------------------------------------------------------------------
// The title menu.

TEST_F(ScreensInWindow, TitleHighlightWrapsUpAndDown) {
    JumpTo(kScreenTitle);
    // Both wraps are counted from the first button, so the test stops at once if the menu opens
    // elsewhere.
    ASSERT_EQ(interface->ButtonSelected, 0);
    HoldFor("Up", 1);
    EXPECT_EQ(interface->ButtonSelected, 5) << "up from \"Start!\" wraps to \"Exit\"";
    // The Up key starts an input delay; Down sent before it has passed would leave the highlight
    // on 5.
    WaitForInput();
    RunFrames(1);
    HoldFor("Down", 1);
    EXPECT_EQ(interface->ButtonSelected, 0) << "down from \"Exit\" wraps to \"Start!\"";
    // The selection changes first and the selectors are moved when the screen is next drawn, so
    // their position is read one frame later.
    RunFrames(1);
    EXPECT_EQ(interface->GUIs[0].ScreenY, 196) << "the selectors follow on the redraw";
}

TEST_F(ScreensInWindow, EveryTitleButtonLeadsToItsScreenAndBack) {
    // One row a button: its number in the menu, the screen it must open, and whether Escape or
    // Return is used to come back.
    struct Case {
        const char* name;
        int button;
        Uint8 destination;
        const char* screenshot;
        bool backByEscape;
    };
    const Case cases[] = {
        {"Options", 1, kScreenOptions, "options", false},
        {"How To Play", 2, kScreenHowToPlay, "how-to-play", true},
        {"High Scores", 3, kScreenHighScores, "high-scores", false},
        {"About", 4, kScreenAbout, "about", true},
    };
    for (const Case& test : cases) {
        // Starting from a fresh title each time keeps a failed return in one case from spoiling
        // the next.
        JumpTo(kScreenTitle);
        // A real click on the plate: it selects and activates in the same frame.
        Click(320, static_cast<int>(interface->GUIs[2 + test.button].ScreenY));
        // Leaving the title and finishing the new screen's fade-in are asserted separately, so a
        // failure tells which of the two went wrong.
        ASSERT_TRUE(RunFramesUntil([&] { return OnScreen(test.destination); }, 30)) << test.name;
        ASSERT_TRUE(ReachShown(test.destination, 40)) << test.name;
        RunFrames(30);
        SaveScreenshot(test.screenshot);
        // Without this wait the key that should lead back could fall into the delay and leave the
        // screen open.
        WaitForInput();
        if (test.backByEscape)
            Tap("Escape");
        else
            Tap("Return");
        EXPECT_TRUE(RunFramesUntil([] { return OnScreen(kScreenTitle); }, 40))
            << test.name << " back to the title";
    }
}

TEST_F(ScreensInWindow, StartLeadsThroughTheOpeningSceneIntoTheGame) {
    JumpTo(kScreenTitle);
    // The title opens with button 0 highlighted, so Return alone presses "Start!".
    Tap("Return");
    ASSERT_TRUE(RunFramesUntil([] { return OnScreen(kScreenOpeningScene); }, 30));
    // Far enough in for the backdrop to be visible, yet before the scene hands over to the game.
    RunFrames(120);
    SaveScreenshot("opening-scene");
    EXPECT_FALSE(IsDark(PixelAt(320, 100))) << "the supermarket backdrop";
    EXPECT_TRUE(RunFramesUntil([] { return OnScreen(kScreenPlayingGame); }, 300))
        << "the scene plays to its end";
    // The screen number changes before the new screen has had its own frame; the level is read
    // after that frame.
    RunFrames(1);
    EXPECT_EQ(logic->Level, 1);
}

TEST_F(ScreensInWindow, ExitFadesOutThenQuits) {
    JumpTo(kScreenTitle);
    // One step up from "Start!" wraps to "Exit", the shortest way there.
    HoldFor("Up", 1);
    ASSERT_EQ(interface->ButtonSelected, 5);
    WaitForInput();
    Tap("Return");
    ASSERT_TRUE(
        RunFramesUntil([] { return input->KeyOnKeyboardPressedByUser == kQuitRequest; }, 40));
    EXPECT_EQ(screens->ScreenFadeTransparency, 1.0f) << "the picture went black first";
    // The request is only noted so far; ExitGame turns true in the frame after it, which the last
    // check confirms.
    EXPECT_FALSE(game->ExitGame);
    RunFrames(1);
    EXPECT_TRUE(game->ExitGame) << "the loop ends after its next pass";
}

// ---------------------------------------------------------------------------
// Options, high scores, how to play.

TEST_F(ScreensInWindow, OptionsVolumesCycleWithTheArrows) {
    JumpTo(kScreenOptions);
    // Set by hand one step below the top. A step is 32, so the first Right gives 128 and the
    // second wraps to 0.
    audio->MusicVolume = 96;
    HoldFor("Right", 1);
    EXPECT_EQ(audio->MusicVolume, 128);
    WaitForInput();
    HoldFor("Right", 1);
    EXPECT_EQ(audio->MusicVolume, 0) << "wraps past 100%";
    WaitForInput();
    // Down moves from the music arrows to the sound arrows, so the next Left changes SoundVolume.
    HoldFor("Down", 1);
    EXPECT_EQ(interface->ArrowSetSelected, 2);
    WaitForInput();
    // Starting at the bottom makes a single Left enough to show the wrap to 128.
    audio->SoundVolume = 0;
    HoldFor("Left", 1);
    EXPECT_EQ(audio->SoundVolume, 128) << "wraps below 0%";
    RunFrames(2);
    SaveScreenshot("options-volumes");
}

TEST_F(ScreensInWindow, KeyboardSetupPromptHidesTheOptions) {
    JumpTo(kScreenOptions);
    // Bright pixels over the whole window, taken before F2 as the measure for how much the prompt
    // hides.
    const int busyBefore = CountPixels(0, 0, 639, 479, [](Rgb pixel) { return !IsDark(pixel); });
    Tap("F2");
    // The prompt replaces the options on a later draw, so two frames pass before the picture is
    // measured.
    RunFrames(2);
    EXPECT_EQ(input->RotateSetupProcess, 1);
    SaveScreenshot("options-keyboard-setup");
    // Only the band from y 210 to 250 is searched, so green elsewhere on the screen cannot stand
    // in for the prompt.
    const int green =
        CountPixels(0, 210, 639, 250, [](Rgb p) { return p.g > 180 && p.r < 100 && p.b < 100; });
    EXPECT_GT(green, 50) << "the green prompt";
    const int busyAfter = CountPixels(0, 0, 639, 479, [](Rgb pixel) { return !IsDark(pixel); });
    EXPECT_LT(busyAfter, busyBefore / 2) << "only the prompt lines remain";
    // Each of the two keys is taken as a separate step, so the delay left by the key before it has
    // to pass first.
    WaitForInput();
    Tap("q");
    WaitForInput();
    Tap("m");
    // Back to 0 after the second key: the first went to counterclockwise, the second to clockwise,
    // and the setup is over.
    EXPECT_EQ(input->RotateSetupProcess, 0);
    EXPECT_EQ(input->UserDefinedRotateCounterClockwise, 'q');
    EXPECT_EQ(input->UserDefinedRotateClockwise, 'm');
}

TEST_F(ScreensInWindow, HighScoresMarkTheLastGameInRedUntilCleared) {
    const int table = logic->GameMode;
    // Row 2 gets the same score and level as the game in logic, and that match turns it red. Both
    // must be in place before the jump, as the screen is drawn from them.
    data->HighScoresScore[table][2] = 4321;
    data->HighScoresLevel[table][2] = 3;
    logic->Score = 4321;
    logic->Level = 3;
    JumpTo(kScreenHighScores);
    SaveScreenshot("high-scores-last-game");
    // Rows are 30 pixels apart from y 112, so rank 2 starts at 172 and is searched from 176 to
    // 198. The four pixels left out at each end keep the neighbours' letters out of the count.
    const auto redInRow = [](int rank) {
        const int top = 112 + 30 * rank;
        return CountPixels(30, top + 4, 630, top + 26, IsRed);
    };
    EXPECT_GT(redInRow(2), 30) << "the last game's row is red";
    // Both neighbours of the marked row are tried, then the first row and a far one, to catch red
    // that spills over or is applied too widely.
    for (int rank : {0, 1, 3, 9})
        EXPECT_EQ(redInRow(rank), 0) << "rank " << rank + 1;
    WaitForInput();
    Tap("c");
    // The cleared table must be drawn before the red row can be looked for again.
    RunFrames(2);
    EXPECT_NE(data->HighScoresScore[table][2], 4321u);
    EXPECT_EQ(redInRow(2), 0) << "the default tables have no red row";
}

// ---------------------------------------------------------------------------
// Layout: the lowest lines, the maker's TM, the rules.

bool IsBrightGreen(Rgb pixel) {
    // Strict on red and blue so that yellow and white text, which are also strong in green, do not
    // pass.
    return pixel.g > 200 && pixel.r < 100 && pixel.b < 100;
}
bool IsWhite(Rgb pixel) {
    return pixel.r > 200 && pixel.g > 200 && pixel.b > 200;
}
// Green may be anywhere above 60, which takes in the whole run from orange to yellow: Rgb{230,
// 120, 20} and Rgb{230, 230, 20} both pass.
bool IsYellowOrOrange(Rgb pixel) {
    return pixel.r > 200 && pixel.g > 60 && pixel.b < 100;
}
// Needs strong green, which shuts out the oranges that IsYellowOrOrange lets through.
bool IsYellow(Rgb pixel) {
    return pixel.r > 200 && pixel.g > 200 && pixel.b < 80;
}

// Shows the maker's logo the way a player who clicks past the partner's logo sees it.
void ReachMakerLogo() {
    // A few frames are enough here, as this logo is the first screen of a started game. Call this
    // on a fresh game only: after a jump the partner's logo would not come up again.
    ASSERT_TRUE(RunFramesUntil([] { return screens->ScreenToDisplay == kScreenPartnerLogo; }, 5));
    ASSERT_TRUE(RunFramesUntil([] { return screens->ScreenTransitionStatus == kFadeShown; }, 20));
    ClickAt(320, 240);
    // Both conditions sit in one predicate, because the partner's logo is itself fully shown when
    // the wait starts and the fade alone would end it at once.
    ASSERT_TRUE(RunFramesUntil(
        [] {
            return screens->ScreenToDisplay == kScreenMakerLogo &&
                   screens->ScreenTransitionStatus == kFadeShown;
        },
        40));
    RunFrames(2);
}

// The lowest line of a screen keeps its fill two rows clear of the window's last row, so the
// outline around its descenders (or the arrows' tips) is whole.
TEST_F(ScreensInWindow, NothingIsCutByTheWindowsBottomEdge) {
    // The fill test travels as a plain function pointer, so CountPixels works with a different
    // colour for each case.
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
        // The maker's logo is reached by clicking through from the start, which works because it
        // is the first case and the game is still at its first screen. Moving it down the table
        // would break ReachMakerLogo.
        if (c.screen == kScreenMakerLogo)
            ReachMakerLogo();
        else
            JumpTo(c.screen);
        // A failed assertion inside the helpers returns only from them; without this line the
        // wrong screen would be measured.
        if (HasFatalFailure()) return;
        // Proves that something was drawn in rows 440 to 477; otherwise the empty last two rows
        // would pass on a blank screen.
        EXPECT_GT(CountPixels(c.left, 440, c.right, 477, c.fill), 100) << c.what << ": not drawn";
        EXPECT_EQ(CountPixels(c.left, 478, c.right, 479, c.fill), 0) << c.what;
    }
}

// The sign is written at its fixed place right of the maker's name: the art must reach it.
TEST_F(ScreensInWindow, MakerLogoTrademarkSitsBesideTheArt) {
    ReachMakerLogo();
    SaveScreenshot("maker-logo-trademark");
    // The rows stop at 289, above the band searched for the sign, so the sign cannot be taken for
    // part of the art.
    const int artRight = ColumnsWith(0, 112, 639, 289, [](Rgb p) { return !IsDark(p); }).second;
    const int trademarkLeft = ColumnsWith(530, 295, 639, 315, IsBrightGreen).first;
    // -1 means that no green was found; going on would compare the art with a place that does not
    // exist.
    ASSERT_GE(trademarkLeft, 0) << "no TM drawn";
    EXPECT_GT(trademarkLeft, artRight) << "the TM runs into the art";
    // Together with the check above this allows a distance of 1 to 30 columns: art ending at x 540
    // wants the sign to begin between 541 and 570.
    EXPECT_LE(trademarkLeft - artRight, 30)
        << "art ends at x " << artRight << ", the TM starts at x " << trademarkLeft;
}

// The headings' rules, top and bottom of the table, are unbroken yellow lines.
TEST_F(ScreensInWindow, HighScoreRulesAreSolidLines) {
    JumpTo(kScreenHighScores);
    SaveScreenshot("high-scores-rules");
    for (int rule : {7, 400}) {
        // The text position lies 30 above the line it draws: 7 is checked on rows 37 and 38, and
        // 400 on rows 430 and 431.
        const int middle = rule + 30;
        // Counts the pixels that are not yellow, so one gap anywhere between x 20 and 615 is
        // enough to fail.
        EXPECT_EQ(CountPixels(20, middle, 615, middle + 1, [](Rgb p) { return !IsYellow(p); }), 0)
            << "rule at y " << rule << " has gaps";
        // Two rows above the middle the outline must be dark all along; for the rule at 7 that is
        // row 35.
        EXPECT_EQ(CountPixels(20, middle - 2, 615, middle - 2, [](Rgb p) { return !IsDark(p); }), 0)
            << "rule at y " << rule << " lost its outline";
    }
}

// ---------------------------------------------------------------------------
// Name entry.

class NameEntryInWindow : public ScreensInWindow {
protected:
    // Makes the finished game the best one, so its name goes into row 0, the row Name() reads.
    // Tests pass 0 with the keyboard screen and 1 with the joystick screen, and call this before
    // JumpTo.
    void PlaceScore(int playerInput) {
        logic->Score = 900000;
        logic->Level = 4;
        logic->PlayerInput = playerInput;
        data->CheckForNewHighScore();
        ASSERT_EQ(data->PlayerRankOnGameOver, 0);
    }
    // Builds a new string on each call, so the result shows the table at that moment and does not
    // follow later typing.
    std::string Name() const { return data->HighScoresName[logic->GameMode][0]; }
};

TEST_F(NameEntryInWindow, KeyboardEntryKeepsEighteenLettersAndFinishesWithReturn) {
    PlaceScore(0);
    JumpTo(kScreenNameInputKeyboard);
    const char* letters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j",
                             "k", "l", "m", "n", "o", "p", "q", "r", "s", "t"};
    // Two letters more than fit: the first eighteen stay, and the rest are ignored without
    // replacing the last one.
    for (const char* letter : letters)
        Tap(letter);
    EXPECT_EQ(Name(), "abcdefghijklmnopqr");
    Tap("BackSpace");
    EXPECT_EQ(Name(), "abcdefghijklmnopq");
    // Held through the frame before "z" and through the tap itself, then released so that the
    // space comes without it.
    PressKey("Shift_L");
    RunFrames(1);
    Tap("z");
    ReleaseKey("Shift_L");
    // Seventeen letters and the "Z" make eighteen, so this space has no room and must change
    // nothing.
    Tap("space");
    EXPECT_EQ(Name(), "abcdefghijklmnopqZ") << "Shift types capitals; the name is full";
    RunFrames(2);
    SaveScreenshot("name-entry-keyboard");
    const int yellow =
        CountPixels(0, 185, 639, 235, [](Rgb p) { return p.r > 200 && p.g > 200 && p.b < 80; });
    EXPECT_GT(yellow, 100) << "the name is shown in yellow";
    Tap("Return");
    EXPECT_TRUE(RunFramesUntil([] { return OnScreen(kScreenHighScores); }, 30));
    // The rank no longer points to a row once Return is pressed, which marks the name as finished.
    EXPECT_EQ(data->PlayerRankOnGameOver, kHighScoreNameEntered);
}

TEST_F(NameEntryInWindow, EmptyNameByClickOnBackBecomesASpace) {
    PlaceScore(0);
    JumpTo(kScreenNameInputKeyboard);
    // Pressed with nothing typed, to show that deleting from an empty name does no harm before it
    // is confirmed.
    Tap("BackSpace");
    Click(320, 458);
    EXPECT_TRUE(RunFramesUntil([] { return OnScreen(kScreenHighScores); }, 30));
    EXPECT_EQ(Name(), " ");
}

TEST_F(NameEntryInWindow, EscapeLeavesNameEntryForTheTitle) {
    PlaceScore(0);
    JumpTo(kScreenNameInputKeyboard);
    Tap("k");
    Tap("Escape");
    EXPECT_TRUE(RunFramesUntil([] { return OnScreen(kScreenTitle); }, 30));
    // Leaving by Escape keeps what was typed so far; the name is not cleared.
    EXPECT_EQ(Name(), "k");
}

TEST_F(NameEntryInWindow, JoystickGridShowsTheCursorInRed) {
    PlaceScore(1);
    JumpTo(kScreenNameInputJoystick);
    RunFrames(2);
    SaveScreenshot("name-entry-joystick");
    // "A" sits at column 0 of the first grid row: the only red character.
    const int redAtA = CountPixels(25, 240, 65, 268, IsRed);
    // Begins at x 80, right of the box above, so the highlighted "A" is not counted twice.
    const int redElsewhere = CountPixels(80, 240, 600, 390, IsRed);
    EXPECT_GT(redAtA, 10);
    EXPECT_EQ(redElsewhere, 0);
    // Return still finishes on the joystick screen.
    Tap("Return");
    EXPECT_TRUE(RunFramesUntil([] { return OnScreen(kScreenHighScores); }, 30));
}

// The yellow line between top and bottom is at least fullWidth wide and clear of both
// edges of the window.
void ExpectYellowLineInsideWindow(int top, int bottom, int fullWidth, const char* line) {
    const std::pair<int, int> columns = ColumnsWith(0, top, 639, bottom, IsYellow);
    // With no yellow at all both columns are -1, so this check and the width check fail while the
    // right-edge check passes.
    EXPECT_GE(columns.first, 4) << line << " runs off the left edge";
    EXPECT_LE(columns.second, 635) << line << " runs off the right edge";
    // The difference is one less than the width in pixels: columns 100 to 500 give 400, which is
    // not yet above a fullWidth of 400.
    EXPECT_GT(columns.second - columns.first, fullWidth) << line << " is shown in full";
}

// The box of the presented picture, RGB, rows top to bottom.
std::vector<std::uint8_t> PixelsOf(int left, int top, int right, int bottom) {
    int width = 0, height = 0;
    const std::vector<std::uint8_t> rgb = ReadScreen(&width, &height);
    std::vector<std::uint8_t> box;
    // The end is one pixel past right because right belongs to the box. Columns 415 to 639 over
    // rows 112 to 141 give 225 times 30 pixels, or 20250 bytes.
    for (int y = top; y <= bottom; y++)
        box.insert(box.end(), rgb.begin() + (static_cast<long>(y) * width + left) * 3,
                   rgb.begin() + (static_cast<long>(y) * width + right + 1) * 3);
    return box;
}

// W is the widest letter of the face: eighteen of them are the widest name a player can type.
TEST_F(NameEntryInWindow, WidestNameStaysInsideItsPlaceOnEveryScreen) {
    PlaceScore(0);
    JumpTo(kScreenNameInputKeyboard);
    PressKey("Shift_L");
    RunFrames(1);
    // Fills the name to its limit; the assertion after the loop holds only if this count is
    // eighteen.
    for (int letter = 0; letter < kHighScoreNameSize - 2; letter++)
        Tap("w");
    ReleaseKey("Shift_L");
    ASSERT_EQ(Name(), "WWWWWWWWWWWWWWWWWW");
    RunFrames(2);
    SaveScreenshot("wide-name-entry");
    ExpectYellowLineInsideWindow(182, 240, 400, "the name");

    Tap("Return");
    ASSERT_TRUE(ReachShown(kScreenHighScores, 40));
    RunFrames(1);
    SaveScreenshot("wide-name-high-scores");
    // The last game's row is red: its name ends before the level column, whose texts
    // look as they do beside a one-letter name.
    constexpr int kRowTop = 112, kRowBottom = 141, kLevelColumn = 420;
    // Ends at x 414, one column before the box compared below begins, so the two boxes meet
    // without overlapping.
    const std::pair<int, int> named = ColumnsWith(30, kRowTop, kLevelColumn - 6, kRowBottom, IsRed);
    EXPECT_GT(named.second - named.first, 250) << "the name is shown in full";
    // Kept from the screen with the wide name. If that name ran into these columns, the picture
    // would differ once the name is a single letter.
    const std::vector<std::uint8_t> columns = PixelsOf(kLevelColumn - 5, kRowTop, 639, kRowBottom);
    std::strcpy(data->HighScoresName[logic->GameMode][0], "W");
    // Writing to the table does not go through the game's own input, so the flag asks for a new
    // drawing and two frames let it reach the window.
    screens->ScreenMustBeDrawn = true;
    RunFrames(2);
    // Compared inside EXPECT_TRUE so that a failure prints the message and not the raw pixel
    // bytes.
    EXPECT_TRUE(columns == PixelsOf(kLevelColumn - 5, kRowTop, 639, kRowBottom))
        << "the name runs over the level and score columns";
    // Restored before leaving, because the title's best-score line must be measured with the
    // widest name.
    std::strcpy(data->HighScoresName[logic->GameMode][0], "WWWWWWWWWWWWWWWWWW");

    WaitForInput();
    Tap("Escape");
    ASSERT_TRUE(ReachShown(kScreenTitle, 60));
    RunFrames(1);
    SaveScreenshot("wide-name-title");
    ExpectYellowLineInsideWindow(145, 170, 450, "the best-score line");
}

// ---------------------------------------------------------------------------
// The credits roll and the ending.

TEST_F(ScreensInWindow, CreditsRollToTheirEndThenTheTitle) {
    // Set before the jump: from level 1 the credits end at the title, while the ending test below
    // starts from level 6 and comes out at the high scores.
    logic->Level = 1;
    JumpTo(kScreenAbout);
    RunFrames(200);
    SaveScreenshot("about-roll");
    const int yellowHeadings =
        CountPixels(0, 0, 639, 479, [](Rgb p) { return p.r > 200 && p.g > 200 && p.b < 60; });
    EXPECT_GT(yellowHeadings, 50) << "headings roll up in yellow";
    // A generous limit for the whole roll; the wait stops at the first frame of the fade-out,
    // while the texts are still where the roll left them.
    EXPECT_TRUE(RunFramesUntil([] { return screens->ScreenTransitionStatus == kFadingOut; }, 2800));
    // The roll may end only when this text is more than 20 pixels above the window: -21 passes,
    // -20 does not.
    EXPECT_LT(visuals->LoadedTexts[visuals->TotalNumberOfLoadedTexts].ScreenY, -20);
    EXPECT_TRUE(RunFramesUntil([] { return OnScreen(kScreenTitle); }, 10));
}

TEST_F(ScreensInWindow, SpaceSkipsTheCredits) {
    logic->Level = 1;
    JumpTo(kScreenAbout);
    Tap("space");
    EXPECT_TRUE(RunFramesUntil([] { return OnScreen(kScreenTitle); }, 10));
}

TEST_F(ScreensInWindow, EndingSceneLeadsToTheClosingCredits) {
    logic->Level = 6;
    // No points, so the won game earns no place and the way out leads to the high scores instead
    // of name entry.
    logic->Score = 0;
    JumpTo(kScreenEndingScene);
    RunFrames(200);
    SaveScreenshot("ending-scene");
    EXPECT_TRUE(RunFramesUntil([] { return OnScreen(kScreenAbout); }, 300));
    EXPECT_EQ(visuals->Sprites[121].ScaleX, 1.0f);
    // Lets the credits fade in and roll for a while, so the point read below shows the backdrop
    // and not the fade.
    RunFrames(200);
    SaveScreenshot("about-after-won-game");
    EXPECT_FALSE(IsDark(PixelAt(320, 20))) << "the sunrise picture behind the closing credits";
    Tap("space");
    EXPECT_TRUE(RunFramesUntil([] { return OnScreen(kScreenHighScores); }, 10))
        << "a won game without a place shows the high scores";
}

// ---------------------------------------------------------------------------
// The playing screen.

class PlayingInWindow : public ScreensInWindow {
protected:
    void StartPlaying() {
        // The jump runs frames until the fade-in is over, so the game has already been moving for
        // a while when this returns.
        JumpTo(kScreenPlayingGame);
        ASSERT_EQ(logic->Level, 1);
    }
    // The centre of a tile in the picture, as the scrolling view places it.
    static void TileCentre(int x, int y, int* screenX, int* screenY) {
        *screenX = 320 + 64 * (x - logic->PlayerPlayfieldX) - logic->PlayerXInBetweenTiles;
        *screenY = 240 + 64 * (y - logic->PlayerPlayfieldY) - logic->PlayerYInBetweenTiles;
    }
};

TEST_F(PlayingInWindow, FirstFrameShowsTheHeroAtTheCentreAndTheGhostsAtHome) {
    // JumpTo is avoided here because it runs on until the screen is shown, by which time hero and
    // ghosts may have left their start tiles.
    screens->ScreenToDisplay = kScreenPlayingGame;
    screens->ScreenTransitionStatus = kFadedOut;
    input->DelayAllUserInput = -1;
    RunFrames(1);
    EXPECT_EQ(logic->PlayerPlayfieldX, kPlayerStartX);
    EXPECT_EQ(logic->PlayerPlayfieldY, kPlayerStartY);
    for (int ghost = 0; ghost < kNumberOfGhosts; ghost++) {
        // Inactive ghosts are passed over, as their positions are not part of what the first frame
        // promises.
        if (!logic->GhostActive[ghost]) continue;
        EXPECT_EQ(logic->GhostPlayfieldX[ghost], kHomeTileX) << ghost;
        EXPECT_NEAR(logic->GhostPlayfieldY[ghost], kHomeTileY, 1) << ghost;
    }
    // The start tiles have been checked, so the game may move on while the fade clears enough for
    // pixels to be read.
    RunFrames(7);
    SaveScreenshot("playing");
    EXPECT_FALSE(IsDark(PixelAt(320, 240))) << "the hero at the centre";
    const int board = CountPixels(40, 80, 600, 420, [](Rgb p) { return !IsDark(p); });
    EXPECT_GT(board, 20000) << "the board around him";
}

TEST_F(PlayingInWindow, WallsGlowRedOnLevelThree) {
    StartPlaying();
    int wallX = -1, wallY = -1;
    // Five by three tiles around the hero. At 64 pixels a tile the farthest centre is about 128 to
    // the side and 64 up or down, well inside the picture. Setting wallX ends both loops.
    for (int dy = -1; dy <= 1 && wallX < 0; dy++)
        for (int dx = -2; dx <= 2 && wallX < 0; dx++) {
            const int x = logic->PlayerPlayfieldX + dx, y = logic->PlayerPlayfieldY + dy;
            // The limits come first because && stops at the first false part, so TilePlayfield is
            // never read outside the board.
            if (x >= 0 && x < kBoardSize && y >= 0 && y < kBoardSize &&
                logic->TilePlayfield[x][y] == 1)
                wallX = x, wallY = y;
        }
    ASSERT_GE(wallX, 0) << "a wall next to the start tile";
    int screenX = 0, screenY = 0;
    input->DelayAllUserInput = 100;  // no steering while we look
    // Adds up red and green over one wall tile at the given level. The position is worked out anew
    // on each call because the hero may have moved: a wall two tiles right of him, with no offset
    // between tiles, has its centre at x 448.
    const auto wallColour = [&](Uint8 level, int* red, int* green) {
        logic->Level = level;
        // The board is drawn where the hero stood when the frame began.
        TileCentre(wallX, wallY, &screenX, &screenY);
        RunFrames(1);
        *red = *green = 0;
        // Steps of 4 from -20 to 20 give 11 by 11, or 121 samples, all within the tile's 64
        // pixels.
        for (int y = screenY - 20; y <= screenY + 20; y += 4)
            for (int x = screenX - 20; x <= screenX + 20; x += 4) {
                const Rgb pixel = PixelAt(x, y);
                *red += pixel.r;
                *green += pixel.g;
            }
    };
    int red1 = 0, green1 = 0, red3 = 0, green3 = 0;
    wallColour(1, &red1, &green1);
    wallColour(3, &red3, &green3);
    SaveScreenshot("playing-level-3-walls");
    // Whole-number form of "a quarter more": with green at 8000, red must be above 10000.
    EXPECT_GT(red3, green3 * 5 / 4) << "a level 3 wall is tinted red";
    // Scaled by 100 to avoid fractions: level 1 must have over 20% more green. The sums reach at
    // most 30855, so the products fit an int.
    EXPECT_GT(green1 * 100, green3 * 120) << "the tint takes green away";
    // The allowance grows with the value: a red1 of 12000 accepts a difference of 1250.
    EXPECT_NEAR(red1, red3, red1 / 10 + 50) << "red stays";
}

TEST_F(PlayingInWindow, PausePictureHidesTheBoard) {
    StartPlaying();
    // The playing picture sets the measure; the paused one may keep less than a fifth of its
    // bright pixels.
    const int before = CountPixels(0, 0, 639, 479, [](Rgb p) { return !IsDark(p); });
    WaitForInput();
    Tap("space");
    RunFrames(1);
    ASSERT_TRUE(logic->PauseGame);
    SaveScreenshot("playing-paused");
    const int after = CountPixels(0, 0, 639, 479, [](Rgb p) { return !IsDark(p); });
    EXPECT_LT(after, before / 5) << "black except the pause text";
    // No bright pixel at all above y 200, so not even a strip of the board may remain there.
    EXPECT_EQ(CountPixels(0, 0, 639, 200, [](Rgb p) { return !IsDark(p); }), 0);
    EXPECT_GT(CountPixels(0, 220, 639, 300, [](Rgb p) { return Brightness(p) > 600; }), 100)
        << "\"P A U S E D\" in white";
    // The key that paused the game started a delay, and the one that resumes it must come after
    // that.
    WaitForInput();
    Tap("space");
    RunFrames(1);
    EXPECT_FALSE(logic->PauseGame);
}

TEST_F(PlayingInWindow, LastLifeLostHandsOverToTheHighScores) {
    StartPlaying();
    logic->Score = 0;
    logic->Lives = 0;
    // A short rest of the death animation, so the handover happens within the 20 frames allowed.
    logic->DeathAnimationTimer = 2;
    EXPECT_TRUE(RunFramesUntil([] { return !OnScreen(kScreenPlayingGame); }, 20));
    // Checked apart from the wait, which ends on any change of screen; name entry would be the
    // wrong one here.
    EXPECT_TRUE(OnScreen(kScreenHighScores));
    EXPECT_EQ(game->FrameLock, 16u);
}

TEST_F(PlayingInWindow, DebugKeySkipsToTheNextBoard) {
    StartPlaying();
    // Set before the key is sent, since the skip is tried as a debug function.
    game->Debug = 1;
    WaitForInput();
    Tap("l");
    RunFrames(1);
    EXPECT_EQ(logic->Level, 2);
    EXPECT_EQ(logic->Lives, 2);
    // The new board must have been filled; a level number alone would not show that.
    EXPECT_GT(logic->NumberOfPelletsOnBoard, 0);
    SaveScreenshot("playing-board-2");
    EXPECT_FALSE(IsDark(PixelAt(320, 240)));
}

}  // namespace
