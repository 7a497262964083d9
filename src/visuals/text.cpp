// The fonts, outlined text, the cache of immediate texts and the credit texts.
#include <cstdio>
#include <cstring>
#include <functional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "local.h"
#include "settings.h"
#include "visuals.h"

using namespace visuals_local;

namespace {

// Turns strings into outlined pictures and draws them as textures. Immediate texts are rendered on
// their first draw and kept in TextCache, a list ordered by last use, while the credits are
// rendered ahead into RenderedTexts, usually on the TextRenderer thread, and uploaded later by
// LoadAllTextsIntoMemory. Both routes draw their letters with BlitOutlinedText. Fonts must be
// loaded before either route can work, and the worker must be joined before a font is closed or
// RenderedTexts is changed, which ReleaseRenderedTexts sees to. Texture work happens outside the
// worker, in the methods that check for a GL context.
struct FontRow {
    const char* file;
    int pointSize;
};

// A row's position is its index in FontDefault, so reordering rows changes which font each index
// constant picks.
constexpr FontRow kFontTable[] = {
    {"data/fonts/Default.ttf", 27},   {"data/fonts/Default.ttf", 22},
    {"data/fonts/Default.ttf", 14},   {"data/fonts/Default.ttf", 45},
    {"data/fonts/Devorizar.ttf", 27},
};
static_assert(sizeof kFontTable / sizeof kFontTable[0] == kNumberOfFonts, "one row per font");

// The heading flag reaches the screen as blueHue: LoadAllTextsIntoMemory stores 0 for a heading
// and 1 for a line, and that value tints the white letters.
struct CreditRow {
    bool heading;      // headings are drawn yellow, lines white
    const char* text;  // Latin-1
};

// The credits roll of the about screen. \xA9 and \xAE are the Latin-1
// copyright and registered signs.
constexpr CreditRow kCreditTable[] = {
    {true, "TM"},
    {true, "Chomprix Hero 100%"},
    {false, "\xA9 2025 By Quillnorth Games\xAE"},
    {true, "''Larkspur 3'' Game Engine Programmer:"},
    {false, "Tamsin Vellacourt"},
    {true, "Lead Game Designer:"},
    {false, "Odile Brankwater"},
    {true, "Lead Game Programmer:"},
    {false, "Tamsin Vellacourt"},
    {true, "Lead Game Beta Tester:"},
    {false, "Ruairi Penhallow"},
    {true, "Lead Graphic Artist:"},
    {false, "Mireille Osgrove"},
    {true, "Lead Music Composer / Sound Editor:"},
    {false, "''Tinfoil Heron''"},
    {true, "Microsoft\xAE Windows\xAE Technical Advisor:"},
    {false, "Casimir Thornquist"},
    {true, "Linux Technical Advisor:"},
    {false, "Hollis Fenwright & Juno Tarraway"},
    {true, "Apple\xAE Mac\xAE OS X\xAE Technical Advisor:"},
    {false, "Someone"},
    {true, "Support Designers/Programmers/Testers:"},
    {false, "Elske Marrowby"},
    {false, "Pim Castelvane"},
    {true, "Developed On A:"},
    {false, "Harrowgate Systems HX-640 Tower"},
    {false, "(Running Debian GNU/Linux 12 ''Bookworm'')"},
    {true, "Tested On A:"},
    {false, "Brightfen Labs Nimbus 14 Notebook"},
    {false, "Ostler Computing Orbit Mini Desktop"},
    {false, "Harrowgate Systems HX-320 Compact"},
    {true, "Technology Credits:"},
    {false, "''SDL''1.2-Simple DirectMedia Layer"},
    {false, "(SDL_Image / SDL_Mixer / SDL_TTF)"},
    {false, "''OpenGL\xAE''"},
    {true, "Software Credits:"},
    {false, "Debian GNU/Linux 12"},
    {false, "Fennick OS 9.4"},
    {false, "Brightfen Workstation Linux 3.1"},
    {false, "Ostler DOS-X 2.2"},
    {false, "Capstan Virtual Machine Host 6"},
    {false, "Quillnorth Inkpot Development Studio 4"},
    {false, "GNU Compiler Collection 12 & CMake 3.25"},
    {false, "Pebblepaint Image Editor 2.8"},
    {false, "Quillnorth Vector Sketchbook 1.16"},
    {false, "Wavecraft Sound Editor 5.0"},
    {false, "Tracklet Module Tracker 1.3"},
    {true, "Top Beta Testers:"},
    {false, "You!"},
    {false, "You!"},
    {false, "You!"},
    {false, "You!"},
    {false, "You!"},
    {true, "''A 100% By Tamsin Vellacourt''..."},
};
constexpr int kCreditTableRows = sizeof kCreditTable / sizeof kCreditTable[0];
// Adding or removing a credit means changing this number too; the loops and
// TotalNumberOfLoadedTexts follow the table by themselves.
static_assert(kCreditTableRows == 54, "fifty-four credit texts");
// LoadAllTextsIntoMemory uses the row number as the index into LoadedTexts, so a longer table
// would run past the records.
static_assert(kCreditTableRows <= kNumberOfLoadedTexts, "the credits fit the text records");

constexpr SDL_Color kCreditTextColor = {255, 255, 255, 0};
// The fourth field plays no part in the outline's opacity, because StampOutline maps the colour
// with an alpha of 255.
constexpr SDL_Color kCreditOutlineColor = {25, 25, 25, 0};

// The worker's rendering of every credit text with its outline, in the table's
// order; the loader uploads the pictures. Reads no state of the Visuals that the
// main thread writes while it runs.
void RenderCredits(Visuals& owner, TTF_Font* font) {
    for (int index = 0; index < kCreditTableRows; index++) {
        const char* text = kCreditTable[index].text;
        // StartRenderingTexts has already sized the vector, so the worker fills existing elements
        // and never makes it grow.
        Visuals::RenderedText& rendered = owner.RenderedTexts[static_cast<size_t>(index)];
        rendered.Measured = TTF_SizeText(font, text, &rendered.Width, &rendered.Height) == 0;
        // The record keeps Measured false and no picture, and the loader then leaves that credit
        // without a texture.
        if (!rendered.Measured) continue;
        // The outline spreads the glyphs to the right and downwards, so its width is added before
        // rounding up: a sum of 103 pixels gives a surface 128 wide.
        SDL_Surface* picture =
            owner.CreateRGBASurface(owner.NextPowerOfTwo(rendered.Width + kLoadedTextOutline),
                                    owner.NextPowerOfTwo(rendered.Height + kLoadedTextOutline));
        if (owner.BlitOutlinedText(picture, 0, 0, text, font, kCreditTextColor, kCreditOutlineColor,
                                   kLoadedTextOutline)) {
            // Ownership passes to the record here; the loader or ReleaseRenderedTexts frees the
            // surface.
            rendered.Picture = picture;
        } else if (picture) {
            // A surface that got no text is freed at once, since no record points to it. The
            // surface may also be null, when its creation failed.
            SDL_FreeSurface(picture);
        }
    }
}

// Immediate texts: a picture is kept while it is drawn and freed once it has
// not been drawn for this many presented frames; the cache never holds more
// than kTextCacheCapacity pictures.
constexpr Uint32 kTextCacheIdleFrames = 120;
constexpr size_t kTextCacheCapacity = 128;

// Zeroes the entry's texture name even without a context, where there is nothing to delete. The
// entry stays in the list, so the callers remove it themselves.
void DeleteCachedText(Visuals::CachedText& entry, bool haveContext) {
    DeleteTexture(entry.OGL_Texture, haveContext);
}

// Mixes a 32-bit picture over a 32-bit surface by the picture's alpha, leaving
// the surface's alpha as it was. Done by hand because SDL's alpha blit between
// two 32-bit surfaces with alpha scrambles the rows under the SDL 1.2
// compatibility layer.
// One 8-bit channel of a 32-bit pixel, by the surface's own mask.
Uint8 Channel(Uint32 pixel, Uint32 mask, Uint8 shift) {
    return static_cast<Uint8>((pixel & mask) >> shift);
}

// Pixels that fall outside the destination are clipped. As the destination's alpha is kept,
// letters blended over a fully transparent area would stay invisible; BlitOutlinedText therefore
// stamps the opaque outline first.
void BlendOver(SDL_Surface* picture, SDL_Surface* destination, int left, int top) {
    // The loops below read and write whole Uint32 pixels, so other depths are left untouched.
    if (picture->format->BytesPerPixel != 4 || destination->format->BytesPerPixel != 4) return;
    const SDL_PixelFormat& from = *picture->format;
    const SDL_PixelFormat& to = *destination->format;
    if (SDL_MUSTLOCK(picture)) SDL_LockSurface(picture);
    if (SDL_MUSTLOCK(destination)) SDL_LockSurface(destination);
    for (int y = 0; y < picture->h; y++) {
        const int targetY = top + y;
        if (targetY < 0 || targetY >= destination->h) continue;
        // The pitch counts bytes and may include padding, so the row is found through a byte
        // pointer before the cast to pixels.
        const Uint32* source = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(picture->pixels) + y * picture->pitch);
        Uint32* target = reinterpret_cast<Uint32*>(static_cast<Uint8*>(destination->pixels) +
                                                   targetY * destination->pitch);
        for (int x = 0; x < picture->w; x++) {
            const int targetX = left + x;
            if (targetX < 0 || targetX >= destination->w) continue;
            const Uint8 a = Channel(source[x], from.Amask, from.Ashift);
            if (a == 0) continue;
            const Uint32 under = target[targetX];
            // Adding 127 before dividing rounds to the nearest level. With over 255, below 25 and
            // a 128 the sum is 32640 + 3175 + 127 = 35942, which gives 140; with a 255 the result
            // is exactly over.
            auto mix = [a](Uint8 over, Uint8 below) {
                return static_cast<Uint32>((over * a + below * (255 - a) + 127) / 255);
            };
            const Uint32 red = mix(Channel(source[x], from.Rmask, from.Rshift),
                                   Channel(under, to.Rmask, to.Rshift));
            const Uint32 green = mix(Channel(source[x], from.Gmask, from.Gshift),
                                     Channel(under, to.Gmask, to.Gshift));
            const Uint32 blue = mix(Channel(source[x], from.Bmask, from.Bshift),
                                    Channel(under, to.Bmask, to.Bshift));
            // Each channel goes back by the destination's own shifts, so the two surfaces may
            // order their bytes differently.
            target[targetX] = (red << to.Rshift) | (green << to.Gshift) | (blue << to.Bshift) |
                              (under & to.Amask);
        }
    }
    if (SDL_MUSTLOCK(destination)) SDL_UnlockSurface(destination);
    if (SDL_MUSTLOCK(picture)) SDL_UnlockSurface(picture);
}

