// The command line on any arguments (the input's bytes, split at zero bytes), checked
// against the rules: an exact "--width" or "--height" takes the next argument as its
// value, a value is an unsigned decimal number of at most 32 bits after optional white
// space (trailing text ignored), the last readable value counts, and anything else leaves
// the default; an exact "--verbose" anywhere switches on the verbose report.
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "runtime.h"
#include "settings.h"
#include "test_paths.h"

namespace {

constexpr size_t kMostArguments = 64;

// The value rule, written out with the C library instead of a stream.
bool ExpectedNumber(const char* text, Uint32& value) {
    while (std::isspace(static_cast<unsigned char>(*text)))
        text++;
    if (*text == '-') return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long number = std::strtoull(text, &end, 10);
    if (end == text || errno == ERANGE || number > 0xFFFFFFFFull) return false;
    value = static_cast<Uint32>(number);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SilenceStandardOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    std::vector<std::string> arguments(1);
    for (size_t index = 0; index < size && arguments.size() <= kMostArguments; index++) {
        if (bytes[index] == 0)
            arguments.emplace_back();
        else
            arguments.back() += static_cast<char>(bytes[index]);
    }
    std::vector<char*> argv = ArgumentPointers(arguments);
    const int argc = static_cast<int>(arguments.size());

    Uint32 width = 640;
    Uint32 height = 480;
    bool verbose = false;
    for (const std::string& argument : arguments)
        verbose = verbose || argument == "--verbose";
    for (int index = 0; index < argc; index++) {
        const bool isWidth = arguments[index] == "--width";
        if (!isWidth && arguments[index] != "--height") continue;
        if (index + 1 >= argc) continue;
        index++;
        ExpectedNumber(argv[index], isWidth ? width : height);
    }

    Runtime sizes(argc, argv.data());
    FUZZ_CHECK(sizes.getWidth() == width);
    FUZZ_CHECK(sizes.getHeight() == height);
    Settings options(argc, argv.data());
    FUZZ_CHECK((options.GetOptionVerbose() == 1) == verbose);
    FUZZ_CHECK(options.GetUserConfigPath() != nullptr && options.GetDataPath() != nullptr);
    return 0;
}
