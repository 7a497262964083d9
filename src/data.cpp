// The high-score tables, the name-entry state and the options file on disk.
#include "data.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>
#include <vector>

#include "audio.h"
#include "game.h"
#include "input.h"
#include "logic.h"
#include "settings.h"

namespace {

constexpr const char* kOptionsFileName = "ChomprixHero-data-2.1";
// mkstemp fills in the X's, so every save has a temporary file of its own.
constexpr const char* kTemporarySuffix = ".new-XXXXXX";
// Copies of the game that share a home take turns at the options file through this one.
constexpr const char* kLockSuffix = ".lock";
// A save holds the lock for milliseconds; a copy that holds it longer is stopped, and an
// exit does not wait for it beyond this.
constexpr int kLockWaitMilliseconds = 3000;
constexpr int kLockRetryMilliseconds = 10;
constexpr int kMostLinksFollowed = 40;  // as many as the system follows in one path
// A real options file is under 1 KB; reading stops here, so no file can hold up the start.
constexpr std::size_t kOptionsFileReadLimit = 1 << 20;
constexpr int kNotARegularFile = -1;  // a directory, a device or a pipe in the file's place
// Each line is read into a buffer of this size, so at most 29 characters of it count.
constexpr int kLineBufferSize = 30;
constexpr char kNameEntryFirstCharacter = 'A';

struct DefaultEntry {
    const char* name;
    Uint8 level;
    Uint32 score;
};

constexpr DefaultEntry kDefaultTable[] = {
    {"Wendy Wildberry", 6, 10000},
    {"Pellet Pete", 5, 9000},
    {"Dot Muncher", 5, 8000},
    {"You!", 5, 7000},
    {"You!", 4, 6000},
    {"You!", 4, 5000},
    {"You!", 3, 4000},
    {"You!", 3, 3000},
    {"You!", 2, 2000},
    {"You!", 1, 1000},
};
static_assert(sizeof kDefaultTable / sizeof kDefaultTable[0] == kHighScoreRanks,
              "one default entry per rank");

// The joystick mapping in the order of its lines: where Input keeps each action of both
// joysticks, and where the stored options keep it.
struct JoystickField {
    Uint8 (Input::*live)[2];
    Uint8 JoystickMapping::*stored;
};
constexpr JoystickField kJoystickFields[] = {
    {&Input::JoyUP, &JoystickMapping::Up},
    {&Input::JoyDOWN, &JoystickMapping::Down},
    {&Input::JoyLEFT, &JoystickMapping::Left},
    {&Input::JoyRIGHT, &JoystickMapping::Right},
    {&Input::JoyButton1, &JoystickMapping::ButtonOne},
    {&Input::JoyButton2, &JoystickMapping::ButtonTwo},
};
static_assert(sizeof kJoystickFields / sizeof kJoystickFields[0] == 6, "six actions per joystick");

// One line of the options file. Returns false when the file has no further line; a line
// too long for the buffer gives its first characters and the rest of it is passed over.
bool ReadLine(std::istream& file, char (&line)[kLineBufferSize]) {
    int length = 0;
    bool gotAnything = false;
    int character;
    while ((character = file.get()) != std::char_traits<char>::eof()) {
        gotAnything = true;
        if (character == '\n') break;
        if (length < kLineBufferSize - 1) line[length++] = static_cast<char>(character);
    }
    line[length] = '\0';
    return gotAnything;
}

// The C library's atoi, with the out-of-range case defined (it wraps like glibc's).
int ReadNumber(const char* line) {
    return static_cast<int>(std::strtol(line, nullptr, 10));
}

class OptionsReader {
public:
    explicit OptionsReader(std::istream& file) : file_(file), line_{} {}

