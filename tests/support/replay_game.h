// Recorded games: reading and writing them, and playing them through the game's own frame step.
#ifndef CHOMPRIX_REPLAY_GAME_H
#define CHOMPRIX_REPLAY_GAME_H

#include <string>

#include "SDL.h"
#include "screens.h"

// A recorded game: the random seed, the board it starts on and one letter per
// frame with the stick held in that frame: '.' none, 'U' up, 'R' right, 'D'
// down, 'L' left. In a file, '#' lines are comments, then "seed N", "board N"
// and one letter a line.
struct Replay {
    unsigned seed = 0;
    int board = 1;
    std::string inputs;
};

// False when the text is not a replay or names a board the game does not have.
bool ReadReplay(const std::string& text, Replay& replay);
// The file text of a replay, with the comment lines first.
std::string ReplayText(const Replay& replay, const std::string& comment);

Uint8 DirectionOfLetter(char letter);
char LetterOfDirection(Uint8 direction);

// Starts the game as every replay starts, in the game objects of the running
// headless game: the seed, a new game, then the replay's board.
void StartReplay(const Replay& replay);
// Plays one frame of the playing screen's game step with the stick of the letter.
PlayOutcome PlayReplayFrame(char letter);

#endif
