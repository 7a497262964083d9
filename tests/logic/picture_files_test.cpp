// Every picture and font the game loads at start, checked for what the loaders demand
// (readable, power-of-two sizes) and for where the screens draw them: a picture that loads but
// runs into a screen's texts, leaves a hole in a backdrop or points the wrong way is a fault
// the player sees.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "SDL.h"
#include "SDL_image.h"
#include "SDL_ttf.h"
#include "interface.h"
#include "table_facts.h"
#include "test_pictures.h"
#include "visuals.h"

namespace {

bool IsPowerOfTwo(int n) {
    return n > 0 && (n & (n - 1)) == 0;
}

// What the game's tables do not say about their pictures, keyed by file: the sizes the screens
// rely on (0 by 0 takes any power of two): 64x64 tiles drawn at the board's pitch, 1024x512
// backdrops covering the 640x480 drawing space when centred, the mini-map's 128x128
// background under its 4-unit dot grid.
struct PictureSize {
    std::string_view Key;  // the file
    int width, height;
};
constexpr PictureSize kPictureSizes[] = {
    {"data/graphics/Screen-Fade.png", 0, 0},
    {"data/graphics/Quillnorth-Logo.png", 0, 0},
    {"data/graphics/Keyboard-Controls.png", 512, 512},
    {"data/graphics/Arcade-Room-01.png", 1024, 512},
    {"data/graphics/TV_Static.png", 1024, 512},
    {"data/graphics/TV.png", 0, 0},
    {"data/graphics/ChomprixHero-Text-Logo.png", 512, 128},
    {"data/graphics/Kelvo-Logo.png", 0, 0},
    {"data/graphics/Player_UP1.png", 64, 64},
    {"data/graphics/Player_UP2.png", 64, 64},
    {"data/graphics/Player_UP3.png", 64, 64},
    {"data/graphics/Player_UP4.png", 64, 64},
    {"data/graphics/Player_UP5.png", 64, 64},
    {"data/graphics/Player_RIGHT1.png", 64, 64},
    {"data/graphics/Player_RIGHT2.png", 64, 64},
    {"data/graphics/Player_RIGHT3.png", 64, 64},
    {"data/graphics/Player_RIGHT4.png", 64, 64},
    {"data/graphics/Player_RIGHT5.png", 64, 64},
    {"data/graphics/Player_DOWN1.png", 64, 64},
    {"data/graphics/Player_DOWN2.png", 64, 64},
    {"data/graphics/Player_DOWN3.png", 64, 64},
    {"data/graphics/Player_DOWN4.png", 64, 64},
    {"data/graphics/Player_DOWN5.png", 64, 64},
    {"data/graphics/Player_LEFT1.png", 64, 64},
    {"data/graphics/Player_LEFT2.png", 64, 64},
    {"data/graphics/Player_LEFT3.png", 64, 64},
    {"data/graphics/Player_LEFT4.png", 64, 64},
    {"data/graphics/Player_LEFT5.png", 64, 64},
    {"data/graphics/Player_Die.png", 64, 64},
    {"data/graphics/Ghost_Red1.png", 64, 64},
    {"data/graphics/Ghost_Red2.png", 64, 64},
    {"data/graphics/Ghost_Orange1.png", 64, 64},
    {"data/graphics/Ghost_Orange2.png", 64, 64},
    {"data/graphics/Ghost_Cyan1.png", 64, 64},
    {"data/graphics/Ghost_Cyan2.png", 64, 64},
    {"data/graphics/Ghost_Yellow1.png", 64, 64},
    {"data/graphics/Ghost_Yellow2.png", 64, 64},
    {"data/graphics/Ghost_Green1.png", 64, 64},
    {"data/graphics/Ghost_Green2.png", 64, 64},
    {"data/graphics/Ghost_Blue1.png", 64, 64},
    {"data/graphics/Ghost_Blue2.png", 64, 64},
    {"data/graphics/Ghost_Purple1.png", 64, 64},
    {"data/graphics/Ghost_Purple2.png", 64, 64},
    {"data/graphics/Ghost_Black1.png", 64, 64},
    {"data/graphics/Ghost_Black2.png", 64, 64},
    {"data/graphics/Ghost_Scared1.png", 64, 64},
    {"data/graphics/Ghost_Scared2.png", 64, 64},
    {"data/graphics/Ghost_Eyes_UP.png", 64, 64},
    {"data/graphics/Ghost_Eyes_RIGHT.png", 64, 64},
    {"data/graphics/Ghost_Eyes_DOWN.png", 64, 64},
    {"data/graphics/Ghost_Eyes_LEFT.png", 64, 64},
    {"data/graphics/Map_Pellet.png", 0, 0},
    {"data/graphics/MapBG.png", 128, 128},
    {"data/graphics/Map_Chomprix.png", 0, 0},
    {"data/graphics/Pellet.png", 64, 64},
    {"data/graphics/Power_Pellet.png", 64, 64},
    {"data/graphics/BoundaryLEGO.png", 64, 64},
    {"data/graphics/Supermarket.png", 1024, 512},
    {"data/graphics/Warehouse.png", 1024, 512},
    {"data/graphics/Warehouse_Sunrise.png", 1024, 512},
    {"data/graphics/Chomprix_Right.png", 256, 256},
    {"data/graphics/Chomprix2.png", 0, 0},
    {"data/graphics/MsChomprix.png", 256, 256},
    {"data/graphics/Ghost_Character.png", 256, 256},
    {"data/graphics/Ghost_Character2.png", 256, 256},
    {"data/interface/Button-Selector-Left.png", 64, 64},
    {"data/interface/Button-Selector-Right.png", 64, 64},
    {"data/interface/Button.png", 256, 64},
    {"data/interface/Selector-Line.png", 1024, 64},
};

// Every file the sprite store and the GUI images load, in the order of their tables, once each.
std::vector<std::string> GamePictureFiles() {
    std::vector<std::string> files;
    auto add = [&files](const std::string& file) {
        if (std::find(files.begin(), files.end(), file) == files.end()) files.push_back(file);
    };
    for (int number = 0; number < kNumberOfSprites; number++)
        if (const char* file = Visuals::SpriteImageFile(number))
            add(std::string("data/graphics/") + file);
    for (int index = 0; index < kNumberOfGUIs; index++)
        if (const char* file = Interfacea::GUIImageFile(index))
            add(std::string("data/interface/") + file);
    return files;
}

struct FontCase {
    std::string file;
    int points;
};

// Every font the game opens: the text fonts and the buttons' font.
std::vector<FontCase> GameFonts() {
    std::vector<FontCase> fonts;
    for (int number = 0; number < kNumberOfFonts; number++)
        fonts.push_back({Visuals::FontFile(number), Visuals::FontPointSize(number)});
    fonts.push_back({kButtonsFontFile, kButtonsFontPointSize});
    return fonts;
}

// Latin-1 bytes of the rights line and the credits: the copyright and the registered sign.
constexpr Uint16 kCopyrightSign = 169;
constexpr Uint16 kRegisteredSign = 174;

class FontSystem {
public:
    FontSystem() : ready_(TTF_Init() == 0) {}
    ~FontSystem() {
        if (ready_) TTF_Quit();
    }
    FontSystem(const FontSystem&) = delete;
    FontSystem& operator=(const FontSystem&) = delete;
    bool Ready() const { return ready_; }

private:
    bool ready_;
};

// Where a picture drawn centred at (centreX, centreY) with a scale puts image pixel columns and
// rows on the 640x480 screen.
struct Placement {
    float centreX, centreY, scaleX, scaleY;
};

float ScreenTopOfRow(const Picture& picture, const Placement& at, int row) {
    return at.centreY + at.scaleY * (row - picture.height / 2);
}

float ScreenLeftOfColumn(const Picture& picture, const Placement& at, int column) {
    return at.centreX + at.scaleX * (column - picture.width / 2);
}

// A screen rectangle [x0, x1) by [y0, y1).
struct ScreenRect {
    float x0, y0, x1, y1;
};

// Solid pixels of a picture whose square on the screen meets the rectangle.
int SolidPixelsInside(const Picture& picture, const Placement& at, const ScreenRect& rect) {
    int count = 0;
    for (int v = 0; v < picture.height; ++v) {
        const float top = ScreenTopOfRow(picture, at, v);
        if (top + at.scaleY <= rect.y0 || top >= rect.y1) continue;
        for (int u = 0; u < picture.width; ++u) {
            const float left = ScreenLeftOfColumn(picture, at, u);
            if (left + at.scaleX <= rect.x0 || left >= rect.x1) continue;
            count += picture.Solid(u, v);
        }
    }
    return count;
}

// Height of the solid run through a column, in pixels.
int SolidSpan(const Picture& picture, int column) {
    int top = -1;
    int bottom = -1;
    for (int v = 0; v < picture.height; ++v) {
        if (!picture.Solid(column, v)) continue;
        if (top < 0) top = v;
        bottom = v;
    }
    return top < 0 ? 0 : bottom - top + 1;
}

}  // namespace

