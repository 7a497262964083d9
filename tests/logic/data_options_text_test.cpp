// The options file's lines: damaged, short, long or junk files read and written back.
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

// Feeds damaged options files to LoadHighScoresAndOptions and checks what the game then holds. The
// first test saves one complete file of changed values, derives cut, overlong and out-of-range
// variants from it, and compares each load with the defaults as adjusted by that case. The second
// loads 50 pseudo-random files and checks only the bounds that must hold for arbitrary bytes. Both
// write the file into a new home directory before loading it.
TEST(DataOptionsFile, DamagedFilesGiveWhatTheySupplyAndKeepTheRest) {
    // A complete file of changed values to cut and damage.
    const std::string source = MakeTemporaryDirectory();
    StoredFields complete, defaults;
    {
        OptionsObjects objects(source);
        // Must be taken before ChangeEveryField, since these values are what a field falls back to
        // when the file doesn't supply it.
        defaults = CurrentFields();
        ChangeEveryField();
        complete = CurrentFields();
        data->SaveHighScoresAndOptions();
    }
    const std::vector<std::string> full =
        SplitLines(ReadTextFile(source + "/ChomprixHero-data-2.1"));
    // The cases below index and slice by line number, so a shorter file would send them out of
    // bounds; the assertion stops the test first.
    ASSERT_EQ(full.size(), static_cast<size_t>(kOptionsFileLines));

    auto withLine = [&](int lineNumber, const std::string& text) {
        // Works on a copy, so each case damages one line of an otherwise complete file. Line
        // numbers start at 1, the vector at 0.
        std::vector<std::string> lines = full;
        lines[lineNumber - 1] = text;
        return JoinLines(lines);
    };
    std::string junk;
    for (int i = 0; i < 5000; i++) {
        // 37 is odd, so each run of 256 bytes takes on all 256 values, zero included. The sequence
        // starts 11, 48, 85: a vertical tab, "0" and "U".
        const char byte = static_cast<char>((i * 37 + 11) % 256);
        junk += byte == '\n' ? 'x' : byte;
    }
    const std::string longName(25, 'N');

    struct Case {
        const char* name;
        std::string file;
        std::function<void(StoredFields&)> expect;  // turns the defaults into what must be read
    };
    const std::vector<Case> cases = {
        {"cut after line 4", JoinLines({full.begin(), full.begin() + 4}),
         [&](StoredFields& f) {
             f.musicVolume = complete.musicVolume;
             f.soundVolume = complete.soundVolume;
             f.netBookMode = complete.netBookMode;
             f.gameMode = complete.gameMode;
         }},
        {"cut inside the tables", JoinLines({full.begin(), full.begin() + NameLine(1, 0) + 1}),
         [&](StoredFields& f) {
             // The file ends after the name and level of table 1, rank 0.
             StoredFields keep = f;
             f = complete;
             f.scores[kHighScoreRanks] = keep.scores[kHighScoreRanks];
             // Entries are numbered table * kHighScoreRanks + rank, so this starts at table 1,
             // rank 1. Everything from there on lies past the cut and keeps its default.
             for (int entry = kHighScoreRanks + 1;
                  entry < kNumberOfHighScoreTables * kHighScoreRanks; entry++) {
                 f.names[entry] = keep.names[entry];
                 f.levels[entry] = keep.levels[entry];
                 f.scores[entry] = keep.scores[entry];
             }
         }},
        {"line of 40 characters", withLine(1, "64" + std::string(38, ' ')),
         [&](StoredFields& f) {
             f = complete;
             f.musicVolume = 64;
         }},
        {"name line of 40 characters", withLine(NameLine(0, 3), std::string(40, 'Q')),
         [&](StoredFields& f) {
             f = complete;
             f.names[3] = std::string(kHighScoreNameMaxLength, 'Q');
         }},
        {"number after 29 characters is cut", withLine(2, std::string(28, '0') + "77"),
         [&](StoredFields& f) {
             f = complete;
             // The line has 30 characters; the first 29 are 28 zeros and one 7, which reads as 7
             // and not 77.
             f.soundVolume = 7;
         }},
        {"negative score", withLine(NameLine(1, 2) + 2, "-5"),
         [&](StoredFields& f) {
             f = complete;
             // -5 wraps to 2^32 - 5 in an unsigned 32-bit score.
             f.scores[kHighScoreRanks + 2] = 4294967291u;
         }},
        {"game mode 7", withLine(4, "7"),
         [&](StoredFields& f) {
             f = complete;
             f.gameMode = defaults.gameMode;
         }},
        {"level of 300 keeps its low 8 bits", withLine(NameLine(3, 9) + 1, "300"),
         [&](StoredFields& f) {
             f = complete;
             // 300 - 256 leaves 44.
             f.levels[3 * kHighScoreRanks + 9] = 300 % 256;
         }},
        {"name of 25 characters", withLine(NameLine(0, 0), longName),
         [&](StoredFields& f) {
             f = complete;
             f.names[0] = longName.substr(0, kHighScoreNameMaxLength);
         }},
        {"empty key lines", withLine(18, ""),
         [&](StoredFields& f) {
             f = complete;
             // An empty line still counts as supplied and reads as 0, unlike a missing line, which
             // keeps the default.
             f.keyTwo = 0;
         }},
        {"empty file", "", [](StoredFields&) {}},
        {"junk without line feeds", junk,
         [&](StoredFields& f) {
             f.musicVolume = 0;  // its first 29 bytes hold no number after the leading "0"
         }},
    };

    for (const Case& test : cases) {
        const std::string home = MakeTemporaryDirectory();
        WriteTextFile(home + "/ChomprixHero-data-2.1", test.file);
        OptionsObjects objects(home);
        data->LoadHighScoresAndOptions();
        StoredFields expected = defaults;
        test.expect(expected);
        const StoredFields got = CurrentFields();
        EXPECT_EQ(got.musicVolume, expected.musicVolume) << test.name;
        EXPECT_EQ(got.soundVolume, expected.soundVolume) << test.name;
        EXPECT_EQ(got.netBookMode, expected.netBookMode) << test.name;
        EXPECT_EQ(got.gameMode, expected.gameMode) << test.name;
        EXPECT_EQ(got.mapping, expected.mapping) << test.name;
        EXPECT_EQ(got.keyOne, expected.keyOne) << test.name;
        EXPECT_EQ(got.keyTwo, expected.keyTwo) << test.name;
        EXPECT_EQ(got.names, expected.names) << test.name;
        EXPECT_EQ(got.levels, expected.levels) << test.name;
        EXPECT_EQ(got.scores, expected.scores) << test.name;
        for (int table = 0; table < kNumberOfHighScoreTables; table++) {
            for (int rank = 0; rank < kHighScoreRanks; rank++) {
                // Comparing names as strings stops at the terminator, so the two bytes after the
                // longest possible name are checked directly.
                EXPECT_EQ(data->HighScoresName[table][rank][kHighScoreNameMaxLength], '\0');
                EXPECT_EQ(data->HighScoresName[table][rank][kHighScoreNameMaxLength + 1], '\0');
            }
        }
    }
}

