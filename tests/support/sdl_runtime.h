// Which SDL 1.2 runtime a test runs on, and which one a process has loaded.
#ifndef CHOMPRIX_SDL_RUNTIME_H
#define CHOMPRIX_SDL_RUNTIME_H

#include <string>

// The tests run on either SDL 1.2 runtime that Debian ships: the system's SDL 1.2
// interface on SDL 2, or, when the test run names its directory, the classic SDL 1.2
// unpacked from its package and loaded first.

// The classic runtime's directory named by the test run (CHOMPRIX_CLASSIC_SDL), empty
// when the tests run on the system's runtime.
std::string ClassicSdlDirectory();

// The real paths of the SDL 1.2 and SDL 2 libraries mapped into a process, read from its
// memory map ("/proc/self/maps", "/proc/<pid>/maps"); empty when one is not loaded.
struct LoadedSdl {
    std::string sdl12;
    std::string sdl2;
};
LoadedSdl LoadedSdlLibraries(const std::string& memoryMap);

// Why the loaded libraries are not the runtime the test run names; empty when they are.
std::string WrongSdlRuntime(const LoadedSdl& loaded);

#endif
