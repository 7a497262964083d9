// In a window: the name-entry screens, typed and by joystick, the widest name in its place, the
// caret.
#include <cstdlib>
#include <cstring>

#include "screens_window_fixture.h"

namespace {

// ---------------------------------------------------------------------------
// Name entry.

class NameEntryInWindow : public ScreensInWindow {
protected:
    // Rank 0 is asserted because Name() and the tests below read row 0 of the table; with another
    // rank they would look at a different player's name.
    void PlaceScore(int playerInput) {
        logic->Score = 900000;
        logic->Level = 4;
        logic->PlayerInput = playerInput;
        data->CheckForNewHighScore();
        ASSERT_EQ(data->PlayerRankOnGameOver, 0);
    }
    std::string Name() const { return data->HighScoresName[logic->GameMode][0]; }
};

TEST_F(NameEntryInWindow, KeyboardEntryKeepsEighteenLettersAndFinishesWithReturn) {
    PlaceScore(0);
    JumpTo(kScreenNameInputKeyboard);
    const char* letters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j",
                             "k", "l", "m", "n", "o", "p", "q", "r", "s", "t"};
    // Twenty letters are tapped and eighteen stay: "s" and "t" find the name full and are dropped.
    for (const char* letter : letters)
        Tap(letter);
    EXPECT_EQ(Name(), "abcdefghijklmnopqr");
    Tap("BackSpace");
    EXPECT_EQ(Name(), "abcdefghijklmnopq");
    // Shift is down for a whole frame before the letter comes, so "z" arrives with it already
    // held.
    PressKey("Shift_L");
    RunFrames(1);
    Tap("z");
    ReleaseKey("Shift_L");
    Tap("space");
    EXPECT_EQ(Name(), "abcdefghijklmnopqZ") << "Shift types capitals; the name is full";
    RunFrames(2);
    SaveScreenshot("name-entry-keyboard");
    const int yellow =
        CountPixels(0, 185, 639, 235, [](Rgb p) { return p.r > 200 && p.g > 200 && p.b < 80; });
    EXPECT_GT(yellow, 100) << "the name is shown in yellow";
    Tap("Return");
    EXPECT_TRUE(RunFramesUntil([] { return OnScreen(kScreenHighScores); }, 30));
    EXPECT_EQ(data->PlayerRankOnGameOver, kHighScoreNameEntered);
}

TEST_F(NameEntryInWindow, EmptyNameByClickOnBackBecomesASpace) {
    PlaceScore(0);
    JumpTo(kScreenNameInputKeyboard);
    // No letter has been typed yet, so this BackSpace has to cope with an empty name.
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
    EXPECT_EQ(Name(), "k");
}

TEST_F(NameEntryInWindow, JoystickGridShowsTheCursorInRed) {
    PlaceScore(1);
    JumpTo(kScreenNameInputJoystick);
    RunFrames(2);
    SaveScreenshot("name-entry-joystick");
    // "A" sits at column 0 of the first grid row: the only red character.
    const int redAtA = CountPixels(25, 240, 65, 268, IsRed);
    // Starts at x 80, past the box of "A", so the cursor's own red stays out of this count.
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
    // ColumnsWith gives -1, -1 when nothing yellow is found, so a missing line fails here and at
    // the width check.
    EXPECT_GE(columns.first, 4) << line << " runs off the left edge";
    EXPECT_LE(columns.second, 635) << line << " runs off the right edge";
    EXPECT_GT(columns.second - columns.first, fullWidth) << line << " is shown in full";
}

// The box of the presented picture, RGB, rows top to bottom.
std::vector<std::uint8_t> PixelsOf(int left, int top, int right, int bottom) {
    int width = 0, height = 0;
    const std::vector<std::uint8_t> rgb = ReadScreen(&width, &height);
    std::vector<std::uint8_t> box;
    // The right column belongs to the box, hence the + 1 on the end: columns 415 to 639 give 225
    // pixels, or 675 bytes, a row.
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
    // The assertion below pins this count to eighteen, the longest name that fits.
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
    const std::pair<int, int> named = ColumnsWith(30, kRowTop, kLevelColumn - 6, kRowBottom, IsRed);
    EXPECT_GT(named.second - named.first, 250) << "the name is shown in full";
    // Taken while the wide name is still up, for comparison with the same box beside a one-letter
    // name.
    const std::vector<std::uint8_t> columns = PixelsOf(kLevelColumn - 5, kRowTop, 639, kRowBottom);
    std::strcpy(data->HighScoresName[logic->GameMode][0], "W");
    // The table was changed directly, not through the game, so the redraw is requested by hand.
    screens->ScreenMustBeDrawn = true;
    RunFrames(2);
    EXPECT_TRUE(columns == PixelsOf(kLevelColumn - 5, kRowTop, 639, kRowBottom))
        << "the name runs over the level and score columns";
    // The wide name goes back in because the title's best-score line is measured with it next.
    std::strcpy(data->HighScoresName[logic->GameMode][0], "WWWWWWWWWWWWWWWWWW");

    WaitForInput();
    Tap("Escape");
    ASSERT_TRUE(ReachShown(kScreenTitle, 60));
    RunFrames(1);
    SaveScreenshot("wide-name-title");
    ExpectYellowLineInsideWindow(145, 170, 450, "the best-score line");
}

