// The shared game objects and records of the options-file tests.
#include "data_fixture.h"

#include <cstdio>
#include <sstream>

#include "audio.h"
#include "data.h"
#include "game.h"
#include "input.h"
#include "logic.h"

// Reads, changes and saves the settings and high scores of a running game through the global
// audio, game, logic, input and data objects, and handles the saved file as lines of text. An
// OptionsObjects must be alive while the fields are touched; the helpers that take a home build
// their own and release it before they return. CurrentFields and ChangeEveryField walk joysticks,
// tables and ranks in the order of the file, so a record taken before a save can be compared with
// one taken after a load.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line))
        lines.push_back(line);
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// A rank takes three lines: name, level, score. Table 1, rank 0 gives 19 + (1 * 10 + 0) * 3 = 49,
// so its level is on 50 and its score on 51. Subtract 1 to index a SplitLines vector.
int NameLine(int table, int rank) {
    return kFirstTableLine + (table * kHighScoreRanks + rank) * 3;
}

StoredFields CurrentFields() {
    StoredFields fields{audio->MusicVolume,
                        audio->SoundVolume,
                        game->NetBookMode,
                        logic->GameMode,
                        {},
                        input->UserDefinedRotateCounterClockwise,
                        input->UserDefinedRotateClockwise,
                        {},
                        {},
                        {}};
    for (int joystick = 0; joystick < 2; joystick++) {
        for (const Uint8* action : {input->JoyUP, input->JoyDOWN, input->JoyLEFT, input->JoyRIGHT,
                                    input->JoyButton1, input->JoyButton2})
            fields.mapping.push_back(action[joystick]);
    }
    for (int table = 0; table < kNumberOfHighScoreTables; table++) {
        for (int rank = 0; rank < kHighScoreRanks; rank++) {
            fields.names.emplace_back(data->HighScoresName[table][rank]);
            fields.levels.push_back(data->HighScoresLevel[table][rank]);
            fields.scores.push_back(data->HighScoresScore[table][rank]);
        }
    }
    return fields;
}

void ChangeEveryField() {
    audio->MusicVolume = 96;
    audio->SoundVolume = 128;
    game->NetBookMode = false;
    logic->GameMode = 3;
    // The codes run from 3 to 14, so no two of the twelve actions share a value and a swapped pair
    // is noticed.
    Uint8 code = 3;
    for (int joystick = 0; joystick < 2; joystick++) {
        for (Uint8* action : {input->JoyUP, input->JoyDOWN, input->JoyLEFT, input->JoyRIGHT,
                              input->JoyButton1, input->JoyButton2})
            action[joystick] = code++;
    }
    input->UserDefinedRotateCounterClockwise = 'k';
    input->UserDefinedRotateClockwise = 'L';
    for (int table = 0; table < kNumberOfHighScoreTables; table++) {
        for (int rank = 0; rank < kHighScoreRanks; rank++) {
            std::snprintf(data->HighScoresName[table][rank], kHighScoreNameSize, "Player %d-%d",
                          table, rank);
            data->HighScoresLevel[table][rank] = static_cast<Uint8>(200 + rank);
            // These scores lie above 2147483647, so they also exercise values that do not fit a
            // signed 32-bit number.
            data->HighScoresScore[table][rank] = 4000000000u - table * 1000u - rank;
        }
    }
    data->HighScoresName[2][4][0] = '\0';  // an empty name is an empty line
}

StoredFields SaveEveryChangedField(const std::string& home) {
    OptionsObjects objects(home);
    ChangeEveryField();
    StoredFields saved = CurrentFields();
    data->SaveHighScoresAndOptions();
    return saved;
}

std::string SavedDefaults(const std::string& home) {
    {
        OptionsObjects objects(home);
        data->SaveHighScoresAndOptions();
    }
    return ReadTextFile(home + "/ChomprixHero-data-2.1");
}

StoredFields FieldsAfterARestart(const std::string& home) {
    OptionsObjects restarted(home);
    data->LoadHighScoresAndOptions();
    return CurrentFields();
}
