#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "audio.h"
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

double Decibels(double level) {
    return level > 0.0 ? 20.0 * std::log10(level) : -200.0;
}

double RmsDb(const std::vector<std::int16_t>& samples, size_t from, size_t to) {
    double sum = 0.0;
    for (size_t i = from; i < to; i++)
        sum += static_cast<double>(samples[i]) * samples[i];
    return to > from ? Decibels(std::sqrt(sum / static_cast<double>(to - from)) / 32768.0) : -200.0;
}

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

namespace {

// The tracks as the player hears them at the loudest music volume the options offer.
constexpr double kLargestTrackOffset = 0.005;  // of full scale: more is heard as thumps
// Pitch classes are read from the bass's first overtones to the top of the tunes.
constexpr double kLowestPitchHz = 80.0;
constexpr double kHighestPitchHz = 2500.0;
// 2.7 Hz apart at 22050 Hz, finer than the 4.8 Hz between the lowest two semitones read.
constexpr size_t kSpectrumSamples = 8192;
constexpr int kPitchClasses = 12;
constexpr const char* kPitchClassNames[kPitchClasses] = {"C",  "C#", "D",  "D#", "E",  "F",
                                                         "F#", "G",  "G#", "A",  "A#", "B"};
// How often each pitch class sounds in a major and in a minor key, from C (Krumhansl and
// Kessler's listening tests); a profile is in the key whose turned table it follows best.
constexpr double kMajorKeyProfile[kPitchClasses] = {6.35, 2.23, 3.48, 2.33, 4.38, 4.09,
                                                    2.52, 5.19, 2.39, 3.66, 2.29, 2.88};
constexpr double kMinorKeyProfile[kPitchClasses] = {6.33, 2.68, 3.52, 5.38, 2.60, 3.53,
                                                    2.54, 4.75, 3.98, 2.69, 3.34, 3.17};

using PitchClassProfile = std::array<double, kPitchClasses>;

// The five tracks recorded once, in track order.
struct TrackRecordings {
    int rate = 0;
    std::vector<std::vector<std::int16_t>> tracks;
};

const TrackRecordings& TracksAtLoudestVolume() {
    static const TrackRecordings recordings = [] {
        TrackRecordings recorded;
        MixRecorder recorder;
        if (!recorder.Started()) return recorded;
        testing::internal::CaptureStdout();
        Audio* mixer = new Audio();
        const bool working = mixer->SetupAudio();
        testing::internal::GetCapturedStdout();
        if (working && Mix_QuerySpec(&recorded.rate, nullptr, nullptr) != 0) {
            mixer->MusicVolume = MIX_MAX_VOLUME;
            for (Uint8 track = 0; track < kNumberOfMusicTracks; track++)
                recorded.tracks.push_back(
                    recorder.Record(0, recorded.rate, [&] { mixer->PlayMusic(track, 0); }));
        }
        delete mixer;
        return recorded;
    }();
    return recordings;
}

// An in-place radix-2 transform; the size must be a power of two.
void FourierTransform(std::vector<std::complex<double>>& values) {
    const size_t count = values.size();
    for (size_t i = 1, j = 0; i < count; i++) {
        size_t bit = count >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j |= bit;
        if (i < j) std::swap(values[i], values[j]);
    }
    for (size_t length = 2; length <= count; length <<= 1) {
        const std::complex<double> turn = std::polar(1.0, -2.0 * M_PI / length);
        for (size_t start = 0; start < count; start += length) {
            std::complex<double> twiddle = 1.0;
            for (size_t k = 0; k < length / 2; k++) {
                const std::complex<double> even = values[start + k];
                const std::complex<double> odd = values[start + k + length / 2] * twiddle;
                values[start + k] = even + odd;
                values[start + k + length / 2] = even - odd;
                twiddle *= turn;
            }
        }
    }
}

// The share of the sound's spectrum in each pitch class, over the whole recording.
PitchClassProfile PitchClasses(const std::vector<std::int16_t>& samples, int rate) {
    std::vector<int> classOfBin(kSpectrumSamples / 2, -1);
    for (size_t bin = 1; bin < classOfBin.size(); bin++) {
        const double hz = static_cast<double>(bin) * rate / kSpectrumSamples;
        if (hz < kLowestPitchHz || hz > kHighestPitchHz) continue;
        const long semitone = std::lround(69.0 + 12.0 * std::log2(hz / 440.0));  // 60 is C
        classOfBin[bin] = static_cast<int>(semitone % kPitchClasses);
    }
    PitchClassProfile profile{};
    std::vector<std::complex<double>> frame(kSpectrumSamples);
    for (size_t at = 0; at + kSpectrumSamples <= samples.size(); at += kSpectrumSamples) {
        for (size_t i = 0; i < kSpectrumSamples; i++) {
            const double hann = 0.5 - 0.5 * std::cos(2.0 * M_PI * i / kSpectrumSamples);
            frame[i] = hann * samples[at + i];
        }
        FourierTransform(frame);
        for (size_t bin = 1; bin < classOfBin.size(); bin++)
            if (classOfBin[bin] >= 0) profile[classOfBin[bin]] += std::abs(frame[bin]);
    }
    return profile;
}

// How alike two profiles rise and fall: 1 the same shape, 0 unrelated, -1 opposite.
template <typename A, typename B>
double Correlation(const A& a, const B& b) {
    double meanA = 0.0, meanB = 0.0;
    for (int i = 0; i < kPitchClasses; i++) {
        meanA += a[i] / kPitchClasses;
        meanB += b[i] / kPitchClasses;
    }
    double product = 0.0, squaresA = 0.0, squaresB = 0.0;
    for (int i = 0; i < kPitchClasses; i++) {
        product += (a[i] - meanA) * (b[i] - meanB);
        squaresA += (a[i] - meanA) * (a[i] - meanA);
        squaresB += (b[i] - meanB) * (b[i] - meanB);
    }
    return product / std::sqrt(squaresA * squaresB);
}

struct Key {
    int tonic;  // pitch class
    bool minor;
    double fit;  // how well the profile follows the key's table
    bool operator==(const Key& other) const { return tonic == other.tonic && minor == other.minor; }
};

Key KeyOf(const PitchClassProfile& profile) {
    Key best{0, false, -2.0};
    for (int tonic = 0; tonic < kPitchClasses; tonic++) {
        for (bool minor : {false, true}) {
            PitchClassProfile turned{};
            for (int i = 0; i < kPitchClasses; i++)
                turned[(tonic + i) % kPitchClasses] =
                    minor ? kMinorKeyProfile[i] : kMajorKeyProfile[i];
            const double fit = Correlation(profile, turned);
            if (fit > best.fit) best = {tonic, minor, fit};
        }
    }
    return best;
}

}  // namespace

