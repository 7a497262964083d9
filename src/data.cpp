// The high-score tables, the name-entry state and the options file on disk.
#include "data.h"

#include <sys/file.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "audio.h"
#include "data/local.h"
#include "game.h"
#include "input.h"
#include "logic.h"
#include "settings.h"

using namespace options_file;

namespace {

constexpr const char* kOptionsFileName = "ChomprixHero-data-2.1";
constexpr char kNameEntryFirstCharacter = 'A';

struct DefaultEntry {
    const char* name;
    Uint8 level;
    Uint32 score;
};

// CheckForNewHighScore stops at the first score it reaches, so these rows must run from the
// highest score to the lowest.
constexpr DefaultEntry kDefaultTable[] = {
    {"Wendy Wildberry", 6, 10000},
    {"Pellet Pete", 5, 9000},
    {"Dot Muncher", 5, 8000},
    {"You!", 5, 7000},
    {"You!", 4, 6000},
    {"You!", 4, 5000},
    {"You!", 3, 4000},
    {"You!", 3, 3000},
    {"You!", 2, 2000},
    {"You!", 1, 1000},
};
// ClearHighScores reads one row per rank; a shorter table would send it past the end.
static_assert(sizeof kDefaultTable / sizeof kDefaultTable[0] == kHighScoreRanks,
              "one default entry per rank");

// No file there, or a link another user made, which is not followed: the defaults stand,
// and a save says why it cannot write through the link.
bool NothingToRead(int error) {
    return error == ENOENT || error == ENOTDIR || error == kLinkOfAnotherUser;
}

// Takes a snapshot of the live settings from the global objects, so audio, game, logic and input
// must exist before a load or a save.
StoredOptions CaptureOptions(const Data& tables) {
    StoredOptions options{};
    options.MusicVolume = audio->MusicVolume;
    options.SoundVolume = audio->SoundVolume;
    options.NetBookMode = game->NetBookMode;
    options.GameMode = logic->GameMode;
    // Input keeps one array per action, indexed by joystick, while the stored options keep one
    // mapping per joystick. The loop turns one layout into the other: JoyLEFT[1] lands in
    // Joysticks[1].Left.
    for (int joystick = 0; joystick < 2; joystick++)
        for (const JoystickField& field : kJoystickFields)
            options.Joysticks[joystick].*field.stored = (input->*field.live)[joystick];
    options.UserDefinedKeys[0] = input->UserDefinedRotateCounterClockwise;
    options.UserDefinedKeys[1] = input->UserDefinedRotateClockwise;
    std::memcpy(options.HighScoresName, tables.HighScoresName, sizeof options.HighScoresName);
    std::memcpy(options.HighScoresLevel, tables.HighScoresLevel, sizeof options.HighScoresLevel);
    std::memcpy(options.HighScoresScore, tables.HighScoresScore, sizeof options.HighScoresScore);
    return options;
}

// The reverse of CaptureOptions: a field added to one must be added to the other, or it is saved
// without being restored. It sets the volume fields only and makes no mixer call.
void ApplyOptions(const StoredOptions& options, Data& tables) {
    audio->MusicVolume = options.MusicVolume;
    audio->SoundVolume = options.SoundVolume;
    game->NetBookMode = options.NetBookMode;
    logic->GameMode = options.GameMode;
    for (int joystick = 0; joystick < 2; joystick++)
        for (const JoystickField& field : kJoystickFields)
            (input->*field.live)[joystick] = options.Joysticks[joystick].*field.stored;
    input->UserDefinedRotateCounterClockwise = options.UserDefinedKeys[0];
    input->UserDefinedRotateClockwise = options.UserDefinedKeys[1];
    std::memcpy(tables.HighScoresName, options.HighScoresName, sizeof options.HighScoresName);
    std::memcpy(tables.HighScoresLevel, options.HighScoresLevel, sizeof options.HighScoresLevel);
    std::memcpy(tables.HighScoresScore, options.HighScoresScore, sizeof options.HighScoresScore);
}

}  // namespace

// The tables start zeroed, without the default entries; ClearHighScores puts those in. The rank
// starts at 10, one past the last real rank, 9.
Data::Data()
    : HighScoresName{},
      HighScoresLevel{},
      HighScoresScore{},
      NameInputArayIndex(0),
      PlayerRankOnGameOver(kNoHighScoreRank),
      NameInputJoyCharX(0),
      NameInputJoyCharY(0),
      NameInputJoyChar(0),
      OptionsFileUnreadable(false),
      SavingNotPossible(false),
      LastSeenOptions{} {}

Data::~Data() {}

void Data::ClearHighScores() {
    for (int table = 0; table < kNumberOfHighScoreTables; table++) {
        for (int rank = 0; rank < kHighScoreRanks; rank++) {
            // Clearing all 20 bytes first and copying at most 18 leaves every name terminated, and
            // leaves nothing of a longer old name behind a shorter one.
            std::memset(HighScoresName[table][rank], 0, kHighScoreNameSize);
            std::strncpy(HighScoresName[table][rank], kDefaultTable[rank].name,
                         kHighScoreNameMaxLength);
            HighScoresLevel[table][rank] = kDefaultTable[rank].level;
            HighScoresScore[table][rank] = kDefaultTable[rank].score;
        }
    }
}