// Stamps the glyphs of a solid (colour-keyed, 8-bit) rendering onto a 32-bit
// surface outlineWidth by outlineWidth times, shifted by 0..outlineWidth-1 in
// each direction, in the outline colour and fully opaque: what that many blits
// of the rendering would give, done as one pass over the covered rectangle.
void StampOutline(SDL_Surface* glyphs, SDL_Surface* destination, int left, int top,
                  int outlineWidth, SDL_Color outlineColor) {
    // The glyphs are read as one palette index per pixel and the target is written as Uint32, so
    // any other pair of depths does nothing.
    if (glyphs->format->BytesPerPixel != 1 || destination->format->BytesPerPixel != 4) return;
    // On an 8-bit surface the colour key is a palette index, so it can be compared with the pixel
    // bytes directly. Without a key every pixel counts as a glyph pixel.
    const Uint32 key = glyphs->format->colorkey;
    const bool keyed = (glyphs->flags & SDL_SRCCOLORKEY) != 0;
    // For the row being stamped: how many glyph pixels each column of the
    // rendering has within outlineWidth rows above, kept up to date row by row.
    std::vector<int> glyphsAbove(static_cast<size_t>(glyphs->w), 0);
    const Uint32 outline =
        SDL_MapRGBA(destination->format, outlineColor.r, outlineColor.g, outlineColor.b, 255);
    if (SDL_MUSTLOCK(glyphs)) SDL_LockSurface(glyphs);
    if (SDL_MUSTLOCK(destination)) SDL_LockSurface(destination);
    // Adds or removes one glyph row from the column counts. Rows outside the rendering are
    // ignored, which lets the loop below run past the last row and ask for negative ones at the
    // start.
    auto countRow = [&](int row, int change) {
        if (row < 0 || row >= glyphs->h) return;
        const Uint8* indices = static_cast<const Uint8*>(glyphs->pixels) + row * glyphs->pitch;
        for (int x = 0; x < glyphs->w; x++)
            if (!keyed || indices[x] != key) glyphsAbove[static_cast<size_t>(x)] += change;
    };
    // The stamp reaches outlineWidth - 1 rows below the glyphs: 10 rows with a width of 3 cover
    // 12.
    for (int y = 0; y < glyphs->h + outlineWidth - 1; y++) {
        countRow(y, 1);
        // The row leaving the window is taken off again. With a width of 3, row 0 is added at y 0
        // and removed at y 3, so it marks rows 0, 1 and 2.
        countRow(y - outlineWidth, -1);
        const int targetY = top + y;
        // Clipping comes after both counts, because rows above the destination still have to feed
        // the window for the visible rows below them.
        if (targetY < 0 || targetY >= destination->h) continue;
        Uint32* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(destination->pixels) +
                                               targetY * destination->pitch);
        // Covered columns within outlineWidth to the left, likewise.
        int coveredLeft = 0;
        for (int x = 0; x < glyphs->w + outlineWidth - 1; x++) {
            // The same sliding window across the columns: with a width of 3, a covered column 5
            // enters at x 5 and leaves at x 8, so it marks 5, 6 and 7.
            if (x < glyphs->w && glyphsAbove[static_cast<size_t>(x)] > 0) coveredLeft++;
            const int leaving = x - outlineWidth;
            if (leaving >= 0 && leaving < glyphs->w &&
                glyphsAbove[static_cast<size_t>(leaving)] > 0)
                coveredLeft--;
            const int targetX = left + x;
            // Only the write is clipped, not the counting, so columns left of the destination
            // still spread into it.
            if (coveredLeft > 0 && targetX >= 0 && targetX < destination->w) to[targetX] = outline;
        }
    }
    if (SDL_MUSTLOCK(destination)) SDL_UnlockSurface(destination);
    if (SDL_MUSTLOCK(glyphs)) SDL_UnlockSurface(glyphs);
}

