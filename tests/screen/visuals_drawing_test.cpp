/*
 * Checks windows, sprites and texts by drawing real frames and reading their pixels back. A test
 * hands its draw calls to Draw as a lambda and examines the resulting Shot, by single pixels or by
 * the box around matching ones. Expected positions are worked out from small pictures of known
 * size and colour, or from the measured ink of a text. Sprites have to be loaded before they are
 * drawn, and their attributes persist from one draw to the next, so table-driven cases set each
 * attribute they vary again.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "SDL_ttf.h"
#include "visuals.h"
#include "visuals_fixture_test.h"

// After the test framework, whose names the X headers' macros would hide.
#include <X11/Xutil.h>

#include "SDL_syswm.h"

namespace {

// Four different quadrants make a mirrored or turned picture recognisable from two or three
// pixels.
constexpr int kTitleLogo = kTextLogoSprite;     // 64 by 16, quadrants red, green / blue, white
constexpr int kWhiteSquare = kMakerLogoSprite;  // 16 by 16
constexpr int kFilterProbe = kControlsSprite;   // 2 by 2, black column, white column

// The gap between 60 and 200 leaves blended pixels out, so a colour at a soft edge matches none of
// the three tests.
bool IsRed(Rgb p) {
    return p.r > 200 && p.g < 60 && p.b < 60;
}
bool IsGreen(Rgb p) {
    return p.g > 200 && p.r < 60 && p.b < 60;
}
bool IsBlue(Rgb p) {
    return p.b > 200 && p.r < 60 && p.g < 60;
}
bool IsWhite(Rgb p) {
    return p.r > 200 && p.g > 200 && p.b > 200;
}

std::string LoadSpritesCapturing(bool* loaded) {
    // The framework allows one capture of the output at a time, so it is ended here before a
    // caller starts another. The load's result goes out through the pointer because the return
    // value carries the text.
    testing::internal::CaptureStdout();
    *loaded = visuals->LoadSpritesIntoMemoryAndInitialize();
    return testing::internal::GetCapturedStdout();
}

// Columns and rows holding ink in the outline's (solid) rendering of a text.
PixelBox InkOf(TTF_Font* font, const char* text, int* width) {
    // A solid rendering has one byte per pixel, a palette index, with 0 for the background. That
    // makes the ink exact, with no soft edges to judge.
    SDL_Surface* solid = TTF_RenderText_Solid(font, text, SDL_Color{255, 255, 255, 0});
    // The box starts inside out, so the first ink pixel sets all four sides. A text without ink
    // leaves right and bottom at -1.
    PixelBox ink{solid->w, solid->h, -1, -1};
    *width = solid->w;
    for (int y = 0; y < solid->h; y++) {
        // Rows are pitch bytes apart, which can be more than the width.
        const Uint8* row = static_cast<const Uint8*>(solid->pixels) + y * solid->pitch;
        for (int x = 0; x < solid->w; x++) {
            if (row[x] == 0) continue;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    }
    SDL_FreeSurface(solid);
    return ink;
}

// The window manager's size hints: a window that may not be resized has its
// smallest and largest size equal.
bool WindowIsResizable() {
    SDL_SysWMinfo info;
    // SDL fills the structure only if the caller has stated the version it was built with.
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) <= 0 || info.subsystem != SDL_SYSWM_X11) return false;
    XSizeHints hints;
    long supplied = 0;
    // Without any size hints nothing limits the window, so it counts as resizable.
    if (!XGetWMNormalHints(info.info.x11.display, info.info.x11.window, &hints, &supplied))
        return true;
    // A size in the hints means something only when its flag is set. With both set to 640 by 480
    // the window is fixed; a differing width or height is enough to make it resizable.
    const bool bounded = (hints.flags & PMinSize) && (hints.flags & PMaxSize);
    return !bounded || hints.min_width != hints.max_width || hints.min_height != hints.max_height;
}

// How far the game's window lies from the middle of the screen, in pixels along
// each axis; a large number when it cannot be told.
int DistanceFromTheMiddle() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // 1 << 20 is over a million pixels, far beyond the tolerance of the caller, so an unknown
    // position fails the check.
    if (SDL_GetWMInfo(&info) <= 0 || info.subsystem != SDL_SYSWM_X11) return 1 << 20;
    Display* display = info.info.x11.display;
    // The outer window is the one the window manager places; the inner one serves when there is no
    // outer one.
    const Window window = info.info.x11.wmwindow ? info.info.x11.wmwindow : info.info.x11.window;
    XWindowAttributes attributes;
    XWindowAttributes root;
    if (!XGetWindowAttributes(display, window, &attributes) ||
        !XGetWindowAttributes(display, DefaultRootWindow(display), &root))
        return 1 << 20;
    int left = 0, top = 0;
    Window child = 0;
    // The position in a window's attributes is relative to its parent, which may be a window
    // manager's frame, so the corner is translated to root coordinates.
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &left, &top, &child);
    // On a screen 1280 wide a window 640 wide belongs at 320, so a left edge at 322 gives 2. The
    // worse axis decides.
    return std::max(std::abs(left - (root.width - attributes.width) / 2),
                    std::abs(top - (root.height - attributes.height) / 2));
}

}  // namespace

using VisualsWindow = VisualsWindowTest;

TEST_F(VisualsWindow, OpensACentredResizableWindowWithCaptionAndByteOrder) {
    char* caption = nullptr;
    // The caption still belongs to SDL and must not be freed here.
    SDL_WM_GetCaption(&caption, nullptr);
    ASSERT_NE(caption, nullptr);
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // the prefix. The length check then requires something after it.
    EXPECT_EQ(std::string(caption).rfind("Chomprix Hero 100%[TM] Ver. 2.1 - ", 0), 0u) << caption;
    EXPECT_GT(std::strlen(caption), std::strlen("Chomprix Hero 100%[TM] Ver. 2.1 - "));
    ASSERT_NE(visuals->Screen, nullptr);
    EXPECT_TRUE(visuals->Screen->flags & SDL_OPENGL);
    EXPECT_TRUE(WindowIsResizable());
    EXPECT_FALSE(visuals->Screen->flags & SDL_FULLSCREEN);
    // One pixel of slack allows for halving an odd difference in size.
    EXPECT_LE(DistanceFromTheMiddle(), 1);
    // Left behind, it would move the window back to the middle at every resize.
    EXPECT_EQ(std::getenv("SDL_VIDEO_CENTERED"), nullptr);
    EXPECT_FALSE(visuals->ColorIsRGBA);

    // Surfaces built with the masks hold red, green, blue, alpha in memory order.
    SDL_Surface* surface = visuals->CreateRGBASurface(4, 4);
    ASSERT_NE(surface, nullptr);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 10, 20, 30, 40));
    // Reading single bytes instead of whole pixels shows the order in memory whatever the
    // machine's byte order.
    const Uint8* bytes = static_cast<const Uint8*>(surface->pixels);
    EXPECT_EQ(bytes[0], 10);
    EXPECT_EQ(bytes[1], 20);
    EXPECT_EQ(bytes[2], 30);
    EXPECT_EQ(bytes[3], 40);
    SDL_FreeSurface(surface);

    const Shot orange = Draw([] { visuals->ClearScreenBufferWithColor(1, 0.5f, 0, 1); });
    EXPECT_TRUE(IsNear(orange.At(5, 470), Rgb{255, 128, 0}, 2));
    // Drawing nothing right after the orange frame has to give black, so no frame inherits the one
    // before. The later tests rely on this when they look for pixels that are not black.
    const Shot black = Draw([] {});
    EXPECT_TRUE(black.Box(NotBlack).Empty());
}

TEST_F(VisualsWindow, SpriteStoreLoadsEveryTableImageIntoItsOwnTexture) {
    bool loaded = false;
    const std::string output = LoadSpritesCapturing(&loaded);
    ASSERT_TRUE(loaded) << output;
    EXPECT_NE(output.find("Loaded and initialized all sprite images into memory\n"),
              std::string::npos);
    for (int number = 0; number < kNumberOfSprites; number++) {
        const bool hasImage = Visuals::SpriteImageFile(number) != nullptr;
        // Checked in both directions: a number with an image has a texture, and one without has
        // none.
        EXPECT_EQ(visuals->Sprites[number].OGL_Texture != 0, hasImage) << number;
    }
    // The same picture under two numbers still gives two textures.
    EXPECT_STREQ(Visuals::SpriteImageFile(12), Visuals::SpriteImageFile(46));
    EXPECT_NE(visuals->Sprites[12].OGL_Texture, visuals->Sprites[46].OGL_Texture);
    EXPECT_EQ(visuals->Sprites[kTitleLogo].Width, 64);
    EXPECT_EQ(visuals->Sprites[kTitleLogo].CenterY, 8);

    // A reload after an unload puts back every attribute a caller changed.
    Visuals::Sprite& logo = visuals->Sprites[kTitleLogo];
    // Each value differs from its default, so a reload that forgot one of them would show.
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

TEST_F(VisualsWindow, SpriteLoadStopsAtTheFirstBadImage) {
    struct Case {
        const char* name;
        int width, height;  // 0: the file is missing
        const char* expectedLines;
    };
    // Both sizes are checked before the load gives up, width first, so a picture of 100 by 60
    // reports two errors.
    const Case cases[] = {
        {"missing file", 0, 0, "ERROR: SDL could not load image "},
        {"width 100", 100, 64, "ERROR: Image width is not a power of 2\n"},
        {"height 60", 64, 60, "ERROR: Image height is not a power of 2\n"},
        {"both sizes", 100, 60,
         "ERROR: Image width is not a power of 2\nERROR: Image height is not a power of 2\n"},
    };
    for (const Case& test : cases) {
        // Textures from the previous case would hide where this load stopped, so each case starts
        // with none.
        visuals->UnloadSpritesFromMemory();
        const FixturePicture bad = PlainPicture(test.width, test.height, Rgb{9, 9, 9});
        ReplacePicture("graphics/Keyboard-Controls.png", test.width ? &bad : nullptr);
        bool loaded = true;
        const std::string output = LoadSpritesCapturing(&loaded);
        EXPECT_FALSE(loaded) << test.name;
        // The line for a missing file goes on after this text, so only its start is compared. For
        // bad sizes the whole output must match, which also rules out a success message.
        EXPECT_EQ(output.rfind(test.expectedLines, 0), 0u) << test.name << ":\n" << output;
        if (test.width) {
            EXPECT_EQ(output, test.expectedLines) << test.name;
        }
        EXPECT_NE(visuals->Sprites[2].OGL_Texture, 0u) << test.name << ": earlier numbers stay";
        // Loading goes in number order, so the replaced picture and those after it must have no
        // texture.
        for (int number = kFilterProbe; number < kNumberOfSprites; number++)
            ASSERT_EQ(visuals->Sprites[number].OGL_Texture, 0u)
                << test.name << ": number " << number << " loaded after the failure";
    }
}

TEST_F(VisualsWindow, AScreenPictureIsHeldOnlyOnceAFrameWasPresented) {
    ASSERT_TRUE(visuals->LoadSpritesIntoMemoryAndInitialize());
    // The rest depends on starting from a window that has presented nothing yet.
    ASSERT_EQ(visuals->PresentedFrames, 0u);
    auto drawLogo = [] { visuals->DrawSpriteOntoScreenBuffer(kTitleLogo); };
    // The first frame is presented as drawn, with nothing held of it.
    bool heldBeforeThePresent = true;
    const Shot first = Draw([&] {
        drawLogo();
        heldBeforeThePresent = visuals->HoldScreenPicture();
    });
    EXPECT_FALSE(heldBeforeThePresent);
    // With nothing held, drawing the held picture reports failure.
    EXPECT_FALSE(visuals->DrawHeldScreenPicture(1.0f));
    bool held = false;
    const Shot second = Draw([&] {
        drawLogo();
        held = visuals->HoldScreenPicture();
    });
    EXPECT_TRUE(held);
    // Holding the picture must not disturb the frame it is taken from.
    EXPECT_TRUE(first == second);
    const Shot fromTheHeldPicture = Draw([] { EXPECT_TRUE(visuals->DrawHeldScreenPicture(1.0f)); });
    // At 1.0 the held picture has to reproduce the frame pixel for pixel.
    EXPECT_TRUE(fromTheHeldPicture == first);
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
        // Both flags are written in each case, because the sprite keeps those of the case before.
        logo.FlipX = test.flipX;
        logo.FlipY = test.flipY;
        const Shot shot = Draw([] { visuals->DrawSpriteOntoScreenBuffer(kTitleLogo); });
        const PixelBox box = shot.Box(NotBlack);
        // The picture is centred on 320, 240: 320 - 32 = 288 to 351 across and 240 - 8 = 232 to
        // 247 down. Mirroring must not move it by a pixel.
        EXPECT_EQ(box.left, 288) << test.name;
        EXPECT_EQ(box.right, 351) << test.name;
        EXPECT_EQ(box.top, 232) << test.name;
        EXPECT_EQ(box.bottom, 247) << test.name;
        // The two samples lie in opposite quadrants. Flipped across, for example, the top left
        // shows green, formerly at the top right, and the bottom right shows blue.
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
    // 16 wide doubled is 32, so the left side is 200 - 16 = 184 and the top 300 - 32 = 268.
    // Stretching before turning would give 16 by 128 instead.
    EXPECT_EQ(box.Width(), 32);
    EXPECT_EQ(box.Height(), 64);
    EXPECT_EQ(box.left, 184);
    EXPECT_EQ(box.top, 268);
    // Turned clockwise, the red top-left quadrant lands at the top right.
    EXPECT_TRUE(IsRed(shot.At(box.right - 2, box.top + 2)));
    // The same turn takes the top right to the bottom right and the bottom left to the top left.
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
    // The background is black, so a half transparent white keeps 255 * 0.5, about 128, and a hue
    // scales its channel in the same way.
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
        EXPECT_TRUE(IsNear(shot.At(320, 240), test.expected, 3))
            << test.name << ": " << int(shot.At(320, 240).r) << "," << int(shot.At(320, 240).g)
            << "," << int(shot.At(320, 240).b);
    }
    // Numbers with no picture to draw, up to 65535, the largest a Uint16 holds, must leave the
    // frame black.
    for (Uint16 number : {Uint16(16), Uint16(499), Uint16(500), Uint16(65535)}) {
        const Shot shot = Draw([number] { visuals->DrawSpriteOntoScreenBuffer(number); });
        EXPECT_TRUE(shot.Box(NotBlack).Empty()) << "number " << number;
    }
}

TEST_F(VisualsWindow, OneSmoothDrawLeavesTheSpriteLinearlyFiltered) {
    ASSERT_TRUE(visuals->LoadSpritesIntoMemoryAndInitialize());
    Visuals::Sprite& probe = visuals->Sprites[kFilterProbe];
    // Enlarged 32 times, the two columns cover x 288 to 351 and meet at 320. A linear filter
    // spreads the step over about 32 pixels, some 8 levels each.
    probe.ScaleX = 32;
    probe.ScaleY = 32;
    // Between the black and the white column a linear filter leaves grey steps.
    auto greyStepsAcrossTheMiddle = [this, &probe](bool smooth) {
        probe.Smooth = smooth;
        const Shot shot = Draw([] { visuals->DrawSpriteOntoScreenBuffer(kFilterProbe); });
        int greys = 0;
        // The range stays inside the picture, so its outer edges cannot add greys.
        for (int x = 290; x < 350; x++) {
            const int level = shot.At(x, 240).r;
            if (level > 30 && level < 225) greys++;
        }
        return greys;
    };
    // The order of the three calls matters: the first must come before any smooth draw, and the
    // last shows that the filter outlasts the flag.
    EXPECT_EQ(greyStepsAcrossTheMiddle(false), 0) << "a fresh sprite is drawn sharp";
    EXPECT_GT(greyStepsAcrossTheMiddle(true), 4);
    EXPECT_GT(greyStepsAcrossTheMiddle(false), 4) << "the linear filter stays";
}

TEST_F(VisualsWindow, TextPicturesSitWhereThePlacementSays) {
    TTF_Font* font = visuals->FontDefault[0];
    const char* text = "Hello Quill 42";
    int width = 0;
    // The ink is measured because glyphs need not touch the edges of their picture.
    const PixelBox ink = InkOf(font, text, &width);
    ASSERT_FALSE(ink.Empty());
    struct Case {
        const char* name;
        Uint8 justification;
        float x, y;
        int left;  // of the text picture
    };
    // For a text 100 wide, code 1 gives 317 - 50 = 267 and ignores the x of 999, code 2 gives 640
    // - 10 - 100 - 3 = 527, and code 3 at 320 gives 267. An unknown code is placed like code 0.
    const Case cases[] = {
        {"left at x", 0, 40, 100, 40},
        {"centred on the screen", 1, 999, 150, 317 - width / 2},
        {"right with a margin of 10", 2, 10, 200, 640 - 10 - width - 3},
        {"centred on x", 3, 320, 250, 320 - width / 2 - 3},
        {"unknown code", 7, 60, 300, 60},
    };
    for (const Case& test : cases) {
        const Shot shot = Draw([&] {
            visuals->DrawTextOntoScreenBuffer(text, font, test.x, test.y, test.justification, 255,
                                              255, 255, 0, 0, 255);
        });
        // The glyphs start 2 right of and 2 below the picture's corner, with a
        // 2-pixel outline around them.
        const PixelBox box = shot.Box(NotBlack);
        // The 2-pixel shift and the outline cancel on the left and top but add up to 4 on the
        // right and bottom. Ink from 1 to 98 in a picture at 40 therefore covers 41 to 142.
        EXPECT_EQ(box.left, test.left + ink.left) << test.name;
        EXPECT_EQ(box.right, test.left + 4 + ink.right) << test.name;
        EXPECT_EQ(box.top, static_cast<int>(test.y) + ink.top) << test.name;
        EXPECT_EQ(box.bottom, static_cast<int>(test.y) + 4 + ink.bottom) << test.name;
        EXPECT_FALSE(shot.Box(IsBlue).Empty()) << test.name << ": the outline is blue";
        EXPECT_FALSE(shot.Box(IsWhite).Empty()) << test.name << ": the text itself is white";
    }
    // An empty text is accepted and leaves no mark, not even an outline.
    const Shot empty = Draw([font] {
        visuals->DrawTextOntoScreenBuffer("", font, 10, 10, 0, 255, 255, 255, 0, 0, 255);
    });
    EXPECT_TRUE(empty.Box(NotBlack).Empty());
}

TEST_F(VisualsWindow, CachedTextLooksLikeAFreshRendering) {
    TTF_Font* font = visuals->FontDefault[0];
    auto draw = [font](const char* text, Uint8 red, TTF_Font* withFont) {
        // The lambda is run after this call has returned, so it has to copy the arguments;
        // references to them would dangle. A null font means the default one.
        return [=] {
            visuals->DrawTextOntoScreenBuffer(text, withFont ? withFont : font, 320, 200, 3, red,
                                              255, 255, 90, 40, 0);
        };
    };
    // Starting empty makes the first draw a real rendering and the second a reuse.
    visuals->EmptyTextCache();
    const Shot fresh = Draw(draw("Twenty chars of text", 255, nullptr));
    ASSERT_EQ(visuals->TextCache.size(), 1u);
    const Shot cached = Draw(draw("Twenty chars of text", 255, nullptr));
    EXPECT_EQ(visuals->TextCache.size(), 1u) << "the second call reuses the picture";
    EXPECT_TRUE(fresh == cached);
    // A picture cached at one place is placed afresh at another.
    auto elsewhere = [font] {
        visuals->DrawTextOntoScreenBuffer("Twenty chars of text", font, 15, 333, 2, 255, 255, 255,
                                          90, 40, 0);
    };
    const Shot movedCached = Draw(elsewhere);
    // Emptied again so that the same placement is also drawn from a new rendering. The last check
    // of the three makes sure the place really changed.
    visuals->EmptyTextCache();
    const Shot movedFresh = Draw(elsewhere);
    EXPECT_TRUE(movedCached == movedFresh);
    EXPECT_FALSE(movedFresh == fresh);

    // Every part of the key counts: another colour, text or font is another picture.
    const Shot otherColour = Draw(draw("Twenty chars of text", 0, nullptr));
    EXPECT_FALSE(otherColour == fresh);
    const Shot otherText = Draw(draw("Twenty chars of text!", 255, nullptr));
    // The text is centred on x, so one more character pushes its right side outwards.
    EXPECT_GT(otherText.Box(NotBlack).right, fresh.Box(NotBlack).right);
    const Shot otherFont = Draw(draw("Twenty chars of text", 255, visuals->FontDefault[3]));
    EXPECT_GT(otherFont.Box(NotBlack).Height(), fresh.Box(NotBlack).Height());
    // The cache was last emptied before movedFresh, which left one picture; the other colour, text
    // and font add three.
    EXPECT_EQ(visuals->TextCache.size(), 4u);

    // The oldest picture goes once the cache is full; the newest still shows.
    char line[32];
    // These draws present no frame, so only the size limit can push pictures out here, not their
    // age.
    for (int number = 0; number < 400; number++) {
        std::snprintf(line, sizeof line, "Line %d", number);
        visuals->DrawTextOntoScreenBuffer(line, font, 10, 10, 0, 255, 255, 255, 0, 0, 0);
    }
    EXPECT_LE(visuals->TextCache.size(), 128u);
    // The newest picture stands at the front.
    EXPECT_EQ(visuals->TextCache.front().Text, "Line 399");
    // 400 different lines have displaced this text, so it is rendered anew and must look as it did
    // at first.
    const Shot afterMany = Draw(draw("Twenty chars of text", 255, nullptr));
    EXPECT_TRUE(afterMany == fresh);

    // Pictures not drawn for a while are freed.
    for (int frame = 0; frame < 200; frame++)
        visuals->DisplayScreenBufferOntoDisplay();
    EXPECT_TRUE(visuals->TextCache.empty());
    // Puts a picture back, so the unload below has something to drop.
    Draw(draw("Twenty chars of text", 255, nullptr));
    EXPECT_EQ(visuals->TextCache.size(), 1u);
    testing::internal::CaptureStdout();
    visuals->UnloadAllTextsFromMemory();
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(visuals->TextCache.empty()) << "a window resize drops the pictures";
}

TEST_F(VisualsWindow, CreditTextsAreYellowHeadingsAndWhiteLines) {
    testing::internal::CaptureStdout();
    const bool loaded = visuals->LoadAllTextsIntoMemory();
    // The capture is ended before the assertion, which would otherwise leave it open when it
    // returns early.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Loaded all texts into memory\n");
    ASSERT_TRUE(loaded);
    // This is the highest index in use: texts 0 to 53 are loaded, 54 in all.
    EXPECT_EQ(visuals->TotalNumberOfLoadedTexts, 53);
    const int headings[] = {0, 1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 24, 27, 31, 35, 47, 53};
    for (int index = 0; index < kNumberOfLoadedTexts; index++) {
        const Visuals::LoadedText& text = visuals->LoadedTexts[index];
        if (index > 53) {
            EXPECT_EQ(text.OGL_Texture, 0u) << index;
            continue;
        }
        EXPECT_NE(text.OGL_Texture, 0u) << index;
        const bool heading =
            std::find(std::begin(headings), std::end(headings), index) != std::end(headings);
        // Yellow is white without its blue part, so the blue hue alone tells headings from lines.
        EXPECT_FLOAT_EQ(text.blueHue, heading ? 0.0f : 1.0f) << index;
        // The texture's sides are rounded up to powers of two while the text keeps its own size: a
        // text 200 wide lies in a texture 256 wide.
        EXPECT_FLOAT_EQ(text.Width, static_cast<float>(
                                        visuals->NextPowerOfTwo(static_cast<int>(text.TextWidth))))
            << index;
        EXPECT_FLOAT_EQ(
            text.Height,
            static_cast<float>(visuals->NextPowerOfTwo(static_cast<int>(text.TextHeight))))
            << index;
    }

    struct Case {
        Uint16 index;
        bool yellow;
    };
    // Takes both colours and includes the last text, where a limit that is off by one would show.
    for (const Case test : {Case{1, true}, Case{20, false}, Case{53, true}, Case{2, false}}) {
        const Shot shot =
            Draw([test] { visuals->DrawLoadedTextOntoScreenBuffer(test.index, 320, 100); });
        const PixelBox box = shot.Box(NotBlack);
        ASSERT_FALSE(box.Empty()) << test.index;
        EXPECT_GE(box.top, 100) << test.index;
        // The given y is the top of the picture, and up to 12 rows may be free above the glyphs.
        EXPECT_LE(box.top, 100 + 12) << test.index;
        EXPECT_NEAR((box.left + box.right) / 2.0, 320.0, 4.0) << test.index;
        const PixelBox yellow = shot.Box([](Rgb p) { return p.r > 200 && p.g > 200 && p.b < 40; });
        const PixelBox white = shot.Box(IsWhite);
        // Yellow needs blue below 40 and white needs it above 200, so a text can be held to
        // exactly one of the two.
        EXPECT_EQ(!yellow.Empty(), test.yellow) << test.index;
        EXPECT_EQ(!white.Empty(), !test.yellow) << test.index;
    }
    // 54 is the first index without a text.
    for (Uint16 index : {Uint16(54), Uint16(99), Uint16(100), Uint16(65535)}) {
        const Shot shot =
            Draw([index] { visuals->DrawLoadedTextOntoScreenBuffer(index, 320, 100); });
        EXPECT_TRUE(shot.Box(NotBlack).Empty()) << index;
    }

    testing::internal::CaptureStdout();
    visuals->UnloadAllTextsFromMemory();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Unloaded all texts from memory\n");
    for (const Visuals::LoadedText& text : visuals->LoadedTexts)
        ASSERT_EQ(text.OGL_Texture, 0u);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(visuals->LoadAllTextsIntoMemory());
    testing::internal::GetCapturedStdout();
    // The count starts over with each load; adding to the old one would give more than 53.
    EXPECT_EQ(visuals->TotalNumberOfLoadedTexts, 53);
    for (int index = 0; index <= 53; index++)
        EXPECT_NE(visuals->LoadedTexts[index].OGL_Texture, 0u);
}

TEST_F(VisualsWindow, AMissingFontFailsTheFontLoad) {
    // Drops the fonts already loaded, so the pointers checked below can come only from the failing
    // load.
    visuals->UnloadFontsFromMemory();
    RemoveFile("fonts/Devorizar.ttf");
    testing::internal::CaptureStdout();
    const bool loaded = visuals->LoadFontsIntoMemory();
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(loaded);
    EXPECT_EQ(output.rfind("ERROR: Loading font: ", 0), 0u) << output;
    EXPECT_EQ(output.find("Loaded all TTF fonts"), std::string::npos) << output;
    for (int index = 0; index < 4; index++)
        EXPECT_NE(visuals->FontDefault[index], nullptr) << index;
    // The load stops at the font it cannot open, leaving that entry null and keeping the four
    // before it.
    EXPECT_EQ(visuals->FontDefault[4], nullptr);
}