// Puts the finished game's score into the table of its game mode and resets the name entry. On the
// default table 7500 passes 10000, 9000 and 8000, takes rank 3 from 7000, and the 1000 row drops
// off the end.
void Data::CheckForNewHighScore() {
    Uint8 rankFound = kNoHighScoreRank;
    const int table = logic->GameMode;
    // A game mode without a table of its own skips the search and ends with kNoHighScoreRank.
    if (table < kNumberOfHighScoreTables) {
        for (int rank = 0; rank < kHighScoreRanks; rank++) {
            // An equal score does not continue, so the newer of two equal scores goes above the
            // older.
            if (logic->Score < HighScoresScore[table][rank]) continue;
            rankFound = static_cast<Uint8>(rank);
            // Moves from the bottom up, so that each row is copied down before it is overwritten.
            for (int moved = kHighScoreRanks - 1; moved > rank; moved--) {
                std::memcpy(HighScoresName[table][moved], HighScoresName[table][moved - 1],
                            kHighScoreNameSize);
                HighScoresLevel[table][moved] = HighScoresLevel[table][moved - 1];
                HighScoresScore[table][moved] = HighScoresScore[table][moved - 1];
            }
            std::memset(HighScoresName[table][rank], 0, kHighScoreNameSize);
            HighScoresLevel[table][rank] = logic->Level;
            HighScoresScore[table][rank] = logic->Score;
            // Without this stop the same score would also enter at the ranks below, as it beats
            // those too.
            break;
        }
    }
    PlayerRankOnGameOver = rankFound;
    NameInputArayIndex = 0;
    NameInputJoyCharX = 0;
    NameInputJoyCharY = 0;
    NameInputJoyChar = kNameEntryFirstCharacter;
}

std::string Data::OptionsFilePath() const {
    // Nothing is put between the two parts, so the directory has to end in its own slash.
    return std::string(settings->GetUserConfigPath()) + kOptionsFileName;
}

void Data::LoadHighScoresAndOptions() {
    const std::string path = OptionsFilePath();
    // The state before the read is the starting point: a line missing from the file keeps its
    // present value, and without a file this snapshot is the base the next save compares with.
    LastSeenOptions = CaptureOptions(*this);
    std::string text;
    bool overReadLimit = false;
    int error;
    {
        // Another copy saving in place at this moment finishes first.
        const OptionsFileLock lock(path, LOCK_SH);
        error = ReadOptionsFile(path, text, overReadLimit);
    }
    if (error != 0 && !NothingToRead(error)) {
        // The player's scores may be in there: the exit must not replace them with defaults.
        OptionsFileUnreadable = true;
        SavingNotPossible = true;
        std::printf("ERROR: Couldn't read %s (%s); it is left as it is at exit\n", path.c_str(),
                    ReasonText(error));
        return;
    }
    if (error == 0) {
        ReadStoredOptions(text, LastSeenOptions);
        ApplyOptions(LastSeenOptions, *this);
        // ApplyOptions only stored the number; this hands it to the channels and effects.
        audio->ApplySoundVolume();
    }
    SavingNotPossible = !SavingPossible(path);
}

void Data::SaveHighScoresAndOptions() {
    if (OptionsFileUnreadable) return;
    const std::string path = OptionsFilePath();
    // Another copy of the game may have saved since this one read the file: read it again
    // under the lock and keep what that copy saved wherever this session changed nothing.
    const OptionsFileLock lock(path, LOCK_EX);
    // Only a lock that never came stops the save. With NotPossible it goes on unlocked, since
    // waiting would not help there.
    if (lock.State == LockState::NeverCame) {
        // What this session changed is lost either way; the other copy's file is kept.
        SavingNotPossible = true;
        std::printf("ERROR: Couldn't save %s (%s)\n", path.c_str(), ReasonText(kLockNeverCame));
        return;
    }
    // Starting from the last seen state makes a missing file, or a missing line, count as
    // unchanged by another copy, so this session's values win there.
    StoredOptions onDisk = LastSeenOptions;
    std::string text;
    bool overReadLimit = false;
    const int readError = ReadOptionsFile(path, text, overReadLimit);
    if (readError != 0 && !NothingToRead(readError)) {
        SavingNotPossible = true;
        std::printf("ERROR: Couldn't save %s (it can't be read again: %s)\n", path.c_str(),
                    ReasonText(readError));
        return;
    }
    if (readError == 0) ReadStoredOptions(text, onDisk);
    // With a music volume of 60 last seen, 60 here and 90 on disk, the result is 90; had this
    // session set 40, it would be 40.
    const StoredOptions merged = MergeStoredOptions(LastSeenOptions, CaptureOptions(*this), onDisk);

    // Past a file-size limit a write must fail like a full disk, not end the game.
    void (*const fileSizeHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    // The last argument permits the removal of leftover temporary files, which without the lock
    // could belong to a save still running.
    const SaveResult result =
        WriteOptionsFile(path, WriteStoredOptions(merged), lock.State == LockState::Held);
    std::signal(SIGXFSZ, fileSizeHandler);
    SavingNotPossible = result.error != 0;
    if (result.error != 0) {
        std::printf("ERROR: Couldn't save %s (%s)\n", path.c_str(), ReasonText(result.error));
        return;
    }
    // A failed write in place also has a cause set, so this line has to come after the error
    // return.
    if (!result.inPlaceCause.empty())
        std::printf("Saved %s in place (%s)\n", path.c_str(), result.inPlaceCause.c_str());
    if (overReadLimit)
        std::printf("Replaced %s, which was over %zu bytes: only its start was read\n",
                    path.c_str(), kOptionsFileReadLimit);
    ApplyOptions(merged, *this);
    // The merged state becomes the base of the next save. With the old base, scores already
    // written would count as newly placed and could enter the table twice. A failed save returns
    // earlier and keeps the old base, so its changes are merged again next time.
    LastSeenOptions = merged;
}
