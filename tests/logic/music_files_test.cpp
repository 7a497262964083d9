// Every music track of the game's table: a well-formed module, centred instruments, its length,
// audible to the last row.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "SDL.h"
#include "SDL_mixer.h"
#include "audio.h"
#include "table_facts.h"
#include "test_paths.h"

namespace {

// What the game's track table does not say, keyed by the game's track numbers: how long each
// track may last before the game starts it again. Boards 1 to 4 share the in-game track, and a
// board takes minutes: its track must not come round every minute, least of all on the last
// board, where a player stays longest.
struct TrackFacts {
    int Key;  // the track's number
    double shortestSeconds;
    double longestSeconds;
};
constexpr TrackFacts kTrackFacts[] = {
    {kMusicTitle, 30.0, 90.0},        {kMusicInGame, 180.0, 300.0},    {kMusicEnding, 30.0, 90.0},
    {kMusicNewHighScore, 30.0, 90.0}, {kMusicLastBoard, 150.0, 300.0},
};

struct MusicFile {
    const char* path;
    double shortestSeconds;
    double longestSeconds;
};

// Every track of the game's table with its facts.
std::vector<MusicFile> GameTracks() {
    std::vector<MusicFile> tracks;
    for (int track = 0; track < kNumberOfMusicTracks; track++) {
        const char* path = Audio::MusicTrackFile(track);
        const TrackFacts* facts = FactsFor(kTrackFacts, track, path);
        if (facts) tracks.push_back({path, facts->shortestSeconds, facts->longestSeconds});
    }
    return tracks;
}

constexpr size_t kSignatureOffset = 1080;
constexpr size_t kPatternsOffset = 1084;
constexpr int kSamples = 31;
constexpr size_t kSampleHeaderBytes = 30;
constexpr int kRowsPerPattern = 64;
constexpr int kChannels = 4;
constexpr size_t kPatternBytes = kRowsPerPattern * kChannels * 4;

// Periods of C-1 .. B-3 at finetune 0, the only notes a 4-channel player must know.
constexpr int kPeriods[] = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453, 428, 404, 381, 360, 339, 320,
    302, 285, 269, 254, 240, 226, 214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,
};
static_assert(sizeof kPeriods / sizeof kPeriods[0] == 36, "three octaves");

constexpr int kMixRateHz = 22050;
// The disk driver writes what the audio device gets, which need not be the mixer's own rate
// and channel count, and it may write faster than real time. A tone of known length and
// loudness played first tells how many captured values make one second of mixer output.
constexpr int kToneSamples = kMixRateHz;  // one second
constexpr double kToneHz = 441.0;
constexpr int16_t kToneAmplitude = 12000;
constexpr Uint32 kCaptureDeadlineMilliseconds = 10000;  // a real-time driver gives the opening only
constexpr Uint32 kFlushMilliseconds = 150;      // lets the device take what the mixer has queued
constexpr int kSilenceLevel = 64;               // of 32767: below this a value counts as silence
constexpr double kQuietestRms = 500.0;          // a faint hum would be far below
constexpr double kMostClippedFraction = 0.001;  // values stuck at full scale
// An instrument off centre makes a step, heard as a thump, each time a note starts or stops.
constexpr double kLargestInstrumentOffset = 0.005;  // of full scale
constexpr double kSpanToleranceSeconds = 1.0;       // the last notes' decay, the first row's attack

struct SampleHeader {
    size_t lengthBytes;
    int volume;
    size_t loopStartBytes;
    size_t loopLengthBytes;
};

struct Cell {
    int sample;
    int period;
    int command;
    int parameter;
};

// A ProTracker module as bytes, with the few readers the checks need.
struct Module {
    std::string bytes;

    // Past the end reads as 0, so a cut-off file fails the checks instead of crashing them.
    int Byte(size_t offset) const {
        return offset < bytes.size() ? static_cast<unsigned char>(bytes[offset]) : 0;
    }
    size_t Word(size_t offset) const {
        return static_cast<size_t>(Byte(offset)) * 256 + static_cast<size_t>(Byte(offset + 1));
    }

