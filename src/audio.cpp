// The mixer, the music tracks and the sound effects.
#include "audio.h"

#include <cstdio>
#include <cstdlib>

#include "settings.h"

namespace {

// The rate of the desktop's sound server, so that no rate conversion (with buffers of
// its own) lies between the mixer and the speakers; mono keeps the balance of music
// and effects the tracks were made for. The mixer hands over 12 ms at a time (SDL
// takes powers of two only): the small pieces keep the time from a cause to its
// effect short, and the server's queue below keeps the sound going.
constexpr int kMixerRateHz = 44100;
constexpr Uint16 kMixerFormat = AUDIO_S16SYS;
constexpr int kMixerOutputChannels = 1;  // mono
constexpr int kMixerBufferFrames = 512;
// A PulseAudio client otherwise keeps no more than one such piece queued in the server,
// which runs dry whenever a busy machine keeps the sound thread waiting a moment (heard
// as drop-outs, the more so under the classic SDL 1.2); 60 ms queued carry the sound
// over those moments and still let an effect be heard within a few frames of its cause. The
// PulseAudio library reads it when the sound starts; a player's own setting is kept.
constexpr const char* kSoundServerQueueVariable = "PULSE_LATENCY_MSEC";
constexpr const char* kSoundServerQueueMilliseconds = "60";

constexpr const char* kMusicFiles[] = {
    "data/music/Title.mod",          "data/music/InGame.mod", "data/music/Ending.mod",
    "data/music/New-High-Score.mod", "data/music/Stage5.mod",
};
static_assert(sizeof kMusicFiles / sizeof kMusicFiles[0] == kNumberOfMusicTracks,
              "one file per music track");

// Whether a second copy of an effect may start while one still sounds. Copies started in the
// same frame play sample for sample in phase, so every ghost that sees the hero at once would
// make the screech that many times louder: a screech already sounding stands for them all.
enum class Overlap : bool { kStacks, kOneAtATime };

struct SoundFile {
    const char* path;
    Overlap overlap;
};
constexpr SoundFile kSoundFiles[] = {
    {"data/sound/Click.wav", Overlap::kStacks},
    {"data/sound/Eat-Pellet.wav", Overlap::kStacks},
    {"data/sound/Start.wav", Overlap::kStacks},
    {"data/sound/Ghosts-Scared.wav", Overlap::kStacks},
    {"data/sound/Eat-Ghost.wav", Overlap::kStacks},
    {"data/sound/Chomprix-Death.wav", Overlap::kStacks},
    {"data/sound/1UP.wav", Overlap::kStacks},
    {"data/sound/Screech.wav", Overlap::kOneAtATime},
    {"data/sound/Ghost-New-Sheet.wav", Overlap::kStacks},
    {"data/sound/Woman-Scream.wav", Overlap::kStacks},
    {"data/sound/Ghost-Scream.wav", Overlap::kStacks},
};
static_assert(sizeof kSoundFiles / sizeof kSoundFiles[0] == kNumberOfSoundEffects,
              "one file per sound effect");

bool MixerIsOpen() {
    return Mix_QuerySpec(nullptr, nullptr, nullptr) != 0;
}

// Some sound drivers fail without a word (ALSA without a sound card); the player still
// learns that the sound is off.
const char* ReasonOrDefault(const char* reason) {
    return reason && *reason ? reason : "the sound system gave no reason";
}

bool IsSounding(const Mix_Chunk* effect) {
    for (int channel = 0; channel < kNumberOfMixingChannels; channel++)
        if (Mix_Playing(channel) && Mix_GetChunk(channel) == effect) return true;
    return false;
}

}  // namespace

Audio::Audio()
    : AudioWorking(false),
      MusicTrack{},
      MusicVolume(32),
      CurrentlySelectedMusicTrack(0),
      SoundFX{},
      SoundVolume(32) {}

Audio::~Audio() {
    // A half-finished set-up (an effect missing) leaves the mixer open and silent; its
    // handles are released too, but only a working mixer reports its closing.
    if (!MixerIsOpen()) return;
    Mix_HaltChannel(-1);
    for (Mix_Chunk*& effect : SoundFX) {
        if (effect) Mix_FreeChunk(effect);
        effect = nullptr;
    }
    Mix_AllocateChannels(0);
    if (AudioWorking) std::printf("Unloaded all sounds from memory\n");
    Mix_HaltMusic();
    for (Mix_Music*& track : MusicTrack) {
        if (track) Mix_FreeMusic(track);
        track = nullptr;
    }
    if (AudioWorking) std::printf("Unloaded all music from memory\n");
    Mix_CloseAudio();
    if (AudioWorking) std::printf("SDL_mixer closed\n");
    AudioWorking = false;
}

