// The high-score tables, the name-entry state and the options file: the Data class.
#ifndef CHOMPRIX_DATA_H
#define CHOMPRIX_DATA_H

#include <string>

#include "SDL.h"
#include "input.h"

constexpr int kNumberOfHighScoreTables = 4;
constexpr int kHighScoreRanks = 10;
constexpr int kHighScoreNameSize = 20;
constexpr int kHighScoreNameMaxLength = 18;
constexpr Uint8 kNoHighScoreRank = 10;
constexpr Uint8 kHighScoreNameEntered = 99;

// Everything the options file holds, in the order of its lines: what the objects held
// when the file was last read or written, or what a save is about to write.
struct StoredOptions {
    int MusicVolume;
    int SoundVolume;
    bool NetBookMode;
    Uint8 GameMode;
    JoystickMapping Joysticks[2];  // joystick one and two
    char UserDefinedKeys[2];       // button one and two
    char HighScoresName[kNumberOfHighScoreTables][kHighScoreRanks][kHighScoreNameSize];
    Uint8 HighScoresLevel[kNumberOfHighScoreTables][kHighScoreRanks];
    Uint32 HighScoresScore[kNumberOfHighScoreTables][kHighScoreRanks];
};

// The four high-score tables, the name-entry state and the options file.
class Data {
public:
    Data();
    virtual ~Data();

    char HighScoresName[kNumberOfHighScoreTables][kHighScoreRanks][kHighScoreNameSize];
    Uint8 HighScoresLevel[kNumberOfHighScoreTables][kHighScoreRanks];
    Uint32 HighScoresScore[kNumberOfHighScoreTables][kHighScoreRanks];
    int NameInputArayIndex;
    Uint8 PlayerRankOnGameOver;
    int NameInputJoyCharX;
    int NameInputJoyCharY;
    char NameInputJoyChar;
    // The options file exists but could not be read: the exit leaves it untouched.
    bool OptionsFileUnreadable;
    // Nothing the player does in this session can be kept: the title screen says so.
    bool SavingNotPossible;
    // The options as this session last read or wrote them. Another copy of the game may
    // save in between; the exit keeps what it saved wherever this session changed nothing.
    StoredOptions LastSeenOptions;

    void ClearHighScores();
    void CheckForNewHighScore();
    void LoadHighScoresAndOptions();
    void SaveHighScoresAndOptions();
    // Full path of the options file: the configuration directory plus its name.
    std::string OptionsFilePath() const;
};

extern Data* data;

#endif