TEST(PictureFiles, EveryPictureLoadsWithPowerOfTwoSizes) {
    const std::vector<std::string> files = GamePictureFiles();
    for (const std::string& file : files) {
        const PictureSize* facts = FactsFor(kPictureSizes, file, file);
        const Picture picture = LoadPicture(file.c_str());
        ASSERT_TRUE(picture.Loaded()) << file << ": " << IMG_GetError();
        EXPECT_TRUE(IsPowerOfTwo(picture.width)) << file << " is " << picture.width << " wide";
        EXPECT_TRUE(IsPowerOfTwo(picture.height)) << file << " is " << picture.height << " tall";
        if (facts && facts->width > 0) {
            EXPECT_EQ(picture.width, facts->width) << file;
            EXPECT_EQ(picture.height, facts->height) << file;
        }
    }
    for (const PictureSize& facts : kPictureSizes)
        EXPECT_NE(std::find(files.begin(), files.end(), facts.Key), files.end())
            << facts.Key << " has size facts but the game loads no such picture";
}

TEST(PictureFiles, FontsOpenAtTheGamesSizesAndWriteTheRightsSigns) {
    FontSystem fonts;
    ASSERT_TRUE(fonts.Ready()) << TTF_GetError();
    const char signs[] = {static_cast<char>(kCopyrightSign), static_cast<char>(kRegisteredSign),
                          '\0'};
    for (const FontCase& c : GameFonts()) {
        TTF_Font* font = TTF_OpenFont(c.file.c_str(), c.points);
        ASSERT_NE(font, nullptr) << c.file << " at " << c.points << ": " << TTF_GetError();
        EXPECT_TRUE(TTF_GlyphIsProvided(font, kCopyrightSign)) << c.file << " lacks the (c) sign";
        EXPECT_TRUE(TTF_GlyphIsProvided(font, kRegisteredSign)) << c.file << " lacks the (R) sign";
        SDL_Color white = {255, 255, 255, 0};
        SDL_Surface* text = TTF_RenderText_Blended(font, signs, white);
        ASSERT_NE(text, nullptr) << c.file << ": " << TTF_GetError();
        EXPECT_GT(text->w, c.points / 2) << c.file << ": the two signs render too narrow";
        SDL_FreeSurface(text);
        TTF_CloseFont(font);
    }
}