    // Each Read leaves the field as it was when the file has no line for it.
    void ReadInt(int& field) {
        if (Next()) field = ReadNumber(line_);
    }
    void ReadUint32(Uint32& field) {
        if (Next()) field = static_cast<Uint32>(ReadNumber(line_));
    }
    void ReadUint8(Uint8& field) {
        if (Next()) field = static_cast<Uint8>(ReadNumber(line_));
    }
    void ReadBool(bool& field) {
        if (Next()) field = ReadNumber(line_) != 0;
    }
    void ReadKey(char& field) {
        if (Next()) field = line_[0];
    }
    void ReadName(char (&field)[kHighScoreNameSize]) {
        if (!Next()) return;
        // The name is cut to its first characters; the two last bytes of the
        // field stay zero, so it is always terminated.
        std::memset(field, 0, kHighScoreNameMaxLength);
        std::memcpy(field, line_, strnlen(line_, kHighScoreNameMaxLength));
    }

private:
    bool Next() { return ReadLine(file_, line_); }

    std::istream& file_;
    char line_[kLineBufferSize];
};

// The lines of the options file as the game writes them.
class OptionsWriter {
public:
    void WriteNumber(int value) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", value);
        WriteLine(text);
    }
    void WriteKey(char key) {
        // A key of 0 is an empty line, which reads back as 0.
        const char text[2] = {key, '\0'};
        WriteLine(text);
    }
    void WriteLine(const char* text) {
        text_ += text;
        text_ += '\n';
    }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

// Reads the lines of an options file over the options given: a field the file has no line
// for keeps its value.
void ReadStoredOptions(const std::string& text, StoredOptions& options) {
    std::istringstream file(text);
    OptionsReader reader(file);
    reader.ReadInt(options.MusicVolume);
    reader.ReadInt(options.SoundVolume);
    reader.ReadBool(options.NetBookMode);
    // The game mode picks the high-score table, so only a mode that names one is taken.
    Uint8 gameMode = options.GameMode;
    reader.ReadUint8(gameMode);
    if (gameMode < kNumberOfHighScoreTables) options.GameMode = gameMode;
    for (JoystickMapping& joystick : options.Joysticks)
        for (const JoystickField& field : kJoystickFields)
            reader.ReadUint8(joystick.*field.stored);
    for (char& key : options.UserDefinedKeys)
        reader.ReadKey(key);
    for (int table = 0; table < kNumberOfHighScoreTables; table++) {
        for (int rank = 0; rank < kHighScoreRanks; rank++) {
            reader.ReadName(options.HighScoresName[table][rank]);
            reader.ReadUint8(options.HighScoresLevel[table][rank]);
            reader.ReadUint32(options.HighScoresScore[table][rank]);
        }
    }
}

std::string WriteStoredOptions(const StoredOptions& options) {
    OptionsWriter writer;
    writer.WriteNumber(options.MusicVolume);
    writer.WriteNumber(options.SoundVolume);
    writer.WriteNumber(options.NetBookMode ? 1 : 0);
    writer.WriteNumber(options.GameMode);
    for (const JoystickMapping& joystick : options.Joysticks)
        for (const JoystickField& field : kJoystickFields)
            writer.WriteNumber(joystick.*field.stored);
    for (const char key : options.UserDefinedKeys)
        writer.WriteKey(key);
    for (int table = 0; table < kNumberOfHighScoreTables; table++) {
        for (int rank = 0; rank < kHighScoreRanks; rank++) {
            char name[kHighScoreNameSize + 1] = {};
            std::memcpy(name, options.HighScoresName[table][rank], kHighScoreNameSize);
            writer.WriteLine(name);
            writer.WriteNumber(options.HighScoresLevel[table][rank]);
            // Written as a signed number; it reads back to the same 32 bits.
            writer.WriteNumber(static_cast<int>(options.HighScoresScore[table][rank]));
        }
    }
    return writer.Text();
}

StoredOptions CaptureOptions(const Data& tables) {
    StoredOptions options{};
    options.MusicVolume = audio->MusicVolume;
    options.SoundVolume = audio->SoundVolume;
    options.NetBookMode = game->NetBookMode;
    options.GameMode = logic->GameMode;
    for (int joystick = 0; joystick < 2; joystick++)
        for (const JoystickField& field : kJoystickFields)
            options.Joysticks[joystick].*field.stored = (input->*field.live)[joystick];
    options.UserDefinedKeys[0] = input->UserDefinedRotateCounterClockwise;
    options.UserDefinedKeys[1] = input->UserDefinedRotateClockwise;
    std::memcpy(options.HighScoresName, tables.HighScoresName, sizeof options.HighScoresName);
    std::memcpy(options.HighScoresLevel, tables.HighScoresLevel, sizeof options.HighScoresLevel);
    std::memcpy(options.HighScoresScore, tables.HighScoresScore, sizeof options.HighScoresScore);
    return options;
}

void ApplyOptions(const StoredOptions& options, Data& tables) {
    audio->MusicVolume = options.MusicVolume;
    audio->SoundVolume = options.SoundVolume;
    game->NetBookMode = options.NetBookMode;
    logic->GameMode = options.GameMode;
    for (int joystick = 0; joystick < 2; joystick++)
        for (const JoystickField& field : kJoystickFields)
            (input->*field.live)[joystick] = options.Joysticks[joystick].*field.stored;
    input->UserDefinedRotateCounterClockwise = options.UserDefinedKeys[0];
    input->UserDefinedRotateClockwise = options.UserDefinedKeys[1];
    std::memcpy(tables.HighScoresName, options.HighScoresName, sizeof options.HighScoresName);
    std::memcpy(tables.HighScoresLevel, options.HighScoresLevel, sizeof options.HighScoresLevel);
    std::memcpy(tables.HighScoresScore, options.HighScoresScore, sizeof options.HighScoresScore);
}

// A setting this session changed keeps its value in the merge; the others are as on disk.
template <typename Field>
void KeepChanged(Field& merged, const Field& base, const Field& ours) {
    if (std::memcmp(&ours, &base, sizeof ours) != 0) merged = ours;
}

struct TableEntry {
    char name[kHighScoreNameSize];
    Uint8 level;
    Uint32 score;

