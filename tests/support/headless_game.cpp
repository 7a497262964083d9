// The game objects as the start-up creates them, without a window, a mixer or a joystick.
#include "headless_game.h"

#include "audio.h"
#include "data.h"
#include "game.h"
#include "input.h"
#include "interface.h"
#include "logic.h"
#include "screens.h"
#include "settings.h"
#include "visuals.h"

// Fills the program-wide pointers that the game code reads, so only one such object may live at a
// time. The destructor deletes in the reverse order of creation, so each object goes before the
// ones created ahead of it.
HeadlessGame::HeadlessGame() {
    game = new Game();
    logic = new Logic();
    visuals = new Visuals();
    input = new Input();
    screens = new Screens();
    interface = new Interfacea();
    char program[] = "chomprix-hero";
    char* arguments[] = {program, nullptr};
    settings = new Settings(1, arguments);
    data = new Data();
    data->ClearHighScores();
    audio = new Audio();
}

HeadlessGame::~HeadlessGame() {
    delete audio;
    delete data;
    delete settings;
    delete interface;
    delete screens;
    delete input;
    delete visuals;
    delete logic;
    delete game;
    // Cleared after the deletes, so that a null check on one of them finds no game.
    audio = nullptr;
    data = nullptr;
    settings = nullptr;
    interface = nullptr;
    screens = nullptr;
    input = nullptr;
    visuals = nullptr;
    logic = nullptr;
    game = nullptr;
}
