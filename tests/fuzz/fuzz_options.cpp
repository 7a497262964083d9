// The options file reader and writer on any bytes: a save and a reload give the same
// bytes again, and what was read keeps the game's rules (a game mode that names a
// high-score table, terminated names, volumes as read).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "audio.h"
#include "data.h"
#include "fuzz_support.h"
#include "game.h"
#include "headless_game.h"
#include "input.h"
#include "logic.h"
#include "test_paths.h"

namespace {

std::string g_path;

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

struct Fields {
    int musicVolume, soundVolume;
    bool netBook;
    Uint8 gameMode;
    char names[kNumberOfHighScoreTables][kHighScoreRanks][kHighScoreNameSize];
    Uint8 levels[kNumberOfHighScoreTables][kHighScoreRanks];
    Uint32 scores[kNumberOfHighScoreTables][kHighScoreRanks];
    char keys[2];

    bool operator==(const Fields& other) const {
        return musicVolume == other.musicVolume && soundVolume == other.soundVolume &&
               netBook == other.netBook && gameMode == other.gameMode &&
               std::memcmp(names, other.names, sizeof names) == 0 &&
               std::memcmp(levels, other.levels, sizeof levels) == 0 &&
               std::memcmp(scores, other.scores, sizeof scores) == 0 &&
               std::memcmp(keys, other.keys, sizeof keys) == 0;
    }
};

Fields Current() {
    Fields fields{};
    fields.musicVolume = audio->MusicVolume;
    fields.soundVolume = audio->SoundVolume;
    fields.netBook = game->NetBookMode;
    fields.gameMode = logic->GameMode;
    std::memcpy(fields.names, data->HighScoresName, sizeof fields.names);
    std::memcpy(fields.levels, data->HighScoresLevel, sizeof fields.levels);
    std::memcpy(fields.scores, data->HighScoresScore, sizeof fields.scores);
    fields.keys[0] = input->UserDefinedRotateCounterClockwise;
    fields.keys[1] = input->UserDefinedRotateClockwise;
    return fields;
}

// Loads the file in fresh objects, checks the rules and saves; returns what was read.
Fields LoadCheckAndSave() {
    HeadlessGame objects;
    data->LoadHighScoresAndOptions();
    FUZZ_CHECK(!data->OptionsFileUnreadable);
    FUZZ_CHECK(logic->GameMode < kNumberOfHighScoreTables);
    for (auto& table : data->HighScoresName)
        for (auto& name : table)
            FUZZ_CHECK(strnlen(name, kHighScoreNameSize) <= kHighScoreNameMaxLength);
    const Fields fields = Current();
    data->SaveHighScoresAndOptions();
    return fields;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_path = OptionsFileInTemporaryHome();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    {
        std::ofstream file(g_path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    }
    const Fields first = LoadCheckAndSave();
    const std::string saved = ReadFile(g_path);
    const Fields second = LoadCheckAndSave();
    // What was read survives the save: the volumes and every other field as read.
    FUZZ_CHECK(first == second);
    FUZZ_CHECK(ReadFile(g_path) == saved);
    return 0;
}
