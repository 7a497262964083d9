// The music and the effects together through the mixer: centred, in keys of their own, level with
// each other.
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
#include "logic.h"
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

// From the first to just past the last audible sample; empty when nothing is audible.
struct Span {
    size_t from, to;
};
Span AudibleSpan(const std::vector<std::int16_t>& samples) {
    const auto audible = [](std::int16_t sample) { return std::abs(sample) > 8; };
    const auto first = std::find_if(samples.begin(), samples.end(), audible);
    const auto last = std::find_if(samples.rbegin(), samples.rend(), audible);
    if (first == samples.end()) return {0, 0};
    return {static_cast<size_t>(first - samples.begin()),
            samples.size() - static_cast<size_t>(last - samples.rbegin())};
}

// Loudness of an effect as heard: its RMS from its first to its last audible sample.
double EffectDb(const std::vector<std::int16_t>& samples) {
    const Span span = AudibleSpan(samples);
    return RmsDb(samples, span.from, span.to);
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

// A track or an effect further off centre than this, of full scale, is heard as thumps.
constexpr double kLargestDcOffset = 0.005;

double Percentile(const std::vector<double>& sorted, double share) {
    return sorted.empty() ? -200.0 : sorted[static_cast<size_t>(share * (sorted.size() - 1))];
}

}  // namespace

namespace {

// The tracks as the player hears them at the loudest music volume the options offer.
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
        EXPECT_LT(std::fabs(offset), kLargestDcOffset) << kTrackNames[track];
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

namespace {

// The band the pellet bite sounds in: above the music's bass and melody and the scared siren,
// below the hiss of the drums.
constexpr double kBiteBandLowHz = 1500.0;
constexpr double kBiteBandHighHz = 3000.0;
// A bite heard clearly through a masker stands this far above it in its own band.
constexpr double kBiteAboveMaskerDb = 6.0;
// Copies of the screech started together by every ghost that sees the hero at once.
constexpr double kBurstAboveOneScreechDb = 3.0;
// A sound that starts or stops within half a millisecond is heard as a click.
constexpr double kEdgeSeconds = 0.0005;
constexpr double kEdgeBelowLoudestDb = 12.0;

// Every effect as the game plays it: the looping one is heard through its joint, not its ends.
struct PlayedEffect {
    const char* name;
    Uint8 number;
    int loops;
};
constexpr PlayedEffect kPlayedEffects[] = {
    {"click", kSoundClick, kPlayOnce},
    {"pellet bite", kSoundPellet, kPlayOnce},
    {"start jingle", kSoundStart, kPlayOnce},
    {"scared siren", kSoundScaredGhosts, kLoopForever},
    {"ghost eaten", kSoundGhostEaten, kPlayOnce},
    {"death", kSoundPlayerCaught, kPlayOnce},
    {"extra life", kSoundExtraLife, kPlayOnce},
    {"screech", kSoundPlayerSpotted, kPlayOnce},
    {"eyes home", kSoundEyesHome, kPlayOnce},
    {"woman scream", kSoundWomanScream, kPlayOnce},
    {"ghost scream", kSoundGhostScream, kPlayOnce},
};
static_assert(sizeof kPlayedEffects / sizeof kPlayedEffects[0] == kNumberOfSoundEffects,
              "every effect");

// A second-order section of the audio cookbook's filters, at a Butterworth Q.
class Biquad {
public:
    Biquad(bool highPass, double cornerHz, int rate) {
        const double w = 2.0 * M_PI * cornerHz / rate, alpha = std::sin(w) / std::sqrt(2.0);
        const double c = std::cos(w), a0 = 1.0 + alpha;
        const double side = highPass ? (1.0 + c) / 2.0 : (1.0 - c) / 2.0;
        b0_ = side / a0;
        b1_ = (highPass ? -2.0 : 2.0) * side / a0;
        b2_ = side / a0;
        a1_ = -2.0 * c / a0;
        a2_ = (1.0 - alpha) / a0;
    }
    double Step(double x) {
        const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    double b0_, b1_, b2_, a1_, a2_;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// The part of the mix between two frequencies, through fourth-order slopes on both sides.
std::vector<std::int16_t> InBand(const std::vector<std::int16_t>& samples, int rate, double lowHz,
                                 double highHz) {
    Biquad stages[] = {
        {true, lowHz, rate}, {true, lowHz, rate}, {false, highHz, rate}, {false, highHz, rate}};
    std::vector<std::int16_t> band;
    band.reserve(samples.size());
    for (std::int16_t sample : samples) {
        double value = sample;
        for (Biquad& stage : stages)
            value = stage.Step(value);
        band.push_back(
            static_cast<std::int16_t>(std::lround(std::clamp(value, -32768.0, 32767.0))));
    }
    return band;
}

// The part of the mix inside the bite's band.
std::vector<std::int16_t> InBiteBand(const std::vector<std::int16_t>& samples, int rate) {
    return InBand(samples, rate, kBiteBandLowHz, kBiteBandHighHz);
}

// The loudest stretch of `seconds` anywhere in the mix.
double LoudestWindowDb(const std::vector<std::int16_t>& samples, int rate, double seconds) {
    const size_t window = std::max<size_t>(1, static_cast<size_t>(seconds * rate));
    double loudest = -200.0;
    for (size_t at = 0; at + window <= samples.size(); at += std::max<size_t>(1, window / 4))
        loudest = std::max(loudest, RmsDb(samples, at, at + window));
    return loudest;
}

// The game's own mixer on SDL's disk driver, with every track and effect loaded.
class SoundCheck : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(recorder_.Started()) << SDL_GetError();
        testing::internal::CaptureStdout();
        mixer_ = new Audio();
        const bool working = mixer_->SetupAudio();
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(working) << "the shipped tracks and effects load into the mixer";
        ASSERT_NE(Mix_QuerySpec(&rate_, nullptr, nullptr), 0);
    }
    void TearDown() override { delete mixer_; }

