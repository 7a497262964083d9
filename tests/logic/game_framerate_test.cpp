// The Game class's frame pacing and frame-rate count, and the debug overlay's text.
#include <gtest/gtest.h>

#include "game.h"
#include "input.h"
#include "visuals.h"

namespace {

// The first comparison with NextSecondTick 0 needs a tick count above 0.
void LetTheClockStart() {
    while (SDL_GetTicks() == 0)
        SDL_Delay(1);
}

// Runs one frame start that closes a measuring second with the given frame count.
void CloseSecondWith(Game& clock, Uint32 frames) {
    clock.NextSecondTick = 0;
    clock.NumberOfFrames = frames - 1;
    clock.CalculateFramerate();
}

}  // namespace

TEST(GameFramerate, StartsWithTheConstructorValues) {
    Game clock;
    EXPECT_FALSE(clock.CoreFailure);
    EXPECT_FALSE(clock.ExitGame);
    EXPECT_EQ(clock.Debug, 0);
    EXPECT_TRUE(clock.NetBookMode);
    EXPECT_EQ(clock.FrameLock, 16u);
    EXPECT_EQ(clock.NextFrameTicks, clock.SystemTicks + 16u);
    EXPECT_EQ(clock.AverageFPS, 0u);
    EXPECT_EQ(clock.CurrentFramePerSecond, 0);
}

TEST(GameFramerate, FirstPassClosesASecondAtOnce) {
    LetTheClockStart();
    Game clock;
    clock.FrameLock = 27;
    clock.CalculateFramerate();
    EXPECT_EQ(clock.FramesPerSecondArray[0], 1u);
    EXPECT_EQ(clock.AverageFPS, 0u) << "1 frame over ten entries";
    EXPECT_EQ(clock.NumberOfFrames, 0u);
    EXPECT_EQ(clock.CurrentFramePerSecond, 1);
    EXPECT_EQ(clock.NextSecondTick, clock.SystemTicks + 1000u);
    EXPECT_EQ(clock.NextFrameTicks, clock.SystemTicks + 27u) << "no wait before the first frame";

    // The next frames fall inside the new second and are only counted.
    clock.CalculateFramerate();
    clock.CalculateFramerate();
    EXPECT_EQ(clock.NumberOfFrames, 2u);
    EXPECT_EQ(clock.CurrentFramePerSecond, 1);
    EXPECT_EQ(clock.FramesPerSecondArray[1], 0u);
}

TEST(GameFramerate, TenSecondRingAveragesWithIntegerDivision) {
    LetTheClockStart();
    Game clock;
    struct Step {
        Uint32 frames;
        Uint8 nextEntry;
        Uint32 average;
    };
    const Step steps[] = {
        {1, 1, 0},    {2, 2, 0}, {3, 3, 0}, {4, 4, 1}, {5, 5, 1},
        {6, 6, 2},    {7, 7, 2}, {8, 8, 3}, {9, 9, 4}, {10, 0, 5},  // 55 / 10, the half dropped
        {100, 1, 15},  // replaces the 1 of the first second: 154 / 10
        {62, 2, 21},   // replaces the 2: 214 / 10
    };
    for (const Step& step : steps) {
        CloseSecondWith(clock, step.frames);
        EXPECT_EQ(clock.CurrentFramePerSecond, step.nextEntry) << step.frames;
        EXPECT_EQ(clock.AverageFPS, step.average) << step.frames;
    }
    EXPECT_EQ(clock.FramesPerSecondArray[0], 100u);
    EXPECT_EQ(clock.FramesPerSecondArray[9], 10u);
}

TEST(GameFramerate, FrameWaitEndsAfterTheDeadline) {
    Game clock;
    clock.FrameLock = 20;
    clock.CalculateFramerate();
    clock.ProcessFramerate();
    EXPECT_GE(SDL_GetTicks(), clock.NextFrameTicks);
    // A frame that is already late returns at once: the deadline is not moved.
    const Uint32 deadline = clock.NextFrameTicks;
    clock.ProcessFramerate();
    EXPECT_EQ(clock.NextFrameTicks, deadline);
}

// What comes between two frames (the present, the input polling) is part of a
// frame's time: the frame rate is 1000 / FrameLock however long the present takes,
// as long as the frames keep up, and a late frame is not made up.
TEST(GameFramerate, APresentBetweenTwoFramesIsPartOfTheFrameTime) {
    LetTheClockStart();
    Game clock;
    clock.FrameLock = 20;
    clock.CalculateFramerate();
    clock.ProcessFramerate();
    const Uint32 firstWaitEnded = clock.FrameWaitEndedTicks;
    EXPECT_GE(firstWaitEnded, clock.NextFrameTicks);

    SDL_Delay(6);  // a present and an input polling of at least 5 ms
    clock.CalculateFramerate();
    EXPECT_EQ(clock.NextFrameTicks, firstWaitEnded + 20u);
    EXPECT_LE(clock.NextFrameTicks + 5u, clock.SystemTicks + 20u)
        << "the next present is due 20 ms after the last, not 20 ms after the polling";

    // A present longer than a whole frame: the next frame does not wait, and the one
    // after it is counted from that late wait's end, not from the missed deadline.
    clock.ProcessFramerate();
    const Uint32 secondWaitEnded = clock.FrameWaitEndedTicks;
    SDL_Delay(31);
    clock.CalculateFramerate();
    const Uint32 missedDeadline = clock.NextFrameTicks;
    EXPECT_LT(missedDeadline, clock.SystemTicks);
    clock.ProcessFramerate();
    EXPECT_GE(clock.FrameWaitEndedTicks, secondWaitEnded + 30u);
    clock.CalculateFramerate();
    EXPECT_EQ(clock.NextFrameTicks, clock.FrameWaitEndedTicks + 20u);
    EXPECT_GE(clock.NextFrameTicks, missedDeadline + 30u);
}

// A wait's end read on another clock (one runtime counts its ticks from the epoch
// until SDL starts, and from 0 after) never makes a frame wait longer than FrameLock.
TEST(GameFramerate, AWaitEndLaterThanTheClockCountsFromTheFrameStart) {
    LetTheClockStart();
    Game clock;
    clock.FrameLock = 16;
    clock.FrameWaitEndedTicks = SDL_GetTicks() + 3600000u;
    clock.CalculateFramerate();
    EXPECT_EQ(clock.NextFrameTicks, clock.SystemTicks + 16u);
}

TEST(GameDebugOverlay, FormatsOnlyWhileTheDebugModeIsOne) {
    // Without a window the texts draw nothing, but the numbers are still formatted.
    testing::internal::CaptureStdout();
    visuals = new Visuals();
    input = new Input();
    input->MouseX = 321;
    input->MouseY = -4;
    Game clock;
    clock.AverageFPS = 61;

    std::snprintf(visuals->VariableText, sizeof visuals->VariableText, "untouched");
    clock.Debug = 2;
    clock.DisplayDebuggingInfo();
    EXPECT_STREQ(visuals->VariableText, "untouched");

    clock.Debug = 1;
    clock.DisplayDebuggingInfo();
    EXPECT_STREQ(visuals->VariableText, "-4") << "the last line shows MouseY";
    delete input;
    delete visuals;
    input = nullptr;
    visuals = nullptr;
    testing::internal::GetCapturedStdout();
}