    SampleHeader Sample(int number) const {  // number 1..31
        const size_t header = 20 + (number - 1) * kSampleHeaderBytes;
        return {Word(header + 22) * 2, Byte(header + 25), Word(header + 26) * 2,
                Word(header + 28) * 2};
    }
    int SongLength() const { return Byte(950); }
    int Order(int position) const { return Byte(952 + position); }
    int PatternCount() const {
        int highest = 0;
        for (int position = 0; position < 128; ++position)
            highest = std::max(highest, Order(position));
        return highest + 1;
    }
    // The signed 8-bit values of a sample, which follow the patterns in sample order.
    std::vector<int> SampleValues(int number) const {
        size_t offset = kPatternsOffset + PatternCount() * kPatternBytes;
        for (int before = 1; before < number; ++before)
            offset += Sample(before).lengthBytes;
        std::vector<int> values;
        for (size_t i = 0; i < Sample(number).lengthBytes; ++i)
            values.push_back(static_cast<signed char>(Byte(offset + i)));
        return values;
    }
    Cell At(int pattern, int row, int channel) const {
        const size_t offset =
            kPatternsOffset + pattern * kPatternBytes + (row * kChannels + channel) * 4;
        const int b0 = Byte(offset), b1 = Byte(offset + 1), b2 = Byte(offset + 2),
                  b3 = Byte(offset + 3);
        return {(b0 & 0xF0) | (b2 >> 4), (b0 & 0x0F) * 256 + b1, b2 & 0x0F, b3};
    }
};

Module LoadModule(const char* file) {
    return {ReadTextFile(SourceDirectory() + "/" + file)};
}

// Plays the order list as a player does: speed and tempo (Fxx), pattern break (Dxx),
// position jump (Bxx) and pattern delay (EEx); a position played twice ends the song.
double SongSeconds(const Module& module) {
    int speed = 6, tempo = 125, position = 0, row = 0;
    double seconds = 0.0;
    std::set<std::pair<int, int>> visited;
    while (position < module.SongLength() && visited.insert({position, row}).second) {
        int nextPosition = position, nextRow = row + 1, delayRows = 0;
        for (int channel = 0; channel < kChannels; ++channel) {
            const Cell cell = module.At(module.Order(position), row, channel);
            if (cell.command == 0xF && cell.parameter > 0) {
                (cell.parameter < 32 ? speed : tempo) = cell.parameter;
            } else if (cell.command == 0xD) {
                nextPosition = position + 1;
                nextRow = (cell.parameter >> 4) * 10 + (cell.parameter & 0x0F);
            } else if (cell.command == 0xB) {
                nextPosition = cell.parameter;
                nextRow = 0;
            } else if (cell.command == 0xE && (cell.parameter >> 4) == 0xE) {
                delayRows = cell.parameter & 0x0F;
            }
        }
        seconds += speed * (1 + delayRows) * 2.5 / tempo;
        if (nextRow >= kRowsPerPattern) {
            ++nextPosition;
            nextRow = 0;
        }
        position = nextPosition;
        row = nextRow;
    }
    return seconds;
}

TEST(MusicFiles, AreWellFormedFourChannelModules) {
    for (const MusicFile& file : GameTracks()) {
        SCOPED_TRACE(file.path);
        const Module module = LoadModule(file.path);
        ASSERT_GT(module.bytes.size(), kPatternsOffset);
        EXPECT_EQ(module.bytes.substr(kSignatureOffset, 4), "M.K.");
        ASSERT_GE(module.SongLength(), 1);
        ASSERT_LE(module.SongLength(), 128);

        size_t sampleBytes = 0;
        for (int number = 1; number <= kSamples; ++number) {
            const SampleHeader sample = module.Sample(number);
            sampleBytes += sample.lengthBytes;
            EXPECT_LE(sample.volume, 64) << "sample " << number;
            if (sample.lengthBytes == 0) continue;
            EXPECT_LE(sample.loopStartBytes + sample.loopLengthBytes, sample.lengthBytes)
                << "sample " << number << " loops past its end";
        }
        const int patterns = module.PatternCount();
        ASSERT_EQ(module.bytes.size(), kPatternsOffset + patterns * kPatternBytes + sampleBytes)
            << "header, patterns and sample data do not add up to the file";

        const std::set<int> periods(std::begin(kPeriods), std::end(kPeriods));
        int notes = 0;
        for (int pattern = 0; pattern < patterns; ++pattern) {
            for (int row = 0; row < kRowsPerPattern; ++row) {
                for (int channel = 0; channel < kChannels; ++channel) {
                    const Cell cell = module.At(pattern, row, channel);
                    if (cell.period == 0) continue;
                    ++notes;
                    EXPECT_TRUE(periods.count(cell.period))
                        << "period " << cell.period << " at pattern " << pattern << " row " << row;
                    ASSERT_GE(cell.sample, 1) << "note without instrument, pattern " << pattern;
                    ASSERT_LE(cell.sample, kSamples);
                    EXPECT_GT(module.Sample(cell.sample).lengthBytes, 0u)
                        << "note plays empty sample " << cell.sample;
                }
            }
        }
        EXPECT_GT(notes, 100) << "hardly any notes";
    }
}

