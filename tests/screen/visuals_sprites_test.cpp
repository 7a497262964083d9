// The sprites as the real start-up leaves them: every number holds its own
// picture, with what the drawing knows of its texels found in that picture.
#include <gtest/gtest.h>

#include <string>

#include "screen_harness.h"
#include "test_paths.h"
#include "test_pictures.h"
#include "visuals.h"

namespace {

bool Inside(const SDL_Rect& box, int x, int y) {
    return x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h;
}

}  // namespace

TEST(SpritesAfterStartUp, EachNumberKnowsItsOwnPicture) {
    StartGame();
    int numbersWithPictures = 0;
    for (int number = 0; number < kNumberOfSprites; number++) {
        const Visuals::Sprite& sprite = visuals->Sprites[number];
        const char* file = Visuals::SpriteImageFile(number);
        if (!file) {
            EXPECT_EQ(sprite.OGL_Texture, 0u) << number;
            continue;
        }
        numbersWithPictures++;
        const std::string name = std::to_string(number) + " " + file;
        const Picture picture = LoadPicture(SourceDirectory() + "/data/graphics/" + file);
        ASSERT_TRUE(picture.Loaded()) << name;
        EXPECT_NE(sprite.OGL_Texture, 0u) << name;
        EXPECT_EQ(sprite.Width, picture.width) << name;
        EXPECT_EQ(sprite.Height, picture.height) << name;
        const Rgba first = picture.At(0, 0);
        bool opaque = true, uniform = true, showsInsideItsHole = false, showsOutsideItsBox = false;
        // The hole keeps one clear texel on each side for the filter's reach.
        const SDL_Rect holeWithRim = {
            static_cast<Sint16>(sprite.Hole.x - 1), static_cast<Sint16>(sprite.Hole.y - 1),
            static_cast<Uint16>(sprite.Hole.w + 2), static_cast<Uint16>(sprite.Hole.h + 2)};
        for (int y = 0; y < picture.height; y++) {
            for (int x = 0; x < picture.width; x++) {
                const Rgba& texel = picture.At(x, y);
                opaque = opaque && texel.a == 255;
                uniform = uniform && texel.r == first.r && texel.g == first.g &&
                          texel.b == first.b && texel.a == first.a;
                if (texel.a == 0) continue;
                showsOutsideItsBox = showsOutsideItsBox || !Inside(sprite.Visible, x, y);
                showsInsideItsHole =
                    showsInsideItsHole || (sprite.Hole.w > 0 && Inside(holeWithRim, x, y));
            }
        }
        EXPECT_EQ(sprite.Opaque, opaque) << name;
        EXPECT_EQ(sprite.Uniform, uniform) << name;
        EXPECT_EQ(sprite.Black, uniform && opaque && first.r == 0 && first.g == 0 && first.b == 0)
            << name;
        EXPECT_FALSE(showsOutsideItsBox) << name;
        EXPECT_FALSE(showsInsideItsHole) << name;
    }
    EXPECT_EQ(numbersWithPictures, 73);
    EXPECT_TRUE(visuals->DecodingThreads.empty()) << "the workers end with the loading";
    StopGame();
}
