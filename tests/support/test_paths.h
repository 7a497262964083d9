// Files and directories for the tests: the repository root, temporary directories, text files.
#ifndef CHOMPRIX_TEST_PATHS_H
#define CHOMPRIX_TEST_PATHS_H

#include <string>
#include <vector>

// The repository root, where data/ lies.
std::string SourceDirectory();
// A fresh empty directory under the system's temporary directory, removed with
// everything in it when the test program ends.
std::string MakeTemporaryDirectory();
// Writes text to a file, creating or replacing it.
void WriteTextFile(const std::string& path, const std::string& text);
std::string ReadTextFile(const std::string& path);
// The argv of a command line: a pointer to each argument in turn, then a null pointer.
// The arguments must stay as they are while it is in use.
std::vector<char*> ArgumentPointers(std::vector<std::string>& arguments);

// Changes the working directory for the lifetime of the object.
class ScopedWorkingDirectory {
public:
    explicit ScopedWorkingDirectory(const std::string& directory);
    ~ScopedWorkingDirectory();
    ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
    ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

private:
    std::string previous_;
};

// Sets or unsets an environment variable for the lifetime of the object.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value);  // null value unsets
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name_;
    std::string previous_;
    bool hadPrevious_;
};

#endif
