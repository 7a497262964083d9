// Recorded games played again through the game's own frame step end as their accepted summaries
// say.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "game.h"
#include "logic.h"
#include "logic_fixture.h"
#include "replay_game.h"
#include "screens.h"
#include "test_paths.h"

// A replay is a recorded game (see replay_game.h): tests/replays/NAME.replay holds
// the random seed, the board it starts on and one line per frame with the stick
// position of that frame; tests/replays/NAME.expected is the summary the game
// must end with. CHOMPRIX_ACCEPT_REPLAYS=1 rewrites the expected files after a
// deliberate change; tests/tools/record_replay.cpp records a new game.

namespace {

// Writes the final state as text that is compared in full with the .expected file, so a changed
// word, order or space here makes the accepted summaries differ. The int() casts are needed
// because a stream prints a Uint8 as a character. The frame period comes from the global game, not
// from state, so the world must still exist when this runs.
std::string Summary(const Logic& state, size_t frames, const char* ending) {
    static const char* const kStatusNames[] = {"hunting", "scared", "eyes"};
    std::ostringstream text;
    text << "frames " << frames << "\n"
         << "ended " << ending << "\n"
         << "score " << state.Score << "\n"
         << "lives " << int(state.Lives) << "\n"
         << "level " << int(state.Level) << "\n"
         << "frame period " << game->FrameLock << " ms\n"
         << "pellets left " << state.NumberOfPelletsOnBoard << "\n"
         << "power left " << state.PowerPelletEatTimer << "\n"
         << "blink " << state.PowerPelletAnimationTimer << "\n"
         << "hero " << int(state.PlayerPlayfieldX) << " " << int(state.PlayerPlayfieldY) << " "
         << int(state.PlayerXInBetweenTiles) << " " << int(state.PlayerYInBetweenTiles)
         << " facing " << int(state.PlayerDirection) << "\n";
    for (int g = 0; g < kNumberOfGhosts; g++) {
        text << "ghost " << g << " ";
        // An inactive ghost gets no further details, so values left over in its fields can't make
        // two summaries differ.
        if (!state.GhostActive[g]) {
            text << "inactive\n";
            continue;
        }
        const Uint8 status = state.GhostStatus[g];
        // A status of 3 or more would index past the three names.
        text << (status < 3 ? kStatusNames[status] : "unknown") << " "
             << int(state.GhostPlayfieldX[g]) << " " << int(state.GhostPlayfieldY[g]) << " "
             << int(state.GhostXInBetweenTiles[g]) << " " << int(state.GhostYInBetweenTiles[g])
             << " facing " << int(state.GhostDirection[g]) << " stamina "
             << int(state.GhostStamina[g]) << (state.GhostTired[g] ? " tired" : "") << "\n";
    }
    return text.str();
}

// Builds a world of its own, so that two calls with one replay start alike. Lost lives and cleared
// boards don't end the loop; a game over or the end of the inputs does.
std::string PlayReplay(const Replay& replay) {
    LogicWorld world;
    // gtest allows one stdout capture at a time, so this one has to be closed before the next
    // replay is played.
    testing::internal::CaptureStdout();
    StartReplay(replay);
    const char* ending = "input ran out";
    size_t frame = 0;
    while (frame < replay.inputs.size()) {
        // The counter goes up as the input is read, so the frame that ends the game is included:
        // ending on inputs[0] gives "frames 1".
        if (PlayReplayFrame(replay.inputs[frame++]) == PlayOutcome::GameOver) {
            ending = logic->Level == kAllBoardsClearedLevel ? "all boards cleared" : "game over";
            break;
        }
    }
    testing::internal::GetCapturedStdout();
    return Summary(*logic, frame, ending);
}

TEST(LogicReplay, RecordedGamesEndAsAccepted) {
    ASSERT_TRUE(ShippedBoardsPresent()) << "the board pictures under data/boards/ are missing";
    const std::filesystem::path directory = SourceDirectory() + "/tests/replays";
    std::vector<std::filesystem::path> replays;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        if (entry.path().extension() == ".replay") replays.push_back(entry.path());
    // Directory listings come in no particular order; sorting fixes the order of the runs.
    std::sort(replays.begin(), replays.end());
    // With no replays the loop below would compare nothing and the test would pass.
    ASSERT_FALSE(replays.empty()) << "no replays in " << directory;
    const char* accept = std::getenv("CHOMPRIX_ACCEPT_REPLAYS");
    const bool accepting = accept && std::string(accept) == "1";
    for (const std::filesystem::path& path : replays) {
        const std::string name = path.stem().string();
        Replay replay;
        ASSERT_TRUE(ReadReplay(ReadTextFile(path.string()), replay)) << name << " is unreadable";
        const std::string summary = PlayReplay(replay);
        std::filesystem::path expected = path;
        expected.replace_extension(".expected");
        // Accepting overwrites the expected file and skips both checks below, the one for
        // repeatability included.
        if (accepting) {
            WriteTextFile(expected.string(), summary);
            std::printf("Accepted replay %s:\n%s", name.c_str(), summary.c_str());
            continue;
        }
        EXPECT_EQ(ReadTextFile(expected.string()), summary)
            << "replay " << name << " ended differently; if the change is meant, accept it with "
            << "CHOMPRIX_ACCEPT_REPLAYS=1";
        // The second run, in a new world, catches results that depend on something outside the
        // replay, such as state left by the first.
        EXPECT_EQ(PlayReplay(replay), summary) << "replay " << name << " is not repeatable";
    }
}

}  // namespace
