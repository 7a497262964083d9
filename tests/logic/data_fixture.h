// What the options-file tests share: a fresh game in a home, every stored field, line numbers.
#ifndef CHOMPRIX_DATA_FIXTURE_H
#define CHOMPRIX_DATA_FIXTURE_H

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SDL.h"
#include "headless_game.h"
#include "test_paths.h"

constexpr int kOptionsFileLines = 138;
constexpr int kFirstTableLine = 19;

// The objects whose fields the options file holds, built fresh for every test with HOME
// pointing at the given directory (APPDATA unset), as the program builds them at start.
class OptionsObjects {
public:
    explicit OptionsObjects(const std::string& home)
        : home_("HOME", home.c_str()), appData_("APPDATA", nullptr) {
        testing::internal::CaptureStdout();
        objects_ = std::make_unique<HeadlessGame>();
        testing::internal::GetCapturedStdout();
    }

private:
    ScopedEnvironment home_;
    ScopedEnvironment appData_;
    std::unique_ptr<HeadlessGame> objects_;  // released before the environment returns
};

// Every field the options file stores, as one comparable record.
struct StoredFields {
    int musicVolume, soundVolume;
    bool netBookMode;
    int gameMode;
    std::vector<int> mapping;  // joystick one then two: up, down, left, right, button 1, 2
    char keyOne, keyTwo;
    std::vector<std::string> names;
    std::vector<int> levels;
    std::vector<Uint32> scores;

    bool operator==(const StoredFields& other) const {
        return musicVolume == other.musicVolume && soundVolume == other.soundVolume &&
               netBookMode == other.netBookMode && gameMode == other.gameMode &&
               mapping == other.mapping && keyOne == other.keyOne && keyTwo == other.keyTwo &&
               names == other.names && levels == other.levels && scores == other.scores;
    }
};

std::vector<std::string> SplitLines(const std::string& text);

std::string JoinLines(const std::vector<std::string>& lines);

// Line numbers of the file count from 1; rank r of table t starts at this line.
int NameLine(int table, int rank);

StoredFields CurrentFields();

// Gives every stored field a value different from its default.
void ChangeEveryField();

// Changes every stored field in a game whose home is HOME, saves at its exit and
// returns what was saved.
StoredFields SaveEveryChangedField(const std::string& home);

// The file a game with every field at its default saves at exit in the home.
std::string SavedDefaults(const std::string& home);

// What a game started afresh in the home reads from its options file.
StoredFields FieldsAfterARestart(const std::string& home);

#endif