// Every backdrop is drawn centred at (320, 240) at its own size, behind texts or characters:
// the whole drawing space must be covered with opaque pixels.
TEST(PictureFiles, BackdropsCoverTheWholeScreenWithoutHoles) {
    const char* const backdrops[] = {"data/graphics/Arcade-Room-01.png",
                                     "data/graphics/Supermarket.png", "data/graphics/Warehouse.png",
                                     "data/graphics/Warehouse_Sunrise.png"};
    const Placement centred = {320, 240, 1, 1};
    for (const char* file : backdrops) {
        const Picture picture = LoadPicture(file);
        ASSERT_TRUE(picture.Loaded()) << file;
        int holes = 0;
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                const int u = x - static_cast<int>(ScreenLeftOfColumn(picture, centred, 0));
                const int v = y - static_cast<int>(ScreenTopOfRow(picture, centred, 0));
                const bool inside = u >= 0 && v >= 0 && u < picture.width && v < picture.height;
                holes += !inside || picture.At(u, v).a != 255;
            }
        }
        EXPECT_EQ(holes, 0) << file << ": screen pixels not covered by opaque backdrop";
    }
}

// The logo and how-to-play screens write their texts at fixed places next to the pictures:
// no picture may reach into them.
TEST(PictureFiles, PicturesLeaveTheScreensTextsClear) {
    FontSystem fonts;
    ASSERT_TRUE(fonts.Ready()) << TTF_GetError();
    TTF_Font* big = TTF_OpenFont("data/fonts/Default.ttf", 45);
    ASSERT_NE(big, nullptr) << TTF_GetError();
    int percentWidth = 0;
    int percentHeight = 0;
    TTF_SizeText(big, "100%", &percentWidth, &percentHeight);
    TTF_CloseFont(big);
    // Right-aligned text with margin m starts its picture at 640 - m - w - 3, glyphs 2 further.
    const float percentLeft = 640.0f - 3 - percentWidth - 3;

    struct ClearCase {
        const char* name;
        const char* file;
        Placement at;
        ScreenRect keepClear;
    };
    const Placement title = {320, 74, 1, 1};
    const Placement controls = {320, 240, 1, 1};
    const ClearCase cases[] = {
        {"maker logo above its TM and slogan",
         "data/graphics/Quillnorth-Logo.png",
         {320, 240, 5, 8},
         {0, 295, 640, 480}},
        {"title logo beside the 100%",
         "data/graphics/ChomprixHero-Text-Logo.png",
         title,
         {percentLeft, 96, 640, 96.0f + percentHeight}},
        {"title logo above the best score",
         "data/graphics/ChomprixHero-Text-Logo.png",
         title,
         {0, 140, 640, 480}},
        {"controls below the heading rule",
         "data/graphics/Keyboard-Controls.png",
         controls,
         {0, 0, 640, 45}},
        {"controls above the key line",
         "data/graphics/Keyboard-Controls.png",
         controls,
         {0, 394, 640, 480}},
    };
    for (const ClearCase& c : cases) {
        const Picture picture = LoadPicture(c.file);
        ASSERT_TRUE(picture.Loaded()) << c.file;
        EXPECT_EQ(SolidPixelsInside(picture, c.at, c.keepClear), 0) << c.name;
        EXPECT_GT(SolidPixelsInside(picture, c.at, {0, 0, 640, 480}), 0) << c.name << ": empty";
    }
}

