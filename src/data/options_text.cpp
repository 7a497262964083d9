// The options file's line format: reading its lines into stored options and writing them.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <sstream>

#include "data/local.h"

namespace options_file {

namespace {

// Each line is read into a buffer of this size, so at most 29 characters of it count.
constexpr int kLineBufferSize = 30;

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

}  // namespace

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

}  // namespace options_file