    bool operator==(const TableEntry& other) const {
        return std::strncmp(name, other.name, kHighScoreNameSize) == 0 && level == other.level &&
               score == other.score;
    }
};

std::vector<TableEntry> EntriesOf(const StoredOptions& options, int table) {
    std::vector<TableEntry> entries(kHighScoreRanks);
    for (int rank = 0; rank < kHighScoreRanks; rank++) {
        std::memcpy(entries[rank].name, options.HighScoresName[table][rank], kHighScoreNameSize);
        entries[rank].level = options.HighScoresLevel[table][rank];
        entries[rank].score = options.HighScoresScore[table][rank];
    }
    return entries;
}

// Whether the entries held the entry; the first one that equals it is taken out.
bool EraseFirst(std::vector<TableEntry>& entries, const TableEntry& entry) {
    const auto found = std::find(entries.begin(), entries.end(), entry);
    if (found == entries.end()) return false;
    entries.erase(found);
    return true;
}

// The entries this session placed join the table on disk by the rule a new score follows
// (above the first entry it reaches), and the entries this session dropped (pushed out, or
// cleared away) leave it; a table only one side changed is taken whole from that side.
void MergeTable(int table, const StoredOptions& base, const StoredOptions& ours,
                StoredOptions& merged) {
    const std::vector<TableEntry> baseEntries = EntriesOf(base, table);
    const std::vector<TableEntry> ourEntries = EntriesOf(ours, table);
    std::vector<TableEntry> entries = EntriesOf(merged, table);
    if (ourEntries == baseEntries) return;
    if (entries == baseEntries) entries = ourEntries;
    if (entries != ourEntries) {
        std::vector<TableEntry> dropped = baseEntries;
        std::vector<bool> placed(kHighScoreRanks, false);
        for (int rank = 0; rank < kHighScoreRanks; rank++)
            placed[rank] = !EraseFirst(dropped, ourEntries[rank]);
        for (const TableEntry& entry : dropped)
            EraseFirst(entries, entry);
        // From the lowest up, so that of equal scores the later one stays above, as it was.
        for (int rank = kHighScoreRanks - 1; rank >= 0; rank--) {
            if (!placed[rank]) continue;
            const TableEntry& entry = ourEntries[rank];
            const auto reached =
                std::find_if(entries.begin(), entries.end(),
                             [&](const TableEntry& other) { return entry.score >= other.score; });
            entries.insert(reached, entry);
        }
    }
    // As many entries join as leave, or more where the other copy dropped them already.
    for (int rank = 0; rank < kHighScoreRanks; rank++) {
        std::memcpy(merged.HighScoresName[table][rank], entries[rank].name, kHighScoreNameSize);
        merged.HighScoresLevel[table][rank] = entries[rank].level;
        merged.HighScoresScore[table][rank] = entries[rank].score;
    }
}

// Another copy of the game saved `theirs` since this session read or saved `base`; `ours`
// is this session's state.
StoredOptions MergeStoredOptions(const StoredOptions& base, const StoredOptions& ours,
                                 const StoredOptions& theirs) {
    StoredOptions merged = theirs;
    KeepChanged(merged.MusicVolume, base.MusicVolume, ours.MusicVolume);
    KeepChanged(merged.SoundVolume, base.SoundVolume, ours.SoundVolume);
    KeepChanged(merged.NetBookMode, base.NetBookMode, ours.NetBookMode);
    KeepChanged(merged.GameMode, base.GameMode, ours.GameMode);
    for (int joystick = 0; joystick < 2; joystick++)
        for (const JoystickField& field : kJoystickFields)
            KeepChanged(merged.Joysticks[joystick].*field.stored,
                        base.Joysticks[joystick].*field.stored,
                        ours.Joysticks[joystick].*field.stored);
    for (int key = 0; key < 2; key++)
        KeepChanged(merged.UserDefinedKeys[key], base.UserDefinedKeys[key],
                    ours.UserDefinedKeys[key]);
    for (int table = 0; table < kNumberOfHighScoreTables; table++)
        MergeTable(table, base, ours, merged);
    return merged;
}

const char* ReasonText(int error) {
    return error == kNotARegularFile ? "not a regular file" : std::strerror(error);
}

// Reads at most kOptionsFileReadLimit bytes of the options file, and only from a regular
// file; overReadLimit tells whether the file held more. Opening does not wait (O_NONBLOCK),
// so a FIFO in its place cannot block the start. Returns 0, kNotARegularFile, or the error
// number: ENOENT or ENOTDIR for a file that is not there.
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

// How a save reached the disk, for its one line.
struct SaveResult {
    int error = 0;             // 0, or why the file could not be written
    std::string inPlaceCause;  // why the file was written in place, if it was
};

// The new file replaces the old one only once it is complete, so a failed write never
// costs the player the scores saved before; a replaced file keeps the permissions the
// player gave it. Where no file can be made beside it, or the file has more names than
// one, it is written in place instead.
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

// Whether a save could write the file now, found out without touching it: the way the
// save would take, tried with a temporary file of our own or by opening the file.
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

// Holds a lock on the options file while it lives: on a file beside it, or on the file
// itself where nothing can be made beside it. Closing the file releases the lock, also
// when the game is killed.
class OptionsFileLock {
public:
    OptionsFileLock(const std::string& path, int operation)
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
    ~OptionsFileLock() {
        if (handle_ >= 0) close(handle_);
    }
    OptionsFileLock(const OptionsFileLock&) = delete;
    OptionsFileLock& operator=(const OptionsFileLock&) = delete;

private:
    int handle_;
};

}  // namespace

