// End to end: starting, skipping the logos, quitting, closing the window, bad arguments and missing
// files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game_process.h"
#include "test_paths.h"

namespace {

// One limit serves every wait in these tests, whether for a line of output, the window or the
// exit. A wait that runs out shows up as a failed check, not as a hang.
constexpr int kStartTimeout = 20000;
// Joined straight onto the home directory's path, so it needs its leading slash. Each run gets a
// fresh home, so a file found here was written by that run.
constexpr const char* kOptionsFile = "/ChomprixHero-data-2.1";

// Counts newline characters, so a last line without one is not counted: "a\nb" gives 1 and
// "a\nb\n" gives 2. Empty text gives 0.
int CountLines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// A data directory that mirrors the real one but lacks one file.
std::string DataTreeWithout(const std::string& missingFile) {
    // The caller passes the returned root to GameProcess. The tree is a full copy, so removing a
    // file from it leaves the source data whole for the other tests.
    const std::string root = MakeTemporaryDirectory();
    const std::string source = SourceDirectory() + "/data";
    const char* directories[] = {"graphics", "boards", "fonts", "interface", "music", "sound"};
    for (const char* directory : directories) {
        std::error_code error;
        // Makes root/data as well on the first pass. This overload throws on failure, whereas the
        // copy below reports through the error code.
        std::filesystem::create_directories(root + "/data/" + directory);
        std::filesystem::copy(source + "/" + directory, root + "/data/" + directory,
                              std::filesystem::copy_options::recursive, error);
        // Records a failure but carries on, so one run names every directory that could not be
        // copied.
        if (error) ADD_FAILURE() << "copying data/" << directory << ": " << error.message();
    }
    // The name must include its directory, as in "fonts/Devorizar.ttf". Removing a file that does
    // not exist is no error here, so a misspelt name would leave the tree complete.
    std::filesystem::remove(root + "/data/" + missingFile);
    return root;
}

}  // namespace

TEST(EndToEnd, StartsSkipsTheLogosAndQuitsFromTheTitleWithEscape) {
    const std::string home = MakeTemporaryDirectory();
    GameProcess process({}, home);
    ASSERT_TRUE(process.WaitForOutput("Main loop...\n", kStartTimeout)) << process.Output();
    ASSERT_TRUE(process.WaitForWindow(kStartTimeout));
    // Must come before the key press, because the test wants Escape to act on the title and not on
    // a logo.
    SkipLogos(process);
    process.TapKey("Escape");
    EXPECT_EQ(process.WaitForExit(kStartTimeout), 0) << process.Output();
    const std::string& output = process.Output();
    EXPECT_NE(output.find("SDL (Everything) initialized\n"), std::string::npos) << output;
    EXPECT_NE(output.find("...Quit game\n"), std::string::npos) << output;
    // Compares offsets in the output, so the loop must be announced before the quit. The checks
    // above have already shown that both texts are there.
    EXPECT_LT(output.find("Main loop...\n"), output.find("...Quit game\n"));
    EXPECT_EQ(CountLines(ReadTextFile(home + kOptionsFile)), 138);
}

TEST(EndToEnd, ClosingTheWindowQuitsFromAnyScreen) {
    const std::string home = MakeTemporaryDirectory();
    GameProcess process({}, home);
    ASSERT_TRUE(process.WaitForWindow(kStartTimeout)) << process.Describe();
    // A close asked for in the start-up would end it with no session to save.
    ASSERT_TRUE(process.WaitForOutput("Main loop...\n", kStartTimeout)) << process.Describe();
    process.CloseWindow();
    EXPECT_EQ(process.WaitForExit(kStartTimeout), 0) << process.Output();
    EXPECT_NE(process.Output().find("...Quit game\n"), std::string::npos) << process.Output();
    EXPECT_EQ(CountLines(ReadTextFile(home + kOptionsFile)), 138);
}

TEST(EndToEnd, BadWindowSizeArgumentsAreReportedAndTheGameStillRuns) {
    const std::string home = MakeTemporaryDirectory();
    // Covers two different faults: --width has a value that is not a number, while --height comes
    // last and has no value at all. Each has its own message.
    GameProcess process({"--width", "abc", "--height"}, home);
    ASSERT_TRUE(process.WaitForWindow(kStartTimeout)) << process.Describe();
    // Sent without waiting for the main loop, so this test checks neither the quit message nor the
    // options file, which depend on a session having begun.
    process.CloseWindow();
    EXPECT_EQ(process.WaitForExit(kStartTimeout), 0);
    const std::string& output = process.Output();
    EXPECT_NE(output.find(" error: failed to read --width argument\n"), std::string::npos)
        << output;
    EXPECT_NE(output.find(" error: missing --height argument\n"), std::string::npos) << output;
    EXPECT_NE(output.find("SDL+OpenGL resizable window created\n"), std::string::npos) << output;
}

