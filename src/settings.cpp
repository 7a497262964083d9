#include "settings.h"

Settings::Settings(int, char**) : verbose(0), datapath("data/") {}

Settings::~Settings() {}

int Settings::GetOptionVerbose() const { return verbose; }
const char* Settings::GetUserName() const { return username.c_str(); }
const char* Settings::GetHighScoresPath() const { return highscorespath.c_str(); }
const char* Settings::GetUserConfigPath() const { return userconfigpath.c_str(); }
const char* Settings::GetDataPath() const { return datapath.c_str(); }