Data::Data()
    : HighScoresName{},
      HighScoresLevel{},
      HighScoresScore{},
      NameInputArayIndex(0),
      PlayerRankOnGameOver(kNoHighScoreRank),
      NameInputJoyCharX(0),
      NameInputJoyCharY(0),
      NameInputJoyChar(0),
      OptionsFileUnreadable(false),
      SavingNotPossible(false),
      LastSeenOptions{} {}

Data::~Data() {}

void Data::ClearHighScores() {
    for (int table = 0; table < kNumberOfHighScoreTables; table++) {
        for (int rank = 0; rank < kHighScoreRanks; rank++) {
            std::memset(HighScoresName[table][rank], 0, kHighScoreNameSize);
            std::strncpy(HighScoresName[table][rank], kDefaultTable[rank].name,
                         kHighScoreNameMaxLength);
            HighScoresLevel[table][rank] = kDefaultTable[rank].level;
            HighScoresScore[table][rank] = kDefaultTable[rank].score;
        }
    }
}

void Data::CheckForNewHighScore() {
    Uint8 rankFound = kNoHighScoreRank;
    const int table = logic->GameMode;
    if (table < kNumberOfHighScoreTables) {
        for (int rank = 0; rank < kHighScoreRanks; rank++) {
            if (logic->Score < HighScoresScore[table][rank]) continue;
            rankFound = static_cast<Uint8>(rank);
            for (int moved = kHighScoreRanks - 1; moved > rank; moved--) {
                std::memcpy(HighScoresName[table][moved], HighScoresName[table][moved - 1],
                            kHighScoreNameSize);
                HighScoresLevel[table][moved] = HighScoresLevel[table][moved - 1];
                HighScoresScore[table][moved] = HighScoresScore[table][moved - 1];
            }
            std::memset(HighScoresName[table][rank], 0, kHighScoreNameSize);
            HighScoresLevel[table][rank] = logic->Level;
            HighScoresScore[table][rank] = logic->Score;
            break;
        }
    }
    PlayerRankOnGameOver = rankFound;
    NameInputArayIndex = 0;
    NameInputJoyCharX = 0;
    NameInputJoyCharY = 0;
    NameInputJoyChar = kNameEntryFirstCharacter;
}

