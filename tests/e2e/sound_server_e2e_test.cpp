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
#include "sdl_runtime.h"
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
// From one tap to the next, so that each click has died away before the next is pressed.
constexpr int kTapSpacingMilliseconds = 420;
// Audible: the level the game's quietest effect tail stays above.
constexpr int kAudibleSample = 64;
// The loudness of the music at the default volume, as the mixer makes it, and how far
// a player's sound server may take it from there.
constexpr double kMusicDb = -43.0;
constexpr double kMusicToleranceDb = 4.0;
// Music heard at all: far above the silence of a stream that never came back, below even a
// track's quiet opening bars.
constexpr double kMusicHeardDb = kMusicDb - 19.0;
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

// Sleeps until the steady clock reaches the time, if it has not yet.
void SleepUntil(double steadyClockMilliseconds) {
    const double left = steadyClockMilliseconds - SteadyClockMilliseconds();
    if (left > 0) SleepMilliseconds(static_cast<int>(left));
}

// Taps an arrow on the title menu until the selection moves: the title may still be
// ignoring input when the tap comes, which then makes no click. The time of the tap that
// moved it, on the recording's clock.
bool TapUntilTheMenuMoves(GameProcess& process, const char* key, double* pressedAt) {
    return PressUntilThePictureChanges(
        process,
        [&] {
            *pressedAt = SteadyClockMilliseconds();
            process.TapKey(key);
        },
        kStartTimeout);
}

// Above the pause picture's words, which is all black there; the board shows its walls,
// its map and its score line.
constexpr int kAbovePauseWords = 200;
constexpr int kDark = 40;

int LitPixelsAbovePauseWords(GameProcess& process) {
    return 640 * kAbovePauseWords -
           process.CountPixelsNear(0, 0, 640, kAbovePauseWords, 0, 0, 0, kDark);
}

// The pause picture stands: black but for its white words across the middle.
bool PausePictureShown(GameProcess& process) {
    return LitPixelsAbovePauseWords(process) == 0 &&
           process.CountPixelsNear(0, 220, 640, 300, 255, 255, 255, kDark) > 100;
}

bool BoardShown(GameProcess& process) {
    return LitPixelsAbovePauseWords(process) > 2000;
}

// Space on the board until the pause picture is shown (paused) or gone (playing again):
// a board ignores input for a while after it opens and after each pause key.
bool PressSpaceUntilPaused(GameProcess& process, bool paused) {
    return PressUntilAnswered([&] { process.TapKey("space"); },
                              [&] { return PausePictureShown(process) == paused; }, kStartTimeout);
}

bool Silent(const std::string& output) {
    return output.find("SDL_mixer initialized") == std::string::npos;
}

constexpr const char* kDeviceLost = "The sound device was lost";
constexpr const char* kMixerOpenedAgain = "SDL_mixer opened again\n";
// Long enough for a stretch of music to show its level; the same opening of the title
// track is measured before the server goes and after it is back.
constexpr size_t kMusicStretchFrames = 3 * SoundServer::kRate;
constexpr int kRecordingTimeout = 30000;
constexpr int kServerAwayMilliseconds = 2500;
// Twice the tries after which a game that ended its sound system once more at every try
// had no more events: neither keys nor clicks reached it.
constexpr int kTriesWhileAway = 8;
// The same stretch at the same volume measures the same, but for the server's rounding.
constexpr double kSameLevelDb = 1.5;

// Waits until the recording holds the first audible frame and the stretch after it;
// the index of that frame, or the recording's length after the timeout.
size_t WaitForMusicStretch(const MonitorRecording& recording) {
    const double deadline = SteadyClockMilliseconds() + kRecordingTimeout;
    for (;;) {
        const std::vector<std::int16_t> samples = recording.Samples();
        const size_t first = FirstAudibleFrame(samples, 0);
        if (first + kMusicStretchFrames <= samples.size() / 2) return first;
        if (SteadyClockMilliseconds() > deadline) return samples.size() / 2;
        SleepMilliseconds(50);
    }
}

