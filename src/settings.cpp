// The informational command line options and the per-user paths.
#include "settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Build-time settings this build does not define; the verbose report names each.
constexpr const char* kBuildSettings[] = {
    "BINDIR",        "HAVE_CONFIG_H",  "HAVE_GETLOGIN", "HAVE_READLINK", "HAVE_SHLOBJ_H",
    "HAVE_UNISTD_H", "HAVE_WINDOWS_H", "HIGHSCORESDIR", "PKGDATADIR",    "_WIN32_IE",
};
static_assert(sizeof kBuildSettings / sizeof kBuildSettings[0] == 10, "ten build settings");

constexpr const char* kUserNameVariables[] = {"USER", "LOGUSER", "USERNAME"};
constexpr const char* kConfigDirectoryVariables[] = {"APPDATA", "HOME"};
constexpr const char* kIconFile = "data/icon.ico";

// The value of the first variable that is set, an empty one included; null if none is.
template <size_t N>
const char* FirstSetVariable(const char* const (&names)[N]) {
    for (const char* name : names) {
        if (const char* value = std::getenv(name)) return value;
    }
    return nullptr;
}

}  // namespace

Settings::Settings(int argc, char** argv) : verbose(0) {
    for (int index = 0; index < argc; index++) {
        const char* argument = argv[index];
        if (std::strcmp(argument, "--verbose") == 0) {
            verbose = 1;
            std::printf("settings: verbose is set\n");
        }
        if (std::strcmp(argument, "--help") == 0) {
            std::printf("--help for help\n");
            std::printf("--version for version\n");
        }
        if (std::strcmp(argument, "--version") == 0) std::printf("PACKAGE_STRING not defined\n");
    }

    if (verbose == 1) {
        std::printf("debug_settings_verbose is set\n");
        for (const char* name : kBuildSettings)
            std::printf("%s not defined\n", name);
    }
    std::printf("_WIN32_IE not defined\n");

    if (const char* name = FirstSetVariable(kUserNameVariables)) username = name;
    if (const char* directory = FirstSetVariable(kConfigDirectoryVariables))
        userconfigpath = std::string(directory) + "/";

    // The game runs from its own directory, so the program's directory is always empty
    // and so is the separate high-score directory.
    const std::string runtimebinpath;

    // The data always lies in data/ under the program's directory; the icon is only looked for.
    std::printf("checking for data/icon.ico .... \n");
    if (std::FILE* icon = std::fopen(kIconFile, "r")) std::fclose(icon);
    datapath = runtimebinpath + "data/";

    if (verbose == 1) {
        const struct {
            const char* label;  // padded to 15 characters
            const std::string& value;
        } pathLines[] = {
            {"username       ", username},       {"highscorespath ", highscorespath},
            {"userconfigpath ", userconfigpath}, {"runtimebinpath ", runtimebinpath},
            {"datapath       ", datapath},
        };
        for (const auto& line : pathLines)
            std::printf("%s%s\n", line.label, line.value.c_str());
    }
    std::printf("settings done\n");
}

Settings::~Settings() {}

int Settings::GetOptionVerbose() const {
    return verbose;
}
const char* Settings::GetUserName() const {
    return username.c_str();
}
const char* Settings::GetHighScoresPath() const {
    return highscorespath.c_str();
}
const char* Settings::GetUserConfigPath() const {
    return userconfigpath.c_str();
}
const char* Settings::GetDataPath() const {
    return datapath.c_str();
}
