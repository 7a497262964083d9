// The sprites in a real window: the store as the real start-up leaves it (every number
// holds its own picture, with what the drawing knows of its texels found in that
// picture), loading from a fixture tree, and drawing.
#include <gtest/gtest.h>

#include <string>

#include "screen_harness.h"
#include "test_paths.h"
#include "test_pictures.h"
#include "visuals.h"
#include "visuals_window_fixture.h"

namespace {

// The box is half open: x 3 with w 2 covers columns 3 and 4 but not 5, so a box with no width or
// no height holds no point. The sums are done in int, so the narrow fields of SDL_Rect cannot
// wrap.
bool Inside(const SDL_Rect& box, int x, int y) {
    return x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h;
}

}  // namespace

// Decodes each picture a second time, apart from the game's own loading, and recomputes from the
// texels what the store claims about them. A wrong table entry or a swapped result thus shows as a
// mismatch under the number and file name.
TEST(SpritesAfterStartUp, EachNumberKnowsItsOwnPicture) {
    StartGame();
    int numbersWithPictures = 0;
    for (int number = 0; number < kNumberOfSprites; number++) {
        const Visuals::Sprite& sprite = visuals->Sprites[number];
        const char* file = Visuals::SpriteImageFile(number);
        if (!file) {
            // A number without a file must hold 0, the name OpenGL keeps for no texture.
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
        // The first two start true and fall at the first texel that breaks them; the last two
        // start false and rise at the first offending texel.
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
                // Clear texels may lie anywhere, so they skip the box and hole checks. The skip
                // must stay below the two updates above, since a clear texel does count against
                // opaque and uniform.
                if (texel.a == 0) continue;
                showsOutsideItsBox = showsOutsideItsBox || !Inside(sprite.Visible, x, y);
                // A hole of width 0 means none. Without that check the rim would still make a box
                // two texels wide around it, and visible texels there would be reported.
                showsInsideItsHole =
                    showsInsideItsHole || (sprite.Hole.w > 0 && Inside(holeWithRim, x, y));
            }
        }
        // The flags must match in both directions, while the box and the hole are only checked for
        // being wrong: a box larger than needed or a hole smaller than possible still passes.
        EXPECT_EQ(sprite.Opaque, opaque) << name;
        EXPECT_EQ(sprite.Uniform, uniform) << name;
        EXPECT_EQ(sprite.Black, uniform && opaque && first.r == 0 && first.g == 0 && first.b == 0)
            << name;
        EXPECT_FALSE(showsOutsideItsBox) << name;
        EXPECT_FALSE(showsInsideItsHole) << name;
    }
    // Keeps the loop from passing by skipping numbers. Adding or removing a table entry with a
    // picture changes this count.
    EXPECT_EQ(numbersWithPictures, 73);
    EXPECT_TRUE(visuals->DecodingThreads.empty()) << "the workers end with the loading";
    StopGame();
}

namespace {

// Returns what the loader printed and hands its result out through the pointer. The test framework
// allows one capture of stdout at a time, so a caller must have ended its own before calling.
std::string LoadSpritesCapturing(bool* loaded) {
    testing::internal::CaptureStdout();
    *loaded = visuals->LoadSpritesIntoMemoryAndInitialize();
    return testing::internal::GetCapturedStdout();
}

}  // namespace

using VisualsWindow = VisualsWindowTest;

TEST_F(VisualsWindow, SpriteStoreLoadsEveryTableImageIntoItsOwnTexture) {
    bool loaded = false;
    const std::string output = LoadSpritesCapturing(&loaded);
    ASSERT_TRUE(loaded) << output;
    EXPECT_NE(output.find("Loaded and initialized all sprite images into memory\n"),
              std::string::npos);
    for (int number = 0; number < kNumberOfSprites; number++) {
        const bool hasImage = Visuals::SpriteImageFile(number) != nullptr;
        // Both sides are reduced to a yes or no, so a texture without a file fails just as a file
        // without a texture does.
        EXPECT_EQ(visuals->Sprites[number].OGL_Texture != 0, hasImage) << number;
    }
    // The same picture under two numbers still gives two textures.
    EXPECT_STREQ(Visuals::SpriteImageFile(12), Visuals::SpriteImageFile(46));
    EXPECT_NE(visuals->Sprites[12].OGL_Texture, visuals->Sprites[46].OGL_Texture);
    EXPECT_EQ(visuals->Sprites[kTitleLogo].Width, 64);
    EXPECT_EQ(visuals->Sprites[kTitleLogo].CenterY, 8);

    // A reload after an unload puts back every attribute a caller changed.
    Visuals::Sprite& logo = visuals->Sprites[kTitleLogo];
    // Each value set here differs from the one expected after the reload, such as 17 against 320
    // for ScreenX, so a field the loader leaves alone is caught.
    logo.ScreenX = 17;
    logo.ScaleY = 3;
    logo.RotationDegree = 45;
    logo.Transparency = 0.25f;
    logo.blueHue = 0;
    logo.Smooth = false;
    logo.FlipY = true;
    testing::internal::CaptureStdout();
    visuals->UnloadSpritesFromMemory();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Unloaded all sprite images from memory\n");
    for (const Visuals::Sprite& sprite : visuals->Sprites)
        ASSERT_EQ(sprite.OGL_Texture, 0u);
    LoadSpritesCapturing(&loaded);
    ASSERT_TRUE(loaded);
    EXPECT_FLOAT_EQ(logo.ScreenX, 320);
    EXPECT_FLOAT_EQ(logo.ScaleY, 1);
    EXPECT_FLOAT_EQ(logo.RotationDegree, 0);
    EXPECT_FLOAT_EQ(logo.Transparency, 1);
    EXPECT_FLOAT_EQ(logo.blueHue, 1);
    EXPECT_TRUE(logo.Smooth);
    EXPECT_FALSE(logo.FlipY);
    EXPECT_NE(logo.OGL_Texture, 0u);
}

