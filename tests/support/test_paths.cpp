// Files and directories for the tests: the repository root, temporary directories, text files.
#include "test_paths.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

// Gives tests the repository root, scratch directories, whole-file text access, and guards that
// put the working directory or an environment variable back. The scratch directories are gathered
// in one function-local static, whose destructor removes them at normal program exit. Both guards
// change state of the whole process, so nested ones must end in reverse order.
std::string SourceDirectory() {
    return CHOMPRIX_SOURCE_DIR;
}

namespace {

// Every directory made for a test, removed with its contents when the test program ends.
class TemporaryDirectories {
public:
    ~TemporaryDirectories() {
        // A destructor must not throw, so a failed removal is swallowed and the loop goes on to
        // the next directory.
        std::error_code ignored;
        for (const std::string& directory : made_)
            std::filesystem::remove_all(directory, ignored);
    }
    void Add(const std::string& directory) { made_.push_back(directory); }

private:
    std::vector<std::string> made_;
};

TemporaryDirectories& MadeDirectories() {
    static TemporaryDirectories directories;
    return directories;
}

}  // namespace

std::string MakeTemporaryDirectory() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/chomprix-test-XXXXXX";
    // mkdtemp replaces the six X's in place and reads up to a null, so it needs a writable,
    // terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) throw std::runtime_error("mkdtemp failed");
    MadeDirectories().Add(buffer.data());
    return std::string(buffer.data());
}

void WriteTextFile(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
}

std::string ReadTextFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

std::vector<char*> ArgumentPointers(std::vector<std::string>& arguments) {
    std::vector<char*> pointers;
    pointers.reserve(arguments.size() + 1);
    for (std::string& argument : arguments)
        pointers.push_back(argument.data());
    pointers.push_back(nullptr);
    return pointers;
}

ScopedWorkingDirectory::ScopedWorkingDirectory(const std::string& directory) {
    char current[4096];
    // Read before the change; if getcwd fails, previous_ stays empty and the destructor leaves the
    // working directory alone.
    if (getcwd(current, sizeof current)) previous_ = current;
    if (chdir(directory.c_str()) != 0) throw std::runtime_error("chdir failed: " + directory);
}

ScopedWorkingDirectory::~ScopedWorkingDirectory() {
    if (!previous_.empty() && chdir(previous_.c_str()) != 0) std::abort();
}

ScopedEnvironment::ScopedEnvironment(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    hadPrevious_ = old != nullptr;
    // Copied before the variable changes, since that may invalidate the pointer from getenv;
    // hadPrevious_ tells a variable set to empty from an unset one.
    if (old) previous_ = old;
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

ScopedEnvironment::~ScopedEnvironment() {
    if (hadPrevious_)
        setenv(name_.c_str(), previous_.c_str(), 1);
    else
        unsetenv(name_.c_str());
}
