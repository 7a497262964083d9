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
// The ending scene and the credits come before the name entry.
constexpr int kEndingTimeout = 180000;
// The next-board debug key, pressed on the fifth board, ends the game as clearing it does.
constexpr int kBoards = 5;
constexpr const char* kOptionsFile = "/ChomprixHero-data-2.1";

// Under its heading the name entry says in white that the score is a new high score, and
// it draws a yellow rule above its button; the sunrise behind the credits that come before
// it shows yellow at the top too.
bool NameEntryShown(GameProcess& process) {
    return YellowHeadingShown(process) &&
           process.CountPixelsNear(80, 88, 560, 112, 255, 255, 255, 10) > 800 &&
           process.CountPixelsNear(80, 426, 560, 436, 255, 255, 0, 10) > 700;
}

int TimesSaid(GameProcess& process, const std::string& text) {
    int times = 0;
    const std::string& output = process.Output();
    for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1))
        times++;
    return times;
}

// The debug mode is switched on at the maker's logo, which is then skipped to the title.
void ToTheTitleInDebugMode(GameProcess& process) {
    ASSERT_TRUE(SkipLogosInDebugMode(process, kStartTimeout)) << "no debug mode on the logos\n"
                                                              << process.Describe();
}

// From the title, in the debug mode, a game is played to its end the quick way: the
// next-board debug key is pressed on every board, the last one ending the game through
// the ending scene and the credits, both skipped. The hero runs left at the start for a
// few pellets, so that the score earns a place. The name is entered and the high scores
// lead back to the title. (Losing every life to the ghosts is played out in the headless
// tests, where no chance decides how long it takes.)
void PlayAGameAndEnterTheName(GameProcess& process, const std::string& name) {
    ASSERT_FALSE(YellowHeadingShown(process));
    // Return chooses "Start!" on the title and skips the opening scene; every key is made
    // once the screen reads input, which the debug overlay shows.
    ASSERT_TRUE(PressUntilAnswered(
        OnceInputIsRead(process, [&] { process.TapKey("Return"); }),
        [&] { return TimesSaid(process, kBoardLoadedLine) > 0; }, kStartTimeout))
        << "no first board\n"
        << process.Describe();
    process.PressKey("Left");
    // The key loads the next board in the frame it is read, and the board then ignores
    // input for a while.
    for (int board = 1; board <= kBoards; board++) {
        const int loaded = TimesSaid(process, kBoardLoadedLine);
        ASSERT_TRUE(PressUntilAnswered(
            OnceInputIsRead(process, [&] { process.TapKey("l"); }),
            [&] { return TimesSaid(process, kBoardLoadedLine) > loaded; }, kStartTimeout))
            << "board " << board << " was not skipped\n"
            << process.Describe();
    }
    process.ReleaseKey("Left");
    // A click clear of the name entry's button skips the ending scene, and another the
    // credits. The credits' sunrise shows yellow at the top, as the name entry does; the
    // ending scene does not.
    const auto click = OnceInputIsRead(process, [&] { process.ClickAt(600, 20); });
    ASSERT_TRUE(PressUntilAnswered(
        click, [&] { return YellowHeadingShown(process); }, kEndingTimeout))
        << "no credits after the game\n"
        << process.Describe();
    ASSERT_TRUE(PressUntilAnswered(
        click, [&] { return NameEntryShown(process); }, kEndingTimeout))
        << "no name entry after the game\n"
        << process.Describe();
    // The name entry reads no input in its first frames; a letter typed then is lost.
    ASSERT_TRUE(WaitUntilInputIsRead(process, kStartTimeout)) << "the name entry reads no input\n"
                                                              << process.Describe();
    process.TypeText(name);
    process.TapKey("Return");
    // The name entry fades out and the high scores fade in under their own heading.
    ASSERT_TRUE(WaitUntil([&] { return !NameEntryShown(process); }, kStartTimeout))
        << "the name entry stayed\n"
        << process.Describe();
    ASSERT_TRUE(WaitUntil([&] { return YellowHeadingShown(process); }, kStartTimeout))
        << "no high scores after the name entry\n"
        << process.Describe();
    process.TapKey("Escape");  // high scores back to the title
    ASSERT_TRUE(WaitUntil([&] { return TitleShown(process); }, kStartTimeout))
        << "no title after the high scores\n"
        << process.Describe();
}