    std::vector<std::int16_t> RecordEffect(Uint8 effect, int loops, double seconds, int copies) {
        return recorder_.Record(seconds, rate_, [&] {
            for (int copy = 0; copy < copies; copy++)
                mixer_->PlayDigitalSoundFX(effect, loops);
        });
    }

    MixRecorder recorder_;
    Audio* mixer_ = nullptr;
    int rate_ = 0;
};

}  // namespace

TEST_F(SoundCheck, ScreechBurstOfEveryGhostStaysNearOneScreech) {
    constexpr double kScreechSeconds = 0.5, kLoudnessWindowSeconds = 0.05;
    const double single =
        LoudestWindowDb(RecordEffect(kSoundPlayerSpotted, kPlayOnce, kScreechSeconds, 1), rate_,
                        kLoudnessWindowSeconds);
    // Every ghost at a tile centre in the hero's line sees him in the same frame, and a ghost
    // on his tile sees him along all four lines: the copies start on the same sample.
    for (int ghosts : {2, kNumberOfGhosts}) {
        const double burst =
            LoudestWindowDb(RecordEffect(kSoundPlayerSpotted, kPlayOnce, kScreechSeconds, ghosts),
                            rate_, kLoudnessWindowSeconds);
        std::printf("screech: one %6.1f dBFS, %d at once %6.1f dBFS (%+.1f dB)\n", single, ghosts,
                    burst, burst - single);
        EXPECT_LE(burst - single, kBurstAboveOneScreechDb) << ghosts << " ghosts";
    }
}

TEST_F(SoundCheck, PelletBiteStandsOutOfTheInGameMusicAndTheScaredSiren) {
    const std::vector<std::int16_t> bite = RecordEffect(kSoundPellet, kPlayOnce, 0.3, 1);
    const Span span = AudibleSpan(bite);
    const double biteDb = RmsDb(bite, span.from, span.to);
    const double biteBandDb = RmsDb(InBiteBand(bite, rate_), span.from, span.to);
    std::printf("bite: %6.1f dBFS, %6.1f dBFS in %.0f-%.0f Hz\n", biteDb, biteBandDb,
                kBiteBandLowHz, kBiteBandHighHz);

    // Over the board's music the bite must stand out of the music's loud passages as well.
    const double biteLength = static_cast<double>(span.to - span.from) / rate_;
    for (Uint8 track : {kMusicInGame, kMusicLastBoard}) {
        const std::vector<std::int16_t> music =
            recorder_.Record(0, rate_, [&] { mixer_->PlayMusic(track, 0); });
        const std::vector<double> windows = WindowLoudness(music, rate_);
        const std::vector<std::int16_t> band = InBiteBand(music, rate_);
        std::vector<double> bandWindows;
        const size_t window = std::max<size_t>(1, static_cast<size_t>(biteLength * rate_));
        for (size_t at = 0; at + window <= band.size(); at += window)
            bandWindows.push_back(RmsDb(band, at, at + window));
        std::sort(bandWindows.begin(), bandWindows.end());
        const double loudDb = Percentile(windows, 0.9), loudBandDb = Percentile(bandWindows, 0.9);
        std::printf(
            "music %-15s loud passages %6.1f dBFS, %6.1f dBFS in the band: bite %+.1f dB, "
            "%+.1f dB in the band\n",
            kTrackNames[track], loudDb, loudBandDb, biteDb - loudDb, biteBandDb - loudBandDb);
        EXPECT_GE(biteBandDb - loudBandDb, kBiteAboveMaskerDb)
            << "the bite over the " << kTrackNames[track] << " track";
    }

    const std::vector<std::int16_t> siren = RecordEffect(kSoundScaredGhosts, kLoopForever, 2.0, 1);
    const double sirenDb = RmsDb(siren, 0, siren.size());
    const double sirenBandDb = RmsDb(InBiteBand(siren, rate_), 0, siren.size());
    std::printf(
        "scared siren %6.1f dBFS, %6.1f dBFS in the band: bite %+.1f dB, %+.1f dB in the "
        "band\n",
        sirenDb, sirenBandDb, biteDb - sirenDb, biteBandDb - sirenBandDb);
    EXPECT_GE(biteBandDb - sirenBandDb, kBiteAboveMaskerDb) << "the bite over the scared siren";
}

TEST_F(SoundCheck, EveryEffectIsCentredAndStartsAndStopsWithoutAClick) {
    const size_t edge = static_cast<size_t>(kEdgeSeconds * rate_);
    for (const PlayedEffect& effect : kPlayedEffects) {
        const Mix_Chunk* chunk = mixer_->SoundFX[effect.number];
        ASSERT_NE(chunk, nullptr) << effect.name;
        const auto* first = reinterpret_cast<const std::int16_t*>(chunk->abuf);
        const std::vector<std::int16_t> samples(first, first + chunk->alen / sizeof(std::int16_t));
        ASSERT_GT(samples.size(), 4 * edge) << effect.name;
        double sum = 0.0;
        for (std::int16_t sample : samples)
            sum += sample;
        const double offset = sum / static_cast<double>(samples.size()) / 32768.0;
        const double loudest = LoudestWindowDb(samples, rate_, kEdgeSeconds);
        const double startDb = RmsDb(samples, 0, edge);
        const double endDb = RmsDb(samples, samples.size() - edge, samples.size());
        std::printf(
            "%-13s DC offset %+.5f  first and last 0.5 ms %6.1f and %6.1f dB under the "
            "loudest\n",
            effect.name, offset, loudest - startDb, loudest - endDb);
        EXPECT_LT(std::fabs(offset), kLargestDcOffset) << effect.name;
        if (effect.loops == kLoopForever) continue;
        EXPECT_GE(loudest - startDb, kEdgeBelowLoudestDb) << effect.name << " starts with a click";
        EXPECT_GE(loudest - endDb, kEdgeBelowLoudestDb) << effect.name << " stops with a click";
    }
}

namespace {

// What may sound at once on each screen: its track (none while a scene holds the music) and
// the effects that can start together there.
constexpr Uint8 kNoTrack = kNumberOfMusicTracks;
struct ScreenSounds {
    const char* screen;
    Uint8 track;
    std::vector<Uint8> effects;
};
const ScreenSounds kScreenSounds[] = {
    {"title menus", kMusicTitle, {kSoundClick}},
    {"opening scene", kMusicTitle, {kSoundWomanScream, kSoundClick}},
    {"board start", kMusicInGame, {kSoundStart, kSoundClick}},
    {"chase", kMusicInGame, {kSoundPellet, kSoundPlayerSpotted, kSoundExtraLife}},
    {"ghosts scared",
     kMusicInGame,
     {kSoundScaredGhosts, kSoundPellet, kSoundGhostEaten, kSoundEyesHome}},
    {"hero caught", kMusicInGame, {kSoundPlayerCaught, kSoundPellet}},
    {"last board start", kMusicLastBoard, {kSoundStart, kSoundClick}},
    {"last board chase", kMusicLastBoard, {kSoundPellet, kSoundPlayerSpotted, kSoundExtraLife}},
    {"last board scared",
     kMusicLastBoard,
     {kSoundScaredGhosts, kSoundPellet, kSoundGhostEaten, kSoundEyesHome}},
    {"last board caught", kMusicLastBoard, {kSoundPlayerCaught, kSoundPellet}},
    {"ending scene", kNoTrack, {kSoundPellet, kSoundGhostScream, kSoundGhostEaten}},
    {"about", kMusicEnding, {kSoundClick}},
    {"new high score", kMusicNewHighScore, {kSoundClick}},
};
// Long enough for the longest effect; the scared siren loops meanwhile.
constexpr double kScreenEffectsSeconds = 2.5;
constexpr int kFullScale = 32767;

int PeakOf(const std::vector<std::int16_t>& samples) {
    int peak = 0;
    for (std::int16_t sample : samples)
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    return peak;
}

double FullScaleDb(int peak) {
    return 20.0 * std::log10(std::max(peak, 1) / 32768.0);
}

// Third-octave bands from 100 Hz to 8 kHz, numbered from the one around 1 kHz.
constexpr int kLowestThirdOctave = -10, kHighestThirdOctave = 9;
struct Band {
    double lowHz, centreHz, highHz;
};
Band ThirdOctave(int number) {
    const double centre = 1000.0 * std::pow(2.0, number / 3.0), halfWidth = std::pow(2.0, 1.0 / 6);
    return {centre / halfWidth, centre, centre * halfWidth};
}

// The big events must be heard through the busiest music of play.
constexpr double kBigEventAboveMusicDb = 10.0;

}  // namespace

// With both volumes at 100 % the mix must never reach full scale: the loudest moment of each
// screen's track together with the loudest moment of its effects started at once stays under.
TEST_F(SoundCheck, NothingReachesFullScaleWithBothVolumesAtTheTop) {
    mixer_->MusicVolume = MIX_MAX_VOLUME;
    mixer_->SoundVolume = MIX_MAX_VOLUME;
    mixer_->ApplySoundVolume();
    int trackPeak[kNumberOfMusicTracks + 1] = {};
    for (Uint8 track = 0; track < kNumberOfMusicTracks; track++) {
        trackPeak[track] = PeakOf(recorder_.Record(0, rate_, [&] { mixer_->PlayMusic(track, 0); }));
        std::printf("music %-15s at 100 %%: peak %6.1f dBFS\n", kTrackNames[track],
                    FullScaleDb(trackPeak[track]));
    }
    for (const PlayedEffect& effect : kPlayedEffects) {
        const int peak =
            PeakOf(RecordEffect(effect.number, effect.loops, kScreenEffectsSeconds, 1));
        std::printf("effect %-13s at 100 %%: peak %6.1f dBFS\n", effect.name, FullScaleDb(peak));
    }
    for (const ScreenSounds& screen : kScreenSounds) {
        const int effectsPeak = PeakOf(recorder_.Record(kScreenEffectsSeconds, rate_, [&] {
            for (Uint8 effect : screen.effects)
                mixer_->PlayDigitalSoundFX(effect,
                                           effect == kSoundScaredGhosts ? kLoopForever : kPlayOnce);
        }));
        const int loudest = trackPeak[screen.track] + effectsPeak;
        std::printf("screen %-18s at 100 %%/100 %%: music and effects at most %6.1f dBFS\n",
                    screen.screen, FullScaleDb(loudest));
        EXPECT_LT(loudest, kFullScale) << screen.screen << " reaches full scale";
    }
}

TEST_F(SoundCheck, DeathAndEatenGhostStandOverTheInGameMusicInTheirLoudestBand) {
    struct BigEvent {
        const char* name;
        Uint8 number;
    };
    for (const BigEvent& event :
         {BigEvent{"death", kSoundPlayerCaught}, BigEvent{"ghost eaten", kSoundGhostEaten}}) {
        const std::vector<std::int16_t> sound = RecordEffect(event.number, kPlayOnce, 2.0, 1);
        const Span span = AudibleSpan(sound);
        ASSERT_GT(span.to, span.from) << event.name;
        Band loudestBand = ThirdOctave(kLowestThirdOctave);
        double loudestDb = -200.0;
        for (int number = kLowestThirdOctave; number <= kHighestThirdOctave; number++) {
            const Band band = ThirdOctave(number);
            const double level =
                RmsDb(InBand(sound, rate_, band.lowHz, band.highHz), span.from, span.to);
            if (level > loudestDb) {
                loudestDb = level;
                loudestBand = band;
            }
        }
        for (Uint8 track : {kMusicInGame, kMusicLastBoard}) {
            const std::vector<std::int16_t> music =
                InBand(recorder_.Record(0, rate_, [&] { mixer_->PlayMusic(track, 0); }), rate_,
                       loudestBand.lowHz, loudestBand.highHz);
            const size_t window = span.to - span.from;
            std::vector<double> windows;
            for (size_t at = 0; at + window <= music.size(); at += window)
                windows.push_back(RmsDb(music, at, at + window));
            std::sort(windows.begin(), windows.end());
            const double musicDb = Percentile(windows, 0.9);
            std::printf(
                "%-11s loudest third-octave %5.0f Hz: %6.1f dBFS, the %s music's loud "
                "passages %6.1f dBFS there (%+.1f dB)\n",
                event.name, loudestBand.centreHz, loudestDb, kTrackNames[track], musicDb,
                loudestDb - musicDb);
            EXPECT_GE(loudestDb - musicDb, kBigEventAboveMusicDb)
                << event.name << " over the " << kTrackNames[track] << " music";
        }
    }
}

namespace {

// Air above the tunes: the band of a shaker, a hat's sizzle and the lead's high partials.
constexpr double kAirLowHz = 3000.0, kAirHighHz = 6000.0;
// Dull below this share of the whole, harsh above the other.
constexpr double kLeastAirDb = -20.0, kMostAirDb = -10.0;

}  // namespace

TEST(MusicTracks, EachHasAirAboveThreeKilohertzWithoutHarshness) {
    const TrackRecordings& recordings = TracksAtLoudestVolume();
    ASSERT_EQ(recordings.tracks.size(), static_cast<size_t>(kNumberOfMusicTracks))
        << "the game's mixer plays the shipped tracks";
    for (Uint8 track = 0; track < kNumberOfMusicTracks; track++) {
        const std::vector<std::int16_t>& mix = recordings.tracks[track];
        const double totalDb = RmsDb(mix, 0, mix.size());
        const double airDb =
            RmsDb(InBand(mix, recordings.rate, kAirLowHz, kAirHighHz), 0, mix.size());
        std::printf("music %-15s %.0f-%.0f Hz %6.1f dBFS, %+.1f dB of the whole\n",
                    kTrackNames[track], kAirLowHz, kAirHighHz, airDb, airDb - totalDb);
        EXPECT_GE(airDb - totalDb, kLeastAirDb) << kTrackNames[track] << " sounds dull";
        EXPECT_LE(airDb - totalDb, kMostAirDb) << kTrackNames[track] << " sounds harsh";
    }
}
