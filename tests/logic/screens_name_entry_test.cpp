// The name-entry screens without a window: keyboard and joystick entry, the cursor, storing the
// name.
#include <cstring>
#include <string>
#include <vector>

#include "screens_fixture.h"

namespace {

// A placed score in table 1, rank 3, waiting for its name.
class NameEntry : public ScreensWorld {
protected:
    // Sets up what a finished game leaves behind for the entry screens. playerInput is 0 for the
    // keyboard and 1 or 2 for a joystick; the joystick cursor starts on 'A' in the top left cell.
    // The name is zeroed over its whole size so that nothing of an earlier row shows behind a
    // shorter name.
    void PlaceScore(int playerInput) {
        logic->GameMode = 1;
        logic->PlayerInput = playerInput;
        data->PlayerRankOnGameOver = 3;
        std::memset(data->HighScoresName[1][3], 0, kHighScoreNameSize);
        data->NameInputArayIndex = 0;
        data->NameInputJoyCharX = 0;
        data->NameInputJoyCharY = 0;
        data->NameInputJoyChar = 'A';
    }
    // Reads the table entry itself: typed characters go straight into it, so the name can be
    // checked in the middle of typing.
    std::string Name() const { return data->HighScoresName[1][3]; }
    // One pass per key with no quiet pass between, so the expected names hold only while typing
    // sets no input delay and needs no release.
    void Type(const std::string& keys) {
        for (char key : keys)
            Pass(Key(key));
    }
};

TEST_F(NameEntry, KeyboardKeepsEighteenCharactersAndErasesTheLast) {
    struct Case {
        const char* name;
        std::string keys;
        std::string expected;
        int expectedIndex;
    };
    // '<' erases and '_' types a blank. The index equals the length of the name except when typing
    // runs past the end: twenty letters keep 18 characters but leave the index at 19, and one
    // erase then has to bring both the name and the index to 17. The refill row goes on from there
    // to 18.
    const Case cases[] = {
        {"twenty letters keep eighteen", "abcdefghijklmnopqrst", "abcdefghijklmnopqr", 19},
        {"one erase removes the eighteenth", "abcdefghijklmnopqrst<", "abcdefghijklmnopq", 17},
        {"erase then type refills", "abcdefghijklmnopqrst<Z", "abcdefghijklmnopqZ", 18},
        {"erase on empty", "<<", "", 0},
        {"space types a blank", "a_b", "a b", 3},
        {"codes are characters too", "A!@+=", "A!@+=", 5},
        {"erase in the middle of typing", "abc<<d", "ad", 2},
        {"the quit code of a closed window is not typed", "ab~", "ab", 2},
    };
    for (const Case& test : cases) {
        PlaceScore(0);
        ShowScreen(kScreenNameInputKeyboard);
        Type(test.keys);
        EXPECT_EQ(Name(), test.expected) << test.name;
        EXPECT_EQ(data->NameInputArayIndex, test.expectedIndex) << test.name;
        EXPECT_EQ(data->HighScoresName[1][3][18], 0) << test.name << ": always terminated";
        EXPECT_EQ(screens->ScreenToDisplay, kScreenNameInputKeyboard) << test.name;
        // The next row enters the screen again with the same game objects, so the buttons of this
        // visit are removed first.
        interface->DestroyAllButtons();
    }
}

TEST_F(NameEntry, LeavingStoresTheNameAndMarksItEntered) {
    struct Case {
        const char* name;
        std::string typed;
        FrameInput finish;
        int expectedScreen;
        std::string expectedName;
    };
    // '/' is the Return key. A name left empty is stored as a single blank, whether the player
    // leaves with Return or with Escape; the way out decides just the next screen.
    const Case cases[] = {
        {"Return with a name", "Zed", Key('/'), kScreenHighScores, "Zed"},
        {"Return with nothing typed", "", Key('/'), kScreenHighScores, " "},
        {"click on Back", "Ann", Click(320, 458), kScreenHighScores, "Ann"},
        {"Escape keeps what was typed", "Bo", Escape(), kScreenTitle, "Bo"},
        {"Escape with nothing typed", "", Escape(), kScreenTitle, " "},
    };
    for (const Case& test : cases) {
        PlaceScore(0);
        screens->ExitToTitleScreen = true;  // left over from an earlier Escape
        ShowScreen(kScreenNameInputKeyboard);
        EXPECT_FALSE(screens->ExitToTitleScreen) << test.name << ": cleared on entry";
        Type(test.typed);
        // The finishing input is given for one pass; up to 40 passes without input then carry the
        // fade to the next screen.
        EXPECT_EQ(NextScreenAfter(test.finish, 40), test.expectedScreen) << test.name;
        EXPECT_EQ(Name(), test.expectedName) << test.name;
        EXPECT_EQ(data->PlayerRankOnGameOver, kHighScoreNameEntered) << test.name;
        EXPECT_EQ(interface->GUIs[8].OnScreenIndex, -1) << test.name;
    }
}

TEST_F(NameEntry, KeyboardEntryWithoutAPlacedScoreTouchesNoTable) {
    // PlaceScore is not called here: with no rank there is no entry to type into, and neither the
    // letters, the erase nor the finish may write anywhere.
    data->PlayerRankOnGameOver = kNoHighScoreRank;
    logic->GameMode = 1;
    // A copy of every table, compared byte by byte at the end, also shows a stray write behind a
    // name's terminator.
    char before[kNumberOfHighScoreTables][kHighScoreRanks][kHighScoreNameSize];
    std::memcpy(before, data->HighScoresName, sizeof before);
    ShowScreen(kScreenNameInputKeyboard);
    Type("abc<");
    EXPECT_EQ(NextScreenAfter(Key('/'), 40), kScreenHighScores);
    EXPECT_EQ(std::memcmp(before, data->HighScoresName, sizeof before), 0);
}

TEST_F(NameEntry, JoystickCursorWrapsAtEveryEdge) {
    struct Case {
        const char* name;
        int startX, startY;
        Uint8 direction;
        int expectedX, expectedY;
        char expectedChar;
    };
    // The grid has columns 0 to 12 and rows 0 to 5. Left and right wrap within the row, so right
    // from (12, 1) gives (0, 1), 'N'; up and down wrap within the column. Row 5 is END, which
    // reads as '/', and the column is kept there: down from (4, 5) returns to (4, 0), 'E'.
    const Case cases[] = {
        {"left from the first column", 0, 0, kDirectionLeft, 12, 0, 'M'},
        {"right from the last column", 12, 1, kDirectionRight, 0, 1, 'N'},
        {"up from the top row to END", 4, 0, kDirectionUp, 4, 5, '/'},
        {"down from END to the top row", 4, 5, kDirectionDown, 4, 0, 'E'},
        {"down to the digits", 3, 3, kDirectionDown, 3, 4, '3'},
        {"right to the plus", 9, 4, kDirectionRight, 10, 4, '+'},
        {"left to the space field", 12, 4, kDirectionLeft, 11, 4, '_'},
        {"lower case row", 0, 2, kDirectionRight, 1, 2, 'b'},
    };
    for (const Case& test : cases) {
        PlaceScore(1);
        ShowScreen(kScreenNameInputJoystick);
        // The cursor is placed after the fade-in and the character is left stale on purpose of the
        // check: the same pass must move the cursor and pick up the new character.
        data->NameInputJoyCharX = test.startX;
        data->NameInputJoyCharY = test.startY;
        Pass(Stick(test.direction, kInputJoystickOne));
        EXPECT_EQ(data->NameInputJoyCharX, test.expectedX) << test.name;
        EXPECT_EQ(data->NameInputJoyCharY, test.expectedY) << test.name;
        EXPECT_EQ(data->NameInputJoyChar, test.expectedChar) << test.name;
        EXPECT_EQ(input->DelayAllUserInput, 6) << test.name;
        interface->DestroyAllButtons();
    }
}

TEST_F(NameEntry, HeldDirectionRepeatsEveryEighthFrame) {
    PlaceScore(2);
    ShowScreen(kScreenNameInputJoystick);
    // Seventeen passes are two periods of eight and the frame of the third move, so the column
    // goes 0, 1, 2, 3. Sixteen would end at 2.
    Passes(17, Stick(kDirectionRight, kInputJoystickTwo));
    EXPECT_EQ(data->NameInputJoyCharX, 3) << "moves in frames 0, 8 and 16";
    // Eight more passes reach the frame in which the next repeat would be due, so an unchanged
    // column shows that joystick one is ignored when PlayerInput is 2.
    Passes(8, Stick(kDirectionRight, kInputJoystickOne));
    EXPECT_EQ(data->NameInputJoyCharX, 3) << "the other joystick does not steer";
}

TEST_F(NameEntry, JoystickButtonsTypeOncePerPressThroughTheLatches) {
    PlaceScore(1);
    ShowScreen(kScreenNameInputJoystick);
    const FrameInput held = ButtonOne(kInputJoystickOne);
    Passes(30, held);
    EXPECT_EQ(Name(), "A") << "a held button types once";
    // A pass without input is the release; without it the next press would count as the same one.
    Pass();
    Pass(held);
    EXPECT_EQ(Name(), "AA") << "release and press again types again";
    FrameInput two;
    two.buttonTwo = true;
    two.device = kInputJoystickOne;
    Passes(10, two);
    EXPECT_EQ(Name(), "A") << "button two erases once";
    EXPECT_EQ(interface->GUIs[8].AnimationTimer, -1) << "button one does not press \"Back\"";

    struct Cell {
        const char* name;
        int x, y;
        std::string expected;
    };
    // The rows build on one name and depend on their order: "A" becomes "A ", then "A +", the
    // arrow takes the plus away again, and the digit makes "A 7". The empty pass in the loop also
    // releases the button between two cells.
    const Cell cells[] = {
        {"the space field types a blank", 11, 4, "A "},
        {"the plus types a plus", 10, 4, "A +"},
        {"the arrow erases", 12, 4, "A "},
        {"a digit", 7, 4, "A 7"},
    };
    for (const Cell& cell : cells) {
        data->NameInputJoyCharX = cell.x;
        data->NameInputJoyCharY = cell.y;
        Pass();  // the character under the cursor is picked up at the end of a frame
        Pass(held);
        EXPECT_EQ(Name(), cell.expected) << cell.name;
    }
    // Any column of row 5 would do for END. Button one finishes there and must not add a character
    // to "A 7".
    data->NameInputJoyCharX = 2;
    data->NameInputJoyCharY = 5;
    Pass();
    EXPECT_EQ(NextScreenAfter(held, 20), kScreenHighScores) << "button one on END finishes";
    EXPECT_EQ(Name(), "A 7");
}

TEST_F(NameEntry, CursorOutsideTheGridIsBroughtBack) {
    PlaceScore(1);
    ShowScreen(kScreenNameInputJoystick);
    // One value lies beyond the right edge and one above the top. Both return to 0, so 400 is not
    // pulled to the nearest column, 12, and the character follows in the same pass.
    data->NameInputJoyCharX = 400;
    data->NameInputJoyCharY = -3;
    Pass();
    EXPECT_EQ(data->NameInputJoyCharX, 0);
    EXPECT_EQ(data->NameInputJoyCharY, 0);
    EXPECT_EQ(data->NameInputJoyChar, 'A');
}

}  // namespace
