// The entry of the game: start up, run the main loop, shut down.
#include "runtime.h"

int main(int argc, char** argv) {
    StartUpGame(argc, argv);
    while (MainLoopShouldRun()) {
        RunMainLoopPass();
    }
    return ShutDownGame();
}
