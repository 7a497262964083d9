// The options file on disk: the bounded read, links, fsync, temporary file and rename, lock.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <thread>

#include "data/local.h"

namespace options_file {

namespace {

// mkstemp fills in the X's, so every save has a temporary file of its own.
constexpr const char* kTemporarySuffix = ".new-XXXXXX";
// Copies of the game that share a home take turns at the options file through this one.
constexpr const char* kLockSuffix = ".lock";
// A save holds the lock for milliseconds, or for seconds on a busy disk, an NFS home or a
// USB stick. A save that waited this long says so; a load reads without the lock after it.
constexpr int kLockWaitMilliseconds = 3000;
// A save that waited this long for the lock writes nothing: the copy holding it is stuck.
constexpr int kLockGiveUpMilliseconds = 20000;
constexpr int kLockRetryMilliseconds = 10;
constexpr int kMostLinksFollowed = 40;                 // as many as the system follows in one path
constexpr std::size_t kTemporaryUniqueCharacters = 6;  // the X's of kTemporarySuffix

// The directory part of a path with its closing "/"; empty for a bare file name.
std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// A link another user made may lead anywhere, also into files of the player's that are
// not the options file: only the player's own links and root's are followed, as the
// kernel's rule for links in world-writable directories has it.
bool LinkMayBeFollowed(const struct stat& link) {
    return link.st_uid == geteuid() || link.st_uid == 0;
}

}  // namespace

int FinalLinkTarget(const std::string& path, std::string& target) {
    target = path;
    for (int followed = 0; followed < kMostLinksFollowed; followed++) {
        struct stat link;
        if (lstat(target.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) break;
        if (!LinkMayBeFollowed(link)) return kLinkOfAnotherUser;
        char text[PATH_MAX];
        const ssize_t length = readlink(target.c_str(), text, sizeof text - 1);
        if (length <= 0) break;
        text[length] = '\0';
        target = text[0] == '/' ? std::string(text) : DirectoryOf(target) + text;
    }
    return 0;
}

namespace {

// The rename that replaced the file is only durable once its directory is synced.
void SyncDirectoryOf(const std::string& path) {
    const std::string directory = DirectoryOf(path);
    const int handle =
        open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0) return;
    fsync(handle);
    close(handle);
}

// mkstemp makes its file for the owner alone; a new options file gets the usual mode.
mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Writes all of the text from the start of the file and syncs it. Returns 0 or the error
// number.
int WriteAllAndSync(int handle, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = pwrite(handle, text.data() + written, text.size() - written,
                                     static_cast<off_t>(written));
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return errno;
        if (count == 0) return EIO;
        written += static_cast<std::size_t>(count);
    }
    return fsync(handle) == 0 ? 0 : errno;
}

// Rewrites the file itself: it keeps every name the file has and needs no room beside it.
// The new text goes over the old before the file is cut to its length, so a save that
// stops part-way leaves the old text, or the new one with old lines behind it, never an
// empty file; the next load keeps what it can read.
int WriteInPlace(const std::string& target, const std::string& text) {
    const int handle =
        open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (handle < 0) return errno;
    struct stat info;
    int error = fstat(handle, &info) != 0 ? errno : 0;
    if (error == 0 && !S_ISREG(info.st_mode)) error = kNotARegularFile;
    if (error == 0) error = WriteAllAndSync(handle, text);
    if (error == 0 && ftruncate(handle, static_cast<off_t>(text.size())) != 0) error = errno;
    if (error == 0 && fsync(handle) != 0) error = errno;
    if (close(handle) != 0 && error == 0) error = errno;
    return error;
}

// Removes the temporary files of saves that were killed before their rename. Only called
// under the exclusive lock, when no other copy can be saving; files of other users are
// not the player's to remove.
void RemoveStaleTemporaryFiles(const std::string& target) {
    const std::string directory = DirectoryOf(target);
    const std::string prefix =
        target.substr(directory.size()) +
        std::string(kTemporarySuffix, std::strlen(kTemporarySuffix) - kTemporaryUniqueCharacters);
    DIR* listing = opendir(directory.empty() ? "." : directory.c_str());
    if (!listing) return;
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name.size() != prefix.size() + kTemporaryUniqueCharacters ||
            name.compare(0, prefix.size(), prefix) != 0)
            continue;
        struct stat info;
        const std::string file = directory + name;
        if (lstat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid())
            unlink(file.c_str());
    }
    closedir(listing);
}

// Makes a temporary file of this save's own beside the target; -1 with errno if it can't.
int MakeTemporaryFile(const std::string& target, std::string& temporaryPath) {
    temporaryPath = target + kTemporarySuffix;
    return mkostemp(temporaryPath.data(), O_CLOEXEC);
}

}  // namespace

const char* ReasonText(int error) {
    if (error == kNotARegularFile) return "not a regular file";
    if (error == kLinkOfAnotherUser) return "a link there was made by another user";
    if (error == kLockNeverCame) return "another copy of the game held it too long";
    return std::strerror(error);
}

