// Which SDL 1.2 runtime a test runs on, and which one a process has loaded.
#include "sdl_runtime.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Compares only the start of the file name, so version endings such as ".so.0" match and directory
// names do not count.
bool IsLibrary(const std::string& path, const char* name) {
    return std::filesystem::path(path).filename().string().rfind(name, 0) == 0;
}

// A path that cannot be resolved comes back unchanged.
std::string RealPath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(path, error);
    return error ? path : real.string();
}

}  // namespace

std::string ClassicSdlDirectory() {
    const char* directory = std::getenv("CHOMPRIX_CLASSIC_SDL");
    return directory && *directory ? RealPath(directory) : std::string();
}

LoadedSdl LoadedSdlLibraries(const std::string& memoryMap) {
    LoadedSdl loaded;
    std::ifstream map(memoryMap);
    std::string line;
    while (std::getline(map, line)) {
        // The file path starts at the first slash of a map line; mappings without a file have none
        // and are skipped.
        const size_t path = line.find('/');
        // Lines such as those for the heap and the stack end here.
        if (path == std::string::npos) continue;
        const std::string file = line.substr(path);
        // A library is mapped in several pieces, so this may assign the same path repeatedly.
        if (IsLibrary(file, "libSDL-1.2.so")) loaded.sdl12 = RealPath(file);
        if (IsLibrary(file, "libSDL2-2.0.so")) loaded.sdl2 = RealPath(file);
    }
    return loaded;
}

std::string WrongSdlRuntime(const LoadedSdl& loaded) {
    const std::string classic = ClassicSdlDirectory();
    // Stays empty when no branch finds a mismatch.
    std::ostringstream why;
    if (loaded.sdl12.empty()) {
        why << "no SDL 1.2 library is loaded";
    } else if (!classic.empty()) {
        // SDL 2 may still be loaded beside it, by a library of the sound stack.
        if (loaded.sdl12.rfind(classic + "/", 0) != 0)
            why << "the classic SDL 1.2 of " << classic << " was asked for, " << loaded.sdl12
                << " is loaded";
    } else if (loaded.sdl2.empty()) {
        why << "the system's SDL 1.2 interface runs on SDL 2, which is not loaded beside "
            << loaded.sdl12;
    }
    return why.str();
}
