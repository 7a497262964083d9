#include "data.h"

Data::Data()
    : HighScoresName{}, HighScoresLevel{}, HighScoresScore{}, NameInputArayIndex(0),
      PlayerRankOnGameOver(kNoHighScoreRank), NameInputJoyCharX(0), NameInputJoyCharY(0),
      NameInputJoyChar(0) {}

Data::~Data() {}

void Data::ClearHighScores() {}
void Data::CheckForNewHighScore() {}
void Data::LoadHighScoresAndOptions() {}
void Data::SaveHighScoresAndOptions() {}
std::string Data::OptionsFilePath() const { return std::string(); }
