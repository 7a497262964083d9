// Start-up, frame pacing and CPU figures of the real game in a window on the
// X server of DISPLAY (run it under xvfb-run). Prints figures; asserts nothing.
//
//   engine_bench [game options]
//                           the frame figures: pacing, playing screen on boards
//                           1 and 5, fade, idle menu (medians of three rounds);
//                           the options are the game's own (--width, --height)
//   engine_bench --startup  start-up to the first presented frame and its steps
//   engine_bench --whole-game [game options]
//                           the longest frames and draw calls of a scripted whole
//                           game (tests/support/whole_game.h)
//   engine_bench --memory [game options]
//                           the peak resident memory alone, through the same
//                           screens as the frame figures but counted in frames,
//                           so that it takes seconds and can be run many times
//
// The library calls that make up start-up and drawing are counted and timed
// through the linker's --wrap (see CMakeLists.txt), so the game's code runs
// exactly as it ships.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "SDL.h"
#include "SDL_image.h"
#include "SDL_mixer.h"
#include "SDL_opengl.h"
#include "SDL_ttf.h"
#include "bench_support.h"
#include "game.h"
#include "logic.h"
#include "runtime.h"
#include "screen_harness.h"
#include "screens.h"
#include "visuals.h"
#include "whole_game.h"

namespace {

// ---------------------------------------------------------------------------
// Counted library calls.

struct CallClock {
    const char* step;
    int calls;
    double seconds;
};

enum ClockIndex {
    kStepWindow,
    kStepFonts,
    kStepSprites,
    kStepTexts,
    kStepInterface,
    kStepAudio,
    kStepScoresAndOptions,
    kClockSdlInit,
    kClockVideoMode,
    kClockFontOpen,
    kClockImageDecode,
    kClockSurfaceCreate,
    kClockSurfaceBlit,
    kClockTextureUpload,
    kClockTextRender,
    kClockBitmapLoad,
    kClockAudioOpen,
    kClockAudioLoad,
    kNumberOfClocks
};

CallClock clocks[kNumberOfClocks] = {
    {"step: window, GL context and text engine", 0, 0},
    {"step: fonts", 0, 0},
    {"step: sprites (wait for decoding, upload)", 0, 0},
    {"step: credit texts (wait for rendering, upload)", 0, 0},
    {"step: interface pictures and labels", 0, 0},
    {"step: audio device, music and effects", 0, 0},
    {"step: high scores and options file", 0, 0},
    {"SDL start", 0, 0},
    {"window and GL context", 0, 0},
    {"font opening", 0, 0},
    {"PNG decoding (all threads)", 0, 0},
    {"surface creation (all threads)", 0, 0},
    {"surface conversion (all threads)", 0, 0},
    {"texture uploads", 0, 0},
    {"text rendering (all threads)", 0, 0},
    {"bitmap loading (boards, icon)", 0, 0},
    {"audio device", 0, 0},
    {"music and effect loading", 0, 0},
};

long drawCalls = 0;
// The longest single draw call since it was last set to 0: the rasteriser
// compiles the pixel code of a combination of states it has not drawn with
// inside the draw.
double longestDrawMs = 0;

// The pictures are decoded on worker threads, so the clocks are shared.
std::mutex clocksLock;

// Times one wrapped call into its clock.
template <typename Call>
auto Timed(ClockIndex index, Call call) {
    const double start = WallSeconds();
    auto result = call();
    const double seconds = WallSeconds() - start;
    const std::lock_guard<std::mutex> hold(clocksLock);
    clocks[index].calls++;
    clocks[index].seconds += seconds;
    return result;
}

}  // namespace

class Audio;
class Data;
class Interfacea;

// The linker's --wrap names the wrappers __wrap_<name> and the wrapped call
// __real_<name>: reserved identifiers, by the linker's own rule.
// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)

