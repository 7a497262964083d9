// Resize figures of the real game in a window on the X server of DISPLAY (run it
// under xvfb-run): a burst of twenty window sizes within a second, as a dragged
// border gives them, on the still title menu. Prints figures; asserts nothing.
//
// The window is resized through the X server, so the game receives the same
// resize events as from a window manager; the video-mode calls are counted and
// timed through the linker's --wrap (see CMakeLists.txt).
#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "SDL.h"
#include "SDL_syswm.h"
#include "bench_support.h"
#include "game.h"
#include "runtime.h"
#include "screen_harness.h"
#include "screens.h"
#include "visuals.h"

namespace {

constexpr int kRounds = 5;
constexpr int kBurstSizes = 20;
constexpr double kBurstSeconds = 1.0;
constexpr double kSettleWatchSeconds = 4.0;  // after the last size asked

int videoModeCalls = 0;
std::vector<double> videoModeMs;  // each video mode set, its own time

struct BurstRun {
    double settleMs;                   // last size asked to the last frame that changed the size
    int videoModes;                    // video modes set for the burst
    std::vector<double> resizePassMs;  // each pass that applied resizes, per resize
    bool endedAtLastSize;
};

// Sends the burst's sizes on a clock of its own, through a connection of its own,
// as the window manager does while the game is busy; returns when the last is sent.
void SendBurst(Window window, int round, double* lastAsked, int* lastWidth, int* lastHeight) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return;
    // Alternately growing and shrinking bursts, so that no round repeats the last one's sizes.
    const int direction = round % 2 == 0 ? 1 : -1;
    const int baseWidth = direction > 0 ? 640 : 960;
    const int baseHeight = direction > 0 ? 480 : 720;
    const double start = WallSeconds();
    for (int asked = 1; asked <= kBurstSizes; asked++) {
        const double due = start + asked * kBurstSeconds / kBurstSizes;
        while (WallSeconds() < due)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        *lastWidth = baseWidth + direction * 16 * asked;
        *lastHeight = baseHeight + direction * 12 * asked;
        XResizeWindow(display, window, static_cast<unsigned>(*lastWidth),
                      static_cast<unsigned>(*lastHeight));
        XSync(display, False);
    }
    *lastAsked = WallSeconds();
    XCloseDisplay(display);
}

BurstRun RunBurst(Window window, int round) {
    BurstRun run{0.0, 0, {}, false};
    const int startModes = videoModeCalls;
    double lastAsked = 0.0;
    int lastWidth = 0, lastHeight = 0;
    std::atomic<bool> sent(false);
    std::thread sender([&] {
        SendBurst(window, round, &lastAsked, &lastWidth, &lastHeight);
        sent = true;
    });
    double lastChange = 0.0;
    double sentSeen = 0.0;
    for (;;) {
        if (sent && sentSeen == 0.0) sentSeen = WallSeconds();
        if (sentSeen != 0.0 && WallSeconds() - sentSeen > kSettleWatchSeconds) break;
        const int width = visuals->ScreenWidth, height = visuals->ScreenHeight;
        const int modes = videoModeCalls;
        const double passStart = WallSeconds();
        RunMainLoopPass(false);
        const double passEnd = WallSeconds();
        const double frameEnd = passStart + game->FrameLock / 1000.0;
        if (frameEnd > passEnd) SDL_Delay(static_cast<Uint32>((frameEnd - passEnd) * 1000.0));
        if (videoModeCalls != modes || width != visuals->ScreenWidth ||
            height != visuals->ScreenHeight) {
            const int applied = videoModeCalls != modes ? videoModeCalls - modes : 1;
            const double spent = (passEnd - passStart) * 1000.0;
            for (int resize = 0; resize < applied; resize++)
                run.resizePassMs.push_back(spent / applied);
            lastChange = passEnd;
        }
    }
    sender.join();
    run.settleMs = lastChange > lastAsked ? (lastChange - lastAsked) * 1000.0 : 0.0;
    run.videoModes = videoModeCalls - startModes;
    run.endedAtLastSize = visuals->ScreenWidth == lastWidth && visuals->ScreenHeight == lastHeight;
    return run;
}

}  // namespace

// The linker's --wrap names the wrapper __wrap_<name> and the wrapped call
// __real_<name>: reserved identifiers, by the linker's own rule.
// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
extern "C" {
SDL_Surface* __real_SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags);
SDL_Surface* __wrap_SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags) {
    videoModeCalls++;
    const double start = WallSeconds();
    SDL_Surface* surface = __real_SDL_SetVideoMode(width, height, bpp, flags);
    videoModeMs.push_back((WallSeconds() - start) * 1000.0);
    return surface;
}
}
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)

int main() {
    StartGame();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) <= 0) {
        std::printf("no X window to resize\n");
        StopGame();
        return 0;
    }
    // The title menu, shown and left alone: only the resizes make it draw.
    screens->ScreenToDisplay = kScreenTitle;
    screens->ScreenTransitionStatus = kFadedOut;
    screens->DisplayScreenTimer = -1;
    while (screens->ScreenTransitionStatus != kFadeShown)
        RunMainLoopPass(true);

    // The window a window manager would manage; one runtime names only the one window.
    const Window topLevel = info.info.x11.wmwindow ? info.info.x11.wmwindow : info.info.x11.window;
    videoModeMs.clear();  // the first window's is not a resize
    std::vector<double> settle, modes, perResize;
    int endedAtLastSize = 0;
    for (int round = 0; round < kRounds; round++) {
        const BurstRun run = RunBurst(topLevel, round);
        settle.push_back(run.settleMs);
        modes.push_back(run.videoModes);
        perResize.insert(perResize.end(), run.resizePassMs.begin(), run.resizePassMs.end());
        endedAtLastSize += run.endedAtLastSize ? 1 : 0;
    }
    std::printf("burst of %d sizes in %.1f s, %d rounds:\n", kBurstSizes, kBurstSeconds, kRounds);
    std::printf(
        "  settled at the last size, after the last size asked: median %.0f ms, worst %.0f ms\n",
        Percentile(settle, 50), Percentile(settle, 100));
    std::printf("  video modes set per burst: median %.0f\n", Percentile(modes, 50));
    std::printf(
        "  one resize (the frame that applies it): median %.1f ms, p90 %.1f ms, worst %.1f ms\n",
        Percentile(perResize, 50), Percentile(perResize, 90), Percentile(perResize, 100));
    std::printf("  of which the new video mode: median %.1f ms, worst %.1f ms\n",
                Percentile(videoModeMs, 50), Percentile(videoModeMs, 100));
    std::printf("  rounds that ended at the last size: %d of %d\n", endedAtLastSize, kRounds);
    StopGame();
    return 0;
}
