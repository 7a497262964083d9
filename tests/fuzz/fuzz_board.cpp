// The board loader on any file bytes, followed by a few hundred frames of play on
// whatever it accepted: every actor stays on the board.
//
// Input: one byte that picks the picture replaced (even: the board, odd: its way-home
// picture) and steers the hero, then the picture file itself.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_support.h"
#include "game.h"
#include "headless_game.h"
#include "input.h"
#include "logic.h"
#include "screens.h"
#include "test_paths.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFramesOfPlay = 300;
// The fuzzer's input stands in for one file of the first board.
constexpr const char* kBoardFile = kLevels[0].BoardFile;
constexpr const char* kReturnFile = kLevels[0].ReturnFile;
constexpr Uint8 kDirections[] = {kDirectionUp, kDirectionRight, kDirectionDown, kDirectionLeft,
                                 kDirectionNone};

bool OnBoard(int x, int y, int offsetX, int offsetY) {
    return x >= 0 && x < kBoardSize && y >= 0 && y < kBoardSize && offsetX >= -kTileUnits &&
           offsetX <= kTileUnits && offsetY >= -kTileUnits && offsetY <= kTileUnits;
}

void CheckActorsOnBoard() {
    FUZZ_CHECK(OnBoard(logic->PlayerPlayfieldX, logic->PlayerPlayfieldY,
                       logic->PlayerXInBetweenTiles, logic->PlayerYInBetweenTiles));
    for (int g = 0; g < kNumberOfGhosts; g++) {
        if (!logic->GhostActive[g]) continue;
        FUZZ_CHECK(OnBoard(logic->GhostPlayfieldX[g], logic->GhostPlayfieldY[g],
                           logic->GhostXInBetweenTiles[g], logic->GhostYInBetweenTiles[g]));
    }
}

// The playing screen's own game step.
void PlayFrames(Uint8 steering) {
    Uint32 state = steering;
    for (int frame = 0; frame < kFramesOfPlay; frame++) {
        state = state * 1103515245u + 12345u;
        if (frame % 16 == 0)
            input->JoystickDirection[kInputCombined] = kDirections[(state >> 16) % 5];
        const PlayOutcome outcome = screens->PlayGameFrame();
        CheckActorsOnBoard();
        if (outcome == PlayOutcome::GameOver || outcome == PlayOutcome::BoardCleared) return;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A data tree of the real boards, in which the fuzzer rewrites the first board.
    const std::string root = MakeTemporaryDirectory();
    fs::create_directories(root + "/data");
    fs::copy(std::string(CHOMPRIX_SOURCE_DIR) + "/data/boards", root + "/data/boards");
    if (chdir(root.c_str()) != 0) std::abort();
    SilenceStandardOutput();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    if (size < 1) return 0;
    const bool wayHome = (bytes[0] & 1) != 0;
    const char* replaced = wayHome ? kReturnFile : kBoardFile;
    const char* kept = wayHome ? kBoardFile : kReturnFile;
    fs::copy_file(std::string(CHOMPRIX_SOURCE_DIR) + "/" + kept, kept,
                  fs::copy_options::overwrite_existing);
    {
        std::ofstream file(replaced, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes + 1),
                   static_cast<std::streamsize>(size - 1));
    }
    HeadlessGame objects;
    std::srand(bytes[0]);
    const bool usable = logic->CheckAllBoardPictures();
    logic->SetupForNewGame();
    FUZZ_CHECK(usable != game->CoreFailure);
    if (!usable) return 0;
    CheckActorsOnBoard();
    PlayFrames(bytes[0]);
    return 0;
}