// Characters and logos are drawn over backdrops and other pictures: a filled background would
// show as a box around them.
TEST(PictureFiles, CharactersAndLogosStandOnTransparentBackgrounds) {
    const char* const files[] = {
        "data/graphics/Chomprix_Right.png",
        "data/graphics/Chomprix2.png",
        "data/graphics/MsChomprix.png",
        "data/graphics/Ghost_Character.png",
        "data/graphics/Ghost_Character2.png",
        "data/graphics/ChomprixHero-Text-Logo.png",
        "data/graphics/Keyboard-Controls.png",
        "data/interface/Button-Selector-Left.png",
        "data/interface/Button-Selector-Right.png",
        "data/interface/Button.png",
    };
    for (const char* file : files) {
        const Picture picture = LoadPicture(file);
        ASSERT_TRUE(picture.Loaded()) << file;
        const int right = picture.width - 1;
        const int bottom = picture.height - 1;
        for (const auto& corner :
             {std::pair<int, int>{0, 0}, {right, 0}, {0, bottom}, {right, bottom}}) {
            EXPECT_EQ(picture.At(corner.first, corner.second).a, 0)
                << file << " corner " << corner.first << "," << corner.second;
        }
    }
}

// Button plates stack 42 units apart and carry black labels; their clickable area is the
// picture inset by 3 units across and 12 down.
TEST(PictureFiles, ButtonPlateIsLightInsideItsClickableAreaAndFitsItsRow) {
    constexpr int kRowPitch = 42;
    constexpr int kInsetX = 3;
    constexpr int kInsetY = 12;
    constexpr int kCornerRound = 20;  // keep clear of the plate's rounded ends
    constexpr double kLightestDarkPlate = 150.0;
    const Picture plate = LoadPicture("data/interface/Button.png");
    ASSERT_TRUE(plate.Loaded());
    int overlapping = 0;
    for (int y = 0; y < plate.height; ++y) {
        if (std::abs(2 * y + 1 - plate.height) < kRowPitch) continue;
        for (int x = 0; x < plate.width; ++x)
            overlapping += plate.At(x, y).a != 0;
    }
    EXPECT_EQ(overlapping, 0) << "plate pixels reach into the neighbouring button's row";
    double light = 0.0;
    int count = 0;
    int holes = 0;
    for (int y = kInsetY + 3; y < plate.height - kInsetY - 3; ++y) {
        for (int x = kInsetX + kCornerRound; x < plate.width - kInsetX - kCornerRound; ++x) {
            const Rgba& p = plate.At(x, y);
            holes += p.a < 200;
            light += 0.299 * p.r + 0.587 * p.g + 0.114 * p.b;
            ++count;
        }
    }
    EXPECT_EQ(holes, 0) << "the clickable area is not covered by the plate";
    EXPECT_GE(light / count, kLightestDarkPlate) << "too dark for black labels";
}