// Whether a picture's first column and first row are fully transparent: what a
// filtered draw of its box reads, wrapping round, past the box's far sides.
bool FirstColumnAndRowAreClear(SDL_Surface* picture) {
    if (picture->format->BytesPerPixel != 4 || picture->format->Amask == 0) return false;
    if (SDL_MUSTLOCK(picture)) SDL_LockSurface(picture);
    const bool clear = TexelsAreClear(picture, 0, 0, 1, picture->h) &&
                       TexelsAreClear(picture, 0, 0, picture->w, 1);
    if (SDL_MUSTLOCK(picture)) SDL_UnlockSurface(picture);
    return clear;
}

// The colours arrive as a plain pointer, so the compared size is taken from the entry's array.
// Order matters: the three text bytes come first, then the three outline bytes.
bool CachedTextMatches(const Visuals::CachedText& entry, const char* text, TTF_Font* font,
                       const Uint8 colors[6]) {
    return entry.Font == font && std::memcmp(entry.Colors, colors, sizeof entry.Colors) == 0 &&
           entry.Text == text;
}

}  // namespace

namespace visuals_local {

// Stops at the first picture that is recent enough, which relies on DrawTextOntoScreenBuffer
// moving each drawn entry to the front. A picture idle for 120 frames stays and one idle for 121
// goes. The unsigned subtraction still gives the right age after the frame counter wraps. Needs a
// current GL context, as it deletes textures unconditionally.
void ForgetIdleCachedTexts(std::list<Visuals::CachedText>& cache, Uint32 presentedFrames) {
    // Most recently drawn first, so the idle pictures gather at the back.
    while (!cache.empty() && presentedFrames - cache.back().LastUsedFrame > kTextCacheIdleFrames) {
        DeleteCachedText(cache.back(), true);
        cache.pop_back();
    }
}

}  // namespace visuals_local

