// The high-score tables, the name-entry state and the options file: the Data class.
#ifndef CHOMPRIX_DATA_H
#define CHOMPRIX_DATA_H

#include <string>

#include "SDL.h"

constexpr int kNumberOfHighScoreTables = 4;
constexpr int kHighScoreRanks = 10;
constexpr int kHighScoreNameSize = 20;
constexpr int kHighScoreNameMaxLength = 18;
constexpr Uint8 kNoHighScoreRank = 10;
constexpr Uint8 kHighScoreNameEntered = 99;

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

    void ClearHighScores();
    void CheckForNewHighScore();
    void LoadHighScoresAndOptions();
    void SaveHighScoresAndOptions();
    // Full path of the options file: the configuration directory plus its name.
    std::string OptionsFilePath() const;
};

extern Data* data;

#endif
