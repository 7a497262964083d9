// Other copies of the game in one home, and a disk that holds a save midway as a busy one does.
#ifndef CHOMPRIX_DATA_COPIES_H
#define CHOMPRIX_DATA_COPIES_H

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

// Where a copy's save is held until the test lets it go on: in the fsync of the file it
// wrote (a busy disk, an NFS home, a USB stick), or just after it cut the file's length.
enum class HeldDiskCall : char { None, Fsync, AfterTruncate };

// One thing a copy does when the test asks, and where its disk holds it meanwhile.
struct CopyStep {
    std::function<void()> action;
    HeldDiskCall hold = HeldDiskCall::None;
};

// A copy of the game in a child process whose HOME is the given directory, with the steps
// it will run, one each time the test asks. Its standard output is kept.
class GameCopy {
public:
    GameCopy(const std::string& home, const std::vector<CopyStep>& steps);
    ~GameCopy();  // kills the copy if it still runs
    GameCopy(const GameCopy&) = delete;
    GameCopy& operator=(const GameCopy&) = delete;

    // Starts the next step and returns at once.
    void StartNextStep();
    // Each wait returns true once the copy got there, false when the copy's step ended (or
    // the copy died) first.
    bool WaitUntilHeld();
    bool WaitForOutput(const std::string& text);
    bool WaitForStep();
    void Release();  // lets a held copy go on
    void Kill();     // SIGKILL, as a crash or a power cut ends it
    const std::string& Output() const { return output_; }

private:
    // Reads what the copy reports until the condition holds; false at the end of a step.
    bool ReadUntil(const std::function<bool()>& reached, bool stopAtStepEnd);

    pid_t pid_;
    int commands_;  // test to copy: one byte per step
    int reports_;   // copy to test: its output, with 'held' and 'done' marks
    int release_;   // test to copy: one byte lets a held copy go on
    std::string output_;
    int held_ = 0;
    int released_ = 0;
    int done_ = 0;
    int started_ = 0;
};

#endif