// The caret: a yellow bar under the name's line, in the middle while the name is empty and
// right after its last letter once there is one; it blinks on the screen's own frames, 30
// shown and 30 hidden, stays in sight while the player types, and goes when the name is full.
TEST_F(NameEntryInWindow, CaretBlinksWhereTheNextCharacterGoesOnBothScreens) {
    constexpr int kBlinkFrames = 30;
    // Rows of the name's capitals and of the caret below them.
    constexpr int kLettersTop = 190, kLettersBottom = 224, kCaretTop = 226, kCaretBottom = 236;
    struct Case {
        const char* name;
        int playerInput;
        Uint8 screen;
    };
    const Case cases[] = {
        {"keyboard", 0, kScreenNameInputKeyboard},
        {"joystick", 1, kScreenNameInputJoystick},
    };
    const auto caret = [] { return ColumnsWith(0, kCaretTop, 639, kCaretBottom, IsYellow); };
    const auto letters = [] { return ColumnsWith(0, kLettersTop, 639, kLettersBottom, IsYellow); };
    // Frames until the caret's row turns to the given state, up to two whole blinks.
    const auto framesUntil = [&](bool shown) {
        for (int frames = 1; frames <= 4 * kBlinkFrames; frames++) {
            RunFrames(1);
            if ((caret().first >= 0) == shown) return frames;
        }
        return -1;
    };
    for (const Case& test : cases) {
        PlaceScore(test.playerInput);
        JumpTo(test.screen);
        SaveScreenshot(std::string("name-entry-caret-") + test.name);
        const auto [left, right] = caret();
        ASSERT_GE(left, 0) << test.name << ": no caret on the empty name's line";
        EXPECT_LT(std::abs((left + right) / 2 - 320), 6) << test.name << ": in the middle";
        EXPECT_GE(right - left, 16) << test.name << ": as wide as a letter";
        EXPECT_EQ(letters().first, -1) << test.name << ": nothing typed, nothing above it";

        framesUntil(false);
        EXPECT_EQ(framesUntil(true), kBlinkFrames) << test.name << ": hidden for";
        EXPECT_EQ(framesUntil(false), kBlinkFrames) << test.name << ": shown for";

        // A letter typed while the caret is hidden brings it back at once, after the name.
        if (test.playerInput == 0) {
            Tap("k");
            Tap("i");
            RunFrames(1);  // the screen draws before it reads the frame's key
        } else {
            std::strcpy(data->HighScoresName[logic->GameMode][0], "ki");
            data->NameInputArayIndex = 2;
            screens->NameCaretBlinkTimer = 0;
            screens->ScreenMustBeDrawn = true;
            RunFrames(1);
        }
        ASSERT_EQ(Name(), "ki") << test.name;
        SaveScreenshot(std::string("name-entry-caret-typed-") + test.name);
        const auto name = letters();
        const auto after = caret();
        ASSERT_GE(name.first, 0) << test.name << ": the name is shown";
        ASSERT_GE(after.first, 0) << test.name << ": the caret shows at once after a letter";
        EXPECT_GE(after.first, name.second - 2) << test.name << ": the caret is after the name";
        EXPECT_LE(after.first, name.second + 8) << test.name << ": right after the name";

        // A full name takes no more: no caret, shown or hidden.
        std::strcpy(data->HighScoresName[logic->GameMode][0], "kikikikikikikikiki");
        data->NameInputArayIndex = kHighScoreNameMaxLength;
        screens->NameCaretBlinkTimer = 0;
        screens->ScreenMustBeDrawn = true;
        RunFrames(1);
        EXPECT_EQ(ColumnsWith(letters().second + 1, kCaretTop, 639, kCaretBottom, IsYellow).first,
                  -1)
            << test.name << ": a caret after a full name";
        EXPECT_EQ(framesUntil(true), -1) << test.name << ": the caret came back";

        Tap("Escape");
        ASSERT_TRUE(RunFramesUntil([] { return OnScreen(kScreenTitle); }, 30)) << test.name;
    }
}

}  // namespace