// A looping sample keeps playing its loop as long as the note lasts, so the loop must be
// centred as well as the whole.
TEST(MusicFiles, EveryInstrumentIsCentredOnZero) {
    const auto offset = [](std::vector<int>::const_iterator from,
                           std::vector<int>::const_iterator to) {
        double sum = 0.0;
        for (auto value = from; value != to; ++value)
            sum += *value;
        return to > from ? sum / static_cast<double>(to - from) / 128.0 : 0.0;
    };
    for (const MusicFile& file : GameTracks()) {
        const Module module = LoadModule(file.path);
        for (int number = 1; number <= kSamples; ++number) {
            const SampleHeader sample = module.Sample(number);
            if (sample.lengthBytes == 0) continue;
            const std::vector<int> values = module.SampleValues(number);
            const double whole = offset(values.begin(), values.end());
            EXPECT_LT(std::fabs(whole), kLargestInstrumentOffset)
                << file.path << " sample " << number << " is off centre by " << whole;
            if (sample.loopLengthBytes <= 2) continue;  // no loop: it ends in silence
            const auto loop = values.begin() + static_cast<long>(sample.loopStartBytes);
            const double looped = offset(loop, loop + static_cast<long>(sample.loopLengthBytes));
            EXPECT_LT(std::fabs(looped), kLargestInstrumentOffset)
                << file.path << " sample " << number << " loops off centre by " << looped;
        }
    }
}

TEST(MusicFiles, EachSongLastsAsLongAsItsPlaceInTheGameWants) {
    for (const MusicFile& file : GameTracks()) {
        const double seconds = SongSeconds(LoadModule(file.path));
        std::printf("%-32s %5.1f s\n", file.path, seconds);
        EXPECT_GE(seconds, file.shortestSeconds) << file.path;
        EXPECT_LE(seconds, file.longestSeconds) << file.path;
    }
}

// A chord played as fast arpeggios (0xy) rings as a static ladder of harmonics: where chords
// are held, each of their notes has a channel of its own.
TEST(MusicFiles, TheLastBoardAndTheTitlesIntroHoldTheirChords) {
    struct Held {
        const char* path;
        int orderPositions;  // from the song's start; 0 for the whole song
    };
    for (const Held& held : {Held{Audio::MusicTrackFile(kMusicLastBoard), 0},
                             Held{Audio::MusicTrackFile(kMusicTitle), 1}}) {
        const Module module = LoadModule(held.path);
        ASSERT_GT(module.SongLength(), 0) << held.path;
        const int positions = held.orderPositions ? held.orderPositions : module.SongLength();
        int arpeggios = 0, heldChords = 0;
        for (int position = 0; position < positions; ++position) {
            for (int row = 0; row < kRowsPerPattern; ++row) {
                int sustained = 0;  // notes struck on this row that hold: a drum dies away
                for (int channel = 0; channel < kChannels; ++channel) {
                    const Cell cell = module.At(module.Order(position), row, channel);
                    if (cell.command == 0 && cell.parameter != 0) ++arpeggios;
                    if (cell.period != 0 && cell.sample > 0 &&
                        module.Sample(cell.sample).loopLengthBytes > 2)
                        ++sustained;
                }
                if (sustained >= 3) ++heldChords;
            }
        }
        EXPECT_EQ(arpeggios, 0) << held.path;
        EXPECT_GT(heldChords, 0) << held.path << ": no chord struck across channels";
    }
}

// Opens the mixer on the disk driver, runs play, closes it and returns what was written.
template <typename Play>
std::vector<int16_t> CaptureMixerOutput(const std::string& capturePath, Play play) {
    std::vector<int16_t> samples;
    {
        ScopedEnvironment driver("SDL_AUDIODRIVER", "disk");
        ScopedEnvironment output("SDL_DISKAUDIOFILE", capturePath.c_str());
        ScopedEnvironment noDelay("SDL_DISKAUDIODELAY", "0");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            ADD_FAILURE() << "no disk audio: " << SDL_GetError();
            return samples;
        }
        if (Mix_OpenAudio(kMixRateHz, AUDIO_S16SYS, 1, 1024) != 0) {
            ADD_FAILURE() << "mixer: " << Mix_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return samples;
        }
        int rate = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&rate, &format, &channels);
        EXPECT_EQ(rate, kMixRateHz);
        EXPECT_EQ(format, AUDIO_S16SYS);
        EXPECT_EQ(channels, 1);
        play();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    const std::string raw = ReadTextFile(capturePath);
    std::remove(capturePath.c_str());
    samples.resize(raw.size() / sizeof(int16_t));
    if (!samples.empty()) std::memcpy(samples.data(), raw.data(), samples.size() * sizeof(int16_t));
    return samples;
}

