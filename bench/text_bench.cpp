// Microseconds per immediate text call, rendered afresh and taken from the text
// cache, for a 20-character line in font 0, in a real window. Figures only.
// Wall time includes filling the pixels, which software OpenGL does on other
// threads; the game thread's own CPU time is what the call costs the game.
#include <time.h>
#include <unistd.h>

#include <sys/stat.h>
#include <cstdio>
#include <fstream>
#include <string>

#include "bench_support.h"
#include "test_paths.h"
#include "visuals.h"

namespace {

constexpr const char* kLine = "Score: 0001234567 x9";  // 20 characters
constexpr int kCalls = 2000;
constexpr int kRounds = 5;
constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

struct PerCall {
    double wallMicroseconds;
    double threadCpuMicroseconds;
};

// Over kCalls calls, the drawing finished.
PerCall TimeCalls(Visuals& screen, bool emptyCacheEachCall) {
    screen.ClearScreenBufferWithColor(0, 0, 0, 255);
    glFinish();
    const double wallStart = WallSeconds();
    const double cpuStart = ThreadCpuSeconds();
    for (int call = 0; call < kCalls; call++) {
        if (emptyCacheEachCall) screen.EmptyTextCache();
        screen.DrawTextOntoScreenBuffer(kLine, screen.FontDefault[0], 320, 200, 3, 255, 255, 255, 0,
                                        0, 0);
    }
    glFinish();
    return PerCall{(WallSeconds() - wallStart) * 1e6 / kCalls,
                   (ThreadCpuSeconds() - cpuStart) * 1e6 / kCalls};
}

// The shipped fonts when they are there, else a stand-in tree with a system font.
std::string FontTree() {
    if (access("data/fonts/Default.ttf", R_OK) == 0 &&
        access("data/fonts/Devorizar.ttf", R_OK) == 0)
        return std::string();
    std::string tree = MakeTemporaryDirectory();
    mkdir((tree + "/data").c_str(), 0755);
    mkdir((tree + "/data/fonts").c_str(), 0755);
    for (const char* name : {"/data/fonts/Default.ttf", "/data/fonts/Devorizar.ttf"}) {
        std::ifstream source(kFallbackFont, std::ios::binary);
        std::ofstream target(tree + name, std::ios::binary);
        target << source.rdbuf();
    }
    return tree;
}

}  // namespace

int main() {
    const std::string tree = FontTree();
    if (!tree.empty() && chdir(tree.c_str()) != 0) return 1;
    Visuals screen;
    visuals = &screen;
    if (!screen.SetupGameWindow(640, 480) || !screen.LoadFontsIntoMemory()) {
        std::printf("text_bench: no window or no fonts\n");
        return 1;
    }
    std::vector<double> freshWall, freshCpu, cachedWall, cachedCpu;
    for (int round = 0; round < kRounds; round++) {
        const PerCall fresh = TimeCalls(screen, true);
        const PerCall cached = TimeCalls(screen, false);
        freshWall.push_back(fresh.wallMicroseconds);
        freshCpu.push_back(fresh.threadCpuMicroseconds);
        cachedWall.push_back(cached.wallMicroseconds);
        cachedCpu.push_back(cached.threadCpuMicroseconds);
    }
    std::printf("font: %s; line \"%s\"; median of %d rounds of %d calls\n",
                tree.empty() ? "data/fonts/Default.ttf" : "DejaVuSans stand-in", kLine, kRounds,
                kCalls);
    const struct {
        const char* name;
        double fresh, cached;
    } rows[] = {
        {"wall time", Percentile(freshWall, 50), Percentile(cachedWall, 50)},
        {"game thread CPU", Percentile(freshCpu, 50), Percentile(cachedCpu, 50)},
    };
    for (const auto& row : rows)
        std::printf("%-16s rendered each call %7.1f us, cached %6.1f us, %5.1f times cheaper\n",
                    row.name, row.fresh, row.cached, row.cached > 0 ? row.fresh / row.cached : 0.0);
    visuals = nullptr;
    return 0;
}
