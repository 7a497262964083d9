// In a window: the name-entry screens, typed and by joystick, the widest name in its place.
#include "screens_window_fixture.h"

namespace {

// ---------------------------------------------------------------------------
// Name entry.

class NameEntryInWindow : public ScreensInWindow {
protected:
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
    for (const char* letter : letters)
        Tap(letter);
    EXPECT_EQ(Name(), "abcdefghijklmnopqr");
    Tap("BackSpace");
    EXPECT_EQ(Name(), "abcdefghijklmnopq");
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
    EXPECT_GE(columns.first, 4) << line << " runs off the left edge";
    EXPECT_LE(columns.second, 635) << line << " runs off the right edge";
    EXPECT_GT(columns.second - columns.first, fullWidth) << line << " is shown in full";
}

// The box of the presented picture, RGB, rows top to bottom.
std::vector<std::uint8_t> PixelsOf(int left, int top, int right, int bottom) {
    int width = 0, height = 0;
    const std::vector<std::uint8_t> rgb = ReadScreen(&width, &height);
    std::vector<std::uint8_t> box;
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
    const std::vector<std::uint8_t> columns = PixelsOf(kLevelColumn - 5, kRowTop, 639, kRowBottom);
    std::strcpy(data->HighScoresName[logic->GameMode][0], "W");
    screens->ScreenMustBeDrawn = true;
    RunFrames(2);
    EXPECT_TRUE(columns == PixelsOf(kLevelColumn - 5, kRowTop, 639, kRowBottom))
        << "the name runs over the level and score columns";
    std::strcpy(data->HighScoresName[logic->GameMode][0], "WWWWWWWWWWWWWWWWWW");

    WaitForInput();
    Tap("Escape");
    ASSERT_TRUE(ReachShown(kScreenTitle, 60));
    RunFrames(1);
    SaveScreenshot("wide-name-title");
    ExpectYellowLineInsideWindow(145, 170, 450, "the best-score line");
}

}  // namespace
