// What every fuzz target shares: failed rules reported as crashes, the game's output silenced, a
// home of the fuzzer's own.
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>

#include "test_paths.h"

void FuzzCheckFailed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: rule broken: %s\n", file, line, condition);
    std::abort();
}

void SilenceStandardOutput() {
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
}

std::string OptionsFileInTemporaryHome() {
    const std::string home = MakeTemporaryDirectory();
    setenv("HOME", home.c_str(), 1);
    unsetenv("APPDATA");
    SilenceStandardOutput();
    return home + "/ChomprixHero-data-2.1";
}
