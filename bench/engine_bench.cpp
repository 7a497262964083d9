// Start-up, frame pacing and CPU figures of the real game in a window on the
// X server of DISPLAY (run it under xvfb-run). Prints figures; asserts nothing.
#include <cstdio>
#include <vector>

#include "bench_support.h"
#include "game.h"
#include "logic.h"
#include "runtime.h"
#include "screen_harness.h"
#include "screens.h"

namespace {

constexpr int kPacingFrames = 1000;
constexpr int kCpuFrames = 300;

// Runs paced passes and returns the CPU milliseconds per pass.
double CpuMillisecondsPerPass(int passes, void (*beforeEachPass)()) {
    const double cpuStart = ProcessCpuSeconds();
    for (int pass = 0; pass < passes; pass++) {
        if (beforeEachPass) beforeEachPass();
        RunMainLoopPass(true);
    }
    return (ProcessCpuSeconds() - cpuStart) * 1000.0 / passes;
}

void KeepFading() {
    if (screens->ScreenTransitionStatus != kFadingIn) {
        screens->ScreenTransitionStatus = kFadingIn;
        screens->ScreenFadeTransparency = 1.0f;
    }
}

}  // namespace

int main() {
    StartGame();
    RunMainLoopPass(false);  // the partner logo draws and presents in its first pass
    const double startupSeconds = SecondsSinceProcessStart();
    const double startupMemory = PeakResidentMegabytes();
    std::printf("start-up to first presented frame: %.1f ms\n", startupSeconds * 1000.0);
    std::printf("peak resident memory after start-up: %.1f MB\n", startupMemory);

    // The debug overlay presents every frame, so every pass ends in a present.
    game->Debug = 1;
    game->FrameLock = 16;
    std::vector<double> periods;
    double previous = WallSeconds();
    for (int frame = 0; frame < kPacingFrames; frame++) {
        RunMainLoopPass(true);
        const double now = WallSeconds();
        periods.push_back((now - previous) * 1000.0);
        previous = now;
    }
    std::printf("frame period at FrameLock 16 over %d frames: mean %.2f ms, p99 %.2f ms\n",
                kPacingFrames, Mean(periods), Percentile(periods, 99));
    game->Debug = 0;

    // The partner logo shown and untimed is a static screen: nothing is drawn or presented.
    while (screens->ScreenTransitionStatus != kFadeShown)
        RunMainLoopPass(true);
    screens->DisplayScreenTimer = -1;
    RunMainLoopPass(true);
    const double wallStart = WallSeconds();
    const double staticCpu = CpuMillisecondsPerPass(kCpuFrames, nullptr);
    const double staticWall = (WallSeconds() - wallStart) * 1000.0 / kCpuFrames;
    std::printf("static screen: %.3f ms CPU per frame, %.2f %% of one core\n", staticCpu,
                100.0 * staticCpu / staticWall);

    const double fadeWallStart = WallSeconds();
    const double fadeCpu = CpuMillisecondsPerPass(kCpuFrames, KeepFading);
    const double fadeWall = (WallSeconds() - fadeWallStart) * 1000.0 / kCpuFrames;
    std::printf("fading screen: %.3f ms CPU per frame, %.2f %% of one core\n", fadeCpu,
                100.0 * fadeCpu / fadeWall);

    // A game on the playing screen, level 1 (27 ms frames) then level 5 (17 ms frames).
    screens->ScreenToDisplay = kScreenPlayingGame;
    screens->ScreenTransitionStatus = kFadedOut;
    RunMainLoopPass(true);
    const double playWallStart = WallSeconds();
    const double playCpu = CpuMillisecondsPerPass(kCpuFrames, nullptr);
    const double playWall = (WallSeconds() - playWallStart) * 1000.0 / kCpuFrames;
    std::printf("playing screen, level 1: %.3f ms CPU per presented frame, %.2f %% of one core\n",
                playCpu, 100.0 * playCpu / playWall);

    // The last board: eight ghosts and 17 ms frames.
    logic->Level = 4;
    logic->SetupForNewBoard();
    RunMainLoopPass(true);
    const double lastWallStart = WallSeconds();
    const double lastCpu = CpuMillisecondsPerPass(kCpuFrames, nullptr);
    const double lastWall = (WallSeconds() - lastWallStart) * 1000.0 / kCpuFrames;
    std::printf("playing screen, level %d: %.3f ms CPU per presented frame, %.2f %% of one core\n",
                logic->Level, lastCpu, 100.0 * lastCpu / lastWall);

    std::printf("peak resident memory at the end: %.1f MB\n", PeakResidentMegabytes());
    StopGame();
    return 0;
}
