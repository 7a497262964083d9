#ifndef CHOMPRIX_AUDIO_H
#define CHOMPRIX_AUDIO_H

#include "SDL.h"
#include "SDL_mixer.h"

constexpr int kNumberOfMusicTracks = 5;
constexpr int kNumberOfSoundEffects = 11;
constexpr int kNumberOfMixingChannels = 16;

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

    bool SetupAudio();
    void PlayMusic(Uint8 track, int loops);
    void PlayDigitalSoundFX(Uint8 effect, int loops);
    // Gives every mixing channel and every effect the current SoundVolume.
    void ApplySoundVolume();
};

extern Audio* audio;

#endif