// The game's own start-up steps, by their linker names: a member function takes
// its object as the first argument.
extern "C" {
bool __real__ZN7Visuals15SetupGameWindowEii(Visuals* self, int width, int height);
bool __wrap__ZN7Visuals15SetupGameWindowEii(Visuals* self, int width, int height) {
    return Timed(kStepWindow,
                 [&] { return __real__ZN7Visuals15SetupGameWindowEii(self, width, height); });
}
bool __real__ZN7Visuals19LoadFontsIntoMemoryEv(Visuals* self);
bool __wrap__ZN7Visuals19LoadFontsIntoMemoryEv(Visuals* self) {
    return Timed(kStepFonts, [&] { return __real__ZN7Visuals19LoadFontsIntoMemoryEv(self); });
}
bool __real__ZN7Visuals34LoadSpritesIntoMemoryAndInitializeEv(Visuals* self);
bool __wrap__ZN7Visuals34LoadSpritesIntoMemoryAndInitializeEv(Visuals* self) {
    return Timed(kStepSprites,
                 [&] { return __real__ZN7Visuals34LoadSpritesIntoMemoryAndInitializeEv(self); });
}
bool __real__ZN7Visuals22LoadAllTextsIntoMemoryEv(Visuals* self);
bool __wrap__ZN7Visuals22LoadAllTextsIntoMemoryEv(Visuals* self) {
    return Timed(kStepTexts, [&] { return __real__ZN7Visuals22LoadAllTextsIntoMemoryEv(self); });
}
bool __real__ZN10Interfacea25CreateAllGUIAndInitializeEb(Interfacea* self, bool firstTime);
bool __wrap__ZN10Interfacea25CreateAllGUIAndInitializeEb(Interfacea* self, bool firstTime) {
    return Timed(kStepInterface, [&] {
        return __real__ZN10Interfacea25CreateAllGUIAndInitializeEb(self, firstTime);
    });
}
bool __real__ZN5Audio10SetupAudioEv(Audio* self);
bool __wrap__ZN5Audio10SetupAudioEv(Audio* self) {
    return Timed(kStepAudio, [&] { return __real__ZN5Audio10SetupAudioEv(self); });
}
void __real__ZN4Data24LoadHighScoresAndOptionsEv(Data* self);
void __wrap__ZN4Data24LoadHighScoresAndOptionsEv(Data* self) {
    Timed(kStepScoresAndOptions, [&] {
        __real__ZN4Data24LoadHighScoresAndOptionsEv(self);
        return 0;
    });
}
}

extern "C" {
int __real_SDL_Init(Uint32 flags);
int __wrap_SDL_Init(Uint32 flags) {
    return Timed(kClockSdlInit, [&] { return __real_SDL_Init(flags); });
}
SDL_Surface* __real_SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags);
SDL_Surface* __wrap_SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags) {
    return Timed(kClockVideoMode,
                 [&] { return __real_SDL_SetVideoMode(width, height, bpp, flags); });
}
TTF_Font* __real_TTF_OpenFont(const char* file, int size);
TTF_Font* __wrap_TTF_OpenFont(const char* file, int size) {
    return Timed(kClockFontOpen, [&] { return __real_TTF_OpenFont(file, size); });
}
SDL_Surface* __real_IMG_Load(const char* file);
SDL_Surface* __wrap_IMG_Load(const char* file) {
    return Timed(kClockImageDecode, [&] { return __real_IMG_Load(file); });
}
SDL_Surface* __real_SDL_CreateRGBSurface(Uint32 flags, int width, int height, int depth, Uint32 r,
                                         Uint32 g, Uint32 b, Uint32 a);
SDL_Surface* __wrap_SDL_CreateRGBSurface(Uint32 flags, int width, int height, int depth, Uint32 r,
                                         Uint32 g, Uint32 b, Uint32 a) {
    return Timed(kClockSurfaceCreate, [&] {
        return __real_SDL_CreateRGBSurface(flags, width, height, depth, r, g, b, a);
    });
}
int __real_SDL_UpperBlit(SDL_Surface* source, SDL_Rect* sourceRect, SDL_Surface* target,
                         SDL_Rect* targetRect);
int __wrap_SDL_UpperBlit(SDL_Surface* source, SDL_Rect* sourceRect, SDL_Surface* target,
                         SDL_Rect* targetRect) {
    return Timed(kClockSurfaceBlit,
                 [&] { return __real_SDL_UpperBlit(source, sourceRect, target, targetRect); });
}
void __real_glTexImage2D(GLenum target, GLint level, GLint internal, GLsizei width, GLsizei height,
                         GLint border, GLenum format, GLenum type, const void* pixels);
