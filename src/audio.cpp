// The mixer, the music tracks and the sound effects.
#include "audio.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

// The desktop's sound settings list the game by the name and icon its sound server is
// given. SDL 2 reads the name from its own setting; the classic SDL 1.2 hands PulseAudio
// the window's caption, which only PulseAudio's override takes the place of. Neither
// names an icon, so PulseAudio's plain setting does; it is the menu entry's icon.
constexpr const char* kSoundName = "Chomprix Hero";
constexpr const char* kSoundIconName = "chomprix-hero";
constexpr const char* kSdl2SoundNameVariable = "SDL_AUDIO_DEVICE_APP_NAME";
// SDL 2 also names the sound after the application's name, where a player gave one.
constexpr const char* kSdl2ApplicationNameVariable = "SDL_APP_NAME";
constexpr const char* kNameProperty = "application.name";
constexpr const char* kIconProperty = "application.icon_name";
// PulseAudio's settings of a property: all of them in one list, one property each, and
// one property each that replaces what the program gives.
constexpr const char* kPropertyListVariable = "PULSE_PROP";
constexpr const char* kPropertyVariablePrefix = "PULSE_PROP_";
constexpr const char* kPropertyOverridePrefix = "PULSE_PROP_OVERRIDE_";

// A lost sound device is tried again this often, in frames (about a second), until the
// sound server is back; a server that stays away leaves the game silent.
constexpr int kReopenSoundDeviceFrames = 60;

// Indexed by MusicTrackNumber, so the order must match that enum: kMusicLastBoard is 4 and picks
// Stage5.mod. The assert below checks the count, not the order.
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
// Indexed by SoundEffect; two swapped rows would still pass the assert below and play the wrong
// sound.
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

// Asks SDL_mixer itself, because AudioWorking stays false when SetupAudio opens the device and
// then fails on an effect.
bool MixerIsOpen() {
    return Mix_QuerySpec(nullptr, nullptr, nullptr) != 0;
}

// Some sound drivers fail without a word (ALSA without a sound card); the player still
// learns that the sound is off.
const char* ReasonOrDefault(const char* reason) {
    return reason && *reason ? reason : "the sound system gave no reason";
}

std::string PropertyVariable(const char* prefix, const char* property) {
    return std::string(prefix) + property;
}

// Whether the player set the property in one of PulseAudio's settings.
bool PlayerSetProperty(const char* property) {
    if (std::getenv(PropertyVariable(kPropertyVariablePrefix, property).c_str())) return true;
    if (std::getenv(PropertyVariable(kPropertyOverridePrefix, property).c_str())) return true;
    const char* list = std::getenv(kPropertyListVariable);
    return list && std::strstr(list, property);
}

void NameTheSound() {
    const bool playerNamedIt = PlayerSetProperty(kNameProperty) ||
                               std::getenv(kSdl2SoundNameVariable) ||
                               std::getenv(kSdl2ApplicationNameVariable);
    if (!playerNamedIt) {
        setenv(kSdl2SoundNameVariable, kSoundName, 0);
        setenv(PropertyVariable(kPropertyOverridePrefix, kNameProperty).c_str(), kSoundName, 0);
    }
    if (!PlayerSetProperty(kIconProperty))
        setenv(PropertyVariable(kPropertyVariablePrefix, kIconProperty).c_str(), kSoundIconName, 0);
}

bool OpenMixer() {
    return Mix_OpenAudio(kMixerRateHz, kMixerFormat, kMixerOutputChannels, kMixerBufferFrames) == 0;
}

// Where the SDL 1.2 interface runs on SDL 2, its audio status stays "playing" after the
// device is gone: SDL 2 goes on calling the mixer as if the sound were heard. SDL 2's own
// status of the device, read from the library already loaded, tells the loss.
constexpr const char* kSdl2Library = "libSDL2-2.0.so.0";
constexpr const char* kSdl2DeviceStatus = "SDL_GetAudioDeviceStatus";
constexpr Uint32 kSdl2DeviceIdsTried = 16;  // SDL 2 numbers its open devices from 1
using Sdl2DeviceStatusFunction = int (*)(Uint32 device);

Sdl2DeviceStatusFunction LookUpSdl2DeviceStatus() {
    void* sdl2 = dlopen(kSdl2Library, RTLD_NOW | RTLD_NOLOAD);
    if (!sdl2) return nullptr;
    auto* status = reinterpret_cast<Sdl2DeviceStatusFunction>(dlsym(sdl2, kSdl2DeviceStatus));
    dlclose(sdl2);
    return status;
}

// Looked up once, after SDL has started (the interface loads SDL 2 at its start and keeps
// it to the end), not in every frame that asks.
Sdl2DeviceStatusFunction Sdl2DeviceStatus() {
    static const Sdl2DeviceStatusFunction status = LookUpSdl2DeviceStatus();
    return status;
}

