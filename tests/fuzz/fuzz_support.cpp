#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "test_paths.h"

void FuzzCheckFailed(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: rule broken: %s\n", file, line, condition);
    std::abort();
}

void SilenceStandardOutput() {
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
}

std::string TemporaryDirectoryRemovedAtExit() {
    static std::string directory;
    directory = MakeTemporaryDirectory();
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    });
    return directory;
}
