// Text drawing without a window: the outline, the placement codes, the credits' worker.
#include <gtest/gtest.h>

#include <string>

#include "SDL.h"
#include "SDL_ttf.h"
#include "surface_tracking.h"
#include "visuals.h"

namespace {

// The outline of a text is its solid rendering copied width by width times, shifted
// by 0 .. width-1 each way. SDL's own blits of those copies are the reference.
SDL_Surface* ReferenceOutline(Visuals& pictures, TTF_Font* font, const char* text,
                              SDL_Color outline, int width, int surfaceWidth, int surfaceHeight) {
    // SDL_ttf's solid rendering is palettised with a colour-keyed background, so each blit writes
    // glyph pixels alone and leaves the earlier copies standing.
    SDL_Surface* solid = TTF_RenderText_Solid(font, text, outline);
    SDL_Surface* reference = pictures.CreateRGBASurface(surfaceWidth, surfaceHeight);
    for (int dy = 0; dy < width; dy++) {
        for (int dx = 0; dx < width; dx++) {
            // Each copy needs a fresh rectangle because SDL_BlitSurface writes the clipped result
            // back into it. A width of 3 makes 9 copies, at shifts 0 to 2 each way.
            SDL_Rect place = {static_cast<Sint16>(dx), static_cast<Sint16>(dy), 0, 0};
            SDL_BlitSurface(solid, nullptr, reference, &place);
        }
    }
    SDL_FreeSurface(solid);
    return reference;
}

SDL_Color ColourAt(SDL_Surface* surface, int x, int y) {
    // The pitch counts bytes, so dividing by 4 turns it into Uint32 steps. This needs a 32-bit
    // surface, and x and y must lie inside it because nothing checks them.
    const Uint32 pixel = static_cast<const Uint32*>(surface->pixels)[y * surface->pitch / 4 + x];
    SDL_Color colour;
    // SDL_Color has no alpha member, so the alpha travels in its unused byte, where AlphaAt picks
    // it up.
    SDL_GetRGBA(pixel, surface->format, &colour.r, &colour.g, &colour.b, &colour.unused);
    return colour;
}

Uint8 AlphaAt(SDL_Surface* surface, int x, int y) {
    return ColourAt(surface, x, y).unused;
}

// The unused byte is left out: it is 0 in the test's own colours but holds the alpha in those from
// ColourAt.
bool SameColour(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

}  // namespace

TEST(VisualsOutline, CoversExactlyWhatTheShiftedCopiesOfTheGlyphsCover) {
    ASSERT_EQ(TTF_Init(), 0);
    TTF_Font* font = TTF_OpenFont("data/fonts/Default.ttf", 27);
    ASSERT_NE(font, nullptr) << TTF_GetError();
    Visuals pictures;
    // No window is opened here, so the channel masks are set by hand, with red in the lowest byte
    // of a pixel and alpha in the highest.
    pictures.R_Mask = 0x000000FF;
    pictures.G_Mask = 0x0000FF00;
    pictures.B_Mask = 0x00FF0000;
    pictures.A_Mask = 0xFF000000;
    const SDL_Color textColour = {255, 200, 1, 0};
    const SDL_Color outline = {25, 25, 25, 0};
    struct OutlineCase {
        const char* text;
        int width;
    };
    const OutlineCase cases[] = {
        {"Chomprix Hero 100%", kLoadedTextOutline},
        {"i", kImmediateTextOutline},
        {"Wg@|_,", kImmediateTextOutline},
        {"High Scores", kButtonLabelOutline},
    };
    for (const OutlineCase& test : cases) {
        int textWidth = 0;
        int textHeight = 0;
        ASSERT_EQ(TTF_SizeText(font, test.text, &textWidth, &textHeight), 0);
        // A surface narrower than the outline on the right cuts it as a blit would.
        const int surfaceWidth = textWidth + test.width - 2;
        // The shifted copies cover textHeight + width - 1 rows, so they fit with one row to spare,
        // while the surface width is one column short of what they cover.
        const int surfaceHeight = textHeight + test.width;
        SDL_Surface* drawn = pictures.CreateRGBASurface(surfaceWidth, surfaceHeight);
        ASSERT_TRUE(pictures.BlitOutlinedText(drawn, 0, 0, test.text, font, textColour, outline,
                                              test.width));
        SDL_Surface* reference = ReferenceOutline(pictures, font, test.text, outline, test.width,
                                                  surfaceWidth, surfaceHeight);
        int differences = 0;
        for (int y = 0; y < surfaceHeight; y++)
            for (int x = 0; x < surfaceWidth; x++)
                differences += AlphaAt(drawn, x, y) != AlphaAt(reference, x, y);
        EXPECT_EQ(differences, 0) << test.text << " with outline " << test.width;

        // Inside the glyphs the text colour, around them the outline colour.
        SDL_Surface* blended = TTF_RenderText_Blended(font, test.text, textColour);
        int wrongColours = 0;
        for (int y = 0; y < blended->h; y++) {
            for (int x = 0; x < blended->w; x++) {
                const int drawnX = x + test.width / 2;
                const int drawnY = y + test.width / 2;
                // With an outline of 2 the last glyph column lands on textWidth, which equals
                // surfaceWidth, so it has to be skipped before ColourAt reads past the row.
                if (drawnX >= surfaceWidth || drawnY >= surfaceHeight) continue;
                const Uint8 coverage = AlphaAt(blended, x, y);
                const SDL_Color seen = ColourAt(drawn, drawnX, drawnY);
                // Partly covered edge pixels mix both colours and have no exact expected value, so
                // only full and zero coverage are judged.
                if (coverage == 255) wrongColours += !SameColour(seen, textColour);
                // Zero coverage also occurs beyond the outline, where nothing is drawn; requiring
                // full alpha keeps those pixels out of the count.
                if (coverage == 0 && AlphaAt(drawn, drawnX, drawnY) == 255)
                    wrongColours += !SameColour(seen, outline);
            }
        }
        EXPECT_EQ(wrongColours, 0) << test.text << " with outline " << test.width;
        SDL_FreeSurface(blended);
        SDL_FreeSurface(drawn);
        SDL_FreeSurface(reference);
    }
    TTF_CloseFont(font);
    TTF_Quit();
}

TEST(VisualsTextPlacement, LeftEdgeFollowsThePlacementCode) {
    struct Case {
        const char* name;
        Uint8 justification;
        float x;
        int width;
        float left;
    };
    // Centring gives 320 less half the width, rounded down, less 3: width 100 gives 320 - 50 - 3 =
    // 267 and width 51 gives 320 - 25 - 3 = 292. Right alignment gives 640 - 10 - 50 - 3 = 577.
    const Case cases[] = {
        {"left at x", 0, 40, 100, 40},
        {"centred on the screen ignores x", 1, 40, 100, 267},
        {"centred on the screen, odd width", 1, 500, 51, 292},
        {"right-aligned with a margin", 2, 10, 50, 577},
        {"centred on x", 3, 320, 51, 292},
        {"unknown code is left", 7, 12.5f, 80, 12.5f},
    };
    for (const Case& test : cases) {
        EXPECT_FLOAT_EQ(Visuals::TextPictureLeft(test.justification, test.x, test.width), test.left)
            << test.name;
    }
}

// The credits render on a worker thread that has the credits' font to itself:
// whatever comes next, the worker has ended and its pictures are freed before a
// font is closed or the Visuals go.
TEST(CreditRenderingWithoutWindow, EveryPathEndsTheWorkerAndFreesThePictures) {
    struct Case {
        const char* name;
        void (*run)(Visuals& owner);
    };
    const Case cases[] = {
        {"loaded without a window",
         [](Visuals& owner) { EXPECT_FALSE(owner.LoadAllTextsIntoMemory()); }},
        {"fonts reopened", [](Visuals& owner) { EXPECT_TRUE(owner.LoadFontsIntoMemory()); }},
        {"fonts closed", [](Visuals& owner) { owner.UnloadFontsFromMemory(); }},
        {"released", [](Visuals& owner) { owner.ReleaseRenderedTexts(); }},
        {"destroyed", [](Visuals&) {}},
    };
    for (const Case& test : cases) {
        ASSERT_EQ(TTF_Init(), 0);
        // The count is compared with this baseline, so surfaces that already exist do not disturb
        // the result.
        const size_t surfacesBefore = LiveSurfaceCount();
        testing::internal::CaptureStdout();
        {
            Visuals headless;
            EXPECT_TRUE(headless.LoadFontsIntoMemory()) << test.name;
            headless.StartRenderingTexts();
            // Nothing waits for the worker before this check, so the list must have its full
            // length as soon as the start returns.
            EXPECT_EQ(headless.RenderedTexts.size(), 54u) << test.name;
            test.run(headless);
            // The "destroyed" case does nothing in run, so its worker may still be busy here. Only
            // the count taken after the scope has ended can judge it.
            if (std::string(test.name) != "destroyed") {
                EXPECT_FALSE(headless.TextRenderer.joinable()) << test.name;
                EXPECT_TRUE(headless.RenderedTexts.empty()) << test.name;
                EXPECT_EQ(LiveSurfaceCount(), surfacesBefore) << test.name;
            }
        }
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(LiveSurfaceCount(), surfacesBefore) << test.name;
    }
}
