// The high-score tables and the options file: defaults, every field across a restart, damaged and
// huge files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "audio.h"
#include "data.h"
#include "game.h"
#include "headless_game.h"
#include "input.h"
#include "logic.h"
#include "settings.h"
#include "test_paths.h"

namespace {

// Runs saves and loads of the options file in temporary home directories and checks both the text
// on disk and the fields in memory. A typical test builds an OptionsObjects, which points HOME at
// the directory and creates the game behind the globals audio, game, logic, input and data; then
// it changes fields, saves, and loads again in a fresh game. CurrentFields turns the globals into
// a record, so the state before a save can be compared with the state after a restart. Later tests
// fork a second process, or hold the lock file, to let two saves meet in one home.
constexpr int kOptionsFileLines = 138;
constexpr int kFirstTableLine = 19;

// The objects whose fields the options file holds, built fresh for every test with HOME
// pointing at the given directory (APPDATA unset), as the program builds them at start.
class OptionsObjects {
public:
    // The initialisers run in the order the members are declared, so both environment variables
    // are set before the game is built in the body. What the construction prints is captured and
    // dropped, which keeps it out of the test log and out of later captures.
    explicit OptionsObjects(const std::string& home)
        : home_("HOME", home.c_str()), appData_("APPDATA", nullptr) {
        testing::internal::CaptureStdout();
        objects_ = std::make_unique<HeadlessGame>();
        testing::internal::GetCapturedStdout();
    }

private:
    // Keep the two environment members above objects_: members are destroyed in reverse order, and
    // that order is what lets the game go while HOME still names the test's directory.
    ScopedEnvironment home_;
    ScopedEnvironment appData_;
    std::unique_ptr<HeadlessGame> objects_;  // released before the environment returns
};

// An empty line in the middle stays as an empty string, which matters for empty names. The line
// feed at the end of the text adds no extra element, so a complete file gives exactly 138, and an
// empty text gives an empty vector.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line))
        lines.push_back(line);
    return lines;
}

// Every line gets a line feed, the last one too, so this undoes SplitLines for a text that ends
// with one. No lines give an empty text.
std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// Line numbers of the file count from 1; rank r of table t starts at this line.
int NameLine(int table, int rank) {
    // Each rank takes three lines: name, level, score. Table 1, rank 0 gives 19 + (10 + 0) * 3 =
    // 49, its level is on 50 and its score on 51. In a vector from SplitLines the name is at
    // NameLine - 1, the level at NameLine and the score at NameLine + 1.
    return kFirstTableLine + (table * kHighScoreRanks + rank) * 3;
}

// Every field the options file stores, as one comparable record.
struct StoredFields {
    int musicVolume, soundVolume;
    bool netBookMode;
    int gameMode;
    std::vector<int> mapping;  // joystick one then two: up, down, left, right, button 1, 2
    char keyOne, keyTwo;
    // The three table vectors are flat: the entry of a table and rank is at table *
    // kHighScoreRanks + rank, so table 1, rank 2 is at 12.
    std::vector<std::string> names;
    std::vector<int> levels;
    std::vector<Uint32> scores;

    // A field added to the record must be added here too, or the restart tests will pass without
    // looking at it.
    bool operator==(const StoredFields& other) const {
        return musicVolume == other.musicVolume && soundVolume == other.soundVolume &&
               netBookMode == other.netBookMode && gameMode == other.gameMode &&
               mapping == other.mapping && keyOne == other.keyOne && keyTwo == other.keyTwo &&
               names == other.names && levels == other.levels && scores == other.scores;
    }
};

// The braces fill the record by position, so their order must follow the declaration of
// StoredFields. The empty braces stand for the four vectors, which the loops below fill. The
// result is a copy and stays valid after the game is released.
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
    // The joystick is the outer loop because the file holds the six actions of joystick one before
    // those of joystick two; index 6 of the mapping is joystick two's up.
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

// Gives every stored field a value different from its default.
void ChangeEveryField() {
    audio->MusicVolume = 96;
    audio->SoundVolume = 128;
    game->NetBookMode = false;
    logic->GameMode = 3;
    // The codes run from 3 to 14 over both joysticks, so no two actions share a value and a mix-up
    // between them shows in the comparison.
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
            // The levels run from 200 to 209, which fits a Uint8 but not a signed 8-bit number.
            data->HighScoresLevel[table][rank] = static_cast<Uint8>(200 + rank);
            // The scores are above 2147483647 and differ for every table and rank. They also fall
            // by rank, as a real table does: table 1 goes from 3999999000 to 3999998991.
            data->HighScoresScore[table][rank] = 4000000000u - table * 1000u - rank;
        }
    }
    data->HighScoresName[2][4][0] = '\0';  // an empty name is an empty line
}

