// The command line's window size as the Runtime class reads it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime.h"
#include "test_paths.h"

namespace {

// Feeds argument lists to the Runtime constructor and checks the window size it settles on and the
// text it prints. A row holds the arguments without the program name; ReadCommandLine puts that in
// front and builds argv, and the test captures standard output around the construction because
// errors are reported there. The rows that expect an error also expect 640 by 480, so a refused or
// missing value must leave the default size in place.
struct CommandLineCase {
    const char* name;
    std::vector<std::string> arguments;
    Uint32 width;
    Uint32 height;
    const char* expectedError;  // the part of the error line after "file:line", or ""
};

Runtime ReadCommandLine(const std::vector<std::string>& arguments) {
    // The pointers are taken after the insert, since inserting can move the strings. Both vectors
    // end with this function, so the returned Runtime must not need argv any more.
    std::vector<std::string> copies = arguments;
    copies.insert(copies.begin(), "chomprix-hero");
    std::vector<char*> argv = ArgumentPointers(copies);
    return Runtime(static_cast<int>(copies.size()), argv.data());
}

}  // namespace

TEST(RuntimeCommandLine, ReadsWindowSizeAsTheCommandLineSays) {
    const CommandLineCase cases[] = {
        {"no arguments", {}, 640, 480, ""},
        {"both sizes", {"--width", "800", "--height", "600"}, 800, 600, ""},
        {"trailing text ignored", {"--width", "1024x"}, 1024, 480, ""},
        {"unreadable width",
         {"--width", "abc"},
         640,
         480,
         " error: failed to read --width argument"},
        {"missing width", {"--width"}, 640, 480, " error: missing --width argument"},
        {"missing height", {"--height"}, 640, 480, " error: missing --height argument"},
        {"later option wins", {"--width", "800", "--width", "900"}, 900, 480, ""},
        {"height eats --width",
         {"--height", "--width", "800"},
         640,
         480,
         " error: failed to read --height argument"},
        {"prefix is not an option", {"--widthx", "800"}, 640, 480, ""},
        {"unknown arguments ignored", {"--fast", "7", "--verbose"}, 640, 480, ""},
        {"negative width refused",
         {"--width", "-5"},
         640,
         480,
         " error: failed to read --width argument"},
        {"too large for 32 bits",
         {"--width", "4294967296"},
         640,
         480,
         " error: failed to read --width argument"},
    };
    for (const CommandLineCase& test : cases) {
        testing::internal::CaptureStdout();
        Runtime runtimeUnderTest = ReadCommandLine(test.arguments);
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(runtimeUnderTest.getWidth(), test.width) << test.name;
        EXPECT_EQ(runtimeUnderTest.getHeight(), test.height) << test.name;
        // An empty expectedError starts with its terminator and selects the branch that wants no
        // output at all. Otherwise rfind with position 0 matches just at the start, and the line
        // number after the file name is left open.
        if (*test.expectedError) {
            EXPECT_EQ(output.rfind("runtime.cpp:", 0), 0u) << test.name << ": " << output;
            EXPECT_NE(output.find(std::string(test.expectedError) + "\n"), std::string::npos)
                << test.name << ": " << output;
        } else {
            EXPECT_EQ(output, "") << test.name;
        }
    }
}
