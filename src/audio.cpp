#include "audio.h"

Audio::Audio()
    : AudioWorking(false), MusicTrack{}, MusicVolume(32), CurrentlySelectedMusicTrack(0),
      SoundFX{}, SoundVolume(32) {}

Audio::~Audio() {}

bool Audio::SetupAudio() { return false; }
void Audio::PlayMusic(Uint8, int) {}
void Audio::PlayDigitalSoundFX(Uint8, int) {}
void Audio::ApplySoundVolume() {}