int ReadOptionsFile(const std::string& path, std::string& text, bool& overReadLimit) {
    std::string target;
    const int linkError = FinalLinkTarget(path, target);
    if (linkError != 0) return linkError;
    const int file =
        open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (file < 0) return errno;
    struct stat info;
    int error = fstat(file, &info) != 0 ? errno : 0;
    if (error == 0 && !S_ISREG(info.st_mode)) error = kNotARegularFile;
    char buffer[4096];
    while (error == 0 && text.size() < kOptionsFileReadLimit) {
        const std::size_t wanted = std::min(sizeof buffer, kOptionsFileReadLimit - text.size());
        const ssize_t count = read(file, buffer, wanted);
        if (count < 0 && errno != EINTR) error = errno;
        if (count == 0) break;
        if (count > 0) text.append(buffer, static_cast<std::size_t>(count));
    }
    overReadLimit = error == 0 && static_cast<std::size_t>(info.st_size) > kOptionsFileReadLimit;
    close(file);
    return error;
}

SaveResult WriteOptionsFile(const std::string& path, const std::string& text,
                            bool underExclusiveLock) {
    SaveResult result;
    std::string target;
    result.error = FinalLinkTarget(path, target);
    if (result.error != 0) return result;
    struct stat previous;
    const bool hadFile = stat(target.c_str(), &previous) == 0;
    if (hadFile && !S_ISREG(previous.st_mode)) {
        result.error = kNotARegularFile;
        return result;
    }
    if (hadFile && previous.st_nlink > 1) {
        result.inPlaceCause = "it has " + std::to_string(previous.st_nlink) + " names";
        result.error = WriteInPlace(target, text);
        return result;
    }
    if (underExclusiveLock) RemoveStaleTemporaryFiles(target);
    std::string temporaryPath;
    const int handle = MakeTemporaryFile(target, temporaryPath);
    if (handle < 0) {
        result.error = errno;
        if (!hadFile) return result;
        result.inPlaceCause =
            std::string("no file can be made beside it: ") + std::strerror(result.error);
        result.error = WriteInPlace(target, text);
        return result;
    }
    fchmod(handle, hadFile ? previous.st_mode & 07777 : NewFileMode());
    result.error = WriteAllAndSync(handle, text);
    if (close(handle) != 0 && result.error == 0) result.error = errno;
    if (result.error == 0 && std::rename(temporaryPath.c_str(), target.c_str()) != 0)
        result.error = errno;
    if (result.error != 0) {
        unlink(temporaryPath.c_str());
        return result;
    }
    SyncDirectoryOf(target);
    return result;
}

bool SavingPossible(const std::string& path) {
    std::string target;
    if (FinalLinkTarget(path, target) != 0) return false;
    struct stat info;
    const bool hadFile = stat(target.c_str(), &info) == 0;
    if (!hadFile || info.st_nlink == 1) {
        std::string temporaryPath;
        const int handle = MakeTemporaryFile(target, temporaryPath);
        if (handle >= 0) {
            close(handle);
            unlink(temporaryPath.c_str());
            return true;
        }
    }
    const int handle =
        open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (handle < 0) return false;
    close(handle);
    return hadFile && S_ISREG(info.st_mode);
}

OptionsFileLock::OptionsFileLock(const std::string& path, int operation)
    : State(LockState::NeverCame),
      handle_(open((path + kLockSuffix).c_str(),
                   O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666)) {
    const bool onTheFileItself = handle_ < 0;
    if (onTheFileItself) handle_ = OpenOptionsFileToLock(path);
    if (handle_ < 0) {
        State = LockState::NotPossible;
        return;
    }
    const bool exclusive = operation == LOCK_EX;
    const int giveUp = exclusive ? kLockGiveUpMilliseconds : kLockWaitMilliseconds;
    for (int waited = 0; waited < giveUp; waited += kLockRetryMilliseconds) {
        if (exclusive && waited == kLockWaitMilliseconds)
            std::printf("Waiting for another copy of the game to finish saving %s\n", path.c_str());
        if (flock(handle_, operation | LOCK_NB) == 0) {
            // A save that held the lock on the file itself put a new file in its place:
            // the lock that counts is the one on the file the name leads to now.
            if (!onTheFileItself || LockedFileIsTheOptionsFile(path)) {
                State = LockState::Held;
                return;
            }
            close(handle_);
            handle_ = OpenOptionsFileToLock(path);
            if (handle_ < 0) {
                State = LockState::NotPossible;
                return;
            }
            continue;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {  // no locks on this file system
            State = LockState::NotPossible;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kLockRetryMilliseconds));
    }
}

int OptionsFileLock::OpenOptionsFileToLock(const std::string& path) {
    std::string target;
    if (FinalLinkTarget(path, target) != 0) return -1;
    return open(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
}

bool OptionsFileLock::LockedFileIsTheOptionsFile(const std::string& path) const {
    std::string target;
    struct stat named;
    struct stat locked;
    return FinalLinkTarget(path, target) == 0 && stat(target.c_str(), &named) == 0 &&
           fstat(handle_, &locked) == 0 && named.st_dev == locked.st_dev &&
           named.st_ino == locked.st_ino;
}

OptionsFileLock::~OptionsFileLock() {
    if (handle_ >= 0) close(handle_);
}

}  // namespace options_file