// The level of the stretch of music from its first audible frame, once recorded.
double MusicStretchDb(const MonitorRecording& recording) {
    const size_t first = WaitForMusicStretch(recording);
    const std::vector<std::int16_t> samples = recording.Samples();
    if (first + kMusicStretchFrames > samples.size() / 2) return RmsDb(samples, 0, 0);
    return RmsDb(samples, 2 * first, 2 * (first + kMusicStretchFrames));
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
    std::vector<double> pressed;
    for (int tap = 0; tap < kLatencyTaps; tap++) {
        double pressedAt = 0;
        ASSERT_TRUE(TapUntilTheMenuMoves(process, tap % 2 == 0 ? "Down" : "Up", &pressedAt))
            << "tap " << tap << "\n"
            << process.Describe();
        pressed.push_back(pressedAt);
        SleepUntil(pressedAt + kTapSpacingMilliseconds);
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

TEST(SoundServer, TheMusicComesBackAtItsVolumeWhenTheServerRestarts) {
    SoundServer server;
    ASSERT_TRUE(server.Ready()) << server.Log();
    const std::string home = MakeTemporaryDirectory();
    // Music at twice the default volume: a reopened mixer that forgot it is heard 6 dB down.
    WriteTextFile(home + "/ChomprixHero-data-2.1", "64\n32\n");
    MonitorRecording recording(server);
    GameProcess process({}, home, std::string(),
                        PlayingInto(server.ClientEnvironment(), PulseAudioDriverName()));
    ASSERT_TRUE(process.WaitForOutput("Main loop...\n", kStartTimeout)) << process.Describe();
    ASSERT_TRUE(process.WaitForWindow(kStartTimeout)) << process.Describe();
    ASSERT_FALSE(Silent(process.Output())) << process.Output();
    const double levelBefore = MusicStretchDb(recording);
    recording.Stop();
    server.Kill();
    ASSERT_TRUE(process.WaitForOutput(kDeviceLost, kRecordingTimeout)) << process.Describe();
    // Away over a few of the game's tries, as a restart by hand takes.
    SleepMilliseconds(kServerAwayMilliseconds);
    ASSERT_TRUE(server.Restart()) << server.Log();
    MonitorRecording afterRestart(server);
    ASSERT_TRUE(process.WaitForOutput(kMixerOpenedAgain, kRecordingTimeout)) << process.Describe();
    const double levelAfter = MusicStretchDb(afterRestart);
    std::printf("title music %.1f dBFS before the server went, %.1f dBFS after its restart\n",
                levelBefore, levelAfter);
    EXPECT_GT(levelBefore, kAudibleDb);
    EXPECT_NEAR(levelAfter, levelBefore, kSameLevelDb) << process.Output();
    ASSERT_TRUE(process.Running()) << process.Describe();
    process.CloseWindow();
    EXPECT_EQ(process.WaitForExit(kStartTimeout), 0) << process.Describe();
}

// Waits until the recording holds that many frames; false after the timeout.
bool WaitForRecordedFrames(const MonitorRecording& recording, size_t frames) {
    const double deadline = SteadyClockMilliseconds() + kRecordingTimeout;
    while (recording.Samples().size() / 2 < frames) {
        if (SteadyClockMilliseconds() > deadline) return false;
        SleepMilliseconds(50);
    }
    return true;
}

// A game paused before the sound server goes, or while it is away.
struct PausedCase {
    const char* name;
    bool pausedWhileAway;
};

TEST(SoundServer, PausedMusicStaysPausedWhenTheServerComesBackAndPlaysOnWhenResumed) {
    const PausedCase cases[] = {{"paused before the server went", false},
                                {"paused while the server was away", true}};
    for (const PausedCase& test : cases) {
        SoundServer server;
        ASSERT_TRUE(server.Ready()) << server.Log();
        const std::string home = MakeTemporaryDirectory();
        GameProcess process({}, home, std::string(),
                            PlayingInto(server.ClientEnvironment(), PulseAudioDriverName()));
        ASSERT_TRUE(process.WaitForWindow(kStartTimeout)) << process.Describe();
        ASSERT_TRUE(process.WaitForOutput("Main loop...\n", kStartTimeout)) << process.Describe();
        ASSERT_FALSE(Silent(process.Output())) << process.Output();
        SkipLogos(process);
        ASSERT_TRUE(StartTheFirstBoard(process, kStartTimeout)) << test.name << "\n"
                                                                << process.Describe();
        // The board's music is on once its first picture is drawn.
        ASSERT_TRUE(WaitUntil([&] { return BoardShown(process); }, kStartTimeout))
            << test.name << "\n"
            << process.Describe();
        if (!test.pausedWhileAway) {
            ASSERT_TRUE(PressSpaceUntilPaused(process, true)) << test.name << "\n"
                                                              << process.Describe();
        }
        server.Kill();
        ASSERT_TRUE(process.WaitForOutput(kDeviceLost, kRecordingTimeout)) << test.name << "\n"
                                                                           << process.Describe();
        if (test.pausedWhileAway) {
            ASSERT_TRUE(PressSpaceUntilPaused(process, true)) << test.name << "\n"
                                                              << process.Describe();
        }
        SleepMilliseconds(kServerAwayMilliseconds);
        ASSERT_TRUE(server.Restart()) << server.Log();
        MonitorRecording paused(server);
        ASSERT_TRUE(process.WaitForOutput(kMixerOpenedAgain, kRecordingTimeout))
            << test.name << "\n"
            << process.Describe();
        ASSERT_TRUE(WaitForRecordedFrames(paused, kMusicStretchFrames)) << test.name;
        const std::vector<std::int16_t> whilePaused = paused.Samples();
        paused.Stop();
        const size_t heard = FirstAudibleFrame(whilePaused, 0);
        EXPECT_EQ(heard, whilePaused.size() / 2)
            << test.name << ": sound at " << Milliseconds(heard) << " ms of a paused game";

        MonitorRecording resumed(server);
        ASSERT_TRUE(PressSpaceUntilPaused(process, false)) << test.name << "\n"
                                                           << process.Describe();
        const double levelResumed = MusicStretchDb(resumed);
        std::printf("%s, after the restart: %s; resumed: music at %.1f dBFS\n", test.name,
                    heard == whilePaused.size() / 2 ? "silent" : "sound heard", levelResumed);
        EXPECT_GT(levelResumed, kMusicHeardDb) << test.name;
        process.CloseWindow();
        EXPECT_EQ(process.WaitForExit(kStartTimeout), 0) << test.name << "\n" << process.Describe();
    }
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
    // The server stays away: the game keeps trying to open the sound while it is played,
    // and the menu answers every arrow over many of its tries and after them.
    ASSERT_TRUE(process.WaitForOutput(kDeviceLost, kRecordingTimeout)) << process.Describe();
    ClientTries tries(server);
    const double deadline = SteadyClockMilliseconds() + kRecordingTimeout;
    int tap = 0;
    for (bool lastTap = false; !lastTap; tap++) {
        lastTap = tries.Count() >= kTriesWhileAway;
        double pressedAt = 0;
        ASSERT_TRUE(TapUntilTheMenuMoves(process, tap % 2 == 0 ? "Down" : "Up", &pressedAt))
            << "tap " << tap << " after " << tries.Count() << " tries to reach the server\n"
            << process.Describe();
        ASSERT_LT(SteadyClockMilliseconds(), deadline)
            << tries.Count() << " tries to reach the server\n"
            << process.Describe();
    }
    std::printf("%d taps answered over %d tries to reach the server\n", tap, tries.Count());
    EXPECT_TRUE(process.Running()) << process.Describe();
    process.CloseWindow();
    EXPECT_EQ(process.WaitForExit(kStartTimeout), 0) << process.Describe();
    EXPECT_NE(process.Output().find("...Quit game\n"), std::string::npos) << process.Output();
    EXPECT_EQ(process.Output().find(kMixerOpenedAgain), std::string::npos) << process.Output();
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

namespace {

// What the desktop's sound settings read of the game's stream: the server's own account.
std::string StreamProperties(const SoundServer& server) {
    std::string command;
    for (const auto& [name, value] : server.ClientEnvironment())
        command += name + "='" + value + "' ";
    command += "pactl list sink-inputs";
    std::string listing;
    FILE* pactl = popen(command.c_str(), "r");
    if (!pactl) return listing;
    char buffer[4096];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, pactl)) > 0)
        listing.append(buffer, count);
    pclose(pactl);
    return listing;
}

std::string PropertyLine(const char* property, const std::string& value) {
    return std::string(property) + " = \"" + value + "\"";
}

struct StreamNameCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> playerSettings;
    const char* listedName;
    const char* listedIcon;
    bool sdl2Only;  // a setting only SDL 2 reads
};

}  // namespace

