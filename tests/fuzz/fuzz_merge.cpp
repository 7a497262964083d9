// The merge at exit on any three sessions of one home: a base file, a copy started from it
// that saves first, and this session, which saves last; each places 0 to 5 scores. Every
// table afterwards is the top ten of all three (as many of each score, each entry one that
// was there or was placed), and each new name is in it at most once.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "data.h"
#include "fuzz_support.h"
#include "headless_game.h"
#include "logic.h"
#include "test_paths.h"

namespace {

constexpr int kMostScoresPerSession = 5;

std::string g_path;

// The fuzzer's bytes, read one field at a time; zeros once they run out.
class Bytes {
public:
    Bytes(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}
    uint8_t Next() { return position_ < size_ ? bytes_[position_++] : 0; }

private:
    const uint8_t* bytes_;
    size_t size_;
    size_t position_ = 0;
};

using Entry = std::tuple<std::string, int, Uint32>;  // name, level, score

struct Placed {
    int table;
    Entry entry;
};

// Places the session's scores as finished games do, each named by the session and its
// number, and keeps what was placed.
void PlaceScores(Bytes& bytes, char session, std::vector<Placed>& placed) {
    const int count = bytes.Next() % (kMostScoresPerSession + 1);
    const Uint8 gameMode = logic->GameMode;
    for (int index = 0; index < count; index++) {
        const int table = bytes.Next() % kNumberOfHighScoreTables;
        logic->GameMode = static_cast<Uint8>(table);
        logic->Level = bytes.Next();
        logic->Score = static_cast<Uint32>(bytes.Next()) << 8 | bytes.Next();
        data->CheckForNewHighScore();
        if (data->PlayerRankOnGameOver >= kNoHighScoreRank) continue;
        char name[kHighScoreNameSize] = {};
        std::snprintf(name, sizeof name, "%c%d", session, index);
        std::memcpy(data->HighScoresName[table][data->PlayerRankOnGameOver], name, sizeof name);
        placed.push_back({table, Entry(name, logic->Level, logic->Score)});
    }
    logic->GameMode = gameMode;
}

std::vector<Entry> TableEntries(int table) {
    std::vector<Entry> entries;
    for (int rank = 0; rank < kHighScoreRanks; rank++)
        entries.emplace_back(
            std::string(data->HighScoresName[table][rank],
                        strnlen(data->HighScoresName[table][rank], kHighScoreNameSize)),
            data->HighScoresLevel[table][rank], data->HighScoresScore[table][rank]);
    return entries;
}

// This session's state: the tables and what it last saw of the file.
struct Session {
    char names[kNumberOfHighScoreTables][kHighScoreRanks][kHighScoreNameSize];
    Uint8 levels[kNumberOfHighScoreTables][kHighScoreRanks];
    Uint32 scores[kNumberOfHighScoreTables][kHighScoreRanks];
    StoredOptions lastSeen;
};

void Keep(Session& session) {
    std::memcpy(session.names, data->HighScoresName, sizeof session.names);
    std::memcpy(session.levels, data->HighScoresLevel, sizeof session.levels);
    std::memcpy(session.scores, data->HighScoresScore, sizeof session.scores);
    session.lastSeen = data->LastSeenOptions;
}

void Restore(const Session& session) {
    std::memcpy(data->HighScoresName, session.names, sizeof session.names);
    std::memcpy(data->HighScoresLevel, session.levels, sizeof session.levels);
    std::memcpy(data->HighScoresScore, session.scores, sizeof session.scores);
    data->LastSeenOptions = session.lastSeen;
}

void CheckTable(int table, const std::vector<Entry>& before, const std::vector<Placed>& placed) {
    // Everything that was in the table or placed in it, as many times as it was.
    std::map<Entry, int> pool;
    std::vector<Uint32> allScores;
    for (const Entry& entry : before) {
        pool[entry]++;
        allScores.push_back(std::get<2>(entry));
    }
    for (const Placed& score : placed) {
        if (score.table != table) continue;
        pool[score.entry]++;
        allScores.push_back(std::get<2>(score.entry));
    }
    std::sort(allScores.rbegin(), allScores.rend());
    const std::vector<Entry> after = TableEntries(table);
    for (int rank = 0; rank < kHighScoreRanks; rank++) {
        const Entry& entry = after[rank];
        FUZZ_CHECK(std::get<2>(entry) == allScores[rank]);  // the top ten scores of all
        FUZZ_CHECK(pool[entry]-- > 0);                      // an entry that was there
    }
    const Uint32 lowest = allScores[kHighScoreRanks - 1];
    for (const Placed& score : placed) {
        if (score.table != table) continue;
        int times = 0;
        for (const Entry& entry : after)
            times += std::get<0>(entry) == std::get<0>(score.entry);
        FUZZ_CHECK(times <= 1);
        if (std::get<2>(score.entry) > lowest) FUZZ_CHECK(times == 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_path = OptionsFileInTemporaryHome();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    Bytes choices(bytes, size);  // the fuzzer's bytes, read as the players' scores
    unlink(g_path.c_str());
    HeadlessGame objects;
    std::vector<Placed> unused;
    data->LoadHighScoresAndOptions();
    PlaceScores(choices, 'B', unused);
    data->SaveHighScoresAndOptions();

    // This session starts from the base file; a copy started from it saves first.
    data->LoadHighScoresAndOptions();
    std::vector<Entry> before[kNumberOfHighScoreTables];
    for (int table = 0; table < kNumberOfHighScoreTables; table++)
        before[table] = TableEntries(table);
    Session session;
    Keep(session);
    std::vector<Placed> placed;
    data->LoadHighScoresAndOptions();
    PlaceScores(choices, 'F', placed);
    data->SaveHighScoresAndOptions();
    Restore(session);
    PlaceScores(choices, 'S', placed);
    data->SaveHighScoresAndOptions();

    data->LoadHighScoresAndOptions();
    for (int table = 0; table < kNumberOfHighScoreTables; table++)
        CheckTable(table, before[table], placed);
    return 0;
}
