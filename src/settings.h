// The informational command line options and the per-user paths: the Settings class.
#ifndef CHOMPRIX_SETTINGS_H
#define CHOMPRIX_SETTINGS_H

#include <string>

// Informational command line options and the per-user paths, read once at start.
class Settings {
public:
    Settings(int argc, char** argv);
    ~Settings();

    int verbose;
    std::string username;
    std::string highscorespath;
    std::string userconfigpath;  // ends in "/" or is empty (current directory)
    std::string datapath;

    int GetOptionVerbose() const;
    const char* GetUserName() const;
    const char* GetHighScoresPath() const;
    const char* GetUserConfigPath() const;
    const char* GetDataPath() const;
};

extern Settings* settings;

// Whether a data file is a regular file, found out without waiting: every loader asks
// first, as a FIFO in a data file's place would hold the start-up for good. Sets the SDL
// error text when it is not, for the loader's error line.
bool IsRegularDataFile(const char* path);

#endif
