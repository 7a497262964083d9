// Reading, writing and playing recorded games through the game's own frame step.
#include "replay_game.h"

#include <cstdlib>
#include <sstream>

#include "input.h"
#include "logic.h"

namespace {

// Letters at the direction codes' places.
const std::string kLetterOfCode = ".U.R.D.L";
const std::string kReplayLetters = ".URDL";

}  // namespace

// Appends to replay.inputs, so the caller passes a fresh Replay; after a false return it may be
// partly filled. The board line may be missing, which leaves the board as passed in.
bool ReadReplay(const std::string& text, Replay& replay) {
    std::istringstream lines(text);
    std::string line;
    bool haveSeed = false;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("seed ", 0) == 0) {
            replay.seed = static_cast<unsigned>(std::strtoul(line.c_str() + 5, nullptr, 10));
            haveSeed = true;
        } else if (line.rfind("board ", 0) == 0) {
            replay.board = std::atoi(line.c_str() + 6);
            if (replay.board < 1 || replay.board > kLastBoardLevel) return false;
        } else if (line.size() == 1 && kReplayLetters.find(line[0]) != std::string::npos) {
            replay.inputs += line[0];
        } else {
            return false;
        }
    }
    return haveSeed && !replay.inputs.empty();
}

std::string ReplayText(const Replay& replay, const std::string& comment) {
    std::ostringstream text;
    std::istringstream commentLines(comment);
    std::string line;
    // A comment of several lines gets a "# " on each of them, so ReadReplay skips them all.
    while (std::getline(commentLines, line))
        text << "# " << line << "\n";
    text << "seed " << replay.seed << "\n"
         << "board " << replay.board << "\n";
    for (char letter : replay.inputs)
        text << letter << "\n";
    return text.str();
}

// The place in the table is the code, so 'R' gives 3 and 'L' gives 7.
Uint8 DirectionOfLetter(char letter) {
    const size_t code = kLetterOfCode.find(letter);
    return code == std::string::npos ? kDirectionNone : static_cast<Uint8>(code);
}

// The codes 2, 4 and 6 between the four directions also give '.', as do codes past the table.
char LetterOfDirection(Uint8 direction) {
    return direction < kLetterOfCode.size() ? kLetterOfCode[direction] : '.';
}

void StartReplay(const Replay& replay) {
    // Seeded before the set-up, so that random numbers drawn there repeat too.
    std::srand(replay.seed);
    logic->SetupForNewGame();
    if (replay.board > 1) {
        logic->Level = static_cast<Uint8>(replay.board - 1);
        logic->SetupForNewBoard();
    }
}

PlayOutcome PlayReplayFrame(char letter) {
    // Set directly in place of a poll, just before the frame that reads it.
    input->JoystickDirection[kInputCombined] = DirectionOfLetter(letter);
    return screens->PlayGameFrame();
}
