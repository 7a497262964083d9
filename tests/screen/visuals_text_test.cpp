// Text in a real window: placement, the text cache, the credit texts and the fonts.
#include <algorithm>
#include <string>
#include <vector>

#include "SDL_ttf.h"
#include "visuals.h"
#include "visuals_window_fixture.h"

namespace {

// Columns and rows holding ink in the outline's (solid) rendering of a text.
PixelBox InkOf(TTF_Font* font, const char* text, int* width) {
    // The solid rendering is an 8-bit surface of palette indices, so one byte is one pixel and
    // index 0 is the background. Anything else is ink.
    SDL_Surface* solid = TTF_RenderText_Solid(font, text, SDL_Color{255, 255, 255, 0});
    // The box starts inside out, with left and top past the far edge and right and bottom at -1.
    // The first inked pixel sets all four sides, and a text without ink leaves left greater than
    // right.
    PixelBox ink{solid->w, solid->h, -1, -1};
    *width = solid->w;
    for (int y = 0; y < solid->h; y++) {
        // Rows lie pitch bytes apart, which can be more than the width because SDL may pad them.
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

}  // namespace

using VisualsWindow = VisualsWindowTest;

namespace {

// A texture's size and texels as the GL holds them.
struct TextureTexels {
    int width = 0, height = 0;
    // Four bytes a texel, row after row without padding, in the order glGetTexImage writes them.
    std::vector<Uint8> rgba;
    // The texels of [left, right) by [top, bottom) that are not fully transparent.
    int Inked(int left, int top, int right, int bottom) const {
        // Alpha is the fourth byte of a texel: in a texture 8 wide, texel (3, 2) is number 19 and
        // its alpha is byte 79. The bounds are not checked, so callers must stay within width and
        // height.
        int inked = 0;
        for (int y = top; y < bottom; y++)
            for (int x = left; x < right; x++)
                inked += rgba[4u * static_cast<size_t>(y * width + x) + 3] != 0;
        return inked;
    }
};

// Needs the window's GL context to be current, and leaves the texture bound to GL_TEXTURE_2D.
TextureTexels ReadTexture(GLuint texture) {
    TextureTexels texels;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &texels.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &texels.height);
    // glGetTexImage takes no buffer size and writes the whole level, so the vector must have its
    // full length before the call.
    texels.rgba.resize(4u * static_cast<size_t>(texels.width * texels.height));
    // Rows of 4-byte texels always end on a multiple of 4, so this alignment adds no padding. With
    // 8, a row 3 texels wide would take 16 bytes instead of 12 and Inked would read the wrong
    // texels.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.rgba.data());
    return texels;
}

}  // namespace

// The expected box comes from an independent solid rendering of the same text and font, so the
// test needs no fixed glyph sizes and holds for whatever font file is loaded.
TEST_F(VisualsWindow, TextPicturesSitWhereThePlacementSays) {
    TTF_Font* font = visuals->FontDefault[0];
    const char* text = "Hello Quill 42";
    int width = 0;
    const PixelBox ink = InkOf(font, text, &width);
    ASSERT_FALSE(ink.Empty());
    struct Case {
        const char* name;
        Uint8 justification;
        float x, y;
        int left;  // of the text picture
    };
    // Code 1 ignores x, hence the 999. With a text 120 wide the expected left edges are 40, 257,
    // 507, 260 less 3 = 257, and 60; an unknown code is placed like code 0.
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
        // On the left and top the glyph offset of 2 and the outline of 2 cancel out; on the right
        // and bottom they add up to 4. Ink from column 1 to 100 in a picture at 40 must show from
        // 41 to 144.
        EXPECT_EQ(box.left, test.left + ink.left) << test.name;
        EXPECT_EQ(box.right, test.left + 4 + ink.right) << test.name;
        EXPECT_EQ(box.top, static_cast<int>(test.y) + ink.top) << test.name;
        EXPECT_EQ(box.bottom, static_cast<int>(test.y) + 4 + ink.bottom) << test.name;
        EXPECT_FALSE(shot.Box(IsBlue).Empty()) << test.name << ": the outline is blue";
        EXPECT_FALSE(shot.Box(IsWhite).Empty()) << test.name << ": the text itself is white";
    }
    // An empty string must leave the cleared screen as it is.
    const Shot empty = Draw([font] {
        visuals->DrawTextOntoScreenBuffer("", font, 10, 10, 0, 255, 255, 255, 0, 0, 255);
    });
    EXPECT_TRUE(empty.Box(NotBlack).Empty());
}