const char* Visuals::FontFile(int number) {
    return number >= 0 && number < kNumberOfFonts ? kFontTable[number].file : nullptr;
}

int Visuals::FontPointSize(int number) {
    return number >= 0 && number < kNumberOfFonts ? kFontTable[number].pointSize : 0;
}

bool Visuals::LoadFontsIntoMemory() {
    ReleaseRenderedTexts();
    for (int index = 0; index < kNumberOfFonts; index++) {
        if (FontDefault[index]) TTF_CloseFont(FontDefault[index]);
        const char* file = kFontTable[index].file;
        FontDefault[index] =
            IsRegularDataFile(file) ? TTF_OpenFont(file, kFontTable[index].pointSize) : nullptr;
        if (!FontDefault[index]) {
            std::printf("ERROR: Loading font: %s\n", TTF_GetError());
            return false;
        }
    }
    std::printf("Loaded all TTF fonts into memory\n");
    return true;
}

void Visuals::UnloadFontsFromMemory() {
    // Joins the worker before its font is closed below.
    ReleaseRenderedTexts();
    // A cached picture is known by its font handle, which a reopened font may reuse.
    EmptyTextCache();
    for (TTF_Font*& font : FontDefault) {
        if (font) TTF_CloseFont(font);
        font = nullptr;
    }
    std::printf("Unloaded all TTF fonts from memory\n");
}

