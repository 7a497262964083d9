// The game objects as the start-up creates them, without a window, a mixer or a joystick.
#ifndef CHOMPRIX_HEADLESS_GAME_H
#define CHOMPRIX_HEADLESS_GAME_H

// The game objects as the start-up creates them, but without a window, a mixer
// or a joystick, set into the program-wide pointers for the lifetime of this
// object. Settings read the environment as it stands at construction; the
// high-score tables hold their defaults.
class HeadlessGame {
public:
    HeadlessGame();
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;
};

#endif
