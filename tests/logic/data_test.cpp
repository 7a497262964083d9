// The high-score tables and the options file as a whole: defaults, new scores, a restart.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audio.h"
#include "data.h"
#include "data_fixture.h"
#include "game.h"
#include "input.h"
#include "logic.h"

// Exercises the high-score tables first in memory and then through the options file. The defaults
// are read from a bare Data object; the other tests build OptionsObjects on a temporary directory
// and then work through the globals data and logic. Most of them take a snapshot with
// CurrentFields, make one call and compare, so an unexpected change in a neighbouring entry shows
// as well as the expected one. A restart is played by building new objects on the same directory
// and loading again.
TEST(DataHighScores, DefaultTablesHoldDistinctNamesAndFallingScores) {
    Data tables;
    tables.ClearHighScores();
    for (int table = 0; table < kNumberOfHighScoreTables; table++) {
        for (int rank = 0; rank < kHighScoreRanks; rank++) {
            const char* name = tables.HighScoresName[table][rank];
            EXPECT_GT(std::strlen(name), 0u) << table << "/" << rank;
            EXPECT_LE(std::strlen(name), static_cast<size_t>(kHighScoreNameMaxLength));
            // Each table is compared with table 0, so the name checks after the loop need to look
            // at table 0 only.
            EXPECT_STREQ(name, tables.HighScoresName[0][rank]) << "tables differ at " << table;
            EXPECT_EQ(tables.HighScoresScore[table][rank], 10000u - 1000u * rank);
            if (rank > 0) {
                // Neighbouring ranks may share a level, hence "not greater" instead of "less";
                // rank 0 has no rank above it to compare with.
                EXPECT_LE(tables.HighScoresLevel[table][rank],
                          tables.HighScoresLevel[table][rank - 1]);
            }
        }
    }
    for (int rank = 3; rank < kHighScoreRanks; rank++)
        EXPECT_STREQ(tables.HighScoresName[0][rank], "You!");
    EXPECT_STRNE(tables.HighScoresName[0][0], tables.HighScoresName[0][1]);
    EXPECT_STRNE(tables.HighScoresName[0][1], tables.HighScoresName[0][2]);
    EXPECT_STRNE(tables.HighScoresName[0][0], tables.HighScoresName[0][2]);
    EXPECT_STRNE(tables.HighScoresName[0][2], "You!");
}

TEST(DataHighScores, NewScoreTakesTheFirstRankItReaches) {
    struct Case {
        const char* name;
        Uint32 score;
        Uint8 expectedRank;
    };
    // A tie takes the rank of the old holder, who moves down: 5000 equals the default at rank 5
    // and gets rank 5. 7500 misses the 8000 at rank 2 but beats the 7000 at rank 3. 0xFFFFFFFF
    // reaches rank 0 only if scores are compared as unsigned, since as a signed number it would be
    // -1.
    const Case cases[] = {
        {"equal to the best", 10000, 0},
        {"between ranks 2 and 3", 7500, 3},
        {"equal to rank 5", 5000, 5},
        {"equal to the last", 1000, 9},
        {"below the table", 999, kNoHighScoreRank},
        {"largest score", 0xFFFFFFFFu, 0},
    };
    for (const Case& test : cases) {
        // Every case starts from the default tables; a score left by the case before would shift
        // the expected ranks.
        OptionsObjects objects(MakeTemporaryDirectory());
        logic->GameMode = 2;
        logic->Score = test.score;
        logic->Level = 4;
        const StoredFields before = CurrentFields();
        // A value other than 0 makes the reset visible, which is expected even when the score
        // misses the table.
        data->NameInputArayIndex = 7;
        data->CheckForNewHighScore();
        EXPECT_EQ(data->PlayerRankOnGameOver, test.expectedRank) << test.name;
        EXPECT_EQ(data->NameInputArayIndex, 0) << test.name;
        EXPECT_EQ(data->NameInputJoyChar, 'A') << test.name;
        const StoredFields after = CurrentFields();
        for (int table = 0; table < kNumberOfHighScoreTables; table++) {
            for (int rank = 0; rank < kHighScoreRanks; rank++) {
                const int at = table * kHighScoreRanks + rank;
                int from = at;  // which old entry must stand here
                // Entries below the new one come from one place higher, and the old last entry
                // drops out. With expected rank 3, entry 24 must hold what 23 held. For the score
                // 999 neither condition may match, so kNoHighScoreRank has to lie beyond the last
                // rank.
                if (table == 2 && rank > test.expectedRank) from = at - 1;
                if (table == 2 && rank == test.expectedRank) {
                    EXPECT_EQ(after.names[at], "") << test.name;
                    EXPECT_EQ(after.levels[at], 4) << test.name;
                    EXPECT_EQ(after.scores[at], test.score) << test.name;
                    continue;
                }
                EXPECT_EQ(after.names[at], before.names[from]) << test.name << " " << at;
                EXPECT_EQ(after.levels[at], before.levels[from]) << test.name << " " << at;
                EXPECT_EQ(after.scores[at], before.scores[from]) << test.name << " " << at;
            }
        }
    }
}