// By their use, "Left" is drawn left of a plate (and as an option's right arrow) pointing right,
// "Right" is drawn right of a plate (and as an option's left arrow) pointing left.
TEST(PictureFiles, SelectorsPointTheWayTheyAreUsed) {
    struct SelectorCase {
        const char* file;
        bool pointsRight;
    };
    const SelectorCase cases[] = {{"data/interface/Button-Selector-Left.png", true},
                                  {"data/interface/Button-Selector-Right.png", false}};
    for (const SelectorCase& c : cases) {
        const Picture arrow = LoadPicture(c.file);
        ASSERT_TRUE(arrow.Loaded()) << c.file;
        int left = arrow.width;
        int right = -1;
        for (int x = 0; x < arrow.width; ++x) {
            if (SolidSpan(arrow, x) == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
        }
        ASSERT_GT(right - left, arrow.width / 3) << c.file << ": no arrow drawn";
        const int backSpan = SolidSpan(arrow, c.pointsRight ? left + 2 : right - 2);
        const int tipSpan = SolidSpan(arrow, c.pointsRight ? right - 2 : left + 2);
        EXPECT_LT(tipSpan, backSpan) << c.file << ": the narrow end is on the wrong side";
    }
}

// The option highlight is tinted to 0.75 grey at half opacity behind a 27-point text row.
TEST(PictureFiles, SelectorLineIsALightBandAsTallAsAnOptionRow) {
    constexpr int kTextRowHeight = 32;
    const Picture bar = LoadPicture("data/interface/Selector-Line.png");
    ASSERT_TRUE(bar.Loaded());
    const int middle = bar.width / 2;
    EXPECT_GE(SolidSpan(bar, middle), kTextRowHeight);
    const Rgba& centre = bar.At(middle, bar.height / 2);
    EXPECT_GE(std::min({centre.r, centre.g, centre.b}), 200) << "the band is not light";
    EXPECT_LT(bar.At(0, bar.height / 2).a, centre.a) << "the band has no soft ends";
}

// The scenes tint the ghosts: the opening ghost is drawn with green and blue at 0, the ending
// ghost first so and then in its own colours. A dark picture would show as a black blot.
TEST(PictureFiles, SceneGhostsAreLightEnoughForTheirRedTint) {
    constexpr double kLightestRed = 180.0;
    const char* const files[] = {"data/graphics/Ghost_Character.png",
                                 "data/graphics/Ghost_Character2.png"};
    for (const char* file : files) {
        const Picture ghost = LoadPicture(file);
        ASSERT_TRUE(ghost.Loaded()) << file;
        double red = 0.0;
        int solid = 0;
        for (const Rgba& p : ghost.pixels) {
            if (p.a <= 128) continue;
            red += p.r;
            ++solid;
        }
        ASSERT_GT(solid, ghost.width * ghost.height / 8) << file << ": hardly any ghost drawn";
        EXPECT_GE(red / solid, kLightestRed) << file;
    }
}