TEST_F(VisualsWindow, CachedTextLooksLikeAFreshRendering) {
    TTF_Font* font = visuals->FontDefault[0];
    auto draw = [font](const char* text, Uint8 red, TTF_Font* withFont) {
        // The inner lambda runs after the outer one has returned, so it has to copy text, red and
        // withFont; references to those parameters would dangle.
        return [=] {
            visuals->DrawTextOntoScreenBuffer(text, withFont ? withFont : font, 320, 200, 3, red,
                                              255, 255, 90, 40, 0);
        };
    };
    // Starting from an empty cache makes the entry counts below exact, whatever was drawn before.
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
    // Without this the second draw would reuse the cached picture too, and the comparison would
    // show nothing about a fresh rendering.
    visuals->EmptyTextCache();
    const Shot movedFresh = Draw(elsewhere);
    EXPECT_TRUE(movedCached == movedFresh);
    EXPECT_FALSE(movedFresh == fresh);

    // Every part of the key counts: another colour, text or font is another picture.
    const Shot otherColour = Draw(draw("Twenty chars of text", 0, nullptr));
    EXPECT_FALSE(otherColour == fresh);
    const Shot otherText = Draw(draw("Twenty chars of text!", 255, nullptr));
    // The text is centred on x, so one more character widens it on both sides and moves its right
    // edge outwards.
    EXPECT_GT(otherText.Box(NotBlack).right, fresh.Box(NotBlack).right);
    const Shot otherFont = Draw(draw("Twenty chars of text", 255, visuals->FontDefault[3]));
    EXPECT_GT(otherFont.Box(NotBlack).Height(), fresh.Box(NotBlack).Height());
    // The draw of movedFresh left one entry after the cache was emptied; the other colour, text
    // and font add one each, which makes 4.
    EXPECT_EQ(visuals->TextCache.size(), 4u);

    // The oldest picture goes once the cache is full; the newest still shows.
    char line[32];
    // The 400 lines are all different, so each needs its own entry. The loop shows no frame in
    // between, so it is the limit on entries that is tested here and not the freeing of pictures
    // long undrawn.
    for (int number = 0; number < 400; number++) {
        std::snprintf(line, sizeof line, "Line %d", number);
        visuals->DrawTextOntoScreenBuffer(line, font, 10, 10, 0, 255, 255, 255, 0, 0, 0);
    }
    EXPECT_LE(visuals->TextCache.size(), 128u);
    // New entries go to the front, so the last line drawn, number 399, is found there.
    EXPECT_EQ(visuals->TextCache.front().Text, "Line 399");
    // The picture of this text was pushed out by the 400 lines, so this draw has to render it
    // again and must still match the first shot.
    const Shot afterMany = Draw(draw("Twenty chars of text", 255, nullptr));
    EXPECT_TRUE(afterMany == fresh);

    // Pictures not drawn for a while are freed.
    for (int frame = 0; frame < 200; frame++)
        visuals->DisplayScreenBufferOntoDisplay();
    // The 200 frames shown above drew no text, which is what lets the entries grow old.
    EXPECT_TRUE(visuals->TextCache.empty());
    // Puts an entry back, so that the empty cache checked below is the work of the unload and not
    // of the frames before it.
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
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Loaded all texts into memory\n");
    ASSERT_TRUE(loaded);
    // The count is really the highest loaded index: slots 0 to 53 hold textures, 54 in number.
    // Loops over it therefore run with <=.
    EXPECT_EQ(visuals->TotalNumberOfLoadedTexts, 53);
    const int headings[] = {0, 1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 24, 27, 31, 35, 47, 53};
    // Runs over the whole array and not just the loaded part, so that the slots after 53 are
    // checked to hold no texture.
    for (int index = 0; index < kNumberOfLoadedTexts; index++) {
        const Visuals::LoadedText& text = visuals->LoadedTexts[index];
        if (index > 53) {
            EXPECT_EQ(text.OGL_Texture, 0u) << index;
            continue;
        }
        EXPECT_NE(text.OGL_Texture, 0u) << index;
        const bool heading =
            std::find(std::begin(headings), std::end(headings), index) != std::end(headings);
        // Red and green stay full, so a blue of 0 gives yellow and a blue of 1 gives white.
        EXPECT_FLOAT_EQ(text.blueHue, heading ? 0.0f : 1.0f) << index;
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
    // Two headings and two plain lines, with 53 as the last loaded slot.
    for (const Case test : {Case{1, true}, Case{20, false}, Case{53, true}, Case{2, false}}) {
        const Shot shot =
            Draw([test] { visuals->DrawLoadedTextOntoScreenBuffer(test.index, 320, 100); });
        const PixelBox box = shot.Box(NotBlack);
        ASSERT_FALSE(box.Empty()) << test.index;
        // The y given is the top of the picture, and the ink may begin a few rows lower because
        // glyphs seldom fill the full height of the font.
        EXPECT_GE(box.top, 100) << test.index;
        EXPECT_LE(box.top, 100 + 12) << test.index;
        EXPECT_NEAR((box.left + box.right) / 2.0, 320.0, 4.0) << test.index;
        // Yellow needs blue below 40 and white needs it above 200, so no pixel counts as both, and
        // blended edge pixels in between count as neither.
        const PixelBox yellow = shot.Box([](Rgb p) { return p.r > 200 && p.g > 200 && p.b < 40; });
        const PixelBox white = shot.Box(IsWhite);
        EXPECT_EQ(!yellow.Empty(), test.yellow) << test.index;
        EXPECT_EQ(!white.Empty(), !test.yellow) << test.index;
    }
    // 54 is the first slot without a texture and 65535 the largest value a Uint16 holds. An index
    // without a loaded text must draw nothing.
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
    // A second load must start counting afresh; adding to the old count would give more than 53.
    EXPECT_EQ(visuals->TotalNumberOfLoadedTexts, 53);
    for (int index = 0; index <= 53; index++)
        EXPECT_NE(visuals->LoadedTexts[index].OGL_Texture, 0u);
}

// A credit's texture holds the text and one clear texel past it, not its whole
// box, wherever a draw of the box shows the same pixels (the credits' reference
// pictures hold those): its first column and row and the texel past the text
// are clear, and its sides no powers of two.
TEST_F(VisualsWindow, CreditTexturesHoldTheTextAndAClearTexelPastIt) {
    ASSERT_TRUE(visuals->TexturesTakeAnySize) << "this driver takes textures of any size";
    testing::internal::CaptureStdout();
    ASSERT_TRUE(visuals->LoadAllTextsIntoMemory());
    testing::internal::GetCapturedStdout();
    // A power of two has a single bit set, so clearing the lowest one leaves 0: 64 & 63 is 0, but
    // 65 & 64 is 64. Zero itself is ruled out by n > 0.
    auto isPowerOfTwo = [](int n) { return n > 0 && (n & (n - 1)) == 0; };
    int cut = 0;
    long boxTexels = 0, textureTexels = 0;
    for (int index = 0; index <= visuals->TotalNumberOfLoadedTexts; index++) {
        const Visuals::LoadedText& text = visuals->LoadedTexts[index];
        const TextureTexels texture = ReadTexture(text.OGL_Texture);
        const int width = texture.width, height = texture.height;
        EXPECT_FLOAT_EQ(text.TextureWidth, static_cast<float>(width)) << index;
        EXPECT_FLOAT_EQ(text.TextureHeight, static_cast<float>(height)) << index;
        // Both sums are taken before the skip below, so a credit that keeps its whole box adds the
        // same to each.
        boxTexels += static_cast<long>(text.Width * text.Height);
        textureTexels += static_cast<long>(width) * height;
        if (text.TextureWidth == text.Width && text.TextureHeight == text.Height) continue;
        cut++;
        EXPECT_FLOAT_EQ(text.TextureWidth, text.TextWidth + 1) << index;
        EXPECT_FLOAT_EQ(text.TextureHeight, text.TextHeight + 1) << index;
        EXPECT_FALSE(isPowerOfTwo(width) || isPowerOfTwo(height)) << index;
        // The four strips are the first row, first column, last column and last row. Corners are
        // counted twice, which does no harm as the sum must be 0.
        EXPECT_EQ(texture.Inked(0, 0, width, 1) + texture.Inked(0, 0, 1, height) +
                      texture.Inked(width - 1, 0, width, height) +
                      texture.Inked(0, height - 1, width, height),
                  0)
            << index << ": texels of the edges that are not clear";
    }
    // With 54 credits, 2 * cut must pass 54, so at least 28 have to be cut.
    EXPECT_GT(2 * cut, visuals->TotalNumberOfLoadedTexts + 1) << "most credits are cut";
    EXPECT_LT(textureTexels, boxTexels) << "texels held";
}

// An immediate text's texture holds the text and one clear texel past it, what
// its draw reads of the picture's box (the reference pictures hold the pixels);
// a text that leaves a single clear texel of its box keeps the box (22 points
// are 27 high, 32 with the outline).
TEST_F(VisualsWindow, ImmediateTextTexturesHoldTheTextAndAClearTexelPastIt) {
    ASSERT_TRUE(visuals->TexturesTakeAnySize) << "this driver takes textures of any size";
    struct Case {
        const char* text;
        int font;
        bool cut;
    };
    for (const Case& row : {Case{"Twenty chars of text", 0, true}, Case{"SCORE: 0001234", 2, true},
                            Case{"Ki_", 3, true}, Case{"Options", 1, false}}) {
        // Emptied for each row, so the single entry at the front is the text just drawn.
        visuals->EmptyTextCache();
        Draw([&row] {
            visuals->DrawTextOntoScreenBuffer(row.text, visuals->FontDefault[row.font], 320, 200,
                                              kAlignCentre, 255, 255, 255, 90, 40, 0);
        });
        ASSERT_EQ(visuals->TextCache.size(), 1u) << row.text;
        // A reference into the cache: no text may be drawn or frame shown while it is in use, as
        // either can remove the entry.
        const Visuals::CachedText& entry = visuals->TextCache.front();
        const TextureTexels texture = ReadTexture(entry.OGL_Texture);
        EXPECT_EQ(texture.width, entry.TextureWidth) << row.text;
        EXPECT_EQ(texture.height, entry.TextureHeight) << row.text;
        const int usedWidth = entry.RenderedWidth + kImmediateTextOutline;
        const int usedHeight = entry.RenderedHeight + kImmediateTextOutline;
        // A text using 150 columns gets a texture 151 wide when cut, or the full box of 256 when
        // not.
        EXPECT_EQ(entry.TextureWidth, row.cut ? usedWidth + 1 : visuals->NextPowerOfTwo(usedWidth))
            << row.text;
        EXPECT_EQ(entry.TextureHeight,
                  row.cut ? usedHeight + 1 : visuals->NextPowerOfTwo(usedHeight))
            << row.text;
        // The strip right of the text and the strip below it; where they overlap, texels count
        // twice, which a sum of 0 allows.
        EXPECT_EQ(texture.Inked(usedWidth, 0, texture.width, texture.height) +
                      texture.Inked(0, usedHeight, texture.width, texture.height),
                  0)
            << row.text << ": texels past the text that are not clear";
        // Guards the check above, which a wholly clear texture would also pass.
        EXPECT_GT(texture.Inked(0, 0, usedWidth, usedHeight), 0) << row.text;
    }
}

TEST_F(VisualsWindow, AMissingFontFailsTheFontLoad) {
    // The fixture has already loaded the fonts, so they must go before a new load can meet the
    // missing file.
    visuals->UnloadFontsFromMemory();
    RemoveFile("fonts/Devorizar.ttf");
    testing::internal::CaptureStdout();
    const bool loaded = visuals->LoadFontsIntoMemory();
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(loaded);
    // rfind with position 0 can only match at the very start, so this asks whether the output
    // begins with the error.
    EXPECT_EQ(output.rfind("ERROR: Loading font: ", 0), 0u) << output;
    EXPECT_EQ(output.find("Loaded all TTF fonts"), std::string::npos) << output;
    // The load stops at the missing font: the four opened before it stay open and slot 4 stays
    // null.
    for (int index = 0; index < 4; index++)
        EXPECT_NE(visuals->FontDefault[index], nullptr) << index;
    EXPECT_EQ(visuals->FontDefault[4], nullptr);
}
