// The high-score tables, the name-entry state and the options file on disk.
#include "data.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "audio.h"
#include "game.h"
#include "input.h"
#include "logic.h"
#include "settings.h"

namespace {

constexpr const char* kOptionsFileName = "ChomprixHero-data-2.1";
constexpr const char* kTemporarySuffix = ".new";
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

// Writes the lines and reports whether every one of them reached the file.
class OptionsWriter {
public:
    explicit OptionsWriter(std::FILE* file) : file_(file) {}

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
        if (std::fputs(text, file_) < 0 || std::fputc('\n', file_) == EOF) ok_ = false;
    }
    bool Ok() const { return ok_; }

private:
    std::FILE* file_;
    bool ok_ = true;
};

// Reads at most kOptionsFileReadLimit bytes of the options file, and only from a regular
// file. Opening does not wait (O_NONBLOCK), so a FIFO in its place cannot block the start.
// Returns 0, kNotARegularFile, or the error number: ENOENT or ENOTDIR for a file that is
// not there.
int ReadOptionsFile(const std::string& path, std::string& text) {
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
    close(file);
    return error;
}

// The file a save replaces: the target of a symbolic link rather than the link itself.
std::string ResolvedOptionsPath(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// The rename that replaced the file is only durable once its directory is synced.
void SyncDirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int handle = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0) return;
    fsync(handle);
    close(handle);
}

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
      OptionsFileUnreadable(false) {}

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
    std::string text;
    const int error = ReadOptionsFile(path, text);
    if (error == ENOENT || error == ENOTDIR) return;  // the first run: the defaults stay
    if (error != 0) {
        // The player's scores may be in there: the exit must not replace them with defaults.
        OptionsFileUnreadable = true;
        std::printf("ERROR: Couldn't read %s (%s); it is left as it is at exit\n", path.c_str(),
                    error == kNotARegularFile ? "not a regular file" : std::strerror(error));
        return;
    }
    std::istringstream file(text);
    OptionsReader reader(file);

    reader.ReadInt(audio->MusicVolume);
    reader.ReadInt(audio->SoundVolume);
    reader.ReadBool(game->NetBookMode);
    // The game mode picks the high-score table, so only a mode that names one is taken.
    Uint8 gameMode = logic->GameMode;
    reader.ReadUint8(gameMode);
    if (gameMode < kNumberOfHighScoreTables) logic->GameMode = gameMode;
    for (int joystick = 0; joystick < 2; joystick++) {
        Uint8* const actions[] = {input->JoyUP,    input->JoyDOWN,    input->JoyLEFT,
                                  input->JoyRIGHT, input->JoyButton1, input->JoyButton2};
        for (Uint8* action : actions)
            reader.ReadUint8(action[joystick]);
    }
    reader.ReadKey(input->UserDefinedRotateCounterClockwise);
    reader.ReadKey(input->UserDefinedRotateClockwise);
    for (int table = 0; table < kNumberOfHighScoreTables; table++) {
        for (int rank = 0; rank < kHighScoreRanks; rank++) {
            reader.ReadName(HighScoresName[table][rank]);
            reader.ReadUint8(HighScoresLevel[table][rank]);
            reader.ReadUint32(HighScoresScore[table][rank]);
        }
    }
    audio->ApplySoundVolume();
}

void Data::SaveHighScoresAndOptions() {
    if (OptionsFileUnreadable) return;
    // The new file replaces the old one only once it is complete, so a failed write never
    // costs the player the scores saved before. A symbolic link stays a link: its target is
    // replaced, and keeps the permissions the player gave it.
    const std::string path = ResolvedOptionsPath(OptionsFilePath());
    const std::string temporaryPath = path + kTemporarySuffix;
    struct stat previous;
    const bool hadFile = stat(path.c_str(), &previous) == 0 && S_ISREG(previous.st_mode);
    // A file left by a save that was cut off is replaced; a link in its place is not followed.
    unlink(temporaryPath.c_str());
    const int handle =
        open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (handle < 0) return;
    if (hadFile) fchmod(handle, previous.st_mode & 07777);
    std::FILE* file = fdopen(handle, "w");
    if (!file) {
        close(handle);
        std::remove(temporaryPath.c_str());
        return;
    }
    // Past a file-size limit a write must fail like a full disk, not end the game.
    void (*const fileSizeHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    OptionsWriter writer(file);

    writer.WriteNumber(audio->MusicVolume);
    writer.WriteNumber(audio->SoundVolume);
    writer.WriteNumber(game->NetBookMode ? 1 : 0);
    writer.WriteNumber(logic->GameMode);
    for (int joystick = 0; joystick < 2; joystick++) {
        const Uint8* const actions[] = {input->JoyUP,    input->JoyDOWN,    input->JoyLEFT,
                                        input->JoyRIGHT, input->JoyButton1, input->JoyButton2};
        for (const Uint8* action : actions)
            writer.WriteNumber(action[joystick]);
    }
    writer.WriteKey(input->UserDefinedRotateCounterClockwise);
    writer.WriteKey(input->UserDefinedRotateClockwise);
    for (int table = 0; table < kNumberOfHighScoreTables; table++) {
        for (int rank = 0; rank < kHighScoreRanks; rank++) {
            char name[kHighScoreNameSize + 1] = {};
            std::memcpy(name, HighScoresName[table][rank], kHighScoreNameSize);
            writer.WriteLine(name);
            writer.WriteNumber(HighScoresLevel[table][rank]);
            // Written as a signed number; it reads back to the same 32 bits.
            writer.WriteNumber(static_cast<int>(HighScoresScore[table][rank]));
        }
    }

    bool written = writer.Ok() && std::fflush(file) == 0 && fsync(fileno(file)) == 0;
    if (std::fclose(file) != 0) written = false;
    std::signal(SIGXFSZ, fileSizeHandler);
    if (!written || std::rename(temporaryPath.c_str(), path.c_str()) != 0) {
        std::remove(temporaryPath.c_str());
        return;
    }
    SyncDirectoryOf(path);
}
