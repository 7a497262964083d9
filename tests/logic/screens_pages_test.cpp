// The how-to-play, high-score and about screens without a window: the credits roll and clearing the
// tables.
#include <string>
#include <vector>

#include "screens_fixture.h"

namespace {

using ScreenFlow = ScreensWorld;

// ---------------------------------------------------------------------------
// The credits roll.

class CreditsRoll : public ScreensWorld {
protected:
    // The base set-up comes first because it creates the game objects that visuals belongs to.
    void SetUp() override {
        ScreensWorld::SetUp();
        // The heading flags of the 54 credit texts, as the text store loads them.
        const std::vector<int> headings = {0,  1,  3,  5,  7,  9,  11, 13, 15,
                                           17, 19, 21, 24, 27, 31, 35, 47, 53};
        // This is the last index, not the number of texts: 53 stands for the 54 texts 0 to 53. A
        // blueHue of 0 marks a heading and 1 an ordinary line.
        visuals->TotalNumberOfLoadedTexts = 53;
        for (int index = 0; index <= 53; index++)
            visuals->LoadedTexts[index].blueHue = 1;
        for (int index : headings)
            visuals->LoadedTexts[index].blueHue = 0;
    }
    float TextY(int index) const { return visuals->LoadedTexts[index].ScreenY; }
};

TEST_F(CreditsRoll, TextsAreLaidOutBelowTheScreenByTheirHeadingFlags) {
    logic->Level = 1;
    EnterScreen(kScreenAbout);
    Pass();
    // After the set-up the first call has already moved every text up by one.
    struct Case {
        int index;
        float x, y;
    };
    // From text 1 on, an ordinary line stands 30 below the text before it and a heading 60: text 2
    // is at 510 + 30 = 540, and text 3, a heading, at 600. The last text is set further apart, 240
    // below text 52.
    const Case cases[] = {
        {0, 478, 491}, {1, 320, 510},   {2, 320, 540},   {3, 320, 600},   {4, 320, 630},
        {5, 320, 690}, {24, 320, 1530}, {52, 320, 2490}, {53, 320, 2730},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(visuals->LoadedTexts[test.index].ScreenX, test.x) << "text " << test.index;
        EXPECT_EQ(TextY(test.index), test.y - 1) << "text " << test.index;
    }
}

TEST_F(CreditsRoll, RollEndsInCall2751AndLeadsToTheTitle) {
    logic->Level = 1;
    EnterScreen(kScreenAbout);
    // Text 53 starts at 2730 and moves up by one in each call, the first included. The roll ends
    // once it is above -20: call 2750 leaves it at exactly -20, call 2751 at -21.
    const int call =
        PassesUntil([] { return screens->ScreenTransitionStatus == kFadingOut; }, 3000);
    EXPECT_EQ(call, 2751);
    EXPECT_LT(TextY(53), -20);
    EXPECT_EQ(NextScreenAfter({}, 10), kScreenTitle);
    EXPECT_EQ(input->DelayAllUserInput, -1) << "the about screen sets no input delay";
}

TEST_F(CreditsRoll, HandOverDependsOnTheGameBefore) {
    struct Case {
        const char* name;
        Uint8 level;
        Uint32 score;
        Uint8 rank;  // PlayerRankOnGameOver when the roll starts
        int playerInput;
        int expected;
    };
    // Level 6 means that all boards were cleared, and then the about screen places the score
    // itself. With level 1 the same 500000 points are not placed, and a rank that says the name
    // was entered prevents a second entry.
    const Case cases[] = {
        {"ordinary credits", 1, 500000, kNoHighScoreRank, 0, kScreenTitle},
        {"won game placed, keyboard", 6, 500000, kNoHighScoreRank, 0, kScreenNameInputKeyboard},
        {"won game placed, joystick", 6, 500000, kNoHighScoreRank, 2, kScreenNameInputJoystick},
        {"won game not placed", 6, 0, kNoHighScoreRank, 0, kScreenHighScores},
        {"name already entered", 6, 500000, kHighScoreNameEntered, 0, kScreenHighScores},
    };
    for (const Case& test : cases) {
        // Without clearing, the 500000 placed by one row would still head the table in the next,
        // and the comparison at the end would take it for a new placement.
        data->ClearHighScores();
        logic->GameMode = 1;
        logic->Level = test.level;
        logic->Score = test.score;
        logic->PlayerInput = test.playerInput;
        data->PlayerRankOnGameOver = test.rank;
        EnterScreen(kScreenAbout);
        Pass();
        EXPECT_EQ(NextScreenAfter(Key('_'), 20), test.expected) << test.name;
        EXPECT_EQ(visuals->Sprites[98].ScaleX, 1.0f) << test.name;
        const bool placed =
            test.expected == kScreenNameInputKeyboard || test.expected == kScreenNameInputJoystick;
        EXPECT_EQ(data->HighScoresScore[1][0] == test.score, placed) << test.name;
    }
}

TEST_F(CreditsRoll, EverySkipInputEndsTheRoll) {
    const FrameInput skips[] = {Key('_'), Key('/'), Click(5, 5), ButtonOne(kInputJoystickTwo)};
    for (const FrameInput& skip : skips) {
        logic->Level = 1;
        EnterScreen(kScreenAbout);
        // The first pass sets the screen up and the skip arrives in the second, so skipping has to
        // work while the screen is still fading in.
        Pass();
        Pass(skip);
        EXPECT_EQ(screens->ScreenTransitionStatus, kFadingOut);
    }
    logic->Level = 1;
    EnterScreen(kScreenAbout);
    Pass();
    Pass(Key('a'));
    EXPECT_EQ(screens->ScreenTransitionStatus, kFadingIn) << "other keys do not skip";
}

// ---------------------------------------------------------------------------
// High scores: clearing the tables.

TEST_F(ScreenFlow, HighScoreScreenClearsTablesWithC) {
    ShowScreen(kScreenHighScores);
    // The default is read before it is overwritten. The second changed score is in another table
    // than the first, which shows that clearing is not limited to one table.
    const Uint32 defaultBest = data->HighScoresScore[1][0];
    data->HighScoresScore[1][0] = 123456;
    data->HighScoresScore[3][9] = 7;
    screens->ScreenMustBeDrawn = false;
    Pass(Key('c'));
    EXPECT_EQ(data->HighScoresScore[1][0], defaultBest);
    EXPECT_NE(data->HighScoresScore[3][9], 7u) << "all four tables are cleared";
    EXPECT_EQ(input->DelayAllUserInput, 10);
    EXPECT_EQ(screens->ScreenToDisplay, kScreenHighScores);
}

}  // namespace
