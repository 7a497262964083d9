#include "runtime.h"

int main(int argc, char** argv) {
    StartUpGame(argc, argv);
    while (MainLoopShouldRun()) {
        RunMainLoopPass();
    }
    return ShutDownGame();
}
