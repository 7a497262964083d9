// What the parts of the Data class share: joystick lines, stored text, merge and disk work.
#ifndef CHOMPRIX_DATA_LOCAL_H
#define CHOMPRIX_DATA_LOCAL_H

#include <cstddef>
#include <string>

#include "data.h"
#include "input.h"

namespace options_file {

// A real options file is under 1 KB; reading stops here, so no file can hold up the start.
constexpr std::size_t kOptionsFileReadLimit = 1 << 20;
constexpr int kNotARegularFile = -1;    // a directory, a device or a pipe in the file's place
constexpr int kLinkOfAnotherUser = -2;  // a link on the way was made by another user
constexpr int kLockNeverCame = -3;      // another copy held the lock past the give-up time

// The joystick mapping in the order of its lines: where Input keeps each action of both
// joysticks, and where the stored options keep it.
struct JoystickField {
    Uint8 (Input::*live)[2];
    Uint8 JoystickMapping::*stored;
};
inline constexpr JoystickField kJoystickFields[] = {
    {&Input::JoyUP, &JoystickMapping::Up},
    {&Input::JoyDOWN, &JoystickMapping::Down},
    {&Input::JoyLEFT, &JoystickMapping::Left},
    {&Input::JoyRIGHT, &JoystickMapping::Right},
    {&Input::JoyButton1, &JoystickMapping::ButtonOne},
    {&Input::JoyButton2, &JoystickMapping::ButtonTwo},
};
static_assert(sizeof kJoystickFields / sizeof kJoystickFields[0] == 6, "six actions per joystick");

// Reads the lines of an options file over the options given: a field the file has no line
// for keeps its value.
void ReadStoredOptions(const std::string& text, StoredOptions& options);
std::string WriteStoredOptions(const StoredOptions& options);

// Another copy of the game saved `theirs` since this session read or saved `base`; `ours`
// is this session's state.
StoredOptions MergeStoredOptions(const StoredOptions& base, const StoredOptions& ours,
                                 const StoredOptions& theirs);

// The line's words for an error number or one of the codes above.
const char* ReasonText(int error);

// Reads at most kOptionsFileReadLimit bytes of the options file, and only from a regular
// file; overReadLimit tells whether the file held more. Opening does not wait (O_NONBLOCK),
// so a FIFO in its place cannot block the start. Returns 0, kNotARegularFile, or the error
// number: ENOENT or ENOTDIR for a file that is not there.
int ReadOptionsFile(const std::string& path, std::string& text, bool& overReadLimit);

// The file a save writes: the last target of a chain of symbolic links rather than a link,
// so that a link stays a link. The target need not exist yet (a link made ahead of the
// first save): the save then creates it through the link. Returns 0, or kLinkOfAnotherUser
// for a link that is not followed.
int FinalLinkTarget(const std::string& path, std::string& target);

// How a save reached the disk, for its one line.
struct SaveResult {
    int error = 0;             // 0, or why the file could not be written
    std::string inPlaceCause;  // why the file was written in place, if it was
};

// The new file replaces the old one only once it is complete, so a failed write never
// costs the player the scores saved before; a replaced file keeps the permissions the
// player gave it. Where no file can be made beside it, or the file has more names than
// one, it is written in place instead. Under the exclusive lock no other copy can be
// saving, so the temporary files of saves that were killed are removed first.
SaveResult WriteOptionsFile(const std::string& path, const std::string& text,
                            bool underExclusiveLock);

// Whether a save could write the file now, found out without touching it: the way the
// save would take, tried with a temporary file of our own or by opening the file.
bool SavingPossible(const std::string& path);

// Holds a lock on the options file while it lives: on a file beside it, or on the file
// itself where nothing can be made beside it. Closing the file releases the lock, also
// when the game is killed. An exclusive lock is waited for, with one line after a few
// seconds, up to a bound a stuck copy cannot hold it past.
enum class LockState {
    Held,
    NotPossible,  // no file to lock, or no locks on this file system: nothing to wait for
    NeverCame,    // another copy held it past the wait
};
class OptionsFileLock {
public:
    OptionsFileLock(const std::string& path, int operation);
    ~OptionsFileLock();
    OptionsFileLock(const OptionsFileLock&) = delete;
    OptionsFileLock& operator=(const OptionsFileLock&) = delete;

    LockState State;

private:
    static int OpenOptionsFileToLock(const std::string& path);
    bool LockedFileIsTheOptionsFile(const std::string& path) const;

    int handle_;
};

}  // namespace options_file

#endif