// Changes every stored field in a game whose home is HOME, saves at its exit and
// returns what was saved.
StoredFields SaveEveryChangedField(const std::string& home) {
    OptionsObjects objects(home);
    ChangeEveryField();
    // The record is taken before the save, so it shows what the fields held when the save began.
    StoredFields saved = CurrentFields();
    data->SaveHighScoresAndOptions();
    return saved;
}

// The file a game with every field at its default saves at exit in the home.
std::string SavedDefaults(const std::string& home) {
    {
        // The inner block releases this game before the file is read, so the caller gets the text
        // as the finished game left it.
        OptionsObjects objects(home);
        data->SaveHighScoresAndOptions();
    }
    return ReadTextFile(home + "/ChomprixHero-data-2.1");
}

// What a game started afresh in the home reads from its options file.
StoredFields FieldsAfterARestart(const std::string& home) {
    // Only the file links this game to an earlier one: the objects are built anew, so a field the
    // load does not supply shows its default.
    OptionsObjects restarted(home);
    data->LoadHighScoresAndOptions();
    return CurrentFields();
}

}  // namespace

// Works on a Data object of its own, without a HeadlessGame or a file, since ClearHighScores alone
// fills the tables. The names are compared with table 0, so checking that table's first three
// names for differences covers the other tables too.
TEST(DataHighScores, DefaultTablesHoldDistinctNamesAndFallingScores) {
    Data tables;
    tables.ClearHighScores();
    for (int table = 0; table < kNumberOfHighScoreTables; table++) {
        for (int rank = 0; rank < kHighScoreRanks; rank++) {
            const char* name = tables.HighScoresName[table][rank];
            EXPECT_GT(std::strlen(name), 0u) << table << "/" << rank;
            EXPECT_LE(std::strlen(name), static_cast<size_t>(kHighScoreNameMaxLength));
            EXPECT_STREQ(name, tables.HighScoresName[0][rank]) << "tables differ at " << table;
            // Rank 0 has 10000 and rank 9 has 1000. Other tests here rely on these steps of 1000
            // to work out the rank a score reaches.
            EXPECT_EQ(tables.HighScoresScore[table][rank], 10000u - 1000u * rank);
            if (rank > 0) {
                // Neighbouring ranks may share a level; it just must not rise towards the bottom
                // of the table.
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

// A new score goes to the first rank whose score is not higher, so a tie puts it above the old
// entry. The test compares all tables before and after, which also shows that the rows below move
// down by one and the other tables stay as they were.
TEST(DataHighScores, NewScoreTakesTheFirstRankItReaches) {
    struct Case {
        const char* name;
        Uint32 score;
        Uint8 expectedRank;
    };
    // With the default scores, 7500 is below rank 2 (8000) and above rank 3 (7000), so it takes
    // rank 3. The score 1000 ties with the last entry and still gets in, while 999 does not.
    const Case cases[] = {
        {"equal to the best", 10000, 0},
        {"between ranks 2 and 3", 7500, 3},
        {"equal to rank 5", 5000, 5},
        {"equal to the last", 1000, 9},
        {"below the table", 999, kNoHighScoreRank},
        {"largest score", 0xFFFFFFFFu, 0},
    };
    for (const Case& test : cases) {
        OptionsObjects objects(MakeTemporaryDirectory());
        logic->GameMode = 2;
        logic->Score = test.score;
        logic->Level = 4;
        const StoredFields before = CurrentFields();
        // A value left over from an earlier name entry; the check must set it back to 0.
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
                // For 7500 in table 2, position 24 (rank 4) must hold what stood at 23, the old
                // 7000. The old rank 9 has no place left and drops out.
                if (table == 2 && rank > test.expectedRank) from = at - 1;
                if (table == 2 && rank == test.expectedRank) {
                    // The new row starts without a name, because the player has yet to enter one.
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

// The home is empty, so the load finds no file and must leave the fields as the game was built.
// The save then has to write all 138 lines, not just the changed ones.
TEST(DataOptionsFile, FirstRunKeepsDefaultsAndExitWritesThemAll) {
    const std::string home = MakeTemporaryDirectory();
    OptionsObjects objects(home);
    const StoredFields defaults = CurrentFields();
    data->LoadHighScoresAndOptions();
    EXPECT_TRUE(CurrentFields() == defaults);
    EXPECT_EQ(data->OptionsFilePath(), home + "/ChomprixHero-data-2.1");

    data->SaveHighScoresAndOptions();
    const std::vector<std::string> lines = SplitLines(ReadTextFile(data->OptionsFilePath()));
    // An ASSERT, because the lines below index the vector up to its last element.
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
            // NameLine counts from 1 and the vector from 0; the level and score follow at the next
            // two indexes.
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
    // The score 4000000000 does not fit a signed 32-bit number and is written as 4000000000 -
    // 4294967296 = -294967296. The comparison after the restart shows that reading it gives the
    // unsigned value back.
    EXPECT_EQ(lines[NameLine(0, 0) + 1], "-294967296") << "a large score is written signed";
    EXPECT_EQ(lines[NameLine(2, 4) - 1], "");

    OptionsObjects restarted(home);
    data->LoadHighScoresAndOptions();
    EXPECT_TRUE(CurrentFields() == saved);

    // The saved game mode sends a new score into its own table only.
    logic->Score = 4100000000u;
    // The loaded game mode is 3, whose best score is 3999997000, so 4100000000 takes rank 0 there.
    data->CheckForNewHighScore();
    EXPECT_EQ(data->PlayerRankOnGameOver, 0);
    // Tables 0 to 2 come before the saved mode's table and must keep their saved best scores.
    for (int table = 0; table < 3; table++)
        EXPECT_EQ(data->HighScoresScore[table][0], saved.scores[table * kHighScoreRanks]);
}

// A huge file is read only up to a bound far above a real one: its lines before that
// count, and the exit writes a complete file again.
TEST(DataOptionsFile, TenMegabyteFileGivesItsFirstLinesAndIsWrittenBackWhole) {
    const std::string home = MakeTemporaryDirectory();
    const StoredFields saved = SaveEveryChangedField(home);
    const std::string path = home + "/ChomprixHero-data-2.1";
    // The 10485760 filler bytes come after the last line feed, so the 138 real lines stay whole
    // and lie far below the 1048576 bytes named in the message.
    WriteTextFile(path, ReadTextFile(path) + std::string(10 << 20, 'x'));

    OptionsObjects restarted(home);
    data->LoadHighScoresAndOptions();
    // Cutting the file at the bound does not count as a failed read, so the exit may still replace
    // it.
    EXPECT_FALSE(data->OptionsFileUnreadable);
    EXPECT_TRUE(CurrentFields() == saved);
    testing::internal::CaptureStdout();
    data->SaveHighScoresAndOptions();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Replaced " + path + ", which was over 1048576 bytes: only its start was read\n");
    // Exactly 138 lines means that the filler, which would show as a 139th, was not carried over.
    EXPECT_EQ(SplitLines(ReadTextFile(path)).size(), static_cast<size_t>(kOptionsFileLines));
    std::filesystem::remove_all(home);
}

// Each case spoils one aspect of a complete file and states what must be read as a change to the
// default record. The complete file differs from the defaults in every field, so it is clear
// whether a value came from the file or was kept.
TEST(DataOptionsFile, DamagedFilesGiveWhatTheySupplyAndKeepTheRest) {
    // A complete file of changed values to cut and damage.
    const std::string source = MakeTemporaryDirectory();
    StoredFields complete, defaults;
    {
        OptionsObjects objects(source);
        // The defaults are recorded before the change and the complete values after it; the
        // expectations below mix these two records.
        defaults = CurrentFields();
        ChangeEveryField();
        complete = CurrentFields();
        data->SaveHighScoresAndOptions();
    }
    const std::vector<std::string> full =
        SplitLines(ReadTextFile(source + "/ChomprixHero-data-2.1"));
    ASSERT_EQ(full.size(), static_cast<size_t>(kOptionsFileLines));

    // Takes a line number counted from 1 and works on a copy, so the cases do not affect each
    // other.
    auto withLine = [&](int lineNumber, const std::string& text) {
        std::vector<std::string> lines = full;
        lines[lineNumber - 1] = text;
        return JoinLines(lines);
    };
    std::string junk;
    for (int i = 0; i < 5000; i++) {
        // 37 is odd, so the sequence goes through all 256 byte values before it repeats, zero
        // bytes included. It starts with 11, 48 and 85: a vertical tab, the digit 0 and the letter
        // U, which is why the music volume is expected to be 0. Line feeds are replaced to keep
        // the junk a single line.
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
             // Just these four settings are in the file; joysticks, keys and tables keep their
             // defaults.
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
             for (int entry = kHighScoreRanks + 1;
                  entry < kNumberOfHighScoreTables * kHighScoreRanks; entry++) {
                 f.names[entry] = keep.names[entry];
                 f.levels[entry] = keep.levels[entry];
                 f.scores[entry] = keep.scores[entry];
             }
         }},
        {"line of 40 characters", withLine(1, "64" + std::string(38, ' ')),
         [&](StoredFields& f) {
             // The other fields must equal the complete record: the surplus characters of a long
             // line are skipped and must not be taken for the next line.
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
             // The line has 28 zeros and two sevens, 30 characters in all. Reading stops after 29,
             // so one seven is left and the value is 7, not 77.
             f.soundVolume = 7;
         }},
        {"negative score", withLine(NameLine(1, 2) + 2, "-5"),
         [&](StoredFields& f) {
             f = complete;
             // -5 wraps to 4294967296 - 5 = 4294967291. The entry is table 1, rank 2, at index 12.
             f.scores[kHighScoreRanks + 2] = 4294967291u;
         }},
        {"game mode 7", withLine(4, "7"),
         [&](StoredFields& f) {
             f = complete;
             // No table has the number 7, so the mode falls back to its default and not to the 3
             // of the complete file.
             f.gameMode = defaults.gameMode;
         }},
        {"level of 300 keeps its low 8 bits", withLine(NameLine(3, 9) + 1, "300"),
         [&](StoredFields& f) {
             f = complete;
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
             // An empty line counts as a value here: the key becomes 0 and does not keep its
             // default.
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
        // Start from the defaults, then let the case apply what its file supplies. The fields are
        // compared one by one below, so a failure names the field and not just the case.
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
                // Both bytes past the longest name must stay zero, whatever length the line in the
                // file had.
                EXPECT_EQ(data->HighScoresName[table][rank][kHighScoreNameMaxLength], '\0');
                EXPECT_EQ(data->HighScoresName[table][rank][kHighScoreNameMaxLength + 1], '\0');
            }
        }
    }
}

TEST(DataOptionsFile, JunkWithLineFeedsNeverLeavesTheTables) {
    // Any bytes at all: the game mode always names a table and every name stays terminated.
    const char* replay = std::getenv("CHOMPRIX_SEED");
    // The seed is read as a decimal number and printed, so a failing run can be repeated with the
    // same files.
    const unsigned seed = replay ? std::strtoul(replay, nullptr, 10) : 20240611u;
    std::printf("junk seed %u (CHOMPRIX_SEED replays it)\n", seed);
    unsigned state = seed;
    for (int file = 0; file < 50; file++) {
        std::string junk;
        for (int i = 0; i < 3000; i++) {
            // The unsigned arithmetic wraps around, which is intended. The state runs on from file
            // to file, so the 50 files differ.
            state = state * 1103515245u + 12345u;
            // About one byte in seven is made a line feed, roughly 430 in 3000 bytes. That is well
            // over 138 lines, so the junk usually reaches the tables too.
            junk += static_cast<char>((state >> 16) % 7 == 0 ? '\n' : (state >> 8) & 0xFF);
        }
        const std::string home = MakeTemporaryDirectory();
        WriteTextFile(home + "/ChomprixHero-data-2.1", junk);
        OptionsObjects objects(home);
        data->LoadHighScoresAndOptions();
        // An ASSERT, because CheckForNewHighScore below uses the game mode to choose a table.
        ASSERT_LT(logic->GameMode, kNumberOfHighScoreTables) << "file " << file;
        for (int table = 0; table < kNumberOfHighScoreTables; table++) {
            for (int rank = 0; rank < kHighScoreRanks; rank++) {
                // strnlen stops at the size of the array, so a name without a terminator fails the
                // test and is not read past its end.
                ASSERT_LE(strnlen(data->HighScoresName[table][rank], kHighScoreNameSize),
                          static_cast<size_t>(kHighScoreNameMaxLength));
            }
        }
        logic->Score = 5000;
        data->CheckForNewHighScore();
        EXPECT_LE(data->PlayerRankOnGameOver, kNoHighScoreRank);
    }
}

// The game runs on, and the exit says in one line why nothing was saved.
TEST(DataOptionsFile, UnwritableConfigurationDirectorySavesNothingAndSaysWhy) {
    const std::string base = MakeTemporaryDirectory();
    WriteTextFile(base + "/plain-file", "not a directory");
    struct Case {
        const char* name;
        std::string home;
        const char* reason;
    };
    // Using a regular file as HOME makes the path run through something that is not a directory;
    // the missing home fails on the directory itself. The reasons are the system's own error
    // texts.
    const Case cases[] = {
        {"directory below a regular file", base + "/plain-file", "Not a directory"},
        {"directory that does not exist", base + "/missing", "No such file or directory"},
    };
    for (const Case& test : cases) {
        OptionsObjects objects(test.home);
        ChangeEveryField();
        data->LoadHighScoresAndOptions();
        // The load already finds out that saving cannot work; the message comes only with the
        // save.
        EXPECT_TRUE(data->SavingNotPossible) << test.name;
        testing::internal::CaptureStdout();
        data->SaveHighScoresAndOptions();
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "ERROR: Couldn't save " + data->OptionsFilePath() + " (" + test.reason + ")\n")
            << test.name;
        // stat must fail for the options file, which shows that nothing was created at that path.
        struct stat info;
        EXPECT_NE(stat(data->OptionsFilePath().c_str(), &info), 0) << test.name;
        EXPECT_NE(stat((base + "/missing").c_str(), &info), 0) << "no directory is created";
    }
    EXPECT_EQ(ReadTextFile(base + "/plain-file"), "not a directory");
}

TEST(DataOptionsFile, ConfigurationPathLongerThan256CharactersWorks) {
    std::string home = MakeTemporaryDirectory();
    // Each pass adds 29 characters and creates one level, since mkdir does not create missing
    // parents. The short components matter: a single name of 300 characters would be refused by
    // common file systems.
    while (home.size() < 300) {
        home += "/a-rather-long-directory-name";
        ASSERT_EQ(mkdir(home.c_str(), 0700), 0) << home;
    }
    StoredFields saved;
    {
        OptionsObjects objects(home);
        ChangeEveryField();
        saved = CurrentFields();
        data->SaveHighScoresAndOptions();
        EXPECT_GT(data->OptionsFilePath().size(), 300u);
    }
    EXPECT_TRUE(FieldsAfterARestart(home) == saved);
}

// A save that fails half-way must leave the old file byte for byte and clean up its own partial
// one.
TEST(DataOptionsFile, FailedWriteKeepsThePreviousFile) {
    const std::string home = MakeTemporaryDirectory();
    const std::string path = home + "/ChomprixHero-data-2.1";
    const std::string previous = SavedDefaults(home);
    ASSERT_EQ(SplitLines(previous).size(), static_cast<size_t>(kOptionsFileLines));

    // Files may not grow beyond 100 bytes: the new file fails part-way, like a full disk.
    struct rlimit oldLimit;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &oldLimit), 0);
    // Going over the size limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored the write returns an error instead, and the save can deal with it.
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    {
        OptionsObjects objects(home);
        ChangeEveryField();
        struct rlimit small = oldLimit;
        // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft
        // one again without special rights.
        small.rlim_cur = 100;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        data->SaveHighScoresAndOptions();
        // The limit applies to the whole process, so it is restored right after the save, before
        // anything else writes a file.
        setrlimit(RLIMIT_FSIZE, &oldLimit);
    }
    signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(ReadTextFile(path), previous);
    struct stat info;
    EXPECT_NE(stat((path + ".new").c_str(), &info), 0) << "the partial file is removed";
}

namespace {

// Places a score in a table as a finished game does and gives it a name; the game mode
// (a stored setting) is left as it was.
void PlaceScore(int table, Uint32 score, Uint8 level, const char* name) {
    // CheckForNewHighScore takes the table from the game mode. If the mode were not put back, the
    // save would see a changed setting and the merge cases would test something else.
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
        // All ten scores lie above the default best of 10000, so an old entry that wrongly
        // survives a clear would show at the top.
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
    // With equal scores, Bee enters at rank 5 above the default 5000, then Ace enters above Bee,
    // so the three stand at ranks 5, 6 and 7, and 2000 and 1000 drop out. In the case with the
    // cleared table the old scores must stay gone although the first copy's save still held them,
    // while that copy's new 95000 is kept above the defaults.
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
            // Prepares the file both copies start from; this game is released before the next one
            // is built.
            OptionsObjects objects(home);
            test.before();
            data->SaveHighScoresAndOptions();
        }
        OptionsObjects objects(home);
        // The load comes before the fork, so both processes begin with the same fields and the
        // same idea of what the file held.
        data->LoadHighScoresAndOptions();
        // The other copy: a process of its own that read the same file, changes its
        // state and saves while this one still runs.
        const pid_t other = fork();
        ASSERT_GE(other, 0);
        if (other == 0) {
            // These changes are made in the child's own memory. The parent can learn of them only
            // through the file.
            test.first();
            data->SaveHighScoresAndOptions();
            // Leaves at once, without running destructors or the rest of the test run in the
            // child.
            _exit(0);
        }
        int status = 0;
        // Waiting here fixes the order: the first copy's save is complete before the last copy
        // changes and saves anything. The status check also catches a child that was ended by a
        // signal.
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

// A save never removes a temporary file it did not make: another copy may be writing it.
TEST(DataOptionsFile, SavingLeavesOtherTemporaryFilesAlone) {
    const std::string home = MakeTemporaryDirectory();
    const std::string path = home + "/ChomprixHero-data-2.1";
    // One name is the plain suffix and one has a further ending; neither may be reused or removed
    // by the save.
    const std::string others[] = {path + ".new", path + ".new-Other1"};
    for (const std::string& other : others)
        WriteTextFile(other, "another copy's save, half written\n");
    StoredFields saved;
    {
        OptionsObjects objects(home);
        data->LoadHighScoresAndOptions();
        ChangeEveryField();
        saved = CurrentFields();
        data->SaveHighScoresAndOptions();
    }
    for (const std::string& other : others)
        EXPECT_EQ(ReadTextFile(other), "another copy's save, half written\n") << other;
    std::size_t files = 0;
    // rfind with position 0 matches only at the start of the name, and each match adds 1. The two
    // files made above give 2, so a third would be this save's own. The lock file does not match.
    for (const auto& entry : std::filesystem::directory_iterator(home))
        files += entry.path().filename().string().rfind("ChomprixHero-data-2.1.new", 0) == 0;
    EXPECT_EQ(files, 2u) << "a temporary file of this save is left behind";
    EXPECT_TRUE(FieldsAfterARestart(home) == saved);
}

// Another copy holds the lock while it saves (between reading the file again and putting
// its new one in place): a save waits for it, then keeps what it saved.
TEST(DataOptionsFile, ASaveWaitsForAnotherCopysSaveAndKeepsIt) {
    const std::string home = MakeTemporaryDirectory();
    const std::string path = home + "/ChomprixHero-data-2.1";
    const std::string before = SavedDefaults(home);
    OptionsObjects objects(home);
    data->LoadHighScoresAndOptions();

    // The other copy's save is this test, holding the lock.
    const int lock = open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(lock, 0);
    // The lock belongs to this open file, so a save that opens the lock file for itself has to
    // wait, even in a child process.
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    const pid_t saving = fork();
    ASSERT_GE(saving, 0);
    if (saving == 0) {
        // The child inherits the descriptor. If it stayed open here, the parent's close would not
        // release the lock, and the child would wait for a lock it keeps alive itself.
        close(lock);  // the lock stays with the test's own open file
        input->UserDefinedRotateCounterClockwise = 'q';
        data->SaveHighScoresAndOptions();
        _exit(0);
    }
    // Gives the child time to reach the lock. A save that does not wait would normally have
    // replaced the file by now, which the next check would notice.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(ReadTextFile(path), before) << "the save did not wait for the lock";
    std::vector<std::string> lines = SplitLines(before);
    lines[NameLine(1, 0) - 1] = "Other";
    lines[NameLine(1, 0) + 1] = "99999";
    WriteTextFile(path + ".other", JoinLines(lines));
    // The rename puts the finished file in place in one step, so a reader never sees it half
    // written.
    ASSERT_EQ(std::rename((path + ".other").c_str(), path.c_str()), 0);
    // The last descriptor of this open file goes away here, which releases the lock and lets the
    // child's save continue.
    close(lock);

    int status = 0;
    ASSERT_EQ(waitpid(saving, &status, 0), saving);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    lines = SplitLines(ReadTextFile(path));
    ASSERT_EQ(lines.size(), static_cast<size_t>(kOptionsFileLines));
    // The key comes from the child's memory and the score below from the file, so finding both
    // shows that the save merged the two.
    EXPECT_EQ(lines[16], "q") << "the waiting save's key";
    EXPECT_EQ(lines[NameLine(1, 0) - 1], "Other") << "the other copy's high score";
    EXPECT_EQ(lines[NameLine(1, 0) + 1], "99999");
}