// Each round breaks one picture of the fixture tree and expects the load to report it, fail and go
// no further. Both sizes are checked before giving up, so the 100 by 60 picture yields two lines.
TEST_F(VisualsWindow, SpriteLoadStopsAtTheFirstBadImage) {
    struct Case {
        const char* name;
        int width, height;  // 0: the file is missing
        const char* expectedLines;
    };
    const Case cases[] = {
        {"missing file", 0, 0, "ERROR: SDL could not load image "},
        {"width 100", 100, 64, "ERROR: Image width is not a power of 2\n"},
        {"height 60", 64, 60, "ERROR: Image height is not a power of 2\n"},
        {"both sizes", 100, 60,
         "ERROR: Image width is not a power of 2\nERROR: Image height is not a power of 2\n"},
    };
    for (const Case& test : cases) {
        // Empties the store first, or textures from the round before would satisfy or spoil the
        // checks on numbers below.
        visuals->UnloadSpritesFromMemory();
        const FixturePicture bad = PlainPicture(test.width, test.height, Rgb{9, 9, 9});
        ReplacePicture("graphics/Keyboard-Controls.png", test.width ? &bad : nullptr);
        bool loaded = true;
        const std::string output = LoadSpritesCapturing(&loaded);
        EXPECT_FALSE(loaded) << test.name;
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test. The line for a missing file goes on after the expected words.
        EXPECT_EQ(output.rfind(test.expectedLines, 0), 0u) << test.name << ":\n" << output;
        if (test.width) {
            // For the size errors the whole text is fixed, which also proves that no success line
            // followed.
            EXPECT_EQ(output, test.expectedLines) << test.name;
        }
        EXPECT_NE(visuals->Sprites[2].OGL_Texture, 0u) << test.name << ": earlier numbers stay";
        for (int number = kFilterProbe; number < kNumberOfSprites; number++)
            ASSERT_EQ(visuals->Sprites[number].OGL_Texture, 0u)
                << test.name << ": number " << number << " loaded after the failure";
    }
}

TEST_F(VisualsWindow, SpriteIsCentredUprightAndMirroredInPlace) {
    ASSERT_TRUE(visuals->LoadSpritesIntoMemoryAndInitialize());
    struct Case {
        const char* name;
        bool flipX, flipY;
        bool (*topLeft)(Rgb);
        bool (*bottomRight)(Rgb);
    };
    const Case cases[] = {
        {"upright", false, false, IsRed, IsWhite},
        {"flipped across", true, false, IsGreen, IsBlue},
        {"flipped upside down", false, true, IsBlue, IsGreen},
        {"flipped both ways", true, true, IsWhite, IsRed},
    };
    for (const Case& test : cases) {
        Visuals::Sprite& logo = visuals->Sprites[kTitleLogo];
        // Both flags are set every round, so none carries over from the case before.
        logo.FlipX = test.flipX;
        logo.FlipY = test.flipY;
        const Shot shot = Draw([] { visuals->DrawSpriteOntoScreenBuffer(kTitleLogo); });
        const PixelBox box = shot.Box(NotBlack);
        // The 64 by 16 picture is centred on 320, 240: 320 - 32 = 288 to 351 across and 240 - 8 =
        // 232 to 247 down. The box is the same in all cases because a flip must not move the
        // sprite.
        EXPECT_EQ(box.left, 288) << test.name;
        EXPECT_EQ(box.right, 351) << test.name;
        EXPECT_EQ(box.top, 232) << test.name;
        EXPECT_EQ(box.bottom, 247) << test.name;
        // Two opposite corners tell the four cases apart, as each case puts a different colour at
        // either one.
        EXPECT_TRUE(test.topLeft(shot.At(292, 234))) << test.name;
        EXPECT_TRUE(test.bottomRight(shot.At(347, 245))) << test.name;
    }
}

