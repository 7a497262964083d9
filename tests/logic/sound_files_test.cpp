// Every sound effect of the game's table: loads whole, mono PCM at the mixer rate, its length
// window, its loudness.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio.h"
#include "table_facts.h"
#include "test_paths.h"

namespace {

constexpr int kSampleRate = 22050;
constexpr int kPeakLimit = 29204;          // -1 dBFS of 32767
constexpr int kQuietEdge = 328;            // 1 % of full scale: no audible click at either end
constexpr double kSilentRmsDb = -40.0;     // anything quieter than this counts as silence
// In decibels of RMS, 6 is close to a factor of two in amplitude.
constexpr double kLoudnessSpreadDb = 6.0;  // how far the full-level effects may differ

// kFull effects set the shared loudness range, kQuiet ones must lie below its softest member, and
// kLoop takes part in neither comparison.
enum class Level { kFull, kQuiet, kLoop };

// What the game's effect table does not say, keyed by the game's effect numbers: the length
// window each effect keeps and how loud it plays. The lengths follow from where each effect
// plays: the bite on every pellet, the screech on every sighting, the death tune within the
// 80-frame (about 2 s) death animation.
struct EffectFacts {
    int Key;  // the effect's number
    int shortestMs;
    int longestMs;
    Level level;
};
constexpr EffectFacts kEffectFacts[] = {
    {kSoundClick, 10, 80, Level::kQuiet},         {kSoundPellet, 60, 90, Level::kQuiet},
    {kSoundStart, 1500, 2500, Level::kFull},      {kSoundScaredGhosts, 250, 3000, Level::kLoop},
    {kSoundGhostEaten, 150, 800, Level::kFull},   {kSoundPlayerCaught, 1000, 1900, Level::kFull},
    {kSoundExtraLife, 300, 1200, Level::kFull},   {kSoundPlayerSpotted, 100, 350, Level::kFull},
    {kSoundEyesHome, 200, 1200, Level::kFull},    {kSoundWomanScream, 700, 1500, Level::kFull},
    {kSoundGhostScream, 700, 1500, Level::kFull},
};

struct EffectFile {
    std::string path;
    int shortestMs;
    int longestMs;
    Level level;
};

// Every effect of the game's table with its facts.
std::vector<EffectFile> GameEffects() {
    std::vector<EffectFile> effects;
    for (int effect = 0; effect < kNumberOfSoundEffects; effect++) {
        const std::string path = Audio::SoundEffectFile(effect);
        const EffectFacts* facts = FactsFor(kEffectFacts, effect, path);
        if (facts) effects.push_back({path, facts->shortestMs, facts->longestMs, facts->level});
    }
    return effects;
}

// The samples can be relied on only when readable is true; otherwise problem says why parsing
// stopped.
struct WavFile {
    bool readable = false;
    std::string problem;
    int format = 0;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    std::vector<int16_t> samples;
};

// Starts at the highest byte so that each shift makes room for the next lower one: 22 56 00 00 in
// hex gives 0x5622, which is 22050. Nothing is bounds-checked here, so callers must first make
// sure that at + width lies within bytes, and width must not exceed 4.
uint32_t ReadLittle(const std::vector<unsigned char>& bytes, size_t at, int width) {
    uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = value << 8 | bytes[at + i];
    return value;
}

WavFile ReadWav(const std::string& path) {
    WavFile wav;
    std::ifstream file(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                           std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF" ||
        std::string(bytes.begin() + 8, bytes.begin() + 12) != "WAVE") {
        wav.problem = "not a RIFF WAVE file";
        return wav;
    }
    // The RIFF size excludes its own 8-byte header, so a truncated file or one with stray bytes at
    // the end fails here.
    if (ReadLittle(bytes, 4, 4) != bytes.size() - 8) {
        wav.problem = "RIFF size does not match the file";
        return wav;
    }
    bool haveFormat = false;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id(bytes.begin() + at, bytes.begin() + at + 4);
        const size_t size = ReadLittle(bytes, at + 4, 4);
        const size_t body = at + 8;
        // Must come before any read of the body, because ReadLittle would otherwise index past the
        // vector.
        if (body + size > bytes.size()) {
            wav.problem = "chunk " + id + " runs past the end";
            return wav;
        }
        // The last field read, bits, ends at byte 16 of the body, hence the minimum size.
        if (id == "fmt " && size >= 16) {
            wav.format = static_cast<int>(ReadLittle(bytes, body, 2));
            wav.channels = static_cast<int>(ReadLittle(bytes, body + 2, 2));
            wav.rate = static_cast<int>(ReadLittle(bytes, body + 4, 4));
            wav.bits = static_cast<int>(ReadLittle(bytes, body + 14, 2));
            haveFormat = true;
        } else if (id == "data" && haveFormat) {
            // Samples are taken as 16-bit whatever the format chunk says; the format test checks
            // bits separately. An odd last byte is dropped.
            for (size_t i = 0; i + 1 < size; i += 2) {
                wav.samples.push_back(static_cast<int16_t>(ReadLittle(bytes, body + i, 2)));
            }
            wav.readable = true;
            return wav;
        }
        // Chunks are padded to an even length that their size leaves out: a 5-byte body at 20 puts
        // the next header at 26.
        at = body + size + (size & 1);
    }
    wav.problem = "no format and data chunks";
    return wav;
}

// A constant level of 3277 is a tenth of full scale and gives about -20. Empty or all-zero input
// gives -200 instead of a division by zero or the logarithm of zero.
double RmsDb(const std::vector<int16_t>& samples) {
    double sum = 0.0;
    for (int16_t sample : samples)
        sum += static_cast<double>(sample) * sample;
    const double rms = std::sqrt(sum / std::max<size_t>(samples.size(), 1)) / 32767.0;
    return rms > 0 ? 20.0 * std::log10(rms) : -200.0;
}

