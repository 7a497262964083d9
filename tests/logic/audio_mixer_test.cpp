// The Audio class on the silent driver: loading the game's tracks and effects, missing files,
// volumes, the screech.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "audio.h"
#include "data.h"
#include "game.h"
#include "headless_game.h"
#include "input.h"
#include "logic.h"
#include "settings.h"
#include "test_paths.h"

namespace {

// Every file the mixer loads: the tracks, then the effects, from the game's own tables.
std::vector<std::string> GameAudioFiles() {
    std::vector<std::string> files;
    // The paths are relative, such as "data/music/InGame.mod", so the tests that load them first
    // change the working directory.
    for (int track = 0; track < kNumberOfMusicTracks; track++)
        files.push_back(Audio::MusicTrackFile(track));
    for (int effect = 0; effect < kNumberOfSoundEffects; effect++)
        files.push_back(Audio::SoundEffectFile(effect));
    return files;
}

// Appends the low size bytes of value, least significant first: 22050 is 0x5622, so size 4 gives
// 22 56 00 00. Bits above the given size are dropped.
void PutLittleEndian(std::string& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; i++)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A short mono 16-bit WAV of a quiet square wave.
std::string TinyWav() {
    // At 22050 samples a second this lasts a tenth of a second.
    const int samples = 2205;
    std::string bytes = "RIFF";
    // The RIFF size leaves out its own eight-byte header. The 36 is "WAVE" (4), the whole format
    // chunk (24) and the data chunk's header (8); with 4410 sample bytes it comes to 4446.
    PutLittleEndian(bytes, 36 + samples * 2, 4);
    bytes += "WAVEfmt ";
    PutLittleEndian(bytes, 16, 4);
    PutLittleEndian(bytes, 1, 2);  // PCM
    PutLittleEndian(bytes, 1, 2);  // mono
    PutLittleEndian(bytes, 22050, 4);
    // Bytes per second, then bytes per sample frame: one channel of two bytes gives 44100 and 2.
    // Both must agree with the rate, channels and sample width written around them.
    PutLittleEndian(bytes, 22050 * 2, 4);
    PutLittleEndian(bytes, 2, 2);
    PutLittleEndian(bytes, 16, 2);
    bytes += "data";
    PutLittleEndian(bytes, samples * 2, 4);
    // The sign flips every 20 samples, so one wave takes 40 samples, about 551 Hz. Read as signed
    // 16-bit numbers, 0xFC00 is -1024 and 0x0400 is 1024.
    for (int i = 0; i < samples; i++)
        PutLittleEndian(bytes, (i / 20) % 2 ? 0x0400 : 0xFC00, 2);
    return bytes;
}

// A four-channel module of one empty pattern and one short sample: about eight seconds.
std::string TinyModule() {
    // The sections have fixed sizes and no markers between them, so each must keep its exact
    // length: a 20-byte title, 31 sample headers of 30 bytes, the order data, the tag, the
    // pattern, then the sample data.
    std::string bytes(20, '\0');
    for (int sample = 0; sample < 31; sample++) {
        std::string header(30, '\0');
        if (sample == 0) {
            // Lengths in a module are big-endian words: bytes 0 and 16 mean 16 words, which must
            // match the 32 bytes of sample data appended at the end. The other 30 headers keep
            // length 0 and so have no data.
            header[22] = 0;
            header[23] = 16;  // length in words
            header[25] = 64;  // volume
        }
        header[29] = 1;  // no loop
        bytes += header;
    }
    bytes += static_cast<char>(1);    // song length
    bytes += static_cast<char>(127);  // restart
    bytes += std::string(128, '\0');  // order table: pattern 0
    // This tag tells the loader that the module has 31 samples and four channels, which fixes the
    // pattern size below.
    bytes += "M.K.";
    // 64 rows of 4 channels with 4 bytes a cell, all zero, so no note is ever triggered.
    bytes += std::string(64 * 4 * 4, '\0');
    bytes += std::string(32, '\x20');
    return bytes;
}

// A data directory with every track and effect except the named files (paths under it).
std::string MakeAudioFixture(const std::vector<std::string>& missing) {
    const std::string root = MakeTemporaryDirectory();
    mkdir((root + "/data").c_str(), 0700);
    mkdir((root + "/data/music").c_str(), 0700);
    mkdir((root + "/data/sound").c_str(), 0700);
    // The whole relative path must match, written just as the game's tables give it, for example
    // "data/sound/1UP.wav".
    auto isMissing = [&](const std::string& name) {
        for (const std::string& gone : missing)
            if (gone == name) return true;
        return false;
    };
    for (const std::string& file : GameAudioFiles()) {
        // 11 is the length of "data/music/". The folder alone decides whether a file gets module
        // or WAV content.
        const bool music = file.compare(0, 11, "data/music/") == 0;
        if (!isMissing(file)) WriteTextFile(root + "/" + file, music ? TinyModule() : TinyWav());
    }
    return root;
}

// The audio subsystem on SDL's silent driver for the lifetime of the object.
class DummyAudioDevice {
public:
    // SDL reads the driver name when the subsystem starts, so driver_ has to be set before the
    // call in the body. As a member it also outlives the destructor's body, so the variable is put
    // back only after SDL has quit.
    DummyAudioDevice() : driver_("SDL_AUDIODRIVER", "dummy") {
        started_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    }
    ~DummyAudioDevice() { SDL_QuitSubSystem(SDL_INIT_AUDIO); }
    bool Started() const { return started_; }

private:
    ScopedEnvironment driver_;
    bool started_;
};

struct SetupRun {
    bool result;
    std::string output;
};

// Runs the setup and returns its result with all it printed. GoogleTest allows one stdout capture
// at a time, so the caller must not have one open.
SetupRun RunSetupAudio(Audio& mixer) {
    testing::internal::CaptureStdout();
    const bool result = mixer.SetupAudio();
    return {result, testing::internal::GetCapturedStdout()};
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    // A text shorter than the prefix compares as unequal; position 0 is valid even for an empty
    // text.
    return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

TEST(AudioWithoutMixer, EverythingIsIgnoredSilently) {
    testing::internal::CaptureStdout();
    {
        // The inner block destroys the object while the capture is still open, so a line printed
        // by its destructor would fail the test too.
        Audio silent;
        EXPECT_FALSE(silent.AudioWorking);
        EXPECT_EQ(silent.MusicVolume, 32);
        EXPECT_EQ(silent.SoundVolume, 32);
        // Both loops run one past the last valid index, so an out-of-range number is tried as well
        // as each real one.
        for (Uint8 track = 0; track <= kNumberOfMusicTracks; track++)
            silent.PlayMusic(track, 0);
        for (Uint8 effect = 0; effect <= kNumberOfSoundEffects; effect++)
            silent.PlayDigitalSoundFX(effect, -1);
        silent.SoundVolume = 128;
        silent.ApplySoundVolume();
        EXPECT_EQ(silent.CurrentlySelectedMusicTrack, 0);
        // Mix_QuerySpec returns how many times the mixer has been opened, so 0 means it is closed.
        EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0) << "nothing opened the mixer";
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(AudioWithoutMixer, NoAudioDeviceReportsTheReason) {
    ScopedEnvironment driver("SDL_AUDIODRIVER", "no-such-driver");
    // The result is not checked because this start is expected to fail: no SDL driver has that
    // name.
    SDL_InitSubSystem(SDL_INIT_AUDIO);
    auto* sound = new Audio();
    const SetupRun run = RunSetupAudio(*sound);
    EXPECT_FALSE(run.result);
    EXPECT_TRUE(StartsWith(run.output, "ERROR: SDL_Mixer init failed: ")) << run.output;
    // The output must be longer than the bare prefix and its newline, so some reason has to follow
    // the colon.
    EXPECT_GT(run.output.size(), std::string("ERROR: SDL_Mixer init failed: \n").size());
    EXPECT_FALSE(sound->AudioWorking);
    // The capture spans the delete as well: a mixer that never opened must not print the closing
    // lines.
    testing::internal::CaptureStdout();
    sound->PlayMusic(0, 0);
    sound->PlayDigitalSoundFX(0, 0);
    delete sound;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

TEST(AudioMixer, OpensLoadsPlaysAndCloses) {
    DummyAudioDevice device;
    ASSERT_TRUE(device.Started()) << SDL_GetError();
    ScopedWorkingDirectory fixture(MakeAudioFixture({}));
    // Held by pointer so that the test can destroy it at a chosen moment and capture what the
    // destructor prints.
    auto* sound = new Audio();
    const SetupRun run = RunSetupAudio(*sound);
    ASSERT_TRUE(run.result) << run.output;
    EXPECT_EQ(
        run.output,
        "SDL_mixer initialized\nLoaded all music into memory\nLoaded all sounds into memory\n");
    EXPECT_TRUE(sound->AudioWorking);

    int rate = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_NE(Mix_QuerySpec(&rate, &format, &channels), 0);
    std::printf("mixer opened at %d Hz, format 0x%x, %d channel(s)\n", rate, format, channels);
    EXPECT_EQ(format, AUDIO_S16SYS);
    EXPECT_EQ(channels, 1);
    // An argument of -1 only asks for the channel count. Likewise -1 as a volume below reads the
    // value without changing it.
    EXPECT_EQ(Mix_AllocateChannels(-1), kNumberOfMixingChannels);
    for (int channel = 0; channel < kNumberOfMixingChannels; channel++)
        EXPECT_EQ(Mix_Volume(channel, -1), 32) << channel;
    for (Mix_Chunk* effect : sound->SoundFX) {
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(Mix_VolumeChunk(effect, -1), 32);
    }

    testing::internal::CaptureStdout();
    sound->PlayMusic(2, 0);
    EXPECT_EQ(sound->CurrentlySelectedMusicTrack, 2);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    // Tracks count from 0, so the number of tracks is the first index that is out of range.
    sound->PlayMusic(kNumberOfMusicTracks, 0);
    EXPECT_EQ(sound->CurrentlySelectedMusicTrack, 2) << "track 5 does not exist";
    EXPECT_EQ(Mix_PlayingMusic(), 1) << "an unknown track halts nothing";

    sound->PlayDigitalSoundFX(3, -1);  // repeats until halted
    EXPECT_GE(Mix_Playing(-1), 1);
    // Channel -1 stands for all channels, so the next count starts from silence.
    Mix_HaltChannel(-1);
    sound->PlayDigitalSoundFX(kNumberOfSoundEffects, -1);
    EXPECT_EQ(Mix_Playing(-1), 0) << "effect 11 does not exist";
    // Only the field is changed, without ApplySoundVolume, so the play call itself has to take
    // notice of the 0.
    sound->SoundVolume = 0;
    sound->PlayDigitalSoundFX(3, -1);
    EXPECT_EQ(Mix_Playing(-1), 0) << "no effect starts at volume 0";

    sound->SoundVolume = 128;
    // The volume must reach both the channels and the chunks, because SDL_mixer multiplies the
    // two: 32 on each gives 32 * 32 / 128 = 8 out of 128, while 128 on each is full loudness.
    sound->ApplySoundVolume();
    for (int channel = 0; channel < kNumberOfMixingChannels; channel++)
        EXPECT_EQ(Mix_Volume(channel, -1), 128) << channel;
    for (Mix_Chunk* effect : sound->SoundFX)
        EXPECT_EQ(Mix_VolumeChunk(effect, -1), 128);

    // Track 2 is still playing here, so the call has something to halt; the selected track must
    // stay 2 although track 1 was asked for.
    sound->MusicVolume = 0;
    sound->PlayMusic(1, 0);
    EXPECT_EQ(Mix_PlayingMusic(), 0) << "volume 0 halts the music";
    EXPECT_EQ(sound->CurrentlySelectedMusicTrack, 2) << "and keeps the selected track";
    sound->MusicVolume = 64;
    sound->PlayMusic(1, 1);
    EXPECT_EQ(sound->CurrentlySelectedMusicTrack, 1);
    EXPECT_EQ(Mix_VolumeMusic(-1), 64);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "no play call failed";

    // A fresh capture holds only the destructor's lines, whose order is checked: sounds, then
    // music, then the mixer itself.
    testing::internal::CaptureStdout();
    delete sound;
    EXPECT_EQ(
        testing::internal::GetCapturedStdout(),
        "Unloaded all sounds from memory\nUnloaded all music from memory\nSDL_mixer closed\n");
    EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0);
}

TEST(AudioMixer, MissingFilesCostATrackOrAllSound) {
    DummyAudioDevice device;
    ASSERT_TRUE(device.Started()) << SDL_GetError();
    struct Case {
        const char* name;
        std::vector<std::string> missing;
        // Expected both as the result of SetupAudio and as AudioWorking afterwards. A lost track
        // leaves the rest playing, while a lost effect turns everything off.
        bool working;
        std::vector<std::string> lines;  // "ERROR:" lines are matched by their start
        int missingTrack;                // -1: none
    };
    const Case cases[] = {
        {"missing music file",
         {"data/music/InGame.mod"},
         true,
         {"SDL_mixer initialized", "ERROR: Couldn't load music ", "Loaded all music into memory",
          "Loaded all sounds into memory"},
         1},
        {"missing effect file",
         {"data/sound/1UP.wav"},
         false,
         {"SDL_mixer initialized", "Loaded all music into memory", "ERROR: Couldn't load sound "},
         -1},
    };
    for (const Case& test : cases) {
        ScopedWorkingDirectory fixture(MakeAudioFixture(test.missing));
        auto* sound = new Audio();
        const SetupRun run = RunSetupAudio(*sound);
        EXPECT_EQ(run.result, test.working) << test.name;
        EXPECT_EQ(sound->AudioWorking, test.working) << test.name;
        std::vector<std::string> lines;
        size_t start = 0;
        // Cuts the output at each newline, so "a\nb\n" gives "a" and "b". Text after the last
        // newline would not be counted.
        for (size_t end; (end = run.output.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(run.output.substr(start, end - start));
        // Stops the test on a different count, since the loop below indexes both lists with the
        // same i.
        ASSERT_EQ(lines.size(), test.lines.size()) << test.name << ":\n" << run.output;
        for (size_t i = 0; i < lines.size(); i++) {
            if (StartsWith(test.lines[i], "ERROR:"))
                EXPECT_TRUE(StartsWith(lines[i], test.lines[i])) << test.name << ": " << lines[i];
            else
                EXPECT_EQ(lines[i], test.lines[i]) << test.name;
        }

        testing::internal::CaptureStdout();
        sound->PlayMusic(0, 0);
        sound->PlayDigitalSoundFX(0, -1);
        if (test.working) {
            EXPECT_EQ(Mix_PlayingMusic(), 1) << test.name;
            // Asks for the track whose file was missing while track 0 plays. It must be treated
            // like an unknown number: nothing is halted and the selection stays 0.
            sound->PlayMusic(static_cast<Uint8>(test.missingTrack), 0);
            EXPECT_EQ(Mix_PlayingMusic(), 1) << test.name << ": the playing track goes on";
            EXPECT_EQ(sound->CurrentlySelectedMusicTrack, 0) << test.name;
        } else {
            EXPECT_EQ(Mix_PlayingMusic(), 0) << test.name << ": silent, music included";
            EXPECT_EQ(Mix_Playing(-1), 0) << test.name;
        }
        delete sound;
        const std::string closing = testing::internal::GetCapturedStdout();
        // Closing lines are expected exactly when the setup succeeded. After a failed setup the
        // delete must be silent, yet the mixer must be closed in both cases.
        EXPECT_EQ(closing.empty(), !test.working) << test.name << ": " << closing;
        EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0) << test.name << ": mixer closed";
    }
}

TEST(AudioMixer, LoadedSoundVolumeTakesEffectAtOnce) {
    DummyAudioDevice device;
    ASSERT_TRUE(device.Started()) << SDL_GetError();
    const std::string root = MakeAudioFixture({});
    ScopedWorkingDirectory fixture(root);
    ScopedEnvironment home("HOME", root.c_str());
    ScopedEnvironment appData("APPDATA", nullptr);
    // The first line is the music volume and the second the sound volume.
    WriteTextFile(root + "/ChomprixHero-data-2.1", "64\n128\n");

    testing::internal::CaptureStdout();
    auto objects = std::make_unique<HeadlessGame>();
    // The effects are loaded before the options are read, so loading the options must itself pass
    // the new volume on to channels and chunks; the test never calls ApplySoundVolume.
    const bool opened = audio->SetupAudio();
    data->LoadHighScoresAndOptions();
    testing::internal::GetCapturedStdout();

    EXPECT_TRUE(opened);
    EXPECT_EQ(audio->SoundVolume, 128);
    EXPECT_EQ(audio->MusicVolume, 64);
    for (int channel = 0; channel < kNumberOfMixingChannels; channel++)
        EXPECT_EQ(Mix_Volume(channel, -1), 128) << channel;
    for (Mix_Chunk* effect : audio->SoundFX)
        EXPECT_EQ(Mix_VolumeChunk(effect, -1), 128);

    testing::internal::CaptureStdout();
    // Destroyed by hand inside the capture to keep the closing lines out of the test's output.
    objects.reset();
    testing::internal::GetCapturedStdout();
}

TEST(AudioMixer, GameAssetsAllLoad) {
    const std::string root = SourceDirectory();
    struct stat info;
    // Checked before any audio starts, so a missing asset is reported by its name.
    for (const std::string& file : GameAudioFiles())
        ASSERT_EQ(stat((root + "/" + file).c_str(), &info), 0) << file << " is missing";

    DummyAudioDevice device;
    ASSERT_TRUE(device.Started()) << SDL_GetError();
    ScopedWorkingDirectory working(root);
    Audio sound;
    const SetupRun run = RunSetupAudio(sound);
    EXPECT_TRUE(run.result);
    // The result alone is not enough: setup also succeeds when a track could not be loaded, and
    // only prints an error line for it.
    EXPECT_EQ(run.output.find("ERROR"), std::string::npos) << run.output;
    for (Mix_Music* track : sound.MusicTrack)
        EXPECT_NE(track, nullptr);
    testing::internal::CaptureStdout();
    sound.PlayMusic(0, 0);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// The game keeps each effect as the mixer converted it, every sample in place, and
// each still plays.
TEST(AudioMixer, GameEffectsKeepEverySampleOfTheirLoading) {
    DummyAudioDevice device;
    ASSERT_TRUE(device.Started()) << SDL_GetError();
    ScopedWorkingDirectory working(SourceDirectory());
    Audio sound;
    ASSERT_TRUE(RunSetupAudio(sound).result);
    for (int effect = 0; effect < kNumberOfSoundEffects; effect++) {
        const Mix_Chunk* kept = sound.SoundFX[effect];
        // Loaded while the same mixer is open, so SDL_mixer converts it to the same output format
        // and the bytes can be compared directly.
        Mix_Chunk* fresh = Mix_LoadWAV(Audio::SoundEffectFile(effect));
        ASSERT_NE(kept, nullptr) << effect;
        ASSERT_NE(fresh, nullptr) << effect;
        // A comparison of zero bytes would pass without proving anything, and equal lengths keep
        // memcmp inside both buffers.
        ASSERT_GT(fresh->alen, 0u) << effect;
        ASSERT_EQ(kept->alen, fresh->alen) << effect;
        EXPECT_EQ(std::memcmp(kept->abuf, fresh->abuf, fresh->alen), 0) << effect;
        Mix_FreeChunk(fresh);
        sound.PlayDigitalSoundFX(static_cast<Uint8>(effect), -1);  // repeats until halted
        bool sounding = false;
        // Mix_GetChunk still returns a channel's last chunk after it has stopped, so the channel
        // must also be playing.
        for (int channel = 0; channel < kNumberOfMixingChannels; channel++)
            sounding = sounding || (Mix_Playing(channel) && Mix_GetChunk(channel) == kept);
        EXPECT_TRUE(sounding) << effect;
        Mix_HaltChannel(-1);
    }
}

// Every ghost that sees the hero in one frame asks for the screech; copies started together
// would sound in phase, so one screech stands for them all until it has died away. Other
// effects, such as the bites of pellets eaten in quick succession, overlap freely.
TEST(AudioMixer, ScreechNeverStacksOnItselfWhileOtherEffectsDo) {
    DummyAudioDevice device;
    ASSERT_TRUE(device.Started()) << SDL_GetError();
    // Here each effect has the same short WAV, so different counts below come from the effect's
    // number and not from its sound.
    ScopedWorkingDirectory fixture(MakeAudioFixture({}));
    Audio sound;
    ASSERT_TRUE(RunSetupAudio(sound).result);
    struct Case {
        const char* name;
        Uint8 effect;
        int sounding;  // channels after four calls in a row
    };
    const Case cases[] = {
        {"screech", kSoundPlayerSpotted, 1},
        {"pellet bite", kSoundPellet, 4},
        {"click", kSoundClick, 4},
    };
    testing::internal::CaptureStdout();
    for (const Case& test : cases) {
        for (int call = 0; call < 4; call++)
            sound.PlayDigitalSoundFX(test.effect);
        EXPECT_EQ(Mix_Playing(-1), test.sounding) << test.name;
        Mix_HaltChannel(-1);
    }
    // The pellet starts first, so the screech finds a busy channel. Two sounding channels show
    // that only a screech already playing holds a screech back.
    sound.PlayDigitalSoundFX(kSoundPellet);
    sound.PlayDigitalSoundFX(kSoundPlayerSpotted);
    EXPECT_EQ(Mix_Playing(-1), 2) << "another effect does not hold the screech back";
    Mix_HaltChannel(-1);
    sound.PlayDigitalSoundFX(kSoundPlayerSpotted);
    EXPECT_EQ(Mix_Playing(-1), 1) << "a screech that has stopped lets the next one start";
    testing::internal::GetCapturedStdout();
}
