// The Settings class: its printed lines, the user name and configuration directory from the
// environment.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "settings.h"
#include "test_paths.h"

namespace {

// Runs the Settings constructor under a controlled command line and environment, then checks what
// it printed and which paths it derived. BuildSettings does the work for both tests: it clears the
// variables, applies those of the case, captures standard output while the object is built and
// returns the results by value. Each test is a table of cases fed through it, one varying the
// arguments, the other the environment.
struct EnvironmentValue {
    const char* name;
    const char* value;  // null: unset
};

// A variable that Settings reads but that is absent here would leak in from the machine running
// the tests.
constexpr const char* kVariablesRead[] = {"USER", "LOGUSER", "USERNAME", "APPDATA", "HOME"};

// Holds its own strings, because the Settings object is gone once BuildSettings returns.
struct SettingsRun {
    std::string output;
    int verbose;
    std::string username, userconfigpath, highscorespath, datapath;
};

// Builds Settings with only the given variables set among those it reads.
SettingsRun BuildSettings(const std::vector<std::string>& arguments,
                          const std::vector<EnvironmentValue>& environment) {
    std::vector<std::unique_ptr<ScopedEnvironment>> scoped;
    // Clearing comes first; after the second loop it would wipe the values of the case.
    for (const char* name : kVariablesRead)
        scoped.push_back(std::make_unique<ScopedEnvironment>(name, nullptr));
    for (const EnvironmentValue& variable : environment)
        scoped.push_back(std::make_unique<ScopedEnvironment>(variable.name, variable.value));
    std::vector<std::string> copies = arguments;
    // Argument 0 is the program name, so {"--verbose"} gives an argument count of 2.
    copies.insert(copies.begin(), "chomprix-hero");
    std::vector<char*> argv = ArgumentPointers(copies);

    // Capturing must begin before the constructor, which prints the lines under test.
    testing::internal::CaptureStdout();
    Settings built(static_cast<int>(copies.size()), argv.data());
    // Braced initialisers run left to right, so the capture ends before any getter is called.
    SettingsRun run{testing::internal::GetCapturedStdout(),
                    built.GetOptionVerbose(),
                    built.GetUserName(),
                    built.GetUserConfigPath(),
                    built.GetHighScoresPath(),
                    built.GetDataPath()};
    return run;
}

// The last line gets its newline too, so results can be joined with +, as the cases below do.
std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

}  // namespace

TEST(SettingsOptions, PrintsItsLinesInOrder) {
    const std::string plain =
        Lines({"_WIN32_IE not defined", "checking for data/icon.ico .... ", "settings done"});
    // Expected only with --verbose, and only in a build that defines none of these macros. Its
    // last line also opens the plain output, so verbose output has it twice in a row.
    const std::vector<std::string> buildReport = {
        "debug_settings_verbose is set", "BINDIR not defined",         "HAVE_CONFIG_H not defined",
        "HAVE_GETLOGIN not defined",     "HAVE_READLINK not defined",  "HAVE_SHLOBJ_H not defined",
        "HAVE_UNISTD_H not defined",     "HAVE_WINDOWS_H not defined", "HIGHSCORESDIR not defined",
        "PKGDATADIR not defined",        "_WIN32_IE not defined"};
    std::vector<std::string> verbose = {"settings: verbose is set"};
    verbose.insert(verbose.end(), buildReport.begin(), buildReport.end());
    // The name and path come from the USER and HOME passed in the loop below; change them
    // together. Empty values leave a trailing space.
    verbose.insert(verbose.end(),
                   {"_WIN32_IE not defined", "checking for data/icon.ico .... ",
                    "username       player", "highscorespath ", "userconfigpath /home/player/",
                    "runtimebinpath ", "datapath       data/", "settings done"});
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string expected;
        int verbose;
    };
    // Option lines come before the plain ones, and a repeated option prints again: two --version
    // give two PACKAGE_STRING lines.
    const Case cases[] = {
        {"no options", {}, plain, 0},
        {"window size options are not ours", {"--width", "800", "--height", "600"}, plain, 0},
        {"verbose", {"--verbose"}, Lines(verbose), 1},
        {"help and version",
         {"--help", "--version"},
         Lines({"--help for help", "--version for version", "PACKAGE_STRING not defined"}) + plain,
         0},
        {"option given twice",
         {"--version", "--version"},
         Lines({"PACKAGE_STRING not defined", "PACKAGE_STRING not defined"}) + plain,
         0},
        {"prefix is not an option", {"--verbosex", "--help2"}, plain, 0},
    };
    for (const Case& test : cases) {
        const SettingsRun run =
            BuildSettings(test.arguments, {{"USER", "player"}, {"HOME", "/home/player"}});
        EXPECT_EQ(run.output, test.expected) << test.name;
        EXPECT_EQ(run.verbose, test.verbose) << test.name;
        EXPECT_EQ(run.datapath, "data/") << test.name;
        EXPECT_EQ(run.highscorespath, "") << test.name;
    }
}

TEST(SettingsPaths, UserNameAndConfigurationDirectoryFromTheEnvironment) {
    struct Case {
        const char* name;
        std::vector<EnvironmentValue> environment;
        const char* username;
        const char* userconfigpath;
    };
    // A slash is added to a non-empty directory without checking for one, hence "/home/player//".
    // An empty directory variable counts as unset, but an empty USER still wins over LOGUSER.
    const Case cases[] = {
        {"HOME only", {{"HOME", "/home/player"}}, "", "/home/player/"},
        {"APPDATA wins over HOME",
         {{"HOME", "/home/player"}, {"APPDATA", "/appdata"}},
         "",
         "/appdata/"},
        {"HOME ending in a slash", {{"HOME", "/home/player/"}}, "", "/home/player//"},
        {"neither set: current directory", {}, "", ""},
        {"empty HOME is unset: current directory, not the root", {{"HOME", ""}}, "", ""},
        {"empty APPDATA leaves HOME",
         {{"APPDATA", ""}, {"HOME", "/home/player"}},
         "",
         "/home/player/"},
        {"USER first", {{"USER", "ann"}, {"LOGUSER", "bob"}, {"USERNAME", "cy"}}, "ann", ""},
        {"empty USER hides LOGUSER", {{"USER", ""}, {"LOGUSER", "bob"}}, "", ""},
        {"LOGUSER before USERNAME", {{"LOGUSER", "bob"}, {"USERNAME", "cy"}}, "bob", ""},
        {"USERNAME last", {{"USERNAME", "cy"}}, "cy", ""},
    };
    for (const Case& test : cases) {
        const SettingsRun run = BuildSettings({}, test.environment);
        EXPECT_EQ(run.username, test.username) << test.name;
        EXPECT_EQ(run.userconfigpath, test.userconfigpath) << test.name;
    }
}
