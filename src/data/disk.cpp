// The options file on disk: the bounded read, links, fsync, temporary file and rename, lock.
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
// A save holds the lock for milliseconds; a copy that holds it longer is stopped, and an
// exit does not wait for it beyond this.
constexpr int kLockWaitMilliseconds = 3000;
constexpr int kLockRetryMilliseconds = 10;
constexpr int kMostLinksFollowed = 40;  // as many as the system follows in one path

// The directory part of a path with its closing "/"; empty for a bare file name.
std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The file a save writes: the last target of a chain of symbolic links rather than a link,
// so that a link stays a link. The target need not exist yet (a link made ahead of the
// first save): the save then creates it through the link.
std::string FinalLinkTarget(const std::string& path) {
    std::string name = path;
    for (int followed = 0; followed < kMostLinksFollowed; followed++) {
        char target[PATH_MAX];
        const ssize_t length = readlink(name.c_str(), target, sizeof target - 1);
        if (length <= 0) break;  // not a link, or nothing there
        target[length] = '\0';
        name = target[0] == '/' ? std::string(target) : DirectoryOf(name) + target;
    }
    return name;
}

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

// Writes all of the text and syncs it. Returns 0 or the error number.
int WriteAllAndSync(int handle, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = write(handle, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return errno;
        if (count == 0) return EIO;
        written += static_cast<std::size_t>(count);
    }
    return fsync(handle) == 0 ? 0 : errno;
}

// Truncates and rewrites the file itself: not proof against a crash part-way, but it keeps
// every name the file has and needs no room beside it.
int WriteInPlace(const std::string& target, const std::string& text) {
    const int handle = open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (handle < 0) return errno;
    struct stat info;
    int error = fstat(handle, &info) != 0 ? errno : 0;
    if (error == 0 && !S_ISREG(info.st_mode)) error = kNotARegularFile;
    if (error == 0 && ftruncate(handle, 0) != 0) error = errno;
    if (error == 0) error = WriteAllAndSync(handle, text);
    if (close(handle) != 0 && error == 0) error = errno;
    return error;
}

// Makes a temporary file of this save's own beside the target; -1 with errno if it can't.
int MakeTemporaryFile(const std::string& target, std::string& temporaryPath) {
    temporaryPath = target + kTemporarySuffix;
    return mkostemp(temporaryPath.data(), O_CLOEXEC);
}

}  // namespace

const char* ReasonText(int error) {
    return error == kNotARegularFile ? "not a regular file" : std::strerror(error);
}

int ReadOptionsFile(const std::string& path, std::string& text, bool& overReadLimit) {
    const int file = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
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

SaveResult WriteOptionsFile(const std::string& path, const std::string& text) {
    SaveResult result;
    const std::string target = FinalLinkTarget(path);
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
    const std::string target = FinalLinkTarget(path);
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
    const int handle = open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (handle < 0) return false;
    close(handle);
    return hadFile && S_ISREG(info.st_mode);
}

OptionsFileLock::OptionsFileLock(const std::string& path, int operation)
    : handle_(open((path + kLockSuffix).c_str(),
                   O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666)) {
    if (handle_ < 0) handle_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (handle_ < 0) return;
    for (int waited = 0; waited < kLockWaitMilliseconds; waited += kLockRetryMilliseconds) {
        if (flock(handle_, operation | LOCK_NB) == 0) return;
        if (errno != EWOULDBLOCK && errno != EINTR) return;  // no locks on this file system
        std::this_thread::sleep_for(std::chrono::milliseconds(kLockRetryMilliseconds));
    }
}

OptionsFileLock::~OptionsFileLock() {
    if (handle_ >= 0) close(handle_);
}

}  // namespace options_file