std::string Data::OptionsFilePath() const {
    return std::string(settings->GetUserConfigPath()) + kOptionsFileName;
}

void Data::LoadHighScoresAndOptions() {
    const std::string path = OptionsFilePath();
    LastSeenOptions = CaptureOptions(*this);
    std::string text;
    bool overReadLimit = false;
    int error;
    {
        // Another copy saving in place at this moment finishes first.
        const OptionsFileLock lock(path, LOCK_SH);
        error = ReadOptionsFile(path, text, overReadLimit);
    }
    if (error != 0 && error != ENOENT && error != ENOTDIR) {
        // The player's scores may be in there: the exit must not replace them with defaults.
        OptionsFileUnreadable = true;
        SavingNotPossible = true;
        std::printf("ERROR: Couldn't read %s (%s); it is left as it is at exit\n", path.c_str(),
                    ReasonText(error));
        return;
    }
    if (error == 0) {
        ReadStoredOptions(text, LastSeenOptions);
        ApplyOptions(LastSeenOptions, *this);
        audio->ApplySoundVolume();
    }
    SavingNotPossible = !SavingPossible(path);
}

void Data::SaveHighScoresAndOptions() {
    if (OptionsFileUnreadable) return;
    const std::string path = OptionsFilePath();
    // Another copy of the game may have saved since this one read the file: read it again
    // under the lock and keep what that copy saved wherever this session changed nothing.
    const OptionsFileLock lock(path, LOCK_EX);
    StoredOptions onDisk = LastSeenOptions;
    std::string text;
    bool overReadLimit = false;
    const int readError = ReadOptionsFile(path, text, overReadLimit);
    if (readError != 0 && readError != ENOENT && readError != ENOTDIR) {
        SavingNotPossible = true;
        std::printf("ERROR: Couldn't save %s (it can't be read again: %s)\n", path.c_str(),
                    ReasonText(readError));
        return;
    }
    if (readError == 0) ReadStoredOptions(text, onDisk);
    const StoredOptions merged = MergeStoredOptions(LastSeenOptions, CaptureOptions(*this), onDisk);

    // Past a file-size limit a write must fail like a full disk, not end the game.
    void (*const fileSizeHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    const SaveResult result = WriteOptionsFile(path, WriteStoredOptions(merged));
    std::signal(SIGXFSZ, fileSizeHandler);
    SavingNotPossible = result.error != 0;
    if (result.error != 0) {
        std::printf("ERROR: Couldn't save %s (%s)\n", path.c_str(), ReasonText(result.error));
        return;
    }
    if (!result.inPlaceCause.empty())
        std::printf("Saved %s in place (%s)\n", path.c_str(), result.inPlaceCause.c_str());
    if (overReadLimit)
        std::printf("Replaced %s, which was over %zu bytes: only its start was read\n",
                    path.c_str(), kOptionsFileReadLimit);
    ApplyOptions(merged, *this);
    LastSeenOptions = merged;
}
