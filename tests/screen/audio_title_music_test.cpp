// In a window: the title music starts and plays again while the title is shown.
#include <gtest/gtest.h>

#include "SDL_mixer.h"
#include "audio.h"
#include "runtime.h"
#include "screen_harness.h"
#include "screens.h"

namespace {

constexpr Uint8 kQuietScreen = 6;

}  // namespace

TEST(AudioInTheGame, TitleMusicStartsAndRepeatsWhileSelected) {
    StartGame();
    if (!audio->AudioWorking || !audio->MusicTrack[0]) {
        StopGame();
        FAIL() << "the mixer did not start or data/music/Title.mod did not load";
    }
    screens->ScreenToDisplay = kQuietScreen;
    EXPECT_EQ(audio->CurrentlySelectedMusicTrack, 0);
    EXPECT_EQ(Mix_PlayingMusic(), 1) << "the title music plays before the first frame";

    // A track that ended is started again by the next frame.
    Mix_HaltMusic();
    RunFrames(1);
    EXPECT_EQ(Mix_PlayingMusic(), 1);

    // With the music volume at 0 the restart only halts.
    audio->MusicVolume = 0;
    Mix_HaltMusic();
    RunFrames(3);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    audio->MusicVolume = 32;
    RunFrames(1);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(Mix_VolumeMusic(-1), 32);
    StopGame();
}