// SDL 2's number of the device the mixer just opened, the one that plays; 0 on the
// classic SDL 1.2, whose own status tells.
Uint32 FindSdl2Device() {
    const Sdl2DeviceStatusFunction status = Sdl2DeviceStatus();
    if (!status) return 0;
    for (Uint32 device = 1; device <= kSdl2DeviceIdsTried; device++)
        if (status(device) != SDL_AUDIO_STOPPED) return device;
    return 0;
}

bool SoundDeviceStopped(Uint32 sdl2Device) {
    if (SDL_GetAudioStatus() == SDL_AUDIO_STOPPED) return true;
    const Sdl2DeviceStatusFunction status = sdl2Device ? Sdl2DeviceStatus() : nullptr;
    return status && status(sdl2Device) == SDL_AUDIO_STOPPED;
}

// Mix_GetChunk still returns a channel's last chunk after it has finished, so Mix_Playing has to
// be tested as well.
bool IsSounding(const Mix_Chunk* effect) {
    for (int channel = 0; channel < kNumberOfMixingChannels; channel++)
        if (Mix_Playing(channel) && Mix_GetChunk(channel) == effect) return true;
    return false;
}

// The mixer converts an effect to the device's rate in a buffer made for the widest
// step of the conversion, several times the samples it ends with; only the samples
// are kept. The mixer frees the buffer with the allocator it was made by.
void KeepOnlyTheSamples(Mix_Chunk* effect) {
    if (effect->allocated == 0 || effect->alen == 0) return;
    if (auto* samples = static_cast<Uint8*>(SDL_realloc(effect->abuf, effect->alen)))
        effect->abuf = samples;
}

}  // namespace

const char* Audio::MusicTrackFile(int track) {
    return track >= 0 && track < kNumberOfMusicTracks ? kMusicFiles[track] : nullptr;
}

const char* Audio::SoundEffectFile(int effect) {
    return effect >= 0 && effect < kNumberOfSoundEffects ? kSoundFiles[effect].path : nullptr;
}

Audio::Audio()
    : AudioWorking(false),
      MusicTrack{},
      MusicVolume(32),
      CurrentlySelectedMusicTrack(0),
      SoundFX{},
      SoundVolume(32),
      SoundDeviceLost(false),
      ReopenSoundDeviceTimer(0),
      MusicPausedWhenDeviceLost(false),
      Sdl2Device(0) {}

Audio::~Audio() {
    // A half-finished set-up (an effect missing) leaves the mixer open and silent; its
    // handles are released too, but only a working mixer reports its closing. A mixer
    // closed when its device went away leaves only the effects to release.
    if (SoundDeviceLost) FreeSoundEffects();
    if (!MixerIsOpen()) return;
    Mix_HaltChannel(-1);
    FreeSoundEffects();
    Mix_AllocateChannels(0);
    if (AudioWorking) std::printf("Unloaded all sounds from memory\n");
    FreeMusicTracks();
    if (AudioWorking) std::printf("Unloaded all music from memory\n");
    Mix_CloseAudio();
    if (AudioWorking) std::printf("SDL_mixer closed\n");
    AudioWorking = false;
}

bool Audio::SetupAudio() {
    setenv(kSoundServerQueueVariable, kSoundServerQueueMilliseconds, 0);
    NameTheSound();
    // The sound is started on its own, after the window: a sound system that is not
    // running, a misspelt driver or a missing card leaves the game silent, not stopped.
    const bool soundStarted =
        SDL_WasInit(SDL_INIT_AUDIO) != 0 || SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!soundStarted || !OpenMixer()) {
        std::printf("ERROR: SDL_Mixer init failed: %s\n", ReasonOrDefault(Mix_GetError()));
        return false;
    }
    std::printf("SDL_mixer initialized\n");
    Sdl2Device = FindSdl2Device();

    Mix_AllocateChannels(kNumberOfMixingChannels);
    for (int channel = 0; channel < kNumberOfMixingChannels; channel++)
        Mix_Volume(channel, SoundVolume);

    LoadMusicTracks();
    std::printf("Loaded all music into memory\n");

    for (int effect = 0; effect < kNumberOfSoundEffects; effect++) {
        const char* file = kSoundFiles[effect].path;
        SoundFX[effect] = IsRegularDataFile(file) ? Mix_LoadWAV(file) : nullptr;
        if (!SoundFX[effect]) {
            std::printf("ERROR: Couldn't load sound %s\n", Mix_GetError());
            return false;
        }
        KeepOnlyTheSamples(SoundFX[effect]);
        Mix_VolumeChunk(SoundFX[effect], SoundVolume);
    }
    std::printf("Loaded all sounds into memory\n");

    AudioWorking = true;
    return true;
}

