#include "data.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "audio.h"
#include "game.h"
#include "input.h"
#include "logic.h"
#include "settings.h"

namespace {

constexpr const char* kOptionsFileName = "ChomprixHero-data-2.1";
constexpr const char* kTemporarySuffix = ".new";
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

}  // namespace

Data::Data()
    : HighScoresName{},
      HighScoresLevel{},
      HighScoresScore{},
      NameInputArayIndex(0),
      PlayerRankOnGameOver(kNoHighScoreRank),
      NameInputJoyCharX(0),
      NameInputJoyCharY(0),
      NameInputJoyChar(0) {}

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
    std::ifstream file(OptionsFilePath(), std::ios::binary);
    if (!file.is_open()) return;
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
    file.close();

    audio->ApplySoundVolume();
}

void Data::SaveHighScoresAndOptions() {
    // The new file replaces the old one only once it is complete, so a failed write never
    // costs the player the scores saved before.
    const std::string path = OptionsFilePath();
    const std::string temporaryPath = path + kTemporarySuffix;
    std::FILE* file = std::fopen(temporaryPath.c_str(), "w");
    if (!file) return;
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
    if (!written || std::rename(temporaryPath.c_str(), path.c_str()) != 0)
        std::remove(temporaryPath.c_str());
}