TEST(SoundServer, TheStreamIsListedByTheGamesNameAndIconUnlessThePlayerNamedIt) {
    const StreamNameCase cases[] = {
        {"nothing set", {}, "Chomprix Hero", "chomprix-hero", false},
        {"a name of the player's",
         {{"PULSE_PROP_OVERRIDE_application.name", "Arcade Night"}},
         "Arcade Night",
         "chomprix-hero",
         false},
        {"an icon of the player's",
         {{"PULSE_PROP", "application.icon_name=joystick"}},
         "Chomprix Hero",
         "joystick",
         false},
        {"SDL's name setting",
         {{"SDL_AUDIO_DEVICE_APP_NAME", "Arcade Night"}},
         "Arcade Night",
         "chomprix-hero",
         true},
    };
    SoundServer server;
    ASSERT_TRUE(server.Ready()) << server.Log();
    for (const StreamNameCase& test : cases) {
        if (test.sdl2Only && !ClassicSdlDirectory().empty()) continue;
        const std::string home = MakeTemporaryDirectory();
        LaunchOptions launch = PlayingInto(server.ClientEnvironment(), PulseAudioDriverName());
        for (const auto& setting : test.playerSettings)
            launch.environment.push_back(setting);
        GameProcess process({}, home, std::string(), launch);
        ASSERT_TRUE(process.WaitForWindow(kStartTimeout)) << test.name << "\n"
                                                          << process.Describe();
        ASSERT_TRUE(process.WaitForOutput("Main loop...\n", kStartTimeout)) << test.name;
        ASSERT_FALSE(Silent(process.Output())) << test.name << "\n" << process.Output();
        // The game's stream is up once its music plays; the server lists it from then on.
        std::string listing;
        const double deadline = SteadyClockMilliseconds() + kStartTimeout;
        while (listing.find("application.process.binary") == std::string::npos &&
               SteadyClockMilliseconds() < deadline) {
            listing = StreamProperties(server);
            if (listing.find("application.process.binary") == std::string::npos)
                SleepMilliseconds(100);
        }
        EXPECT_NE(listing.find(PropertyLine("application.name", test.listedName)),
                  std::string::npos)
            << test.name << "\n"
            << listing;
        EXPECT_NE(listing.find(PropertyLine("application.icon_name", test.listedIcon)),
                  std::string::npos)
            << test.name << "\n"
            << listing;
        process.CloseWindow();
        EXPECT_EQ(process.WaitForExit(kStartTimeout), 0) << test.name << "\n" << process.Describe();
    }
}
