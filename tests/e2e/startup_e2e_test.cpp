// End to end: starting, skipping the logos, quitting, closing the window, bad arguments and missing
// files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "game_process.h"
#include "test_paths.h"

namespace {

constexpr int kStartTimeout = 20000;
constexpr const char* kOptionsFile = "/ChomprixHero-data-2.1";

int CountLines(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// A data directory that mirrors the real one but lacks one file.
std::string DataTreeWithout(const std::string& missingFile) {
    const std::string root = MakeTemporaryDirectory();
    const std::string source = SourceDirectory() + "/data";
    const char* directories[] = {"graphics", "boards", "fonts", "interface", "music", "sound"};
    for (const char* directory : directories) {
        std::error_code error;
        std::filesystem::create_directories(root + "/data/" + directory);
        std::filesystem::copy(source + "/" + directory, root + "/data/" + directory,
                              std::filesystem::copy_options::recursive, error);
        if (error) ADD_FAILURE() << "copying data/" << directory << ": " << error.message();
    }
    std::filesystem::remove(root + "/data/" + missingFile);
    return root;
}

}  // namespace

TEST(EndToEnd, StartsSkipsTheLogosAndQuitsFromTheTitleWithEscape) {
    const std::string home = MakeTemporaryDirectory();
    GameProcess process({}, home);
    ASSERT_TRUE(process.WaitForOutput("Main loop...\n", kStartTimeout)) << process.Output();
    ASSERT_TRUE(process.WaitForWindow(kStartTimeout));
    SkipLogos(process);
    process.TapKey("Escape");
    EXPECT_EQ(process.WaitForExit(kStartTimeout), 0) << process.Output();
    const std::string& output = process.Output();
    EXPECT_NE(output.find("SDL (Everything) initialized\n"), std::string::npos) << output;
    EXPECT_NE(output.find("...Quit game\n"), std::string::npos) << output;
    EXPECT_LT(output.find("Main loop...\n"), output.find("...Quit game\n"));
    EXPECT_EQ(CountLines(ReadTextFile(home + kOptionsFile)), 138);
}

TEST(EndToEnd, ClosingTheWindowQuitsFromAnyScreen) {
    const std::string home = MakeTemporaryDirectory();
    GameProcess process({}, home);
    ASSERT_TRUE(process.WaitForWindow(kStartTimeout)) << process.Describe();
    SleepMilliseconds(300);
    process.CloseWindow();
    EXPECT_EQ(process.WaitForExit(kStartTimeout), 0) << process.Output();
    EXPECT_NE(process.Output().find("...Quit game\n"), std::string::npos) << process.Output();
    EXPECT_EQ(CountLines(ReadTextFile(home + kOptionsFile)), 138);
}

TEST(EndToEnd, BadWindowSizeArgumentsAreReportedAndTheGameStillRuns) {
    const std::string home = MakeTemporaryDirectory();
    GameProcess process({"--width", "abc", "--height"}, home);
    ASSERT_TRUE(process.WaitForWindow(kStartTimeout)) << process.Describe();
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
        EXPECT_EQ(process.WaitForExit(kStartTimeout), EXIT_FAILURE) << test.file << "\n"
                                                                    << process.Output();
        const std::string& output = process.Output();
        EXPECT_NE(output.find(test.message), std::string::npos) << test.file << "\n" << output;
        EXPECT_NE(output.find("Main loop...\n"), std::string::npos) << test.file;
        EXPECT_NE(output.find("...Quit game\n"), std::string::npos) << test.file;
        EXPECT_EQ(CountLines(ReadTextFile(home + kOptionsFile)), 138) << test.file;
    }
}