template <typename StillPlaying>
bool WaitUntilSilent(StillPlaying stillPlaying) {
    const Uint32 start = SDL_GetTicks();
    while (stillPlaying() && SDL_GetTicks() - start < kCaptureDeadlineMilliseconds)
        SDL_Delay(1);
    const bool ended = !stillPlaying();
    SDL_Delay(kFlushMilliseconds);
    return ended;
}

struct Loudness {
    size_t audibleValues;  // first to last value above the silence level
    double rms;            // over that span
    double clippedFraction;
    int peak;
};

Loudness Measure(const std::vector<int16_t>& samples) {
    size_t first = samples.size(), last = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(samples[i]) < kSilenceLevel) continue;
        first = std::min(first, i);
        last = i;
    }
    if (first >= samples.size()) return {0, 0.0, 0.0, 0};
    double sumOfSquares = 0.0;
    size_t clipped = 0;
    int peak = 0;
    for (size_t i = first; i <= last; ++i) {
        sumOfSquares += static_cast<double>(samples[i]) * samples[i];
        if (samples[i] >= 32767 || samples[i] <= -32768) ++clipped;
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    }
    const double count = static_cast<double>(last - first + 1);
    return {last - first + 1, std::sqrt(sumOfSquares / count), clipped / count, peak};
}

// Captured values per second of mixer output, from the reference tone; 0 if unusable.
double CapturedValuesPerSecond(const std::string& capturePath) {
    std::vector<int16_t> tone(kToneSamples);
    for (int i = 0; i < kToneSamples; ++i) {
        tone[i] =
            static_cast<int16_t>(kToneAmplitude * std::sin(2 * M_PI * kToneHz * i / kMixRateHz));
    }
    const Loudness loudness = Measure(CaptureMixerOutput(capturePath, [&] {
        Mix_Chunk* chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(tone.data()),
                                             kToneSamples * sizeof(int16_t));
        ASSERT_NE(chunk, nullptr) << Mix_GetError();
        Mix_VolumeChunk(chunk, MIX_MAX_VOLUME);
        EXPECT_GE(Mix_PlayChannel(0, chunk, 0), 0) << Mix_GetError();
        EXPECT_TRUE(WaitUntilSilent([] { return Mix_Playing(0) != 0; }))
            << "the reference tone did not end in time";
        Mix_FreeChunk(chunk);
    }));
    EXPECT_NEAR(loudness.peak, kToneAmplitude, kToneAmplitude / 5)
        << "the capture does not hold 16-bit values at the mixer's loudness";
    return static_cast<double>(loudness.audibleValues) / (kToneSamples / double(kMixRateHz));
}

TEST(MusicFiles, PlayAudiblyThroughTheMixerFromFirstToLastRow) {
    const std::string directory = MakeTemporaryDirectory();
    const std::string capturePath = directory + "/capture.raw";
    const double valuesPerSecond = CapturedValuesPerSecond(capturePath);
    ASSERT_GT(valuesPerSecond, 0.0) << "the reference tone left no trace";
    std::printf("disk driver: %.0f captured values per second of mixer output\n", valuesPerSecond);
    for (const MusicFile& file : GameTracks()) {
        SCOPED_TRACE(file.path);
        Mix_MusicType type = MUS_NONE;
        bool songEnded = false;
        const Loudness loudness = Measure(CaptureMixerOutput(capturePath, [&] {
            Mix_Music* music = Mix_LoadMUS((SourceDirectory() + "/" + file.path).c_str());
            ASSERT_NE(music, nullptr) << Mix_GetError();
            type = Mix_GetMusicType(music);
            Mix_VolumeMusic(MIX_MAX_VOLUME);
            EXPECT_EQ(Mix_PlayMusic(music, 0), 0) << Mix_GetError();
            songEnded = WaitUntilSilent([] { return Mix_PlayingMusic() != 0; });
            Mix_HaltMusic();
            Mix_FreeMusic(music);
        }));
        const double audibleSeconds = loudness.audibleValues / valuesPerSecond;
        const double songSeconds = SongSeconds(LoadModule(file.path));
        std::printf("%-32s audible %5.1f s of %5.1f s, rms %5.0f, peak %5d%s\n", file.path,
                    audibleSeconds, songSeconds, loudness.rms, loudness.peak,
                    songEnded ? "" : " (real-time driver: opening only)");
        EXPECT_EQ(type, MUS_MOD);
        EXPECT_GT(loudness.rms, kQuietestRms);
        EXPECT_LE(loudness.clippedFraction, kMostClippedFraction);
        if (songEnded) {
            // Sound right up to the end: the game restarts the track the moment it stops.
            EXPECT_NEAR(audibleSeconds, songSeconds, kSpanToleranceSeconds);
        } else {
            EXPECT_GE(audibleSeconds, 1.0) << "less than a second captured";
        }
    }
    std::remove(directory.c_str());
}

}  // namespace