void __wrap_glTexImage2D(GLenum target, GLint level, GLint internal, GLsizei width, GLsizei height,
                         GLint border, GLenum format, GLenum type, const void* pixels) {
    Timed(kClockTextureUpload, [&] {
        __real_glTexImage2D(target, level, internal, width, height, border, format, type, pixels);
        return 0;
    });
}
SDL_Surface* __real_TTF_RenderText_Solid(TTF_Font* font, const char* text, SDL_Color color);
SDL_Surface* __wrap_TTF_RenderText_Solid(TTF_Font* font, const char* text, SDL_Color color) {
    return Timed(kClockTextRender, [&] { return __real_TTF_RenderText_Solid(font, text, color); });
}
SDL_Surface* __real_TTF_RenderText_Blended(TTF_Font* font, const char* text, SDL_Color color);
SDL_Surface* __wrap_TTF_RenderText_Blended(TTF_Font* font, const char* text, SDL_Color color) {
    return Timed(kClockTextRender,
                 [&] { return __real_TTF_RenderText_Blended(font, text, color); });
}
SDL_Surface* __real_SDL_LoadBMP_RW(SDL_RWops* source, int freeSource);
SDL_Surface* __wrap_SDL_LoadBMP_RW(SDL_RWops* source, int freeSource) {
    return Timed(kClockBitmapLoad, [&] { return __real_SDL_LoadBMP_RW(source, freeSource); });
}
int __real_Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunkSize);
int __wrap_Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunkSize) {
    return Timed(kClockAudioOpen,
                 [&] { return __real_Mix_OpenAudio(frequency, format, channels, chunkSize); });
}
Mix_Music* __real_Mix_LoadMUS(const char* file);
Mix_Music* __wrap_Mix_LoadMUS(const char* file) {
    return Timed(kClockAudioLoad, [&] { return __real_Mix_LoadMUS(file); });
}
Mix_Chunk* __real_Mix_LoadWAV_RW(SDL_RWops* source, int freeSource);
Mix_Chunk* __wrap_Mix_LoadWAV_RW(SDL_RWops* source, int freeSource) {
    return Timed(kClockAudioLoad, [&] { return __real_Mix_LoadWAV_RW(source, freeSource); });
}
void __real_glDrawArrays(GLenum mode, GLint first, GLsizei count);
void __wrap_glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    drawCalls++;
    const double start = WallSeconds();
    __real_glDrawArrays(mode, first, count);
    longestDrawMs = std::max(longestDrawMs, (WallSeconds() - start) * 1000.0);
}
}
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)