bool Audio::SetupAudio() {
    setenv(kSoundServerQueueVariable, kSoundServerQueueMilliseconds, 0);
    // The sound is started on its own, after the window: a sound system that is not
    // running, a misspelt driver or a missing card leaves the game silent, not stopped.
    const bool soundStarted =
        SDL_WasInit(SDL_INIT_AUDIO) != 0 || SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!soundStarted ||
        Mix_OpenAudio(kMixerRateHz, kMixerFormat, kMixerOutputChannels, kMixerBufferFrames) != 0) {
        std::printf("ERROR: SDL_Mixer init failed: %s\n", ReasonOrDefault(Mix_GetError()));
        return false;
    }
    std::printf("SDL_mixer initialized\n");

    Mix_AllocateChannels(kNumberOfMixingChannels);
    for (int channel = 0; channel < kNumberOfMixingChannels; channel++)
        Mix_Volume(channel, SoundVolume);

    for (int track = 0; track < kNumberOfMusicTracks; track++) {
        const char* file = kMusicFiles[track];
        MusicTrack[track] = IsRegularDataFile(file) ? Mix_LoadMUS(file) : nullptr;
        if (!MusicTrack[track]) std::printf("ERROR: Couldn't load music %s\n", Mix_GetError());
        Mix_VolumeMusic(MusicVolume);
    }
    std::printf("Loaded all music into memory\n");

    for (int effect = 0; effect < kNumberOfSoundEffects; effect++) {
        const char* file = kSoundFiles[effect].path;
        SoundFX[effect] = IsRegularDataFile(file) ? Mix_LoadWAV(file) : nullptr;
        if (!SoundFX[effect]) {
            std::printf("ERROR: Couldn't load sound %s\n", Mix_GetError());
            return false;
        }
        Mix_VolumeChunk(SoundFX[effect], SoundVolume);
    }
    std::printf("Loaded all sounds into memory\n");

    AudioWorking = true;
    return true;
}

void Audio::PlayMusic(Uint8 track, int loops) {
    if (!AudioWorking) return;
    if (track >= kNumberOfMusicTracks || !MusicTrack[track]) return;
    if (Mix_PlayingMusic()) Mix_HaltMusic();
    if (MusicVolume == 0) return;
    Mix_VolumeMusic(MusicVolume);
    CurrentlySelectedMusicTrack = track;
    if (Mix_PlayMusic(MusicTrack[track], loops) == -1)
        std::printf("Mix_PlayMusic: %s\n", Mix_GetError());
    Mix_VolumeMusic(MusicVolume);
}

void Audio::PlayDigitalSoundFX(Uint8 effect, int loops) {
    if (!AudioWorking) return;
    if (effect >= kNumberOfSoundEffects || !SoundFX[effect]) return;
    if (SoundVolume == 0) return;
    if (kSoundFiles[effect].overlap == Overlap::kOneAtATime && IsSounding(SoundFX[effect])) return;
    if (Mix_PlayChannel(-1, SoundFX[effect], loops) == -1)
        std::printf("Mix_PlayChannel: %s\n", Mix_GetError());
}

void Audio::StopAllSoundEffects() {
    if (AudioWorking) Mix_HaltChannel(-1);
}

void Audio::PauseMusic() {
    if (AudioWorking) Mix_PauseMusic();
}

void Audio::ResumeMusicIfPaused() {
    if (AudioWorking && Mix_PausedMusic()) Mix_ResumeMusic();
}

void Audio::SetMusicVolume(int volume) {
    if (AudioWorking) Mix_VolumeMusic(volume);
}

bool Audio::MusicIsPlaying() const {
    return AudioWorking && Mix_PlayingMusic() != 0;
}

void Audio::ApplySoundVolume() {
    if (!MixerIsOpen()) return;
    for (int channel = 0; channel < kNumberOfMixingChannels; channel++)
        Mix_Volume(channel, SoundVolume);
    for (Mix_Chunk* effect : SoundFX) {
        if (effect) Mix_VolumeChunk(effect, SoundVolume);
    }
}