TEST_F(VisualsWindow, SpriteTurnsFirstThenStretchesAlongTheScreen) {
    ASSERT_TRUE(visuals->LoadSpritesIntoMemoryAndInitialize());
    Visuals::Sprite& logo = visuals->Sprites[kTitleLogo];
    logo.RotationDegree = 90;
    logo.ScaleX = 2;
    logo.ScreenX = 200;
    logo.ScreenY = 300;
    const Shot shot = Draw([] { visuals->DrawSpriteOntoScreenBuffer(kTitleLogo); });
    // A quarter turn clockwise stands the 64 by 16 picture up as 16 by 64; the
    // screen's x stretch then doubles its former height.
    const PixelBox box = shot.Box(NotBlack);
    // The order shows in the size: stretching before the turn would give 128 by 16 and then 16 by
    // 128, not 32 by 64.
    EXPECT_EQ(box.Width(), 32);
    EXPECT_EQ(box.Height(), 64);
    // The turned sprite stays centred on 200, 300, so it starts at 200 - 16 = 184 and 300 - 32 =
    // 268.
    EXPECT_EQ(box.left, 184);
    EXPECT_EQ(box.top, 268);
    // Turned clockwise, the red top-left quadrant lands at the top right.
    EXPECT_TRUE(IsRed(shot.At(box.right - 2, box.top + 2)));
    EXPECT_TRUE(IsGreen(shot.At(box.right - 2, box.bottom - 2)));
    EXPECT_TRUE(IsBlue(shot.At(box.left + 2, box.top + 2)));
}

TEST_F(VisualsWindow, SpriteColourTransparencyAndMissingNumbers) {
    ASSERT_TRUE(visuals->LoadSpritesIntoMemoryAndInitialize());
    struct Case {
        const char* name;
        float red, green, blue, transparency;
        Rgb expected;
    };
    const Case cases[] = {
        {"unchanged", 1, 1, 1, 1, {255, 255, 255}},
        {"half transparent", 1, 1, 1, 0.5f, {128, 128, 128}},
        {"tinted orange", 1, 0.5f, 0, 1, {255, 128, 0}},
    };
    for (const Case& test : cases) {
        Visuals::Sprite& square = visuals->Sprites[kWhiteSquare];
        square.redHue = test.red;
        square.greenHue = test.green;
        square.blueHue = test.blue;
        square.Transparency = test.transparency;
        const Shot shot = Draw([] { visuals->DrawSpriteOntoScreenBuffer(kWhiteSquare); });
        // The tolerance takes up rounding: white at half transparency over black is 127.5, which
        // may come out as 127 or 128.
        EXPECT_TRUE(IsNear(shot.At(320, 240), test.expected, 3))
            << test.name << ": " << int(shot.At(320, 240).r) << "," << int(shot.At(320, 240).g)
            << "," << int(shot.At(320, 240).b);
    }
    // Numbers without a picture must leave the frame black, up to 65535, the largest a Uint16 can
    // hold.
    for (Uint16 number : {Uint16(16), Uint16(499), Uint16(500), Uint16(65535)}) {
        const Shot shot = Draw([number] { visuals->DrawSpriteOntoScreenBuffer(number); });
        EXPECT_TRUE(shot.Box(NotBlack).Empty()) << "number " << number;
    }
}

TEST_F(VisualsWindow, OneSmoothDrawLeavesTheSpriteLinearlyFiltered) {
    ASSERT_TRUE(visuals->LoadSpritesIntoMemoryAndInitialize());
    Visuals::Sprite& probe = visuals->Sprites[kFilterProbe];
    // At this scale the blend between two neighbouring texel centres spreads over 32 screen
    // pixels, enough to count.
    probe.ScaleX = 32;
    probe.ScaleY = 32;
    // Between the black and the white column a linear filter leaves grey steps.
    auto greyStepsAcrossTheMiddle = [this, &probe](bool smooth) {
        probe.Smooth = smooth;
        const Shot shot = Draw([] { visuals->DrawSpriteOntoScreenBuffer(kFilterProbe); });
        int greys = 0;
        for (int x = 290; x < 350; x++) {
            const int level = shot.At(x, 240).r;
            // Of a 32 pixel ramp from 0 to 255 about 24 pixels fall between these limits, far
            // above the 4 asked for below; a sharp edge gives none.
            if (level > 30 && level < 225) greys++;
        }
        return greys;
    };
    // The order of the three draws matters. The filter belongs to the texture in OpenGL and
    // outlives a draw, so the sharp result can only be seen before the first smooth one.
    EXPECT_EQ(greyStepsAcrossTheMiddle(false), 0) << "a fresh sprite is drawn sharp";
    EXPECT_GT(greyStepsAcrossTheMiddle(true), 4);
    EXPECT_GT(greyStepsAcrossTheMiddle(false), 4) << "the linear filter stays";
}