namespace {

constexpr int kRounds = 3;
constexpr int kPacingFrames = 1000;
constexpr double kMeasureSeconds = 5.0;
constexpr int kCountedFrames = 40;

double Median(std::vector<double> values) {
    return Percentile(std::move(values), 50);
}

// Prints the median of the rounds and their spread.
void PrintFigure(const char* what, const std::vector<double>& rounds, const char* unit) {
    std::printf("%s: %.2f %s (median of %zu; %.2f..%.2f)\n", what, Median(rounds), unit,
                rounds.size(), Percentile(rounds, 0), Percentile(rounds, 100));
}

struct PacedRun {
    double cpuPerPresentedMs;
    double presentedPerSecond;
    double cpuShareOfOneCore;
};

// Runs paced main-loop passes for a while; keepState runs before every pass.
PacedRun RunPaced(double seconds, void (*keepState)()) {
    const Uint32 presentedStart = visuals->PresentedFrames;
    const double cpuStart = ProcessCpuSeconds();
    const double wallStart = WallSeconds();
    double wall = 0;
    do {
        if (keepState) keepState();
        RunMainLoopPass(true);
        wall = WallSeconds() - wallStart;
    } while (wall < seconds);
    const double cpu = ProcessCpuSeconds() - cpuStart;
    const Uint32 presented = visuals->PresentedFrames - presentedStart;
    return PacedRun{presented ? cpu * 1000.0 / presented : 0.0, presented / wall, cpu / wall};
}

// The playing screen never ends while it is measured: the hero cannot run out of lives.
void KeepPlaying() {
    logic->Lives = 3;
}

// Each fade starts over a freshly drawn screen, as a screen just switched to does.
void KeepFading() {
    if (screens->ScreenTransitionStatus != kFadingIn) {
        screens->ScreenTransitionStatus = kFadingIn;
        screens->ScreenFadeTransparency = 1.0f;
        screens->ScreenMustBeDrawn = true;
    }
}

using BeginQueryFunction = void(APIENTRY*)(GLenum, GLuint);
using EndQueryFunction = void(APIENTRY*)(GLenum);
using GenQueriesFunction = void(APIENTRY*)(GLsizei, GLuint*);
using GetQueryObjectFunction = void(APIENTRY*)(GLuint, GLenum, GLuint*);

// Fragments and draws per frame, over a few frames.
void CountFrameWork(double* pixelWritesPerPixel, double* drawsPerFrame) {
    auto genQueries = reinterpret_cast<GenQueriesFunction>(SDL_GL_GetProcAddress("glGenQueries"));
    auto beginQuery = reinterpret_cast<BeginQueryFunction>(SDL_GL_GetProcAddress("glBeginQuery"));
    auto endQuery = reinterpret_cast<EndQueryFunction>(SDL_GL_GetProcAddress("glEndQuery"));
    auto getQuery =
        reinterpret_cast<GetQueryObjectFunction>(SDL_GL_GetProcAddress("glGetQueryObjectuiv"));
    *pixelWritesPerPixel = 0;
    const long drawsStart = drawCalls;
    double fragments = 0;
    GLuint query = 0;
    if (genQueries && beginQuery && endQuery && getQuery) genQueries(1, &query);
    for (int frame = 0; frame < kCountedFrames; frame++) {
        KeepPlaying();
        if (query) beginQuery(GL_SAMPLES_PASSED, query);
        RunMainLoopPass(false);
        if (query) {
            endQuery(GL_SAMPLES_PASSED);
            GLuint samples = 0;
            getQuery(query, GL_QUERY_RESULT, &samples);
            fragments += samples;
        }
    }
    *pixelWritesPerPixel =
        fragments / kCountedFrames / (1.0 * visuals->ScreenWidth * visuals->ScreenHeight);
    *drawsPerFrame = static_cast<double>(drawCalls - drawsStart) / kCountedFrames;
}

void MeasureBoard(int level) {
    logic->Level = static_cast<Uint8>(level - 1);
    logic->SetupForNewBoard();
    RunMainLoopPass(true);
    std::vector<double> cpu, rate, overdraw, draws;
    for (int round = 0; round < kRounds; round++) {
        const PacedRun run = RunPaced(kMeasureSeconds, KeepPlaying);
        cpu.push_back(run.cpuPerPresentedMs);
        rate.push_back(run.presentedPerSecond);
        double writes = 0, drawn = 0;
        CountFrameWork(&writes, &drawn);
        overdraw.push_back(writes);
        draws.push_back(drawn);
    }
    const double designed = 1000.0 / game->FrameLock;
    char what[128];
    std::snprintf(what, sizeof what, "playing screen, board %d, CPU per presented frame", level);
    PrintFigure(what, cpu, "ms");
    std::snprintf(what, sizeof what, "playing screen, board %d, presented frames per second",
                  level);
    PrintFigure(what, rate, "fps");
    std::printf(
        "playing screen, board %d, designed rate: %.1f fps (%u ms frames); reached %.1f %%\n",
        level, designed, game->FrameLock, 100.0 * Median(rate) / designed);
    std::snprintf(what, sizeof what, "playing screen, board %d, pixel writes per pixel", level);
    PrintFigure(what, overdraw, "");
    std::snprintf(what, sizeof what, "playing screen, board %d, draws per frame", level);
    PrintFigure(what, draws, "");
}

int StartupFigures() {
    // The process start as the launcher stamped it (bench_support.h); the steps
    // after it are timed to the microsecond.
    const double beforeStart = SecondsSinceProcessStart();
    const double wallBeforeStart = WallSeconds();
    const ThreadTimes mainBeforeStart = CallingThreadTimes();
    StartGame();
    const double wallAfterStart = WallSeconds();
    RunMainLoopPass(false);  // the partner logo draws and presents in its first pass
    const double wallFirstPresent = WallSeconds();
    const ThreadTimes mainAtFirstPresent = CallingThreadTimes();
    const double mainRunning = mainAtFirstPresent.running - mainBeforeStart.running;
    const double mainWaitingForProcessor =
        mainAtFirstPresent.waitingForProcessor - mainBeforeStart.waitingForProcessor;
    std::printf("startup total-to-first-present %.1f\n",
                (beforeStart + wallFirstPresent - wallBeforeStart) * 1000.0);
    std::printf("startup process-and-libraries %.1f\n", beforeStart * 1000.0);
    std::printf("startup game-start-up %.1f\n", (wallAfterStart - wallBeforeStart) * 1000.0);
    std::printf("startup first-frame %.1f\n", (wallFirstPresent - wallAfterStart) * 1000.0);
    // Between the start of the game and the first present. Idle: the main thread
    // blocked, waiting for the X server, the rasteriser's threads or the pictures
    // still being decoded; apart from that, ready to run on a busy machine.
    std::printf("startup main-thread-running %.1f\n", mainRunning * 1000.0);
    std::printf(
        "startup main-thread-idle %.1f\n",
        (wallFirstPresent - wallBeforeStart - mainRunning - mainWaitingForProcessor) * 1000.0);
    std::printf("startup main-thread-waiting-for-a-processor %.1f\n",
                mainWaitingForProcessor * 1000.0);
    for (const CallClock& clock : clocks) {
        std::string name = clock.step;
        for (char& c : name)
            if (c == ' ') c = '-';
        std::printf("startup %s %.1f %d\n", name.c_str(), clock.seconds * 1000.0, clock.calls);
    }
    std::printf("startup peak-resident-MB %.1f\n", PeakResidentMegabytes());
    StopGame();
    return 0;
}

// ---------------------------------------------------------------------------
// The longest frames of a scripted whole game.

struct FrameRecord {
    const char* step;
    double ms;
    double budgetMs;
    double longestDrawMs;
};

constexpr double kOverBudgetSlackMs = 3.0;

int WholeGameFigures(const std::vector<std::string>& options) {
    StartGame(options);
    std::vector<FrameRecord> frames;
    const char* stalled = PlayScriptedWholeGame([&frames](const char* step) {
        const double budget = game->FrameLock;
        longestDrawMs = 0;
        const double start = WallSeconds();
        RunMainLoopPass(false);
        frames.push_back(
            FrameRecord{step, (WallSeconds() - start) * 1000.0, budget, longestDrawMs});
    });
    StopGame();
    if (stalled) {
        std::printf("whole game: the script stalled at \"%s\"\n", stalled);
        return 1;
    }
    // The first screen's passes, with the warm-up, are start-up, not play.
    double longestStartMs = 0;
    while (!frames.empty() && std::strcmp(frames.front().step, kStartStep) == 0) {
        longestStartMs = std::max(longestStartMs, frames.front().ms);
        frames.erase(frames.begin());
    }
    std::printf("whole game: longest pass of the first screen (start-up) %.1f ms\n",
                longestStartMs);
    const FrameRecord* longest = &frames.front();
    const FrameRecord* longestDraw = &frames.front();
    const FrameRecord* longestOver = nullptr;
    int overBudget = 0;
    for (const FrameRecord& frame : frames) {
        if (frame.ms > longest->ms) longest = &frame;
        if (frame.longestDrawMs > longestDraw->longestDrawMs) longestDraw = &frame;
        const double over = frame.ms - frame.budgetMs;
        if (over <= kOverBudgetSlackMs) continue;
        overBudget++;
        if (!longestOver || over > longestOver->ms - longestOver->budgetMs) longestOver = &frame;
    }
    std::printf("whole game: %zu frames after it\n", frames.size());
    std::printf("whole game: longest frame %.1f ms (budget %.0f ms), in \"%s\"\n", longest->ms,
                longest->budgetMs, longest->step);
    std::printf("whole game: longest draw call %.1f ms, in \"%s\"\n", longestDraw->longestDrawMs,
                longestDraw->step);
    std::printf("whole game: frames over their budget plus %.0f ms: %d", kOverBudgetSlackMs,
                overBudget);
    if (longestOver)
        std::printf(", the worst %.1f ms of %.0f in \"%s\"", longestOver->ms, longestOver->budgetMs,
                    longestOver->step);
    std::printf("\n");
    std::printf("whole game: peak resident memory %.1f MB\n", PeakResidentMegabytes());
    return 0;
}

// The title menu, faded in from a fresh drawing and left alone.
void ShowTitle(bool paced) {
    screens->ScreenToDisplay = kScreenTitle;
    screens->ScreenTransitionStatus = kFadedOut;
    screens->DisplayScreenTimer = -1;
    while (screens->ScreenTransitionStatus != kFadeShown)
        RunMainLoopPass(paced);
}

// A new game on the playing screen, shown without its fade-in.
void StartPlaying(bool paced) {
    screens->ScreenToDisplay = kScreenPlayingGame;
    screens->ScreenTransitionStatus = kFadedOut;
    RunMainLoopPass(paced);
    screens->ScreenTransitionStatus = kFadeShown;
    screens->ScreenFadeTransparency = 0.0f;
}

// The threads the game gave the software rasteriser, which the floor is run with.
void PrintRasteriserThreads() {
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("rasteriser threads (LP_NUM_THREADS): %s\n", threads ? threads : "driver default");
}

// Passes enough for the title's fade-in and each board's first frames, where
// every texture, drawing state and sound has been made.
constexpr int kMemoryPasses = 100;

// The peaks the frame figures print, reached without their timed rounds: the
// debug overlay, the title faded in and fading again, boards 1 and 5.
int MemoryFigures(const std::vector<std::string>& options) {
    StartGame(options);
    RunMainLoopPass(false);
    PrintRasteriserThreads();
    game->Debug = 1;
    for (int pass = 0; pass < kMemoryPasses; pass++)
        RunMainLoopPass(false);
    game->Debug = 0;
    ShowTitle(false);
    for (int pass = 0; pass < kMemoryPasses; pass++) {
        KeepFading();
        RunMainLoopPass(false);
    }
    std::printf("peak resident memory on the title: %.1f MB\n", PeakResidentMegabytes());
    StartPlaying(false);
    for (const int level : {1, 5}) {
        logic->Level = static_cast<Uint8>(level - 1);
        logic->SetupForNewBoard();
        for (int pass = 0; pass < kMemoryPasses; pass++) {
            KeepPlaying();
            RunMainLoopPass(false);
        }
    }
    std::printf("peak resident memory after boards 1 and 5: %.1f MB\n", PeakResidentMegabytes());
    StopGame();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--startup") == 0) return StartupFigures();
    if (argc > 1 && std::strcmp(argv[1], "--memory") == 0)
        return MemoryFigures(std::vector<std::string>(argv + 2, argv + argc));
    if (argc > 1 && std::strcmp(argv[1], "--whole-game") == 0)
        return WholeGameFigures(std::vector<std::string>(argv + 2, argv + argc));

    StartGame(std::vector<std::string>(argv + 1, argv + argc));
    RunMainLoopPass(false);
    std::printf("window: %d by %d\n", visuals->ScreenWidth, visuals->ScreenHeight);
    PrintRasteriserThreads();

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

    // The title menu, shown and left alone: nothing changes, nothing is presented.
    ShowTitle(true);
    RunPaced(0.5, nullptr);
    std::vector<double> idle, fade;
    for (int round = 0; round < kRounds; round++)
        idle.push_back(100.0 * RunPaced(kMeasureSeconds, nullptr).cpuShareOfOneCore);
    PrintFigure("idle title menu, CPU (all threads)", idle, "% of one core");
    std::printf("peak resident memory on the title: %.1f MB\n", PeakResidentMegabytes());

    // The title menu redrawn under the fade overlay every frame.
    for (int round = 0; round < kRounds; round++)
        fade.push_back(RunPaced(kMeasureSeconds / 2, KeepFading).cpuPerPresentedMs);
    PrintFigure("fading title menu, CPU per presented frame", fade, "ms");

    // A game on the playing screen: board 1 (27 ms frames) and board 5 (17 ms frames).
    StartPlaying(true);
    MeasureBoard(1);
    MeasureBoard(5);

    std::printf("peak resident memory after boards 1 and 5: %.1f MB\n", PeakResidentMegabytes());
    StopGame();
    return 0;
}