void Audio::LoadMusicTracks() {
    for (int track = 0; track < kNumberOfMusicTracks; track++) {
        const char* file = kMusicFiles[track];
        MusicTrack[track] = IsRegularDataFile(file) ? Mix_LoadMUS(file) : nullptr;
        if (!MusicTrack[track]) std::printf("ERROR: Couldn't load music %s\n", Mix_GetError());
        Mix_VolumeMusic(MusicVolume);
    }
}

void Audio::FreeMusicTracks() {
    Mix_HaltMusic();
    for (Mix_Music*& track : MusicTrack) {
        if (track) Mix_FreeMusic(track);
        track = nullptr;
    }
}

void Audio::FreeSoundEffects() {
    for (Mix_Chunk*& effect : SoundFX) {
        if (effect) Mix_FreeChunk(effect);
        effect = nullptr;
    }
}

void Audio::KeepSoundDeviceOpen() {
    if (AudioWorking && SoundDeviceStopped(Sdl2Device)) {
        // The effects were made in the mixer's format and serve again; the module player's
        // tracks go with the mixer that played them and are loaded again with the new one.
        std::printf("The sound device was lost; the sound comes back with it\n");
        MusicPausedWhenDeviceLost = Mix_PausedMusic() != 0;
        Mix_HaltChannel(-1);
        FreeMusicTracks();
        Mix_CloseAudio();
        AudioWorking = false;
        SoundDeviceLost = true;
        ReopenSoundDeviceTimer = 0;
    }
    if (!SoundDeviceLost) return;
    if (ReopenSoundDeviceTimer > 0) {
        ReopenSoundDeviceTimer--;
        return;
    }
    // The sound system is started afresh for each try: the classic SDL 1.2 counts a start
    // that found no device as done, and would never look for the device again. A start that
    // failed is not ended again: SDL 2 counts every end against its event queue as well,
    // and a few tries would end the queue, after which no key and no click reaches the game.
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 || !OpenMixer()) {
        ReopenSoundDeviceTimer = kReopenSoundDeviceFrames;
        return;
    }
    std::printf("SDL_mixer opened again\n");
    Sdl2Device = FindSdl2Device();
    SoundDeviceLost = false;
    AudioWorking = true;
    Mix_AllocateChannels(kNumberOfMixingChannels);
    ApplySoundVolume();
    LoadMusicTracks();
    // A paused game's track comes back paused: with the sound locked, the mixer's thread
    // plays no buffer of it between its start and its pause.
    SDL_LockAudio();
    PlayMusic(CurrentlySelectedMusicTrack, kPlayOnce);
    if (MusicPausedWhenDeviceLost) Mix_PauseMusic();
    SDL_UnlockAudio();
}

void Audio::PlayMusic(Uint8 track, int loops) {
    // While the device is away, the track asked for is the one that starts when it is back.
    if (SoundDeviceLost && track < kNumberOfMusicTracks && MusicVolume != 0) {
        CurrentlySelectedMusicTrack = track;
        MusicPausedWhenDeviceLost = false;
    }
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
    // Channel -1 means the first free one. When all 16 are busy the call fails, and the effect is
    // dropped with a message.
    if (Mix_PlayChannel(-1, SoundFX[effect], loops) == -1)
        std::printf("Mix_PlayChannel: %s\n", Mix_GetError());
}

void Audio::StopAllSoundEffects() {
    if (AudioWorking) Mix_HaltChannel(-1);
}

void Audio::PauseMusic() {
    if (SoundDeviceLost) MusicPausedWhenDeviceLost = true;
    if (AudioWorking) Mix_PauseMusic();
}

void Audio::ResumeMusicIfPaused() {
    if (SoundDeviceLost) MusicPausedWhenDeviceLost = false;
    if (AudioWorking && Mix_PausedMusic()) Mix_ResumeMusic();
}

// Changes only the mixer's level; MusicVolume is untouched, so the next track PlayMusic starts
// goes back to that value.
void Audio::SetMusicVolume(int volume) {
    if (AudioWorking) Mix_VolumeMusic(volume);
}

// Paused music counts as playing too, since Mix_PlayingMusic doesn't look at the pause state.
bool Audio::MusicIsPlaying() const {
    return AudioWorking && Mix_PlayingMusic() != 0;
}

// Before the mixer is open this does nothing, and SetupAudio later applies SoundVolume itself.
// Channels and chunks are both set, as there, to keep the same loudness.
void Audio::ApplySoundVolume() {
    if (!MixerIsOpen()) return;
    for (int channel = 0; channel < kNumberOfMixingChannels; channel++)
        Mix_Volume(channel, SoundVolume);
    for (Mix_Chunk* effect : SoundFX) {
        if (effect) Mix_VolumeChunk(effect, SoundVolume);
    }
}
