#ifndef CHOMPRIX_WHOLE_GAME_H
#define CHOMPRIX_WHOLE_GAME_H

#include <functional>

// A scripted whole game in the game the screen harness runs, from its first
// frame: the first screen fading in and standing still as at every start (the
// step kStartStep), then a new game with the opening scene skipped, a power
// pellet, a ghost eaten, a death, the pause, the debug overlay, a board change,
// the last board cleared with the ending scene and the credits, the menus, and
// a new game with its opening scene.
// Every step sets up what a player would bring about (the hero is steered with
// real X key presses, the rest is placed where the rules then take it up) and
// runs main-loop passes until the game has reacted, so the run is the same
// every time; only the frame times differ.
//
// runPass runs one main-loop pass; it is told the step the pass belongs to.
// Returns null when the whole game was played, or the step that did not come
// about within its frames.
using WholeGamePass = std::function<void(const char* step)>;
constexpr const char* kStartStep = "start";
const char* PlayScriptedWholeGame(const WholeGamePass& runPass);

#endif
