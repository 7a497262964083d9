// The real binary playing into a real sound server (a private PulseAudio with a null
// sink), recorded from the sink's monitor: the music and the effects a player hears,
// on a busy machine, and a game that plays on without the server.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game_process.h"
#include "sound_levels.h"
#include "sound_server.h"
#include "test_paths.h"

namespace {

constexpr int kStartTimeout = 20000;
// Long enough to catch the mixer buffer of 1024 frames, which dropped out 84 times a
// minute here; the benchmark records a minute (CHOMPRIX_MUSIC_RECORDING_SECONDS=60).
constexpr int kRecordingSeconds = 15;
// One busy loop more than the two processors the game shares with them, as on a desktop
// that compiles or renders while the game plays.
constexpr int kBusyLoops = 3;
// A drop-out is the sound server playing digital silence because the game's sound was
// late: at least this many frames of exact zeros in both channels (2.9 ms).
constexpr size_t kDropOutFrames = 128;
constexpr double kLatencyLimitMilliseconds = 80.0;
constexpr int kLatencyTaps = 12;
// Audible: the level the game's quietest effect tail stays above.
constexpr int kAudibleSample = 64;
// The loudness of the music at the default volume, as the mixer makes it, and how far
// a player's sound server may take it from there.
constexpr double kMusicDb = -31.0;
constexpr double kMusicToleranceDb = 4.0;
// A menu click: audible, and the same at every press.
constexpr double kAudibleDb = -50.0;
constexpr double kClickSpreadDb = 1.0;
constexpr size_t kClickFrames = SoundServer::kRate / 5;

bool FrameIsSilent(const std::vector<std::int16_t>& samples, size_t frame) {
    return samples[2 * frame] == 0 && samples[2 * frame + 1] == 0;
}

struct DropOut {
    size_t firstFrame;
    size_t frames;
};

// Runs of digital silence between the first and the last sound of the recording.
std::vector<DropOut> FindDropOuts(const std::vector<std::int16_t>& samples, size_t* firstSound,
                                  size_t* lastSound) {
    const size_t frames = samples.size() / 2;
    size_t first = 0;
    while (first < frames && FrameIsSilent(samples, first))
        first++;
    size_t last = frames;
    while (last > first && FrameIsSilent(samples, last - 1))
        last--;
    *firstSound = first;
    *lastSound = last;
    std::vector<DropOut> dropOuts;
    for (size_t frame = first; frame < last;) {
        if (!FrameIsSilent(samples, frame)) {
            frame++;
            continue;
        }
        size_t end = frame;
        while (end < last && FrameIsSilent(samples, end))
            end++;
        if (end - frame >= kDropOutFrames) dropOuts.push_back({frame, end - frame});
        frame = end;
    }
    return dropOuts;
}

bool FrameIsAudible(const std::vector<std::int16_t>& samples, size_t frame) {
    return std::abs(samples[2 * frame]) > kAudibleSample ||
           std::abs(samples[2 * frame + 1]) > kAudibleSample;
}

// The first frame at or after `from` where either channel is audible.
size_t FirstAudibleFrame(const std::vector<std::int16_t>& samples, size_t from) {
    for (size_t frame = from; frame < samples.size() / 2; frame++) {
        if (FrameIsAudible(samples, frame)) return frame;
    }
    return samples.size() / 2;
}

// The last audible frame within `within` frames of the first.
size_t LastAudibleFrame(const std::vector<std::int16_t>& samples, size_t first, size_t within) {
    size_t last = first;
    const size_t end = std::min(samples.size() / 2, first + within);
    for (size_t frame = first; frame < end; frame++) {
        if (FrameIsAudible(samples, frame)) last = frame;
    }
    return last;
}

double Milliseconds(size_t frames) {
    return 1000.0 * static_cast<double>(frames) / SoundServer::kRate;
}

// The game with its sound on the given server, on the title menu after the logos.
LaunchOptions PlayingInto(const std::vector<std::pair<std::string, std::string>>& server,
                          const char* driver) {
    LaunchOptions launch;
    launch.environment = server;
    launch.environment.emplace_back("SDL_AUDIODRIVER", driver);
    return launch;
}

// The timing of the sound on a busy machine is the shipped build's: a sanitizer build
// runs several times slower and says nothing about it.
#ifdef __SANITIZE_ADDRESS__
constexpr bool kTimingMeasurable = false;
#else
constexpr bool kTimingMeasurable = true;
#endif

bool Silent(const std::string& output) {
    return output.find("SDL_mixer initialized") == std::string::npos;
}

}  // namespace

