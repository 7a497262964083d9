// What every fuzz target shares: failed rules reported as crashes, the game's output silenced, a
// home of the fuzzer's own.
#ifndef CHOMPRIX_FUZZ_SUPPORT_H
#define CHOMPRIX_FUZZ_SUPPORT_H

#include <string>

// A failed rule ends the run with the rule's text, which libFuzzer records as a crash.
#define FUZZ_CHECK(condition) \
    ((condition) ? (void)0 : FuzzCheckFailed(#condition, __FILE__, __LINE__))
[[noreturn]] void FuzzCheckFailed(const char* condition, const char* file, int line);

// The game's progress lines would drown the fuzzer's own; they go nowhere.
void SilenceStandardOutput();

// Points HOME at a new empty directory, so that the game's options file is the fuzzer's
// own, silences the output, and returns the options file's path there.
std::string OptionsFileInTemporaryHome();

#endif