TEST(MusicTracks, StayCentredOnZeroAtTheLoudestMusicVolume) {
    const TrackRecordings& recordings = TracksAtLoudestVolume();
    ASSERT_EQ(recordings.tracks.size(), static_cast<size_t>(kNumberOfMusicTracks))
        << "the game's mixer plays the shipped tracks";
    for (Uint8 track = 0; track < kNumberOfMusicTracks; track++) {
        const std::vector<std::int16_t>& mix = recordings.tracks[track];
        ASSERT_FALSE(mix.empty()) << kTrackNames[track];
        double sum = 0.0;
        for (std::int16_t sample : mix)
            sum += sample;
        const double offset = sum / static_cast<double>(mix.size()) / 32768.0;
        std::printf("music %-15s DC offset %+.5f of full scale\n", kTrackNames[track], offset);
        EXPECT_LT(std::fabs(offset), kLargestTrackOffset) << kTrackNames[track];
    }
}

TEST(MusicTracks, EachIsInAKeyOfItsOwn) {
    const TrackRecordings& recordings = TracksAtLoudestVolume();
    ASSERT_EQ(recordings.tracks.size(), static_cast<size_t>(kNumberOfMusicTracks))
        << "the game's mixer plays the shipped tracks";
    PitchClassProfile profiles[kNumberOfMusicTracks];
    Key keys[kNumberOfMusicTracks];
    for (Uint8 track = 0; track < kNumberOfMusicTracks; track++) {
        profiles[track] = PitchClasses(recordings.tracks[track], recordings.rate);
        keys[track] = KeyOf(profiles[track]);
        std::printf("music %-15s in %s %s (follows the key's table %+.2f)\n", kTrackNames[track],
                    kPitchClassNames[keys[track].tonic], keys[track].minor ? "minor" : "major",
                    keys[track].fit);
    }
    // Two major keys a fifth apart share all but one note; tracks must stand further apart.
    PitchClassProfile fifthAbove{};
    for (int i = 0; i < kPitchClasses; i++)
        fifthAbove[(i + 7) % kPitchClasses] = kMajorKeyProfile[i];
    const double neighbouringKeys = Correlation(kMajorKeyProfile, fifthAbove);
    std::printf("two major keys a fifth apart correlate %+.2f\n", neighbouringKeys);
    for (Uint8 track = 0; track < kNumberOfMusicTracks; track++) {
        for (Uint8 other = track + 1; other < kNumberOfMusicTracks; other++) {
            const double alike = Correlation(profiles[track], profiles[other]);
            std::printf("music %-15s and %-15s pitch classes correlate %+.2f\n", kTrackNames[track],
                        kTrackNames[other], alike);
            EXPECT_LT(alike, neighbouringKeys)
                << kTrackNames[track] << " and " << kTrackNames[other] << " sound too alike";
            EXPECT_FALSE(keys[track] == keys[other])
                << kTrackNames[track] << " and " << kTrackNames[other] << " share a key";
        }
    }
}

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