TEST(DataOptionsFile, FirstRunKeepsDefaultsAndExitWritesThemAll) {
    const std::string home = MakeTemporaryDirectory();
    OptionsObjects objects(home);
    const StoredFields defaults = CurrentFields();
    data->LoadHighScoresAndOptions();
    EXPECT_TRUE(CurrentFields() == defaults);
    EXPECT_EQ(data->OptionsFilePath(), home + "/ChomprixHero-data-2.1");

    data->SaveHighScoresAndOptions();
    const std::vector<std::string> lines = SplitLines(ReadTextFile(data->OptionsFilePath()));
    ASSERT_EQ(lines.size(), static_cast<size_t>(kOptionsFileLines));
    EXPECT_EQ(lines[0], "32");
    EXPECT_EQ(lines[1], "32");
    EXPECT_EQ(lines[2], "1");
    EXPECT_EQ(lines[3], "1");
    EXPECT_EQ(lines[4], "2");  // joystick one up on axis 1
    EXPECT_EQ(lines[8], "9");  // button one on button 0
    EXPECT_EQ(lines[16], "^");
    EXPECT_EQ(lines[17], "^");
    for (int table = 0; table < kNumberOfHighScoreTables; table++) {
        for (int rank = 0; rank < kHighScoreRanks; rank++) {
            // NameLine counts lines from 1 while the vector counts from 0. An entry takes three
            // lines in a row: name, level, score.
            const int line = NameLine(table, rank) - 1;
            EXPECT_EQ(lines[line], data->HighScoresName[table][rank]);
            EXPECT_EQ(lines[line + 1], std::to_string(data->HighScoresLevel[table][rank]));
            EXPECT_EQ(lines[line + 2], std::to_string(data->HighScoresScore[table][rank]));
        }
    }
    EXPECT_FALSE(std::ifstream(data->OptionsFilePath() + ".new").is_open())
        << "no temporary file is left behind";
}

TEST(DataOptionsFile, EveryFieldSurvivesARestart) {
    const std::string home = MakeTemporaryDirectory();
    const StoredFields saved = SaveEveryChangedField(home);
    const std::vector<std::string> lines =
        SplitLines(ReadTextFile(home + "/ChomprixHero-data-2.1"));
    ASSERT_EQ(lines.size(), static_cast<size_t>(kOptionsFileLines));
    // 4000000000 does not fit a signed 32-bit number and wraps: 4000000000 - 4294967296 =
    // -294967296. Loading has to turn it back into the same unsigned score.
    EXPECT_EQ(lines[NameLine(0, 0) + 1], "-294967296") << "a large score is written signed";
    // An empty name still takes up its line; without it all the later fields would move up by one.
    EXPECT_EQ(lines[NameLine(2, 4) - 1], "");

    OptionsObjects restarted(home);
    data->LoadHighScoresAndOptions();
    EXPECT_TRUE(CurrentFields() == saved);

    // The saved game mode sends a new score into its own table only.
    logic->Score = 4100000000u;
    data->CheckForNewHighScore();
    EXPECT_EQ(data->PlayerRankOnGameOver, 0);
    // The best scores of tables 0 to 2 must be as saved, so the new score went into a table after
    // these, the one chosen by the loaded game mode.
    for (int table = 0; table < 3; table++)
        EXPECT_EQ(data->HighScoresScore[table][0], saved.scores[table * kHighScoreRanks]);
}
