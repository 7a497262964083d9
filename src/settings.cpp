// The informational command line options and the per-user paths.
#include "settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "SDL.h"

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

// The value of the first variable that is set; null if none is. An empty value counts as
// set only where emptyCountsAsSet: an empty user name is a name, but an empty HOME names no
// directory (it would put the options file in the root directory).
template <size_t N>
const char* FirstSetVariable(const char* const (&names)[N], bool emptyCountsAsSet) {
    for (const char* name : names) {
        const char* value = std::getenv(name);
        if (value && (emptyCountsAsSet || value[0] != '\0')) return value;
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

    if (const char* name = FirstSetVariable(kUserNameVariables, true)) username = name;
    if (const char* directory = FirstSetVariable(kConfigDirectoryVariables, false))
        userconfigpath = std::string(directory) + "/";

    // The game runs from its own directory, so the program's directory is always empty
    // and so is the separate high-score directory.
    const std::string runtimebinpath;

    // The data always lies in data/ under the program's directory; the icon is only looked for.
    std::printf("checking for data/icon.ico .... \n");
    IsRegularDataFile(kIconFile);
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

bool IsRegularDataFile(const char* path) {
    // Opened as the options file is: without waiting for a writer, and no terminal taken.
    const int file = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file < 0) {
        SDL_SetError("Couldn't open %s", path);
        return false;
    }
    struct stat info;
    const bool regular = fstat(file, &info) == 0 && S_ISREG(info.st_mode);
    close(file);
    if (!regular) SDL_SetError("%s is not a regular file", path);
    return regular;
}
