// End to end: a finished game's name entry survives a restart, and two copies keep each other's
// scores.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game_process.h"
#include "test_paths.h"

namespace {

constexpr int kStartTimeout = 20000;
// The ghosts come upon a hero who stands still by chance: games have ended after 40 s
// and after 260 s, and a rare one takes several times as long.
constexpr int kGameOverTimeout = 900000;
constexpr const char* kOptionsFile = "/ChomprixHero-data-2.1";

// From the logos (or the title) a game is played to its end, standing still against a
// wall until the ghosts have taken every life; the name is entered and the high scores
// lead back to the title.
void PlayAGameAndEnterTheName(GameProcess& process, const std::string& name) {
    SkipLogos(process);
    ASSERT_FALSE(YellowHeadingShown(process));
    process.TapKey("Return");  // "Start!" is highlighted on the title menu
    SleepMilliseconds(1500);
    process.TapKey("space");  // skip the opening scene
    ASSERT_TRUE(process.WaitForOutput("Tile map BMPtoARRAY loaded\n", kStartTimeout))
        << process.Output();
    process.PressKey("Left");
    bool nameEntryShown = false;
    for (int waited = 0; waited < kGameOverTimeout && !nameEntryShown; waited += 500) {
        SleepMilliseconds(500);
        nameEntryShown = YellowHeadingShown(process);
    }
    process.ReleaseKey("Left");
    ASSERT_TRUE(nameEntryShown) << "no name entry after the game";
    SleepMilliseconds(1200);  // the name entry reads no input in its first frames
    process.TypeText(name);
    process.TapKey("Return");
    SleepMilliseconds(1500);
    process.TapKey("Escape");  // high scores back to the title
    SleepMilliseconds(1500);
}

// On the title: the options screen, then back to the title.
void OnTheOptionsScreen(GameProcess& process, const std::function<void()>& change) {
    process.ClickAt(320, 238);  // "Options"
    SleepMilliseconds(1500);
    change();
    process.TapKey("Escape");
    SleepMilliseconds(1500);
}

}  // namespace

TEST(EndToEnd, AGameOverLeadsToNameEntryAndTheNameSurvivesARestart) {
    const std::string home = MakeTemporaryDirectory();
    WriteTextFile(home + kOptionsFile, OptionsWithEmptyTables());
    {
        GameProcess process({}, home);
        ASSERT_TRUE(process.WaitForWindow(kStartTimeout)) << process.Describe();
        PlayAGameAndEnterTheName(process, "Ace7");
        process.TapKey("Escape");  // the title quits
        ASSERT_EQ(process.WaitForExit(kStartTimeout), 0) << process.Output();
    }
    const std::vector<std::string> afterGame = Lines(ReadTextFile(home + kOptionsFile));
    ASSERT_EQ(afterGame.size(), 138u);
    EXPECT_EQ(afterGame[kTableOneFirstNameLine - 1], "Ace7");
    EXPECT_EQ(afterGame[kTableOneFirstNameLine - 1 + 3], "Nobody");

    GameProcess again({}, home);
    ASSERT_TRUE(again.WaitForWindow(kStartTimeout)) << again.Describe();
    SkipLogos(again);
    again.TapKey("Escape");
    ASSERT_EQ(again.WaitForExit(kStartTimeout), 0) << again.Output();
    EXPECT_EQ(Lines(ReadTextFile(home + kOptionsFile))[kTableOneFirstNameLine - 1], "Ace7");
}

// Two copies of the game started from one home (a double-click on the menu entry does
// it): one sets the keys and enters a high score, then quits; the other, started before,
// turns the music down and quits last. The file holds all three.
TEST(EndToEnd, TwoCopiesWithOneHomeKeepEachOthersKeysAndScores) {
    const std::string home = MakeTemporaryDirectory();
    WriteTextFile(home + kOptionsFile, OptionsWithEmptyTables());
    GameProcess last({}, home);
    ASSERT_TRUE(last.WaitForWindow(kStartTimeout)) << last.Describe();
    ASSERT_TRUE(last.WaitForOutput("Main loop...\n", kStartTimeout)) << last.Describe();
    {
        // Its window opens over the other one, so it has the pointer and the keyboard.
        GameProcess first({}, home);
        ASSERT_TRUE(first.WaitForWindow(kStartTimeout)) << first.Describe();
        SkipLogos(first);
        OnTheOptionsScreen(first, [&] {
            first.TapKey("F2");
            SleepMilliseconds(600);
            first.TapKey("q");
            SleepMilliseconds(600);  // each step of the set-up ignores input for a moment
            first.TapKey("w");
            SleepMilliseconds(600);
        });
        PlayAGameAndEnterTheName(first, "Bee");
        first.TapKey("Escape");  // the title quits
        ASSERT_EQ(first.WaitForExit(kStartTimeout), 0) << first.Output();
    }
    const std::vector<std::string> afterFirst = Lines(ReadTextFile(home + kOptionsFile));
    ASSERT_EQ(afterFirst.size(), 138u);
    ASSERT_EQ(afterFirst[16], "q") << "the first copy saved its keys";

    ASSERT_TRUE(last.WaitForWindow(kStartTimeout)) << last.Describe();
    SkipLogos(last);
    OnTheOptionsScreen(last, [&] {
        last.TapKey("Left");  // music volume 25% down to 0%
        SleepMilliseconds(600);
    });
    last.TapKey("Escape");
    ASSERT_EQ(last.WaitForExit(kStartTimeout), 0) << last.Output();

    const std::vector<std::string> lines = Lines(ReadTextFile(home + kOptionsFile));
    ASSERT_EQ(lines.size(), 138u);
    EXPECT_EQ(lines[0], "0") << "the music volume of the copy that quit last";
    EXPECT_EQ(lines[16], "q") << "the keys of the copy that quit first";
    EXPECT_EQ(lines[17], "w");
    EXPECT_EQ(lines[kTableOneFirstNameLine - 1], "Bee") << "its high score";
    EXPECT_EQ(lines[kTableOneFirstNameLine - 1 + 3], "Nobody");
}