// Gives the left edge for a text of the given width. Centring ignores x: a width of 101 halves to
// 50 and gives 267. Aligning on x puts the middle near x, so x 200 with width 100 gives 147. For
// right alignment x is the distance from the right edge, and other values use x as the left edge.
float Visuals::TextPictureLeft(Uint8 justification, float x, int textWidth) {
    const int halfWidth = textWidth / 2;
    switch (justification) {
        case kAlignCentre:
            return static_cast<float>(317 - halfWidth);
        case kAlignRight:
            return kScreenUnitsWide - x - static_cast<float>(textWidth) - 3.0f;
        case kAlignOnX:
            return x - static_cast<float>(halfWidth) - 3.0f;
        default:
            return x;
    }
}

// Draws the outline and then the letters with their top left at x, y, and tells whether both
// renderings succeeded. The destination stays the caller's, and a null or empty argument returns
// false before anything is rendered.
bool Visuals::BlitOutlinedText(SDL_Surface* destination, int x, int y, const char* text,
                               TTF_Font* font, SDL_Color textColor, SDL_Color outlineColor,
                               int outlineWidth) {
    if (!destination || !font || !text || text[0] == '\0') return false;
    SDL_Surface* solid = TTF_RenderText_Solid(font, text, outlineColor);
    SDL_Surface* blended = TTF_RenderText_Blended(font, text, textColor);
    const bool rendered = solid && blended;
    if (rendered) {
        StampOutline(solid, destination, x, y, outlineWidth, outlineColor);
        // The stamps are shifted by 0 to outlineWidth - 1, so half the width centres the letters
        // in them: a width of 3 moves them by 1 pixel.
        BlendOver(blended, destination, x + outlineWidth / 2, y + outlineWidth / 2);
    }
    // One rendering can succeed while the other fails, so each is freed on its own.
    if (solid) SDL_FreeSurface(solid);
    if (blended) SDL_FreeSurface(blended);
    return rendered;
}