// On the title: the options screen, then back to the title.
void OnTheOptionsScreen(GameProcess& process, const std::function<void()>& change) {
    ASSERT_TRUE(OpenTheOptions(process, kStartTimeout)) << "no options screen\n"
                                                        << process.Describe();
    change();
    process.TapKey("Escape");
    ASSERT_TRUE(WaitUntil([&] { return TitleShown(process); }, kStartTimeout))
        << "no title after the options\n"
        << process.Describe();
}

// Escape on the title quits at once, even while the title still fades in or ignores other
// input: one press. The title is told by two reads of the window, its yellow and then the
// heading; a screen with a yellow heading that starts its fade-out between the two passes
// for the title, and an Escape pressed then goes to that screen, already on its way to the
// title, where the game stays. So the heading is first seen gone: the yellow after it is
// the title's own.
int QuitFromTheTitle(GameProcess& process) {
    const bool titleShown =
        WaitUntil([&] { return !YellowHeadingShown(process); }, kStartTimeout) &&
        WaitUntil([&] { return TitleShown(process); }, kStartTimeout);
    if (!titleShown) {
        ADD_FAILURE() << "no title to quit from\n" << process.Describe();
        return -1;
    }
    process.TapKey("Escape");
    return process.WaitForExit(kStartTimeout);
}

}  // namespace

TEST(EndToEnd, AGameOverLeadsToNameEntryAndTheNameSurvivesARestart) {
    const std::string home = MakeTemporaryDirectory();
    WriteTextFile(home + kOptionsFile, OptionsWithEmptyTables());
    {
        GameProcess process({}, home);
        ASSERT_TRUE(process.WaitForWindow(kStartTimeout)) << process.Describe();
        ToTheTitleInDebugMode(process);
        PlayAGameAndEnterTheName(process, "Ace7");
        ASSERT_EQ(QuitFromTheTitle(process), 0) << process.Output();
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
        ToTheTitleInDebugMode(first);
        OnTheOptionsScreen(first, [&] {
            EXPECT_TRUE(SetUpTheButtonKeys(first, "q", "w", kStartTimeout)) << first.Describe();
        });
        PlayAGameAndEnterTheName(first, "Bee");
        ASSERT_EQ(QuitFromTheTitle(first), 0) << first.Output();
    }
    const std::vector<std::string> afterFirst = Lines(ReadTextFile(home + kOptionsFile));
    ASSERT_EQ(afterFirst.size(), 138u);
    ASSERT_EQ(afterFirst[16], "q") << "the first copy saved its keys";

    ASSERT_TRUE(last.WaitForWindow(kStartTimeout)) << last.Describe();
    SkipLogos(last);
    OnTheOptionsScreen(last, [&] {
        // The music volume 25% down to 0%, its label changed.
        EXPECT_TRUE(PressUntilThePictureChanges(
            last, [&] { last.TapKey("Left"); }, kStartTimeout))
            << last.Describe();
    });
    ASSERT_EQ(QuitFromTheTitle(last), 0) << last.Output();

    const std::vector<std::string> lines = Lines(ReadTextFile(home + kOptionsFile));
    ASSERT_EQ(lines.size(), 138u);
    EXPECT_EQ(lines[0], "0") << "the music volume of the copy that quit last";
    EXPECT_EQ(lines[16], "q") << "the keys of the copy that quit first";
    EXPECT_EQ(lines[17], "w");
    EXPECT_EQ(lines[kTableOneFirstNameLine - 1], "Bee") << "its high score";
    EXPECT_EQ(lines[kTableOneFirstNameLine - 1 + 3], "Nobody");
}