TEST(SoundServer, MusicPlaysWithoutDropOutsOnABusyMachine) {
    if (!kTimingMeasurable) GTEST_SKIP() << "sound timing is measured in the build that ships";
    const char* seconds = std::getenv("CHOMPRIX_MUSIC_RECORDING_SECONDS");
    const int recordingSeconds = seconds ? std::max(6, std::atoi(seconds)) : kRecordingSeconds;
    ProcessorLoad load;
    SoundServer server;
    ASSERT_TRUE(server.Ready()) << server.Log();
    load.StartBusyLoops(kBusyLoops);
    MonitorRecording recording(server);
    const std::string home = MakeTemporaryDirectory();
    GameProcess process({}, home, std::string(),
                        PlayingInto(server.ClientEnvironment(), PulseAudioDriverName()));
    ASSERT_TRUE(process.WaitForWindow(kStartTimeout)) << process.Describe();
    SleepMilliseconds(recordingSeconds * 1000);
    ASSERT_TRUE(process.Running()) << process.Describe();
    process.CloseWindow();
    EXPECT_EQ(process.WaitForExit(kStartTimeout), 0) << process.Describe();
    recording.Stop();

    const std::vector<std::int16_t> samples = recording.Samples();
    size_t firstSound = 0, lastSound = 0;
    const std::vector<DropOut> dropOuts = FindDropOuts(samples, &firstSound, &lastSound);
    const double musicDb = RmsDb(samples, 2 * firstSound, 2 * lastSound);
    std::printf(
        "recorded %.1f s on %d processors with %d busy loops: music %.1f s at %.1f dBFS, "
        "%zu drop-outs\n",
        Milliseconds(samples.size() / 2) / 1000.0, load.Processors(), kBusyLoops,
        Milliseconds(lastSound - firstSound) / 1000.0, musicDb, dropOuts.size());
    for (const DropOut& dropOut : dropOuts)
        std::printf("  drop-out at %.2f s: %.1f ms\n", Milliseconds(dropOut.firstFrame) / 1000.0,
                    Milliseconds(dropOut.frames));
    EXPECT_TRUE(dropOuts.empty()) << process.Output();
    EXPECT_GT(Milliseconds(lastSound - firstSound), (recordingSeconds - 5) * 1000.0)
        << "the music plays from the start to the end";
    EXPECT_NEAR(musicDb, kMusicDb, kMusicToleranceDb);
}

TEST(SoundServer, AnEffectIsHeardSoonAfterTheKeyThatMakesItOnABusyMachine) {
    if (!kTimingMeasurable) GTEST_SKIP() << "sound timing is measured in the build that ships";
    ProcessorLoad load;
    SoundServer server;
    ASSERT_TRUE(server.Ready()) << server.Log();
    load.StartBusyLoops(kBusyLoops);
    const std::string home = MakeTemporaryDirectory();
    // The music off, so that each menu click stands alone in the recording.
    WriteTextFile(home + "/ChomprixHero-data-2.1", "0\n32\n");
    MonitorRecording recording(server);
    GameProcess process({}, home, std::string(),
                        PlayingInto(server.ClientEnvironment(), PulseAudioDriverName()));
    ASSERT_TRUE(process.WaitForWindow(kStartTimeout)) << process.Describe();
    SkipLogos(process);
    SleepMilliseconds(1000);
    std::vector<double> pressed;
    for (int tap = 0; tap < kLatencyTaps; tap++) {
        pressed.push_back(SteadyClockMilliseconds());
        process.TapKey(tap % 2 == 0 ? "Down" : "Up");
        SleepMilliseconds(420);
    }
    ASSERT_TRUE(process.Running()) << process.Describe();
    process.CloseWindow();
    EXPECT_EQ(process.WaitForExit(kStartTimeout), 0) << process.Describe();
    recording.Stop();

    const std::vector<std::int16_t> samples = recording.Samples();
    const size_t frames = samples.size() / 2;
    std::vector<double> latencies;
    std::vector<double> clickLevels;
    size_t frame = 0;
    for (double press : pressed) {
        while (frame < frames && recording.FrameTimeMilliseconds(frame) < press)
            frame++;
        const size_t heard = FirstAudibleFrame(samples, frame);
        ASSERT_LT(heard, frames) << "no click heard after tap " << latencies.size();
        latencies.push_back(recording.FrameTimeMilliseconds(heard) - press);
        const size_t clickEnd = LastAudibleFrame(samples, heard, kClickFrames) + 1;
        clickLevels.push_back(RmsDb(samples, 2 * heard, 2 * clickEnd));
        frame = clickEnd;
    }
    std::vector<double> sorted = latencies;
    std::sort(sorted.begin(), sorted.end());
    std::printf(
        "key to click heard, %zu taps on %d processors with %d busy loops: "
        "median %.0f ms, longest %.0f ms, shortest %.0f ms\n",
        sorted.size(), load.Processors(), kBusyLoops, sorted[sorted.size() / 2], sorted.back(),
        sorted.front());
    EXPECT_LE(sorted.back(), kLatencyLimitMilliseconds);
    // Every click whole and alike: none cut short or broken by a late buffer.
    const auto [quietest, loudest] = std::minmax_element(clickLevels.begin(), clickLevels.end());
    std::printf("clicks at %.1f to %.1f dBFS\n", *quietest, *loudest);
    EXPECT_GT(*quietest, kAudibleDb);
    EXPECT_LT(*loudest - *quietest, kClickSpreadDb);
}

