#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "audio.h"
#include "sound_levels.h"
#include "test_paths.h"

// The balance a player hears at the default volumes: the game's own mixer plays the shipped
// tracks and effects into SDL's disk driver, and the mixed output is measured.

namespace {

constexpr double kSilenceDb = -70.0;

// The effects heard during play that must not drown in the music, by their sound numbers.
struct HeardEffect {
    const char* name;
    double seconds;  // how long to record it; a looping effect repeats meanwhile
    int loops;
    Uint8 number;
};
constexpr HeardEffect kHeardEffects[] = {
    {"pellet bite", 0.3, 0, 1},
    {"scared siren", 2.0, -1, 3},
    {"death", 1.6, 0, 5},
    {"extra life", 1.0, 0, 6},
};

constexpr const char* kTrackNames[kNumberOfMusicTracks] = {"title", "in game", "ending",
                                                           "new high score", "last board"};
constexpr Uint8 kLastBoardTrack = 4;

// The mix as the game's mixer hands it to SDL's audio device, which is the disk driver
// writing to nowhere at full speed: many times faster than real time.
class MixRecorder {
public:
    MixRecorder()
        : driver_("SDL_AUDIODRIVER", "disk"),
          output_("SDL_DISKAUDIOFILE", "/dev/null"),
          delay_("SDL_DISKAUDIODELAY", "0") {
        started_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    }
    ~MixRecorder() {
        Mix_SetPostMix(nullptr, nullptr);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    bool Started() const { return started_; }

    // Starts a sound and records `seconds` of the mix from that moment, or until the music
    // has ended when `seconds` is 0; then stops everything.
    template <typename Start>
    std::vector<std::int16_t> Record(double seconds, int rate, Start start) {
        const size_t wanted = static_cast<size_t>((seconds > 0 ? seconds : 600) * rate);
        SDL_LockAudio();
        samples_.clear();
        samples_.reserve(wanted);
        Mix_SetPostMix(Collect, this);
        start();
        SDL_UnlockAudio();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (bool done = false; !done && std::chrono::steady_clock::now() < deadline;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            SDL_LockAudio();
            done = samples_.size() >= wanted || (seconds <= 0 && !Mix_PlayingMusic());
            SDL_UnlockAudio();
        }
        SDL_LockAudio();
        Mix_SetPostMix(nullptr, nullptr);
        Mix_HaltMusic();
        Mix_HaltChannel(-1);
        std::vector<std::int16_t> recorded(samples_.begin(),
                                           samples_.begin() + std::min(wanted, samples_.size()));
        SDL_UnlockAudio();
        return recorded;
    }

private:
    static void Collect(void* self, Uint8* stream, int bytes) {
        auto* recorder = static_cast<MixRecorder*>(self);
        const auto* samples = reinterpret_cast<const std::int16_t*>(stream);
        recorder->samples_.insert(recorder->samples_.end(), samples,
                                  samples + bytes / static_cast<int>(sizeof(std::int16_t)));
    }

    ScopedEnvironment driver_, output_, delay_;
    bool started_ = false;
    std::vector<std::int16_t> samples_;
};

// Loudness of an effect as heard: its RMS from its first to its last audible sample.
double EffectDb(const std::vector<std::int16_t>& samples) {
    const auto audible = [](std::int16_t sample) { return std::abs(sample) > 8; };
    const auto first = std::find_if(samples.begin(), samples.end(), audible);
    const auto last = std::find_if(samples.rbegin(), samples.rend(), audible);
    if (first == samples.end()) return -200.0;
    return RmsDb(samples, static_cast<size_t>(first - samples.begin()),
                 samples.size() - static_cast<size_t>(last - samples.rbegin()));
}

// Loudness of 0.4 s windows that are not silent, sorted.
std::vector<double> WindowLoudness(const std::vector<std::int16_t>& samples, int rate) {
    const size_t window = static_cast<size_t>(rate * 2 / 5);
    std::vector<double> levels;
    for (size_t at = 0; at + window <= samples.size(); at += window) {
        const double level = RmsDb(samples, at, at + window);
        if (level > kSilenceDb) levels.push_back(level);
    }
    std::sort(levels.begin(), levels.end());
    return levels;
}

double Percentile(const std::vector<double>& sorted, double share) {
    return sorted.empty() ? -200.0 : sorted[static_cast<size_t>(share * (sorted.size() - 1))];
}

}  // namespace

TEST(SoundBalance, EffectsStandLevelWithTheMusicAtTheDefaultVolumes) {
    MixRecorder recorder;
    ASSERT_TRUE(recorder.Started()) << SDL_GetError();
    testing::internal::CaptureStdout();
    Audio* mixer = new Audio();
    const bool working = mixer->SetupAudio();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(working) << "the shipped tracks and effects load into the mixer";
    int rate = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_NE(Mix_QuerySpec(&rate, &format, &channels), 0);
    ASSERT_EQ(format, AUDIO_S16SYS);
    ASSERT_EQ(channels, 1);

    double trackDb[kNumberOfMusicTracks] = {};
    double energy = 0.0;
    for (Uint8 track = 0; track < kNumberOfMusicTracks; track++) {
        const std::vector<std::int16_t> mix =
            recorder.Record(0, rate, [&] { mixer->PlayMusic(track, 0); });
        trackDb[track] = RmsDb(mix, 0, mix.size());
        energy += std::pow(10.0, trackDb[track] / 10.0);
        const std::vector<double> windows = WindowLoudness(mix, rate);
        const double quiet = Percentile(windows, 0.1), loud = Percentile(windows, 0.9);
        std::printf("music %-15s %5.1f s  rms %6.1f dBFS  0.4 s windows: 10th %6.1f  90th %6.1f\n",
                    kTrackNames[track], static_cast<double>(mix.size()) / rate, trackDb[track],
                    quiet, loud);
        EXPECT_GT(loud - quiet, 2.5)
            << kTrackNames[track] << ": quiet and full sections differ audibly";
    }
    const double musicDb = 10.0 * std::log10(energy / kNumberOfMusicTracks);
    const double loudestTrack = *std::max_element(trackDb, trackDb + kNumberOfMusicTracks);
    const double quietestOther = *std::min_element(trackDb, trackDb + kLastBoardTrack);
    std::printf("music, all tracks: rms %6.1f dBFS\n", musicDb);
    for (Uint8 track = 0; track < kNumberOfMusicTracks; track++)
        EXPECT_GT(trackDb[track], loudestTrack - 3.0) << kTrackNames[track];
    EXPECT_GE(trackDb[kLastBoardTrack], quietestOther - 0.5)
        << "the last board's track is no quieter than the others";

    for (const HeardEffect& effect : kHeardEffects) {
        const std::vector<std::int16_t> mix = recorder.Record(
            effect.seconds, rate, [&] { mixer->PlayDigitalSoundFX(effect.number, effect.loops); });
        const double effectDb = EffectDb(mix);
        std::printf("effect %-12s rms %6.1f dBFS  (%+.1f dB against the music)\n", effect.name,
                    effectDb, effectDb - musicDb);
        EXPECT_NEAR(effectDb, musicDb, 4.0) << effect.name << " as heard over the music";
    }
    delete mixer;
}