void Visuals::DrawTextOntoScreenBuffer(const char* text, TTF_Font* font, float x, float y,
                                       Uint8 justification, Uint8 textRed, Uint8 textGreen,
                                       Uint8 textBlue, Uint8 outlineRed, Uint8 outlineGreen,
                                       Uint8 outlineBlue, float widest) {
    if (!HasGLContext() || !font || !text || text[0] == '\0') return;
    const Uint8 colors[6] = {textRed, textGreen, textBlue, outlineRed, outlineGreen, outlineBlue};

    auto cached = TextCache.begin();
    while (cached != TextCache.end() && !CachedTextMatches(*cached, text, font, colors))
        ++cached;
    if (cached != TextCache.end()) {
        TextCache.splice(TextCache.begin(), TextCache, cached);
    } else {
        CachedText entry;
        entry.Text = text;
        entry.Font = font;
        std::memcpy(entry.Colors, colors, sizeof entry.Colors);
        if (TTF_SizeText(font, text, &entry.RenderedWidth, &entry.RenderedHeight) != 0 ||
            entry.RenderedWidth <= 0)
            return;
        const int usedWidth = entry.RenderedWidth + kImmediateTextOutline;
        const int usedHeight = entry.RenderedHeight + kImmediateTextOutline;
        SDL_Surface* picture =
            CreateRGBASurface(NextPowerOfTwo(usedWidth), NextPowerOfTwo(usedHeight));
        const SDL_Color textColor = {textRed, textGreen, textBlue, 0};
        const SDL_Color outlineColor = {outlineRed, outlineGreen, outlineBlue, 0};
        const bool rendered = BlitOutlinedText(picture, 0, 0, text, font, textColor, outlineColor,
                                               kImmediateTextOutline);
        // Only the text is drawn, never the box's far edges.
        TextTextureSize(usedWidth, usedHeight, true, &entry.TextureWidth, &entry.TextureHeight);
        entry.OGL_Texture = rendered
                                ? UploadSurfaceAsTexture(picture, GL_RGBA, GL_LINEAR,
                                                         entry.TextureWidth, entry.TextureHeight)
                                : 0;
        if (picture) SDL_FreeSurface(picture);
        if (entry.OGL_Texture == 0) return;
        if (TextCache.size() >= kTextCacheCapacity) {
            DeleteCachedText(TextCache.back(), true);
            TextCache.pop_back();
        }
        TextCache.push_front(std::move(entry));
    }

    CachedText& picture = TextCache.front();
    picture.LastUsedFrame = PresentedFrames;
    // Only the part of the picture that the text and its outline cover is drawn:
    // the rest is transparent, and leaving it out saves filling those pixels.
    const int usedWidth = picture.RenderedWidth + kImmediateTextOutline;
    const int usedHeight = picture.RenderedHeight + kImmediateTextOutline;
    const float narrowing = widest > 0.0f && static_cast<float>(usedWidth) > widest
                                ? widest / static_cast<float>(usedWidth)
                                : 1.0f;
    const float left = TextPictureLeft(
        justification, x, static_cast<int>(static_cast<float>(picture.RenderedWidth) * narrowing));
    EnableBlending();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glPushMatrix();
    glTranslatef(left, y, 0.0f);
    DrawTexturedQuad(picture.OGL_Texture, 0.0f, 0.0f, static_cast<float>(usedWidth) * narrowing,
                     static_cast<float>(usedHeight),
                     static_cast<float>(usedWidth) / static_cast<float>(picture.TextureWidth),
                     static_cast<float>(usedHeight) / static_cast<float>(picture.TextureHeight));
    glPopMatrix();
}

// Without a context the entries are still dropped, but no GL call is made for their textures.
void Visuals::EmptyTextCache() {
    for (CachedText& entry : TextCache)
        DeleteCachedText(entry, HasGLContext());
    TextCache.clear();
}

// Starts the credits' rendering unless RenderedTexts is already filled, so calling it again before
// the pictures are released does nothing.
void Visuals::StartRenderingTexts() {
    TTF_Font* font = FontDefault[kFont27];
    if (!font || !RenderedTexts.empty()) return;
    // Full size before the thread starts: the worker holds references into the vector, which must
    // not be resized until it is joined.
    RenderedTexts.assign(kCreditTableRows, RenderedText{});
    // Has to come before the thread exists, as it limits malloc to one arena unless
    // MALLOC_ARENA_MAX is set.
    PrepareForWorkers();
    try {
        TextRenderer = std::thread(RenderCredits, std::ref(*this), font);
    } catch (const std::system_error&) {
        // When no thread can be started the credits are rendered here and now; TextRenderer then
        // stays unjoinable and the loader finds the pictures ready.
        RenderCredits(*this, font);
    }
}

// The join comes first because the worker writes into these records. Clearing the vector also lets
// StartRenderingTexts run again.
void Visuals::ReleaseRenderedTexts() {
    if (TextRenderer.joinable()) TextRenderer.join();
    for (RenderedText& text : RenderedTexts)
        if (text.Picture) SDL_FreeSurface(text.Picture);
    RenderedTexts.clear();
}

