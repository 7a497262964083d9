// What every fuzz target shares: failed rules reported as crashes, the game's output silenced.
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>

void FuzzCheckFailed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: rule broken: %s\n", file, line, condition);
    std::abort();
}

void SilenceStandardOutput() {
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
}