// Widening to int lets -32768 become 32768, which int16_t cannot hold.
int Peak(const std::vector<int16_t>& samples) {
    int peak = 0;
    for (int16_t sample : samples)
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    return peak;
}

WavFile ReadEffect(const EffectFile& effect) {
    WavFile wav = ReadWav(SourceDirectory() + "/" + effect.path);
    EXPECT_TRUE(wav.readable) << effect.path << ": " << wav.problem;
    return wav;
}

}  // namespace

TEST(SoundFiles, MixerLoadsEveryEffectWhole) {
    ScopedEnvironment dummyAudio("SDL_AUDIODRIVER", "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16SYS, 1, 1024), 0) << Mix_GetError();
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    EXPECT_EQ(rate, kSampleRate);
    EXPECT_EQ(channels, 1);
    for (const EffectFile& effect : GameEffects()) {
        const std::string path = SourceDirectory() + "/" + effect.path;
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        EXPECT_NE(chunk, nullptr) << effect.path << ": " << Mix_GetError();
        if (chunk == nullptr) continue;
        // The file already has the mixer's format, so nothing is converted or cut.
        const WavFile wav = ReadEffect(effect);
        EXPECT_EQ(chunk->alen, wav.samples.size() * sizeof(int16_t)) << effect.path;
        Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

TEST(SoundFiles, EveryEffectIsMonoPcmAtTheMixerRateWithinLimits) {
    for (const EffectFile& effect : GameEffects()) {
        const WavFile wav = ReadEffect(effect);
        if (!wav.readable) continue;
        EXPECT_EQ(wav.format, 1) << effect.path << " is not plain PCM";
        EXPECT_EQ(wav.channels, 1) << effect.path;
        EXPECT_EQ(wav.rate, kSampleRate) << effect.path;
        EXPECT_EQ(wav.bits, 16) << effect.path;
        const int lengthMs = static_cast<int>(wav.samples.size() * 1000 / kSampleRate);
        EXPECT_GE(lengthMs, effect.shortestMs) << effect.path;
        EXPECT_LE(lengthMs, effect.longestMs) << effect.path;
        EXPECT_LE(Peak(wav.samples), kPeakLimit) << effect.path << " peaks above -1 dBFS";
        EXPECT_GT(RmsDb(wav.samples), kSilentRmsDb) << effect.path << " is silent";
        if (effect.level == Level::kLoop || wav.samples.empty()) continue;
        EXPECT_LE(std::abs(wav.samples.front()), kQuietEdge)
            << effect.path << " starts with a click";
        EXPECT_LE(std::abs(wav.samples.back()), kQuietEdge) << effect.path << " ends with a click";
    }
}

TEST(SoundFiles, EffectsShareOneLoudnessAndTheFrequentOnesStayBelowIt) {
    std::vector<double> full;
    std::vector<std::pair<std::string, double>> quiet;
    for (const EffectFile& effect : GameEffects()) {
        const WavFile wav = ReadEffect(effect);
        if (!wav.readable) continue;
        const double loudness = RmsDb(wav.samples);
        if (effect.level == Level::kFull) full.push_back(loudness);
        if (effect.level == Level::kQuiet) quiet.push_back({effect.path, loudness});
    }
    ASSERT_FALSE(full.empty());
    const auto [softest, loudest] = std::minmax_element(full.begin(), full.end());
    EXPECT_LE(*loudest - *softest, kLoudnessSpreadDb) << "from " << *softest << " to " << *loudest;
    for (const auto& [path, loudness] : quiet) {
        EXPECT_LT(loudness, *softest) << path << " at " << loudness << " dBFS";
    }
}

TEST(SoundFiles, ScaredSirenLoopsWithoutAJoint) {
    const WavFile wav = ReadWav(SourceDirectory() + "/data/sound/Ghosts-Scared.wav");
    ASSERT_TRUE(wav.readable) << wav.problem;
    const std::vector<int16_t>& s = wav.samples;
    // Four samples are the fewest that give the loop below a bend to measure.
    ASSERT_GT(s.size(), 3u);
    // The joint from the last sample back to the first must look like any other place in the
    // wave: no jump in value and no kink in slope beyond what the wave has before its end.
    int largestStep = 0;
    int largestBend = 0;
    for (size_t i = 1; i + 1 < s.size(); ++i) {
        largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
        // The final sample stays out of both maxima, so a bad ending cannot widen its own
        // tolerance. With five samples, the steps and bends reach no further than s[3].
        if (i + 2 < s.size()) {
            // The second difference is zero on a straight line; 10, 20, 40 gives 10.
            largestBend = std::max(largestBend, std::abs(s[i + 1] - 2 * s[i] + s[i - 1]));
        }
    }
    // Played at full loudness the wave moves by more than 1 % of full scale per sample: the joint
    // lies on a zero crossing when the samples on both sides of it are within half a step.
    const int nearZero = std::max(kQuietEdge, largestStep / 2);
    const int last = s.back();
    EXPECT_LE(std::abs(s.front()), nearZero) << "the loop does not start near zero";
    EXPECT_LE(std::abs(s.front() - last), largestStep) << "jump at the joint";
    // The same second difference centred on the first sample, with the last as its left neighbour:
    // -300, 100, 500 gives 0, a smooth join.
    EXPECT_LE(std::abs(s[1] - 2 * s.front() + last), largestBend) << "kink at the joint";
    EXPECT_LE(std::abs(last), nearZero) << "the loop does not end near zero";
}
