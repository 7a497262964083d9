// The mixer, the five music tracks and the eleven sound effects: the Audio class.
#ifndef CHOMPRIX_AUDIO_H
#define CHOMPRIX_AUDIO_H

#include "SDL.h"
#include "SDL_mixer.h"

// Music tracks, by their number in the track table.
enum MusicTrackNumber : Uint8 {
    kMusicTitle,
    kMusicInGame,
    kMusicEnding,
    kMusicNewHighScore,
    kMusicLastBoard,
};
constexpr int kNumberOfMusicTracks = 5;

// Sound effects, by their number in the effect table.
enum SoundEffect : Uint8 {
    kSoundClick,
    kSoundPellet,
    kSoundStart,
    kSoundScaredGhosts,
    kSoundGhostEaten,
    kSoundPlayerCaught,
    kSoundExtraLife,
    kSoundPlayerSpotted,
    kSoundEyesHome,  // an eaten ghost whole again at home: "Ghost-New-Sheet.wav"
    kSoundWomanScream,
    kSoundGhostScream,
};
constexpr int kNumberOfSoundEffects = 11;
constexpr int kNumberOfMixingChannels = 16;

// Loop counts of the mixer: a track or effect is played once more per loop.
constexpr int kPlayOnce = 0;
constexpr int kLoopForever = -1;

// The mixer, the five music tracks and the eleven sound effects.
class Audio {
public:
    Audio();
    virtual ~Audio();

    bool AudioWorking;
    Mix_Music* MusicTrack[kNumberOfMusicTracks];
    int MusicVolume;  // mixer scale 0..128
    Uint8 CurrentlySelectedMusicTrack;
    Mix_Chunk* SoundFX[kNumberOfSoundEffects];
    int SoundVolume;  // mixer scale 0..128
    // The mixer was closed because its device went away (a sound server that restarted);
    // it is opened again as soon as the device is back.
    bool SoundDeviceLost;
    int ReopenSoundDeviceTimer;      // frames until the next try to open the lost device
    bool MusicPausedWhenDeviceLost;  // the track starts again paused, as the game left it
    Uint32 Sdl2Device;  // the mixer's device as SDL 2 numbers it, beneath the SDL 1.2 interface

    bool SetupAudio();
    // The file a track or an effect is loaded from, or null for a number without one.
    static const char* MusicTrackFile(int track);
    static const char* SoundEffectFile(int effect);
    void PlayMusic(Uint8 track, int loops);
    void PlayDigitalSoundFX(Uint8 effect, int loops = kPlayOnce);
    // The mixer calls the game makes directly; each does nothing without a working mixer.
    void StopAllSoundEffects();
    void PauseMusic();
    void ResumeMusicIfPaused();
    void SetMusicVolume(int volume);
    bool MusicIsPlaying() const;
    // Gives every mixing channel and every effect the current SoundVolume.
    void ApplySoundVolume();
    // Once a frame: closes the mixer when its device was lost and opens it again, with the
    // selected track playing and the volumes kept, once the device is back.
    void KeepSoundDeviceOpen();

private:
    void LoadMusicTracks();
    void FreeMusicTracks();
    void FreeSoundEffects();
};

extern Audio* audio;

#endif
