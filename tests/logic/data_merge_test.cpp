// The merge at exit: two copies with one home each keep what they changed.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "audio.h"
#include "data.h"
#include "data_fixture.h"
#include "game.h"
#include "input.h"
#include "logic.h"

namespace {

// Places a score in a table as a finished game does and gives it a name; the game mode
// (a stored setting) is left as it was.
void PlaceScore(int table, Uint32 score, Uint8 level, const char* name) {
    const Uint8 gameMode = logic->GameMode;
    logic->GameMode = static_cast<Uint8>(table);
    logic->Score = score;
    logic->Level = level;
    data->CheckForNewHighScore();
    ASSERT_LT(data->PlayerRankOnGameOver, kNoHighScoreRank) << name;
    std::snprintf(data->HighScoresName[table][data->PlayerRankOnGameOver], kHighScoreNameSize, "%s",
                  name);
    logic->GameMode = gameMode;
}

// Table 1 of a home that has played for a while: "Old 0" to "Old 9", 90000 down to 81000.
void OldTableOne() {
    for (int rank = 0; rank < kHighScoreRanks; rank++) {
        std::snprintf(data->HighScoresName[1][rank], kHighScoreNameSize, "Old %d", rank);
        data->HighScoresScore[1][rank] = 90000u - 1000u * rank;
    }
}

// The lines of table 1's scores, best first.
std::vector<std::string> TableOneScores(const std::vector<std::string>& lines) {
    std::vector<std::string> scores;
    scores.reserve(kHighScoreRanks);
    for (int rank = 0; rank < kHighScoreRanks; rank++)
        scores.push_back(lines[NameLine(1, rank) + 1]);
    return scores;
}

}  // namespace

// Two copies of the game read the same options file at start; one quits, then the other.
// What each changed is in the file after both: settings the last one did not change are
// what the first one saved, and every table keeps the best entries of both.
TEST(DataOptionsFile, TwoCopiesWithOneHomeKeepWhatEachChanged) {
    struct Line {
        int number;  // counted from 1
        std::string text;
    };
    struct Case {
        const char* name;
        std::function<void()> before;  // what the home held when both started
        std::function<void()> first;   // the copy that quits first
        std::function<void()> last;    // the copy that quits last
        std::vector<Line> expected;
        std::vector<std::string> tableOneScores;  // empty: not looked at
    };
    const auto nothing = [] {};
    const auto newKeys = [] {
        input->UserDefinedRotateCounterClockwise = 'q';
        input->UserDefinedRotateClockwise = 'w';
    };
    const std::vector<std::string> defaultScores = {"10000", "9000", "8000", "7000", "6000",
                                                    "5000",  "4000", "3000", "2000", "1000"};
    const std::vector<Case> cases = {
        {"keys set in the first, nothing changed in the last",
         nothing,
         newKeys,
         nothing,
         {{17, "q"}, {18, "w"}},
         defaultScores},
        {"keys set in the first, volume in the last",
         nothing,
         newKeys,
         [] { audio->MusicVolume = 128; },
         {{1, "128"}, {2, "32"}, {17, "q"}, {18, "w"}},
         {}},
        {"the same setting in both: the last one's",
         nothing,
         [] { audio->SoundVolume = 0; },
         [] { audio->SoundVolume = 96; },
         {{2, "96"}},
         {}},
        {"one joystick action in each",
         nothing,
         [] { input->JoyUP[0] = 12; },
         [] { input->JoyButton2[1] = 14; },
         {{5, "12"}, {16, "14"}},
         {}},
        {"a high score in each, one table",
         nothing,
         [] { PlaceScore(1, 9500, 4, "Bee"); },
         [] { PlaceScore(1, 8500, 3, "Ace"); },
         {{NameLine(1, 1), "Bee"}, {NameLine(1, 1) + 1, "4"}, {NameLine(1, 3), "Ace"}},
         {"10000", "9500", "9000", "8500", "8000", "7000", "6000", "5000", "4000", "3000"}},
        {"equal scores: the later one above",
         nothing,
         [] { PlaceScore(1, 5000, 3, "Bee"); },
         [] { PlaceScore(1, 5000, 2, "Ace"); },
         {{NameLine(1, 5), "Ace"}, {NameLine(1, 6), "Bee"}, {NameLine(1, 7), "You!"}},
         {"10000", "9000", "8000", "7000", "6000", "5000", "5000", "5000", "4000", "3000"}},
        {"high scores in different tables",
         nothing,
         [] { PlaceScore(0, 20000, 5, "Bee"); },
         [] { PlaceScore(3, 30000, 6, "Ace"); },
         {{NameLine(0, 0), "Bee"}, {NameLine(3, 0), "Ace"}, {NameLine(1, 0), "Wendy Wildberry"}},
         defaultScores},
        {"two high scores in the first, none in the last",
         nothing,
         [] {
             PlaceScore(1, 7700, 3, "Bee");
             PlaceScore(1, 7600, 3, "Bea");
         },
         nothing,
         {{NameLine(1, 3), "Bee"}, {NameLine(1, 4), "Bea"}},
         {"10000", "9000", "8000", "7700", "7600", "7000", "6000", "5000", "4000", "3000"}},
        {"the table cleared in the last, a score placed in the first",
         OldTableOne,
         [] { PlaceScore(1, 95000, 5, "Bee"); },
         [] { data->ClearHighScores(); },
         {{NameLine(1, 0), "Bee"}, {NameLine(1, 1), "Wendy Wildberry"}},
         {"95000", "10000", "9000", "8000", "7000", "6000", "5000", "4000", "3000", "2000"}},
    };
    for (const Case& test : cases) {
        const std::string home = MakeTemporaryDirectory();
        {
            OptionsObjects objects(home);
            test.before();
            data->SaveHighScoresAndOptions();
        }
        OptionsObjects objects(home);
        data->LoadHighScoresAndOptions();
        // The other copy: a process of its own that read the same file, changes its
        // state and saves while this one still runs.
        const pid_t other = fork();
        ASSERT_GE(other, 0);
        if (other == 0) {
            test.first();
            data->SaveHighScoresAndOptions();
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(other, &status, 0), other);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << test.name;
        test.last();
        data->SaveHighScoresAndOptions();

        const std::vector<std::string> lines = SplitLines(ReadTextFile(data->OptionsFilePath()));
        ASSERT_EQ(lines.size(), static_cast<size_t>(kOptionsFileLines)) << test.name;
        for (const Line& line : test.expected)
            EXPECT_EQ(lines[line.number - 1], line.text) << test.name << ", line " << line.number;
        if (!test.tableOneScores.empty()) {
            EXPECT_EQ(TableOneScores(lines), test.tableOneScores) << test.name;
        }
        std::filesystem::remove_all(home);
    }
}