TEST(EndToEnd, MissingDataFilesEndTheRunCleanlyWithAFailureStatus) {
    struct MissingFileCase {
        const char* file;
        const char* message;
    };
    const MissingFileCase cases[] = {
        {"fonts/Devorizar.ttf", "ERROR: Loading font: "},
        {"graphics/TV.png", "ERROR: SDL could not load image "},
        {"interface/Button.png", "ERROR: SDL could not load image "},
    };
    for (const MissingFileCase& test : cases) {
        const std::string home = MakeTemporaryDirectory();
        const std::string root = DataTreeWithout(test.file);
        GameProcess process({}, home, root);
        // Nothing is sent to the game: it has to end by itself. EXPECT rather than ASSERT lets the
        // remaining files be tried after a failure.
        EXPECT_EQ(process.WaitForExit(kStartTimeout), EXIT_FAILURE) << test.file << "\n"
                                                                    << process.Output();
        const std::string& output = process.Output();
        EXPECT_NE(output.find(test.message), std::string::npos) << test.file << "\n" << output;
        // Even with a file missing, the run must reach the main loop, quit in the usual way and
        // write the full options file. Only the exit status and the error message tell it from a
        // normal run.
        EXPECT_NE(output.find("Main loop...\n"), std::string::npos) << test.file;
        EXPECT_NE(output.find("...Quit game\n"), std::string::npos) << test.file;
        EXPECT_EQ(CountLines(ReadTextFile(home + kOptionsFile)), 138) << test.file;
    }
}

// The start-up reports the sound in its place: after the interface and the settings, each failure
// in the order of the files and naming its file, and a missing effect still silences the game
// without stopping it.
TEST(EndToEnd, TheStartUpReportsTheSoundInItsPlace) {
    struct SoundCase {
        const char* name;
        const char* missingFile;              // under data/; null: every file there
        // Held without line ends, which are added when the expected text is built.
        std::vector<std::string> soundLines;  // from "settings done" to "Main loop..."
    };
    // The two failures differ in shape. A missing music file adds an error line ahead of "Loaded
    // all music into memory", which still appears; a missing effect puts its error in place of
    // "Loaded all sounds into memory".
    const SoundCase cases[] = {
        {"every file there",
         nullptr,
         {"SDL_mixer initialized", "Loaded all music into memory",
          "Loaded all sounds into memory"}},
        {"a music file missing",
         "music/InGame.mod",
         {"SDL_mixer initialized", "ERROR: Couldn't load music Couldn't open data/music/InGame.mod",
          "Loaded all music into memory", "Loaded all sounds into memory"}},
        {"an effect missing",
         "sound/Eat-Ghost.wav",
         {"SDL_mixer initialized", "Loaded all music into memory",
          "ERROR: Couldn't load sound Couldn't open data/sound/Eat-Ghost.wav"}},
    };
    for (const SoundCase& test : cases) {
        const std::string home = MakeTemporaryDirectory();
        const std::string root = test.missingFile ? DataTreeWithout(test.missingFile) : "";
        GameProcess process({}, home, root);
        // Once this line is out, all the start-up text compared below has been printed. A failed
        // ASSERT leaves the whole test, so later cases are not run.
        ASSERT_TRUE(process.WaitForOutput("Main loop...\n", kStartTimeout)) << test.name << "\n"
                                                                            << process.Describe();
        // Has to be asked before Terminate, or it would say nothing about the game surviving the
        // missing file.
        EXPECT_TRUE(process.Running()) << test.name << ": the game plays on";
        process.Terminate();
        EXPECT_EQ(process.WaitForExit(kStartTimeout), EXIT_SUCCESS) << test.name;
        const std::string& output = process.Output();
        const std::string before = "Loaded and initialized all button/GUI images into memory\n";
        const std::string settingsDone = "settings done\n";
        const size_t interfaceMade = output.find(before);
        const size_t soundStart = output.find(settingsDone);
        const size_t mainLoop = output.find("Main loop...\n");
        // These three must stop the test on failure: a npos offset would make the substr
        // arithmetic below meaningless.
        ASSERT_NE(interfaceMade, std::string::npos) << test.name << "\n" << output;
        ASSERT_NE(soundStart, std::string::npos) << test.name << "\n" << output;
        ASSERT_NE(mainLoop, std::string::npos) << test.name << "\n" << output;
        EXPECT_LT(interfaceMade, soundStart) << test.name << "\n" << output;
        std::string expected;
        for (const std::string& line : test.soundLines)
            expected += line + "\n";
        // Skips the marker itself, which is 14 characters with its newline: found at 500, the
        // sound text starts at 514 and runs up to "Main loop...".
        const size_t afterSettings = soundStart + settingsDone.size();
        // An exact match, so an extra, absent or reordered line between the two markers fails the
        // case.
        EXPECT_EQ(output.substr(afterSettings, mainLoop - afterSettings), expected)
            << test.name << "\n"
            << output;
        // Looks only at the text ahead of the settings marker. The search is case-sensitive, and
        // the words also catch error lines, such as one naming data/music.
        for (const char* soundWord : {"SDL_mixer", "music", "sound"})
            EXPECT_EQ(output.substr(0, soundStart).find(soundWord), std::string::npos)
                << test.name << ": no sound line before its place\n"
                << output;
    }
}
