// The sprite pictures decoding on worker threads: whichever way the start-up goes,
// the workers end and every picture they made is freed.
#include <gtest/gtest.h>

#include <string>

#include "surface_tracking.h"
#include "visuals.h"

TEST(SpriteDecodingWithoutWindow, EveryPathEndsTheWorkersAndFreesThePictures) {
    struct Case {
        const char* name;
        void (*run)(Visuals& owner);
    };
    const Case cases[] = {
        {"loaded without a window",
         [](Visuals& owner) { EXPECT_FALSE(owner.LoadSpritesIntoMemoryAndInitialize()); }},
        {"stopped at once", [](Visuals& owner) { owner.StopDecodingSprites(); }},
        {"stopped after the first picture",
         [](Visuals& owner) {
             EXPECT_NE(owner.TakeDecodedSprite(0).Surface, nullptr);
             owner.StopDecodingSprites();
         }},
        {"started twice, then stopped",
         [](Visuals& owner) {
             owner.StartDecodingSprites();
             owner.StopDecodingSprites();
         }},
    };
    for (const Case& test : cases) {
        const size_t surfacesBefore = LiveSurfaceCount();
        testing::internal::CaptureStdout();
        {
            Visuals headless;
            headless.StartDecodingSprites();
            EXPECT_FALSE(headless.DecodingThreads.empty()) << test.name;
            test.run(headless);
            EXPECT_TRUE(headless.DecodingThreads.empty()) << test.name;
            EXPECT_TRUE(headless.DecodedPictures.empty()) << test.name;
            EXPECT_EQ(LiveSurfaceCount(), surfacesBefore) << test.name;
        }
        testing::internal::GetCapturedStdout();
    }
}

TEST(SpriteDecodingWithoutWindow, TheEndOfTheVisualsEndsADecodingUnderWay) {
    // A worker still running when its std::thread goes would end the program.
    const size_t surfacesBefore = LiveSurfaceCount();
    testing::internal::CaptureStdout();
    {
        Visuals headless;
        headless.StartDecodingSprites();
    }
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(LiveSurfaceCount(), surfacesBefore);
    EXPECT_NE(output.find("SDL+OpenGL successfully closed\n"), std::string::npos) << output;
}

// Both workers begin their first picture loads, which start the picture library, side by
// side. The race check runs this case under helgrind.
TEST(SpriteDecodingWithoutWindow, BothWorkersStartTheirFirstPicturesAtOnce) {
    testing::internal::CaptureStdout();
    {
        Visuals headless;
        MeetAtTheNextPictureLoads(2);
        headless.StartDecodingSprites();
        ASSERT_GE(headless.DecodingThreads.size(), 2u);
        // The first rows that have a picture file of their own.
        for (const int row : {0, 2, 3, 4}) {
            const Visuals::DecodedPicture& picture = headless.TakeDecodedSprite(row);
            EXPECT_NE(picture.Surface, nullptr) << "row " << row << ": " << picture.Failure;
        }
    }
    testing::internal::GetCapturedStdout();
}
