// The merge at exit: what this session changed joins what another copy saved meanwhile.
#include <algorithm>
#include <cstring>
#include <vector>

#include "data/local.h"

namespace options_file {

namespace {

// A setting this session changed keeps its value in the merge; the others are as on disk.
template <typename Field>
void KeepChanged(Field& merged, const Field& base, const Field& ours) {
    if (std::memcmp(&ours, &base, sizeof ours) != 0) merged = ours;
}

struct TableEntry {
    char name[kHighScoreNameSize];
    Uint8 level;
    Uint32 score;

    bool operator==(const TableEntry& other) const {
        return std::strncmp(name, other.name, kHighScoreNameSize) == 0 && level == other.level &&
               score == other.score;
    }
};

std::vector<TableEntry> EntriesOf(const StoredOptions& options, int table) {
    std::vector<TableEntry> entries(kHighScoreRanks);
    for (int rank = 0; rank < kHighScoreRanks; rank++) {
        std::memcpy(entries[rank].name, options.HighScoresName[table][rank], kHighScoreNameSize);
        entries[rank].level = options.HighScoresLevel[table][rank];
        entries[rank].score = options.HighScoresScore[table][rank];
    }
    return entries;
}

// Whether the entries held the entry; the first one that equals it is taken out.
bool EraseFirst(std::vector<TableEntry>& entries, const TableEntry& entry) {
    const auto found = std::find(entries.begin(), entries.end(), entry);
    if (found == entries.end()) return false;
    entries.erase(found);
    return true;
}

// The entries this session placed join the table on disk by the rule a new score follows
// (above the first entry it reaches), and the entries this session dropped (pushed out, or
// cleared away) leave it; a table only one side changed is taken whole from that side.
void MergeTable(int table, const StoredOptions& base, const StoredOptions& ours,
                StoredOptions& merged) {
    const std::vector<TableEntry> baseEntries = EntriesOf(base, table);
    const std::vector<TableEntry> ourEntries = EntriesOf(ours, table);
    std::vector<TableEntry> entries = EntriesOf(merged, table);
    if (ourEntries == baseEntries) return;
    if (entries == baseEntries) entries = ourEntries;
    if (entries != ourEntries) {
        std::vector<TableEntry> dropped = baseEntries;
        std::vector<bool> placed(kHighScoreRanks, false);
        for (int rank = 0; rank < kHighScoreRanks; rank++)
            placed[rank] = !EraseFirst(dropped, ourEntries[rank]);
        for (const TableEntry& entry : dropped)
            EraseFirst(entries, entry);
        // From the lowest up, so that of equal scores the later one stays above, as it was.
        for (int rank = kHighScoreRanks - 1; rank >= 0; rank--) {
            if (!placed[rank]) continue;
            const TableEntry& entry = ourEntries[rank];
            const auto reached =
                std::find_if(entries.begin(), entries.end(),
                             [&](const TableEntry& other) { return entry.score >= other.score; });
            entries.insert(reached, entry);
        }
    }
    // As many entries join as leave, or more where the other copy dropped them already.
    for (int rank = 0; rank < kHighScoreRanks; rank++) {
        std::memcpy(merged.HighScoresName[table][rank], entries[rank].name, kHighScoreNameSize);
        merged.HighScoresLevel[table][rank] = entries[rank].level;
        merged.HighScoresScore[table][rank] = entries[rank].score;
    }
}

}  // namespace

StoredOptions MergeStoredOptions(const StoredOptions& base, const StoredOptions& ours,
                                 const StoredOptions& theirs) {
    StoredOptions merged = theirs;
    KeepChanged(merged.MusicVolume, base.MusicVolume, ours.MusicVolume);
    KeepChanged(merged.SoundVolume, base.SoundVolume, ours.SoundVolume);
    KeepChanged(merged.NetBookMode, base.NetBookMode, ours.NetBookMode);
    KeepChanged(merged.GameMode, base.GameMode, ours.GameMode);
    for (int joystick = 0; joystick < 2; joystick++)
        for (const JoystickField& field : kJoystickFields)
            KeepChanged(merged.Joysticks[joystick].*field.stored,
                        base.Joysticks[joystick].*field.stored,
                        ours.Joysticks[joystick].*field.stored);
    for (int key = 0; key < 2; key++)
        KeepChanged(merged.UserDefinedKeys[key], base.UserDefinedKeys[key],
                    ours.UserDefinedKeys[key]);
    for (int table = 0; table < kNumberOfHighScoreTables; table++)
        MergeTable(table, base, ours, merged);
    return merged;
}

}  // namespace options_file
