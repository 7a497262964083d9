// The real binary with both volumes at 100 %, its mix written by SDL's disk driver: the
// title, the opening scene and play on the first board as a player hears them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game_process.h"
#include "sound_levels.h"
#include "test_paths.h"

namespace {

constexpr int kStartTimeout = 20000;
constexpr int kQuitTimeout = 15000;
constexpr const char* kBoardLoaded = "Tile map BMPtoARRAY loaded\n";
// The disk driver writes the device's 16-bit stereo at 44.1 kHz, one buffer of the mixer
// about every 11 ms: close to the pace the game plays at.
constexpr std::uintmax_t kCapturedBytesPerSecond = 44100 * 2 * 2;
constexpr const char* kBufferMilliseconds = "11";
constexpr int kTitleSeconds = 4;
constexpr int kPlaySeconds = 30;
constexpr double kAudibleDb = -50.0;
// One play's loudest moment: another play lines its sounds up otherwise, so a peak near full
// scale in this one is full scale in the next.
constexpr double kLeastHeadroomDb = 3.0;
// Long enough for the slowest machine to write the capture; only a fault waits it out.
constexpr int kCaptureTimeoutMilliseconds = 240000;
// The hero walks each way in turn, long enough to eat pellets and meet a ghost.
constexpr const char* kWalk[] = {"Left", "Up", "Right", "Down", "Right", "Up", "Left", "Down"};
constexpr int kStepMilliseconds = 600;

std::uintmax_t CapturedBytes(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

// Holds keys in turn until the capture holds `seconds` more of the mix; false if it never does.
bool PlayUntilCaptured(GameProcess& process, const std::string& capture, int seconds, bool walk) {
    const std::uintmax_t wanted = CapturedBytes(capture) + seconds * kCapturedBytesPerSecond;
    for (int step = 0, waited = 0; CapturedBytes(capture) < wanted; step++) {
        if (waited > kCaptureTimeoutMilliseconds || !process.Running()) return false;
        if (walk) {
            const char* key = kWalk[step % (sizeof kWalk / sizeof kWalk[0])];
            process.PressKey(key);
            SleepMilliseconds(kStepMilliseconds);
            process.ReleaseKey(key);
        } else {
            SleepMilliseconds(kStepMilliseconds);
        }
        waited += kStepMilliseconds;
    }
    return true;
}

std::vector<std::int16_t> ReadCapture(const std::string& path) {
    const std::string raw = ReadTextFile(path);
    std::vector<std::int16_t> samples(raw.size() / sizeof(std::int16_t));
    if (!samples.empty())
        std::memcpy(samples.data(), raw.data(), samples.size() * sizeof(std::int16_t));
    return samples;
}

}  // namespace

TEST(FullVolumeEndToEnd, TitleOpeningAndTheFirstBoardNeverReachFullScale) {
    const std::string home = MakeTemporaryDirectory();
    const std::string capture = home + "/mix.raw";
    // The options file's first two lines are the music and the sound volume.
    WriteTextFile(home + "/ChomprixHero-data-2.1", "128\n128\n");
    LaunchOptions launch;
    launch.environment = {{"SDL_AUDIODRIVER", "disk"},
                          {"SDL_DISKAUDIOFILE", capture},
                          {"SDL_DISKAUDIODELAY", kBufferMilliseconds}};
    GameProcess process({}, home, std::string(), launch);
    ASSERT_TRUE(process.WaitForWindow(kStartTimeout)) << process.Describe();
    SkipLogos(process);
    ASSERT_TRUE(PlayUntilCaptured(process, capture, kTitleSeconds, false)) << process.Describe();
    // Each menu move clicks, and the title's "Start!" starts the opening scene, which
    // plays to its end: every press is made until it is taken.
    for (const char* key : {"Down", "Up", "Return"}) {
        ASSERT_TRUE(PressUntilThePictureChanges(
            process, [&] { process.TapKey(key); }, kStartTimeout))
            << key << "\n"
            << process.Describe();
    }
    ASSERT_TRUE(process.WaitForOutput(kBoardLoaded, kStartTimeout)) << process.Describe();
    ASSERT_TRUE(PlayUntilCaptured(process, capture, kPlaySeconds, true)) << process.Describe();
    process.Terminate();
    EXPECT_EQ(process.WaitForExit(kQuitTimeout), 0) << process.Describe();

    const std::vector<std::int16_t> mix = ReadCapture(capture);
    std::remove(capture.c_str());
    size_t atFullScale = 0;
    int peak = 0;
    for (std::int16_t sample : mix) {
        if (sample == 32767 || sample == -32768) ++atFullScale;
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    const double rmsDb = RmsDb(mix, 0, mix.size());
    const double peakDb = 20.0 * std::log10(std::max(peak, 1) / 32768.0);
    std::printf(
        "%.1f s of the mix at 100 %%/100 %%: rms %.1f dBFS, peak %.1f dBFS, %zu samples "
        "at full scale\n",
        static_cast<double>(mix.size()) * 2 / kCapturedBytesPerSecond, rmsDb,
        20.0 * std::log10(std::max(peak, 1) / 32768.0), atFullScale);
    EXPECT_GT(rmsDb, kAudibleDb) << "the game was heard";
    EXPECT_EQ(atFullScale, 0u);
    EXPECT_LE(peakDb, -kLeastHeadroomDb) << "the mix comes close to full scale";
}