TEST(DataOptionsFile, JunkWithLineFeedsNeverLeavesTheTables) {
    // Any bytes at all: the game mode always names a table and every name stays terminated.
    const char* replay = std::getenv("CHOMPRIX_SEED");
    const unsigned seed = replay ? std::strtoul(replay, nullptr, 10) : 20240611u;
    std::printf("junk seed %u (CHOMPRIX_SEED replays it)\n", seed);
    unsigned state = seed;
    for (int file = 0; file < 50; file++) {
        std::string junk;
        for (int i = 0; i < 3000; i++) {
            // Unsigned arithmetic wraps, so a seed gives the same bytes on a rerun. The state
            // carries over between files, which makes their contents differ.
            state = state * 1103515245u + 12345u;
            // About one byte in seven becomes a line feed, giving short lines, roughly 430 per
            // file.
            junk += static_cast<char>((state >> 16) % 7 == 0 ? '\n' : (state >> 8) & 0xFF);
        }
        const std::string home = MakeTemporaryDirectory();
        WriteTextFile(home + "/ChomprixHero-data-2.1", junk);
        OptionsObjects objects(home);
        data->LoadHighScoresAndOptions();
        ASSERT_LT(logic->GameMode, kNumberOfHighScoreTables) << "file " << file;
        for (int table = 0; table < kNumberOfHighScoreTables; table++) {
            for (int rank = 0; rank < kHighScoreRanks; rank++) {
                // strnlen stops at the buffer size, so a name without a terminator fails the check
                // instead of being read past its end.
                ASSERT_LE(strnlen(data->HighScoresName[table][rank], kHighScoreNameSize),
                          static_cast<size_t>(kHighScoreNameMaxLength));
            }
        }
        logic->Score = 5000;
        data->CheckForNewHighScore();
        EXPECT_LE(data->PlayerRankOnGameOver, kNoHighScoreRank);
    }
}