bool Visuals::LoadAllTextsIntoMemory() {
    if (!HasGLContext() || !FontDefault[kFont27]) {
        ReleaseRenderedTexts();
        return false;
    }
    StartRenderingTexts();
    if (TextRenderer.joinable()) TextRenderer.join();
    for (LoadedText& loaded : LoadedTexts)
        DeleteTexture(loaded.OGL_Texture, true);
    TotalNumberOfLoadedTexts = kCreditTableRows - 1;
    // The credits are grey levels only, so either byte order gives the same picture.
    const GLenum format = ColorIsRGBA ? GL_RGBA : GL_BGRA;
    for (int index = 0; index <= TotalNumberOfLoadedTexts; index++) {
        RenderedText& text = RenderedTexts[static_cast<size_t>(index)];
        LoadedText& loaded = LoadedTexts[index];
        loaded.blueHue = kCreditTable[index].heading ? 0.0f : 1.0f;
        if (!text.Measured) continue;
        loaded.TextWidth = static_cast<float>(text.Width + kLoadedTextOutline);
        loaded.TextHeight = static_cast<float>(text.Height + kLoadedTextOutline);
        loaded.Width = static_cast<float>(NextPowerOfTwo(text.Width + kLoadedTextOutline));
        loaded.Height = static_cast<float>(NextPowerOfTwo(text.Height + kLoadedTextOutline));
        int textureWidth = 0, textureHeight = 0;
        TextTextureSize(text.Width + kLoadedTextOutline, text.Height + kLoadedTextOutline,
                        text.Picture && FirstColumnAndRowAreClear(text.Picture), &textureWidth,
                        &textureHeight);
        loaded.TextureWidth = static_cast<float>(textureWidth);
        loaded.TextureHeight = static_cast<float>(textureHeight);
        if (!text.Picture) continue;
        loaded.OGL_Texture =
            UploadSurfaceAsTexture(text.Picture, format, GL_LINEAR, textureWidth, textureHeight);
        // Freed as it is uploaded, so that the pictures and their textures are
        // not all held at once.
        SDL_FreeSurface(text.Picture);
        text.Picture = nullptr;
    }
    ReleaseRenderedTexts();
    std::printf("Loaded all texts into memory\n");
    return true;
}

// The texture names become 0 with or without a context, and DrawLoadedTextOntoScreenBuffer skips
// such records until the next load.
void Visuals::UnloadAllTextsFromMemory() {
    for (LoadedText& loaded : LoadedTexts)
        DeleteTexture(loaded.OGL_Texture, HasGLContext());
    // The immediate pictures die with the textures of a window that is re-created.
    EmptyTextCache();
    std::printf("Unloaded all texts from memory\n");
}

void Visuals::DrawLoadedTextOntoScreenBuffer(Uint16 index, float x, float y) {
    if (index > TotalNumberOfLoadedTexts || index >= kNumberOfLoadedTexts || !HasGLContext())
        return;
    const LoadedText& loaded = LoadedTexts[index];
    if (loaded.OGL_Texture == 0) return;
    const QuadPlacement placement{x - loaded.TextWidth / 2.0f - 2.0f,
                                  y,
                                  1.0f,
                                  1.0f,
                                  0.0f,
                                  1.0f,
                                  1.0f,
                                  loaded.blueHue,
                                  1.0f,
                                  true,
                                  false,
                                  false};
    DrawPlacedQuad(loaded.OGL_Texture, placement, 0.0f, 0.0f, loaded.TextureWidth,
                   loaded.TextureHeight);
}

void Visuals::TextTextureSize(int usedWidth, int usedHeight, bool farEdgesClear, int* width,
                              int* height) {
    *width = NextPowerOfTwo(usedWidth);
    *height = NextPowerOfTwo(usedHeight);
    // One clear texel past the text falls short of the box when the text leaves
    // two or more clear: the side is then no power of two either.
    if (!TexturesTakeAnySize || !farEdgesClear || usedWidth + 1 >= *width ||
        usedHeight + 1 >= *height)
        return;
    *width = usedWidth + 1;
    *height = usedHeight + 1;
}