TEST(SoundServer, TheGamePlaysOnWhenTheServerDies) {
    SoundServer server;
    ASSERT_TRUE(server.Ready()) << server.Log();
    const std::string home = MakeTemporaryDirectory();
    GameProcess process({}, home, std::string(),
                        PlayingInto(server.ClientEnvironment(), PulseAudioDriverName()));
    ASSERT_TRUE(process.WaitForOutput("Main loop...\n", kStartTimeout)) << process.Describe();
    ASSERT_TRUE(process.WaitForWindow(kStartTimeout)) << process.Describe();
    ASSERT_FALSE(Silent(process.Output())) << process.Output();
    SkipLogos(process);
    server.Kill();
    for (int tap = 0; tap < 6; tap++) {
        process.TapKey(tap % 2 == 0 ? "Down" : "Up");
        SleepMilliseconds(300);
    }
    EXPECT_TRUE(process.Running()) << process.Describe();
    process.CloseWindow();
    EXPECT_EQ(process.WaitForExit(kStartTimeout), 0) << process.Describe();
    EXPECT_NE(process.Output().find("...Quit game\n"), std::string::npos) << process.Output();
}

TEST(SoundServer, ASoundSystemThatIsNotRunningStartsASilentGame) {
    const std::string missing = MakeTemporaryDirectory();
    const std::vector<std::string> drivers = {PulseAudioDriverName(), "pipewire", "dsp",
                                              "pulsaudio"};
    for (const std::string& driver : drivers) {
        const std::string home = MakeTemporaryDirectory();
        GameProcess process(
            {}, home, std::string(),
            PlayingInto(SoundServer::MissingServerEnvironment(missing), driver.c_str()));
        ASSERT_TRUE(process.WaitForWindow(kStartTimeout)) << driver << "\n" << process.Describe();
        ASSERT_TRUE(process.WaitForOutput("Main loop...\n", kStartTimeout)) << driver;
        SkipLogos(process);
        EXPECT_TRUE(process.Running()) << driver << "\n" << process.Describe();
        process.CloseWindow();
        EXPECT_EQ(process.WaitForExit(kStartTimeout), 0) << driver << "\n" << process.Describe();
        const std::string& output = process.Output();
        EXPECT_TRUE(Silent(output)) << driver << "\n" << output;
        const std::string failure = "ERROR: SDL_Mixer init failed: ";
        const size_t line = output.find(failure);
        ASSERT_NE(line, std::string::npos) << driver << "\n" << output;
        const size_t reasonStart = line + failure.size();
        EXPECT_GT(output.find('\n', reasonStart), reasonStart) << driver << ": a reason is given";
        EXPECT_EQ(output.find(failure, reasonStart), std::string::npos) << driver << ": one line\n"
                                                                        << output;
        EXPECT_EQ(output.find("SDL_mixer closed"), std::string::npos) << driver;
    }
}
