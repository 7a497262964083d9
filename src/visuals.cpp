#include "visuals.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

#include "SDL_image.h"

namespace {

// The caption names the maker after the title.
constexpr const char* kWindowCaption =
    "Chomprix Hero 100%[TM] Ver. 2.1 - (C)2025 By Quillnorth Games";
constexpr const char* kIconFile = "data/graphics/Icon.bmp";
constexpr int kDefaultWindowWidth = 640;
constexpr int kDefaultWindowHeight = 480;
constexpr int kPathSize = 256;
constexpr const char* kRasteriserThreads = "2";

struct SpriteRow {
    int number;
    const char* file;  // under data/graphics/
};

// Images listed under several numbers get a texture per number, so each number
// keeps attributes of its own.
constexpr SpriteRow kSpriteTable[] = {
    {kFadeSprite, "Screen-Fade.png"},
    {1, "Screen-Fade.png"},
    {kMakerLogoSprite, "Quillnorth-Logo.png"},
    {kControlsSprite, "Keyboard-Controls.png"},
    {kArcadeRoomSprite, "Arcade-Room-01.png"},
    {kStaticSprite, "TV_Static.png"},
    {kTelevisionSprite, "TV.png"},
    {kTextLogoSprite, "ChomprixHero-Text-Logo.png"},
    {kPartnerLogoSprite, "Kelvo-Logo.png"},
    {kFirstHeroSprite, "Player_UP1.png"},
    {11, "Player_UP2.png"},
    {12, "Player_UP3.png"},
    {13, "Player_UP4.png"},
    {14, "Player_UP5.png"},
    {15, "Player_Die.png"},
    {20, "Player_RIGHT1.png"},
    {21, "Player_RIGHT2.png"},
    {22, "Player_RIGHT3.png"},
    {23, "Player_RIGHT4.png"},
    {24, "Player_RIGHT5.png"},
    {25, "Player_Die.png"},
    {30, "Player_DOWN1.png"},
    {31, "Player_DOWN2.png"},
    {32, "Player_DOWN3.png"},
    {33, "Player_DOWN4.png"},
    {34, "Player_DOWN5.png"},
    {35, "Player_Die.png"},
    {40, "Player_LEFT1.png"},
    {41, "Player_LEFT2.png"},
    {42, "Player_LEFT3.png"},
    {43, "Player_LEFT4.png"},
    {44, "Player_LEFT5.png"},
    {45, "Player_Die.png"},
    {kFirstFlashSprite, "Player_UP3.png"},
    {47, "Player_RIGHT3.png"},
    {48, "Player_DOWN3.png"},
    {49, "Player_LEFT3.png"},
    {kFirstGhostSprite, "Ghost_Red1.png"},
    {61, "Ghost_Red2.png"},
    {62, "Ghost_Orange1.png"},
    {63, "Ghost_Orange2.png"},
    {64, "Ghost_Cyan1.png"},
    {65, "Ghost_Cyan2.png"},
    {66, "Ghost_Yellow1.png"},
    {67, "Ghost_Yellow2.png"},
    {68, "Ghost_Green1.png"},
    {69, "Ghost_Green2.png"},
    {70, "Ghost_Blue1.png"},
    {71, "Ghost_Blue2.png"},
    {72, "Ghost_Purple1.png"},
    {73, "Ghost_Purple2.png"},
    {74, "Ghost_Black1.png"},
    {75, "Ghost_Black2.png"},
    {kScaredGhostSprite, "Ghost_Scared1.png"},
    {77, "Ghost_Scared2.png"},
    {kFirstEyesSprite, "Ghost_Eyes_UP.png"},
    {79, "Ghost_Eyes_RIGHT.png"},
    {80, "Ghost_Eyes_DOWN.png"},
    {81, "Ghost_Eyes_LEFT.png"},
    {kMapDotSprite, "Map_Pellet.png"},
    {kMapBackgroundSprite, "MapBG.png"},
    {kMapPlayerSprite, "Map_Chomprix.png"},
    {kPelletSprite, "Pellet.png"},
    {kPowerPelletSprite, "Power_Pellet.png"},
    {kWallSprite, "BoundaryLEGO.png"},
    {kSupermarketSprite, "Supermarket.png"},
    {kWarehouseSprite, "Warehouse.png"},
    {kSunriseSprite, "Warehouse_Sunrise.png"},
    {kHeroSprite, "Chomprix_Right.png"},
    {123, "Chomprix2.png"},
    {kWomanSprite, "MsChomprix.png"},
    {kOpeningGhostSprite, "Ghost_Character.png"},
    {kEndingGhostSprite, "Ghost_Character2.png"},
};
constexpr int kSpriteTableRows = sizeof kSpriteTable / sizeof kSpriteTable[0];
static_assert(kSpriteTableRows == 73, "one row per sprite number that holds an image");

// Loading walks the numbers in ascending order, so the first failure leaves
// every higher number untouched.
constexpr bool SpriteNumbersAscendWithinStore() {
    for (int row = 0; row < kSpriteTableRows; row++) {
        if (kSpriteTable[row].number < 0 || kSpriteTable[row].number >= kNumberOfSprites)
            return false;
        if (row > 0 && kSpriteTable[row].number <= kSpriteTable[row - 1].number) return false;
    }
    return true;
}
static_assert(SpriteNumbersAscendWithinStore(), "sprite numbers ascend and stay below 500");

struct FontRow {
    const char* file;
    int pointSize;
};

constexpr FontRow kFontTable[] = {
    {"data/fonts/Default.ttf", 27},   {"data/fonts/Default.ttf", 22},
    {"data/fonts/Default.ttf", 14},   {"data/fonts/Default.ttf", 45},
    {"data/fonts/Devorizar.ttf", 27},
};
static_assert(sizeof kFontTable / sizeof kFontTable[0] == kNumberOfFonts, "one row per font");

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
static_assert(kCreditTableRows == 54, "fifty-four credit texts");
static_assert(kCreditTableRows <= kNumberOfLoadedTexts, "the credits fit the text records");

constexpr SDL_Color kCreditTextColor = {255, 255, 255, 0};
constexpr SDL_Color kCreditOutlineColor = {25, 25, 25, 0};

// Immediate texts: a picture is kept while it is drawn and freed once it has
// not been drawn for this many presented frames; the cache never holds more
// than kTextCacheCapacity pictures.
constexpr Uint32 kTextCacheIdleFrames = 120;
constexpr size_t kTextCacheCapacity = 128;

bool IsPowerOfTwo(int n) {
    return n > 0 && (n & (n - 1)) == 0;
}

void DeleteTexture(GLuint& texture, bool haveContext) {
    if (texture != 0 && haveContext) glDeleteTextures(1, &texture);
    texture = 0;
}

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

void BlendOver(SDL_Surface* picture, SDL_Surface* destination, int left, int top) {
    if (picture->format->BytesPerPixel != 4 || destination->format->BytesPerPixel != 4) return;
    const SDL_PixelFormat& from = *picture->format;
    const SDL_PixelFormat& to = *destination->format;
    if (SDL_MUSTLOCK(picture)) SDL_LockSurface(picture);
    if (SDL_MUSTLOCK(destination)) SDL_LockSurface(destination);
    for (int y = 0; y < picture->h; y++) {
        const int targetY = top + y;
        if (targetY < 0 || targetY >= destination->h) continue;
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
            auto mix = [a](Uint8 over, Uint8 below) {
                return static_cast<Uint32>((over * a + below * (255 - a) + 127) / 255);
            };
            const Uint32 red = mix(Channel(source[x], from.Rmask, from.Rshift),
                                   Channel(under, to.Rmask, to.Rshift));
            const Uint32 green = mix(Channel(source[x], from.Gmask, from.Gshift),
                                     Channel(under, to.Gmask, to.Gshift));
            const Uint32 blue = mix(Channel(source[x], from.Bmask, from.Bshift),
                                    Channel(under, to.Bmask, to.Bshift));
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
    if (glyphs->format->BytesPerPixel != 1 || destination->format->BytesPerPixel != 4) return;
    const Uint32 key = glyphs->format->colorkey;
    const bool keyed = (glyphs->flags & SDL_SRCCOLORKEY) != 0;
    // For the row being stamped: how many glyph pixels each column of the
    // rendering has within outlineWidth rows above, kept up to date row by row.
    std::vector<int> glyphsAbove(static_cast<size_t>(glyphs->w), 0);
    const Uint32 outline =
        SDL_MapRGBA(destination->format, outlineColor.r, outlineColor.g, outlineColor.b, 255);
    if (SDL_MUSTLOCK(glyphs)) SDL_LockSurface(glyphs);
    if (SDL_MUSTLOCK(destination)) SDL_LockSurface(destination);
    auto countRow = [&](int row, int change) {
        if (row < 0 || row >= glyphs->h) return;
        const Uint8* indices = static_cast<const Uint8*>(glyphs->pixels) + row * glyphs->pitch;
        for (int x = 0; x < glyphs->w; x++)
            if (!keyed || indices[x] != key) glyphsAbove[static_cast<size_t>(x)] += change;
    };
    for (int y = 0; y < glyphs->h + outlineWidth - 1; y++) {
        countRow(y, 1);
        countRow(y - outlineWidth, -1);
        const int targetY = top + y;
        if (targetY < 0 || targetY >= destination->h) continue;
        Uint32* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(destination->pixels) +
                                               targetY * destination->pitch);
        // Covered columns within outlineWidth to the left, likewise.
        int coveredLeft = 0;
        for (int x = 0; x < glyphs->w + outlineWidth - 1; x++) {
            if (x < glyphs->w && glyphsAbove[static_cast<size_t>(x)] > 0) coveredLeft++;
            const int leaving = x - outlineWidth;
            if (leaving >= 0 && leaving < glyphs->w &&
                glyphsAbove[static_cast<size_t>(leaving)] > 0)
                coveredLeft--;
            const int targetX = left + x;
            if (coveredLeft > 0 && targetX >= 0 && targetX < destination->w) to[targetX] = outline;
        }
    }
    if (SDL_MUSTLOCK(destination)) SDL_UnlockSurface(destination);
    if (SDL_MUSTLOCK(glyphs)) SDL_UnlockSurface(glyphs);
}

bool TexelIsClear(const SDL_Surface* picture, int x, int y) {
    const Uint32* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(picture->pixels) +
                                                        y * picture->pitch);
    return (row[x] & picture->format->Amask) == 0;
}

bool TexelsAreClear(const SDL_Surface* picture, int left, int top, int right, int bottom) {
    for (int y = top; y < bottom; y++)
        for (int x = left; x < right; x++)
            if (!TexelIsClear(picture, x, y)) return false;
    return true;
}

// A frame picture leaves its middle fully transparent; blended, those texels
// change no pixel. Grows a clear rectangle from the middle as far as it goes and
// keeps one texel of its rim, which a linear filter reads from the texels beyond
// it. Too small a hole is not worth the extra pieces: w 0 then.
constexpr int kSmallestHole = 32;

SDL_Rect FindClearMiddle(SDL_Surface* picture) {
    SDL_Rect none = {0, 0, 0, 0};
    if (picture->format->BytesPerPixel != 4 || picture->format->Amask == 0) return none;
    if (SDL_MUSTLOCK(picture)) SDL_LockSurface(picture);
    int left = picture->w / 2, top = picture->h / 2, right = left + 1, bottom = top + 1;
    bool grew = TexelIsClear(picture, left, top);
    if (!grew) right = left;
    while (grew) {
        grew = false;
        if (left > 0 && TexelsAreClear(picture, left - 1, top, left, bottom)) left--, grew = true;
        if (right < picture->w && TexelsAreClear(picture, right, top, right + 1, bottom))
            right++, grew = true;
        if (top > 0 && TexelsAreClear(picture, left, top - 1, right, top)) top--, grew = true;
        if (bottom < picture->h && TexelsAreClear(picture, left, bottom, right, bottom + 1))
            bottom++, grew = true;
    }
    if (SDL_MUSTLOCK(picture)) SDL_UnlockSurface(picture);
    left++, top++, right--, bottom--;
    if (right - left < kSmallestHole || bottom - top < kSmallestHole) return none;
    SDL_Rect hole = {static_cast<Sint16>(left), static_cast<Sint16>(top),
                     static_cast<Uint16>(right - left), static_cast<Uint16>(bottom - top)};
    return hole;
}

// The box of the texels that are not fully transparent, one texel wider on
// each side for the linear filter's reach. The texture repeats, so a filter at
// one edge reads the texels of the other: an axis whose box touches an edge
// keeps its whole length. Empty (w 0) for a picture with nothing to show.
SDL_Rect FindVisibleBox(SDL_Surface* picture) {
    SDL_Rect whole = {0, 0, static_cast<Uint16>(picture->w), static_cast<Uint16>(picture->h)};
    if (picture->format->BytesPerPixel != 4 || picture->format->Amask == 0) return whole;
    if (SDL_MUSTLOCK(picture)) SDL_LockSurface(picture);
    int left = picture->w, top = picture->h, right = 0, bottom = 0;
    for (int y = 0; y < picture->h; y++)
        for (int x = 0; x < picture->w; x++)
            if (!TexelIsClear(picture, x, y)) {
                left = std::min(left, x), right = std::max(right, x + 1);
                top = std::min(top, y), bottom = std::max(bottom, y + 1);
            }
    if (SDL_MUSTLOCK(picture)) SDL_UnlockSurface(picture);
    if (right <= left) return SDL_Rect{0, 0, 0, 0};
    auto widen = [](int& from, int& to, int size) {
        if (from == 0 || to == size) {
            from = 0, to = size;
        } else {
            from--, to++;
        }
    };
    widen(left, right, picture->w);
    widen(top, bottom, picture->h);
    return SDL_Rect{static_cast<Sint16>(left), static_cast<Sint16>(top),
                    static_cast<Uint16>(right - left), static_cast<Uint16>(bottom - top)};
}

bool PictureIsOpaque(SDL_Surface* picture) {
    if (picture->format->Amask == 0) return true;
    if (picture->format->BytesPerPixel != 4) return false;
    const Uint32 alpha = picture->format->Amask;
    if (SDL_MUSTLOCK(picture)) SDL_LockSurface(picture);
    bool opaque = true;
    for (int y = 0; y < picture->h && opaque; y++) {
        const Uint32* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(picture->pixels) + y * picture->pitch);
        for (int x = 0; x < picture->w && opaque; x++)
            opaque = (row[x] & alpha) == alpha;
    }
    if (SDL_MUSTLOCK(picture)) SDL_UnlockSurface(picture);
    return opaque;
}

bool PictureIsUniform(SDL_Surface* picture) {
    const int bytes = picture->format->BytesPerPixel;
    if (SDL_MUSTLOCK(picture)) SDL_LockSurface(picture);
    const Uint8* first = static_cast<const Uint8*>(picture->pixels);
    bool uniform = true;
    for (int y = 0; y < picture->h && uniform; y++) {
        const Uint8* row = first + y * picture->pitch;
        for (int x = 0; x < picture->w && uniform; x++)
            uniform = std::memcmp(row + x * bytes, first, static_cast<size_t>(bytes)) == 0;
    }
    if (SDL_MUSTLOCK(picture)) SDL_UnlockSurface(picture);
    return uniform;
}

bool FirstTexelIsBlack(SDL_Surface* picture) {
    if (SDL_MUSTLOCK(picture)) SDL_LockSurface(picture);
    Uint32 texel = 0;
    std::memcpy(&texel, picture->pixels, picture->format->BytesPerPixel);
    if (SDL_MUSTLOCK(picture)) SDL_UnlockSurface(picture);
    Uint8 red = 0, green = 0, blue = 0;
    SDL_GetRGB(texel, picture->format, &red, &green, &blue);
    return red == 0 && green == 0 && blue == 0;
}

bool CachedTextMatches(const Visuals::CachedText& entry, const char* text, TTF_Font* font,
                       const Uint8 colors[6]) {
    return entry.Font == font && std::memcmp(entry.Colors, colors, sizeof entry.Colors) == 0 &&
           entry.Text == text;
}

// The corners top-left, top-right, bottom-right, bottom-left as one triangle fan.
void DrawQuadCorners(float left, float top, float right, float bottom) {
    const GLfloat corners[] = {left,  top,    0.0f, right, top,    0.0f,
                               right, bottom, 0.0f, left,  bottom, 0.0f};
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, corners);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
}

}  // namespace

Visuals::Visuals()
    : Screen(nullptr),
      ScreenWidth(kDefaultWindowWidth),
      ScreenHeight(kDefaultWindowHeight),
      ColorIsRGBA(true),
      R_Mask(0),
      G_Mask(0),
      B_Mask(0),
      A_Mask(0),
      Sprites{},
      FontDefault{},
      VariableText{},
      LoadedTexts{},
      TotalNumberOfLoadedTexts(0),
      PresentedFrames(0),
      BlendingPaused(false),
      HeldPictureTexture(0),
      HeldPictureWidth(0),
      HeldPictureHeight(0),
      WindowSizeSettled(true) {}

Visuals::~Visuals() {
    UnloadAllTextsFromMemory();
    UnloadFontsFromMemory();
    TTF_Quit();
    std::printf("SDL_ttf closed\n");
    UnloadSpritesFromMemory();
    ForgetHeldScreenPicture();
    SDL_Quit();
    Screen = nullptr;
    std::printf("SDL+OpenGL successfully closed\n");
}

bool Visuals::SetupGameWindow(int width, int height) {
    setenv("SDL_VIDEO_CENTERED", "1", 1);
    // The game stretches its 640 by 480 space over the window itself. Where the
    // SDL 1.2 interface is provided on top of SDL 2, it would otherwise draw every
    // frame into a hidden picture and copy that to the window, a full-screen copy
    // per presented frame. A player's own setting is kept.
    setenv("SDL12COMPAT_OPENGL_SCALING", "0", 0);
    // Without a graphics card, Mesa's software rasteriser starts a thread per
    // core; a frame of this game keeps its pace with two, and spread over more
    // the same work costs more CPU. Read when the window opens; a player's own
    // setting is kept.
    setenv("LP_NUM_THREADS", kRasteriserThreads, 0);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_JOYSTICK) != 0) {
        std::printf("ERROR: Unable to initialize SDL: %s\n", SDL_GetError());
        return false;
    }
    std::printf("SDL (Everything) initialized\n");

    SDL_WM_SetCaption(kWindowCaption, nullptr);
    // The icon must be set before the video mode; without it the window keeps
    // the default icon.
    SDL_Surface* icon = SDL_LoadBMP(kIconFile);
    if (icon) {
        SDL_WM_SetIcon(icon, nullptr);
        SDL_FreeSurface(icon);
    }

    const bool windowed = width == kDefaultWindowWidth && height == kDefaultWindowHeight;
    const Uint32 modeFlags = SDL_OPENGL | (windowed ? SDL_RESIZABLE : SDL_FULLSCREEN);
    Screen = SDL_SetVideoMode(width, height, 0, modeFlags);
    if (!Screen) {
        std::printf("ERROR: SDL+OpenGL resizable window create failed\n");
        return false;
    }
    std::printf("SDL+OpenGL resizable window created\n");
    ScreenWidth = width;
    ScreenHeight = height;

    // The default viewport already covers the whole window, full screen or not.
    SetupProjection(width, height, false);

    if (TTF_Init() == -1) {
        std::fprintf(stderr, "ERROR: TTF_Init: %s\n", TTF_GetError());
        return false;
    }
    std::printf("SDL_ttf initialized\n");

    // Every texture upload reads the bytes red, green, blue, alpha in memory order.
#if SDL_BYTEORDER == SDL_BIG_ENDIAN
    R_Mask = 0xFF000000;
    G_Mask = 0x00FF0000;
    B_Mask = 0x0000FF00;
    A_Mask = 0x000000FF;
#else
    R_Mask = 0x000000FF;
    G_Mask = 0x0000FF00;
    B_Mask = 0x00FF0000;
    A_Mask = 0xFF000000;
#endif
    ColorIsRGBA = false;
    return true;
}

bool Visuals::HasGLContext() const {
    return Screen != nullptr;
}

bool Visuals::SetResizedVideoMode(int width, int height) {
    ForgetHeldScreenPicture();
    WindowSizeSettled = false;
    ScreenWidth = width;
    ScreenHeight = height;
    Screen = SDL_SetVideoMode(width, height, 0, SDL_OPENGL | SDL_RESIZABLE);
    if (!Screen) {
        std::printf("ERROR: SDL+OpenGL window resize failed\n");
        return false;
    }
    std::printf("SDL+OpenGL window resized\n");
    SetupProjection(width, height, true);
    // The first picture after a resize starts from a fully transparent black.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    return true;
}

void Visuals::SetupProjection(int width, int height, bool setViewport) {
    if (!HasGLContext()) return;
    if (setViewport) glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, kScreenUnitsWide, kScreenUnitsHigh, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glDisable(GL_DEPTH_TEST);
}

void Visuals::ClearScreenBufferWithColor(float red, float green, float blue, float alpha) {
    if (!HasGLContext()) return;
    glClearColor(red, green, blue, alpha);
    glClear(GL_COLOR_BUFFER_BIT);
}

void Visuals::DisplayScreenBufferOntoDisplay() {
    if (!HasGLContext()) return;
    glFlush();
    SDL_GL_SwapBuffers();
    PresentedFrames++;
    WindowSizeSettled = true;
    // Most recently drawn first, so the idle pictures gather at the back.
    while (!TextCache.empty() &&
           PresentedFrames - TextCache.back().LastUsedFrame > kTextCacheIdleFrames) {
        DeleteCachedText(TextCache.back(), true);
        TextCache.pop_back();
    }
}

SDL_Surface* Visuals::CreateRGBASurface(int width, int height) {
    SDL_Surface* surface =
        SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 32, R_Mask, G_Mask, B_Mask, A_Mask);
    if (surface) SDL_FillRect(surface, nullptr, 0);
    return surface;
}

SDL_Surface* Visuals::LoadCheckedImage(const char* file) {
    SDL_Surface* image = IMG_Load(file);
    if (!image) {
        std::printf("ERROR: SDL could not load image %s\n", IMG_GetError());
        return nullptr;
    }
    bool sizesArePowersOfTwo = true;
    if (!IsPowerOfTwo(image->w)) {
        std::printf("ERROR: Image width is not a power of 2\n");
        sizesArePowersOfTwo = false;
    }
    if (!IsPowerOfTwo(image->h)) {
        std::printf("ERROR: Image height is not a power of 2\n");
        sizesArePowersOfTwo = false;
    }
    if (!sizesArePowersOfTwo) {
        SDL_FreeSurface(image);
        return nullptr;
    }
    return image;
}

bool Visuals::HoldsRGBAPixels(const SDL_Surface* surface) const {
    const SDL_PixelFormat& format = *surface->format;
    return format.BytesPerPixel == 4 && format.Rmask == R_Mask && format.Gmask == G_Mask &&
           format.Bmask == B_Mask && format.Amask == A_Mask &&
           (surface->flags & SDL_SRCCOLORKEY) == 0;
}

bool Visuals::HoldsRGBPixels(const SDL_Surface* surface) const {
    const SDL_PixelFormat& format = *surface->format;
    // Rows padded to four bytes, as the GL reads them by default.
    return format.BytesPerPixel == 3 && format.Rmask == R_Mask && format.Gmask == G_Mask &&
           format.Bmask == B_Mask && format.Amask == 0 && (surface->flags & SDL_SRCCOLORKEY) == 0 &&
           surface->pitch == (surface->w * 3 + 3) / 4 * 4;
}

SDL_Surface* Visuals::ConvertToRGBASurface(SDL_Surface* image) {
    // Decoded as the GL reads it already: no copy needed.
    if (HoldsRGBAPixels(image)) return image;
    SDL_Surface* converted = CreateRGBASurface(image->w, image->h);
    if (converted) {
        // A plain copy keeps the image's own alpha; colour-keyed pixels are
        // skipped and stay fully transparent, images without alpha turn opaque.
        if (image->format->Amask != 0) SDL_SetAlpha(image, 0, SDL_ALPHA_OPAQUE);
        SDL_BlitSurface(image, nullptr, converted, nullptr);
    } else {
        std::printf("ERROR: SDL could not load image %s\n", SDL_GetError());
    }
    SDL_FreeSurface(image);
    return converted;
}

SDL_Surface* Visuals::LoadImageAsRGBASurface(const char* file) {
    SDL_Surface* image = LoadCheckedImage(file);
    return image ? ConvertToRGBASurface(image) : nullptr;
}

GLuint Visuals::UploadSurfaceAsTexture(SDL_Surface* surface, GLenum format, GLint filter) {
    if (!HasGLContext() || !surface) return 0;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    // Three-byte rows are padded to four bytes, which the alignment covers.
    const int bytesPerPixel = surface->format->BytesPerPixel;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, bytesPerPixel == 4 ? surface->pitch / 4 : 0);
    glTexImage2D(GL_TEXTURE_2D, 0, 4, surface->w, surface->h, 0, format, GL_UNSIGNED_BYTE,
                 surface->pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return texture;
}

void Visuals::DrawTexturedQuad(GLuint texture, float left, float top, float right, float bottom,
                               float textureRight, float textureBottom) {
    if (!HasGLContext() || texture == 0) return;
    const GLfloat textureCorners[] = {0.0f,         0.0f,          textureRight, 0.0f,
                                      textureRight, textureBottom, 0.0f,         textureBottom};
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 0, textureCorners);
    DrawQuadCorners(left, top, right, bottom);
}

void Visuals::DrawFilledQuad(float left, float top, float right, float bottom) {
    if (!HasGLContext()) return;
    glDisable(GL_TEXTURE_2D);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    DrawQuadCorners(left, top, right, bottom);
}

bool Visuals::HoldScreenPicture() {
    if (!HasGLContext() || !WindowSizeSettled) return false;
    const int textureWidth = NextPowerOfTwo(ScreenWidth);
    const int textureHeight = NextPowerOfTwo(ScreenHeight);
    if (HeldPictureTexture == 0 || NextPowerOfTwo(HeldPictureWidth) != textureWidth ||
        NextPowerOfTwo(HeldPictureHeight) != textureHeight) {
        ForgetHeldScreenPicture();
        glGenTextures(1, &HeldPictureTexture);
        glBindTexture(GL_TEXTURE_2D, HeldPictureTexture);
        // Drawn texel for pixel, so nearest filtering reads each pixel back as it was.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, textureWidth, textureHeight, 0, GL_RGB,
                     GL_UNSIGNED_BYTE, nullptr);
    } else {
        glBindTexture(GL_TEXTURE_2D, HeldPictureTexture);
    }
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, ScreenWidth, ScreenHeight);
    HeldPictureWidth = ScreenWidth;
    HeldPictureHeight = ScreenHeight;
    return true;
}

bool Visuals::DrawHeldScreenPicture(float brightness) {
    if (!HasGLContext() || HeldPictureTexture == 0 || HeldPictureWidth != ScreenWidth ||
        HeldPictureHeight != ScreenHeight)
        return false;
    const bool blending = glIsEnabled(GL_BLEND) == GL_TRUE;
    if (blending) glDisable(GL_BLEND);
    glColor4f(brightness, brightness, brightness, 1.0f);
    // The window's rows are copied bottom row first: the picture is drawn upside
    // down over the whole drawing space, which covers the whole window.
    DrawTexturedQuad(HeldPictureTexture, 0.0f, kScreenUnitsHigh, kScreenUnitsWide, 0.0f,
                     static_cast<float>(ScreenWidth) / NextPowerOfTwo(ScreenWidth),
                     static_cast<float>(ScreenHeight) / NextPowerOfTwo(ScreenHeight));
    if (blending) glEnable(GL_BLEND);
    return true;
}

void Visuals::ForgetHeldScreenPicture() {
    DeleteTexture(HeldPictureTexture, HasGLContext());
    HeldPictureWidth = 0;
    HeldPictureHeight = 0;
}

void Visuals::EnableBlending() {
    if (!HasGLContext()) return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void Visuals::SmoothBoundTexture() {
    if (!HasGLContext()) return;
    EnableBlending();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

const char* Visuals::SpriteImageFile(int number) {
    for (const SpriteRow& row : kSpriteTable)
        if (row.number == number) return row.file;
    return nullptr;
}

bool Visuals::LoadSpritesIntoMemoryAndInitialize() {
    if (!HasGLContext()) return false;
    // A picture listed under several numbers is decoded once, kept until its last row.
    SDL_Surface* decoded[kSpriteTableRows] = {};
    auto freeDecoded = [&decoded] {
        for (SDL_Surface*& surface : decoded)
            if (surface) SDL_FreeSurface(surface), surface = nullptr;
    };
    for (int index = 0; index < kSpriteTableRows; index++) {
        const SpriteRow& row = kSpriteTable[index];
        SDL_Surface* surface = nullptr;
        for (int earlier = 0; earlier < index && !surface; earlier++)
            if (decoded[earlier] && std::strcmp(kSpriteTable[earlier].file, row.file) == 0)
                std::swap(surface, decoded[earlier]);
        if (!surface) {
            char path[kPathSize];
            std::snprintf(path, sizeof path, "data/graphics/%s", row.file);
            surface = LoadCheckedImage(path);
            // An opaque picture is uploaded as its three-byte pixels; anything else
            // as four-byte RGBA.
            if (surface && !HoldsRGBPixels(surface)) surface = ConvertToRGBASurface(surface);
            if (!surface) {
                freeDecoded();
                return false;
            }
        }

        Sprite& sprite = Sprites[row.number];
        DeleteTexture(sprite.OGL_Texture, true);
        sprite.OGL_Texture = UploadSurfaceAsTexture(
            surface, surface->format->BytesPerPixel == 3 ? GL_RGB : GL_RGBA, GL_NEAREST);
        sprite.ScreenX = kScreenUnitsWide / 2;
        sprite.ScreenY = kScreenUnitsHigh / 2;
        sprite.ScaleX = 1.0f;
        sprite.ScaleY = 1.0f;
        sprite.RotationDegree = 0.0f;
        sprite.Transparency = 1.0f;
        sprite.redHue = 1.0f;
        sprite.greenHue = 1.0f;
        sprite.blueHue = 1.0f;
        sprite.Smooth = true;
        sprite.FlipX = false;
        sprite.FlipY = false;
        sprite.Width = surface->w;
        sprite.Height = surface->h;
        sprite.CenterX = surface->w / 2;
        sprite.CenterY = surface->h / 2;
        sprite.AnimationTimer = 0;
        sprite.Visible = FindVisibleBox(surface);
        sprite.Hole = FindClearMiddle(surface);
        sprite.Opaque = PictureIsOpaque(surface);
        sprite.Uniform = PictureIsUniform(surface);
        sprite.Black = sprite.Uniform && sprite.Opaque && FirstTexelIsBlack(surface);
        sprite.Filter = GL_NEAREST;
        sprite.BoundFilter = GL_NEAREST;
        bool usedAgain = false;
        for (int later = index + 1; later < kSpriteTableRows && !usedAgain; later++)
            usedAgain = std::strcmp(kSpriteTable[later].file, row.file) == 0;
        if (usedAgain)
            decoded[index] = surface;
        else
            SDL_FreeSurface(surface);
    }
    std::printf("Loaded and initialized all sprite images into memory\n");
    return true;
}

void Visuals::UnloadSpritesFromMemory() {
    for (Sprite& sprite : Sprites)
        DeleteTexture(sprite.OGL_Texture, HasGLContext());
    std::printf("Unloaded all sprite images from memory\n");
}

void Visuals::DrawPlacedQuad(GLuint texture, const QuadPlacement& placement, float left, float top,
                             float right, float bottom) {
    if (!HasGLContext() || texture == 0) return;
    glPushMatrix();
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_TEXTURE_2D);
    // Applied in this order the picture turns about its corners' origin first, is
    // then stretched along the screen's axes and last moved into place.
    glTranslatef(placement.x, placement.y, 0.0f);
    glScalef(placement.scaleX, placement.scaleY, 1.0f);
    glRotatef(placement.rotationDegrees, 0.0f, 0.0f, 1.0f);
    glColor4f(placement.red, placement.green, placement.blue, placement.alpha);
    if (placement.smooth) SmoothBoundTexture();
    if (placement.flipX) std::swap(left, right);
    if (placement.flipY) std::swap(top, bottom);
    DrawTexturedQuad(texture, left, top, right, bottom);
    glPopMatrix();
}

void Visuals::DrawSpriteOntoScreenBuffer(Uint16 number) {
    if (number >= kNumberOfSprites || !HasGLContext()) return;
    Sprite& sprite = Sprites[number];
    if (sprite.OGL_Texture == 0) return;

    glPushMatrix();
    // Applied in this order the picture turns about its centre first, is then
    // stretched along the screen's axes and last moved into place.
    glTranslatef(sprite.ScreenX, sprite.ScreenY, 0.0f);
    glScalef(sprite.ScaleX, sprite.ScaleY, 1.0f);
    glRotatef(sprite.RotationDegree, 0.0f, 0.0f, 1.0f);
    const bool blending =
        BeginSpriteDraw(sprite, TexelsLandOnPixels(sprite, sprite.ScreenX, sprite.ScreenY));
    AddSpritePieces(sprite, blending, 0.0f, 0.0f);
    DrawPieces();
    EndSpriteDraw();
    glPopMatrix();
}

bool Visuals::TexelsLandOnPixels(const Sprite& sprite, float x, float y) const {
    return ScreenWidth == kDefaultWindowWidth && ScreenHeight == kDefaultWindowHeight &&
           sprite.ScaleX == 1.0f && sprite.ScaleY == 1.0f && sprite.RotationDegree == 0.0f &&
           sprite.Width % 2 == 0 && sprite.Height % 2 == 0 && x == std::floor(x) &&
           y == std::floor(y);
}

bool Visuals::BeginSpriteDraw(Sprite& sprite, bool landsOnPixels) {
    glBindTexture(GL_TEXTURE_2D, sprite.OGL_Texture);
    glEnable(GL_TEXTURE_2D);
    glColor4f(sprite.redHue, sprite.greenHue, sprite.blueHue, sprite.Transparency);
    if (sprite.Smooth) {
        EnableBlending();
        sprite.Filter = GL_LINEAR;
    }
    // A linear filter that samples every texel at its centre reads that texel alone.
    const GLint filter = landsOnPixels ? GL_NEAREST : sprite.Filter;
    if (filter != sprite.BoundFilter) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        sprite.BoundFilter = filter;
    }
    const bool blending = glIsEnabled(GL_BLEND) == GL_TRUE;
    // An opaque picture at full opacity blends into itself: the same pixels unblended.
    BlendingPaused = blending && sprite.Opaque && sprite.Transparency >= 1.0f;
    if (BlendingPaused) glDisable(GL_BLEND);
    return blending && !BlendingPaused;
}

void Visuals::EndSpriteDraw() {
    if (BlendingPaused) glEnable(GL_BLEND);
    BlendingPaused = false;
}

void Visuals::DrawSpriteAtEach(Uint16 number, const std::vector<ScreenPoint>& positions) {
    if (number >= kNumberOfSprites || !HasGLContext() || positions.empty()) return;
    Sprite& sprite = Sprites[number];
    if (sprite.OGL_Texture == 0) return;
    // Unturned and unscaled, a corner's place is its position plus its offset,
    // which is what the model-view matrix of a single draw would compute.
    const bool placedByOffset =
        sprite.RotationDegree == 0.0f && sprite.ScaleX == 1.0f && sprite.ScaleY == 1.0f;
    if (!placedByOffset) {
        for (const ScreenPoint& position : positions) {
            sprite.ScreenX = position.X;
            sprite.ScreenY = position.Y;
            DrawSpriteOntoScreenBuffer(number);
        }
        return;
    }
    bool landsOnPixels = true;
    for (const ScreenPoint& position : positions)
        landsOnPixels = landsOnPixels && TexelsLandOnPixels(sprite, position.X, position.Y);
    const bool blending = BeginSpriteDraw(sprite, landsOnPixels);
    for (const ScreenPoint& position : positions)
        AddSpritePieces(sprite, blending, position.X, position.Y);
    DrawPieces();
    EndSpriteDraw();
    sprite.ScreenX = positions.back().X;
    sprite.ScreenY = positions.back().Y;
}

bool Visuals::SpriteHidesItsBox(Uint16 number) const {
    if (number >= kNumberOfSprites) return false;
    const Sprite& sprite = Sprites[number];
    return sprite.OGL_Texture != 0 && sprite.Opaque && sprite.Transparency >= 1.0f &&
           sprite.RotationDegree == 0.0f && sprite.ScaleX == 1.0f && sprite.ScaleY == 1.0f;
}

void Visuals::DrawSpriteParts(Uint16 number, const std::vector<ScreenBox>& parts) {
    if (number >= kNumberOfSprites || !HasGLContext()) return;
    Sprite& sprite = Sprites[number];
    if (sprite.OGL_Texture == 0) return;
    const float left = sprite.ScreenX - static_cast<float>(sprite.Width / 2);
    const float top = sprite.ScreenY - static_cast<float>(sprite.Height / 2);
    if (sprite.RotationDegree != 0.0f || sprite.ScaleX != 1.0f || sprite.ScaleY != 1.0f ||
        sprite.FlipX || sprite.FlipY || left != static_cast<float>(static_cast<int>(left)) ||
        top != static_cast<float>(static_cast<int>(top))) {
        DrawSpriteOntoScreenBuffer(number);
        return;
    }
    glPushMatrix();
    glTranslatef(sprite.ScreenX, sprite.ScreenY, 0.0f);
    BeginSpriteDraw(sprite, TexelsLandOnPixels(sprite, sprite.ScreenX, sprite.ScreenY));
    // Unturned and unscaled, a unit of the drawing space is a texel of the picture.
    auto texel = [](float at, float from, int size) {
        return std::min(std::max(static_cast<int>(at - from), 0), size);
    };
    for (const ScreenBox& part : parts)
        AddSpritePiece(sprite, texel(part.Left, left, sprite.Width),
                       texel(part.Top, top, sprite.Height), texel(part.Right, left, sprite.Width),
                       texel(part.Bottom, top, sprite.Height), 0.0f, 0.0f);
    DrawPieces();
    EndSpriteDraw();
    glPopMatrix();
}

void Visuals::AddSpritePiece(const Sprite& sprite, int left, int top, int right, int bottom,
                             float offsetX, float offsetY) {
    if (right <= left || bottom <= top) return;
    // The sprite's quad runs from -half to +half; a flip exchanges its edges.
    const float halfWidth = static_cast<float>(sprite.Width / 2);
    const float halfHeight = static_cast<float>(sprite.Height / 2);
    const float edgeLeft = sprite.FlipX ? halfWidth : -halfWidth;
    const float edgeTop = sprite.FlipY ? halfHeight : -halfHeight;
    const float spanX = -2.0f * edgeLeft;
    const float spanY = -2.0f * edgeTop;
    const float width = static_cast<float>(sprite.Width);
    const float height = static_cast<float>(sprite.Height);
    auto x = [&](int texel) {
        return offsetX + edgeLeft + spanX * static_cast<float>(texel) / width;
    };
    auto y = [&](int texel) {
        return offsetY + edgeTop + spanY * static_cast<float>(texel) / height;
    };
    const GLfloat corners[] = {x(left), y(top), x(right), y(top),    x(right), y(bottom),
                               x(left), y(top), x(right), y(bottom), x(left),  y(bottom)};
    const float u0 = static_cast<float>(left) / width, u1 = static_cast<float>(right) / width;
    const float v0 = static_cast<float>(top) / height, v1 = static_cast<float>(bottom) / height;
    const GLfloat textureCorners[] = {u0, v0, u1, v0, u1, v1, u0, v0, u1, v1, u0, v1};
    PieceCorners.insert(PieceCorners.end(), std::begin(corners), std::end(corners));
    PieceTextureCorners.insert(PieceTextureCorners.end(), std::begin(textureCorners),
                               std::end(textureCorners));
}

void Visuals::AddSpritePieces(const Sprite& sprite, bool blending, float offsetX, float offsetY) {
    if (!blending) {
        AddSpritePiece(sprite, 0, 0, sprite.Width, sprite.Height, offsetX, offsetY);
        return;
    }
    // Blended, fully transparent texels change nothing: only the box of the
    // visible ones, and around a clear middle only the four strips.
    const SDL_Rect& box = sprite.Visible;
    const int left = box.x, top = box.y, right = box.x + box.w, bottom = box.y + box.h;
    const SDL_Rect& hole = sprite.Hole;
    if (hole.w == 0) {
        AddSpritePiece(sprite, left, top, right, bottom, offsetX, offsetY);
        return;
    }
    const int holeLeft = std::max<int>(hole.x, left), holeRight = std::min(hole.x + hole.w, right);
    const int holeTop = std::max<int>(hole.y, top), holeBottom = std::min(hole.y + hole.h, bottom);
    AddSpritePiece(sprite, left, top, right, holeTop, offsetX, offsetY);
    AddSpritePiece(sprite, left, holeTop, holeLeft, holeBottom, offsetX, offsetY);
    AddSpritePiece(sprite, holeRight, holeTop, right, holeBottom, offsetX, offsetY);
    AddSpritePiece(sprite, left, holeBottom, right, bottom, offsetX, offsetY);
}

void Visuals::DrawPieces() {
    if (!PieceCorners.empty()) {
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, PieceCorners.data());
        glTexCoordPointer(2, GL_FLOAT, 0, PieceTextureCorners.data());
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(PieceCorners.size() / 2));
    }
    PieceCorners.clear();
    PieceTextureCorners.clear();
}

bool Visuals::LoadFontsIntoMemory() {
    for (int index = 0; index < kNumberOfFonts; index++) {
        if (FontDefault[index]) TTF_CloseFont(FontDefault[index]);
        FontDefault[index] = TTF_OpenFont(kFontTable[index].file, kFontTable[index].pointSize);
        if (!FontDefault[index]) {
            std::printf("ERROR: Loading font: %s\n", TTF_GetError());
            return false;
        }
    }
    std::printf("Loaded all TTF fonts into memory\n");
    return true;
}

void Visuals::UnloadFontsFromMemory() {
    // A cached picture is known by its font handle, which a reopened font may reuse.
    EmptyTextCache();
    for (TTF_Font*& font : FontDefault) {
        if (font) TTF_CloseFont(font);
        font = nullptr;
    }
    std::printf("Unloaded all TTF fonts from memory\n");
}

int Visuals::NextPowerOfTwo(int n) {
    int power = 1;
    while (power < n && power < (1 << 30))
        power <<= 1;
    return power;
}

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

bool Visuals::BlitOutlinedText(SDL_Surface* destination, int x, int y, const char* text,
                               TTF_Font* font, SDL_Color textColor, SDL_Color outlineColor,
                               int outlineWidth) {
    if (!destination || !font || !text || text[0] == '\0') return false;
    SDL_Surface* solid = TTF_RenderText_Solid(font, text, outlineColor);
    SDL_Surface* blended = TTF_RenderText_Blended(font, text, textColor);
    const bool rendered = solid && blended;
    if (rendered) {
        StampOutline(solid, destination, x, y, outlineWidth, outlineColor);
        BlendOver(blended, destination, x + outlineWidth / 2, y + outlineWidth / 2);
    }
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
        entry.TextureWidth = NextPowerOfTwo(entry.RenderedWidth + kImmediateTextOutline);
        entry.TextureHeight = NextPowerOfTwo(entry.RenderedHeight + kImmediateTextOutline);
        SDL_Surface* picture = CreateRGBASurface(entry.TextureWidth, entry.TextureHeight);
        const SDL_Color textColor = {textRed, textGreen, textBlue, 0};
        const SDL_Color outlineColor = {outlineRed, outlineGreen, outlineBlue, 0};
        const bool rendered = BlitOutlinedText(picture, 0, 0, text, font, textColor, outlineColor,
                                               kImmediateTextOutline);
        entry.OGL_Texture = rendered ? UploadSurfaceAsTexture(picture, GL_RGBA, GL_LINEAR) : 0;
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

void Visuals::EmptyTextCache() {
    for (CachedText& entry : TextCache)
        DeleteCachedText(entry, HasGLContext());
    TextCache.clear();
}

bool Visuals::LoadAllTextsIntoMemory() {
    TTF_Font* font = FontDefault[kFont27];
    if (!HasGLContext() || !font) return false;
    for (LoadedText& loaded : LoadedTexts)
        DeleteTexture(loaded.OGL_Texture, true);
    TotalNumberOfLoadedTexts = kCreditTableRows - 1;
    // The credits are grey levels only, so either byte order gives the same picture.
    const GLenum format = ColorIsRGBA ? GL_RGBA : GL_BGRA;
    for (int index = 0; index <= TotalNumberOfLoadedTexts; index++) {
        const CreditRow& row = kCreditTable[index];
        LoadedText& loaded = LoadedTexts[index];
        loaded.blueHue = row.heading ? 0.0f : 1.0f;
        int width = 0, height = 0;
        if (TTF_SizeText(font, row.text, &width, &height) != 0) continue;
        loaded.TextWidth = static_cast<float>(width + kLoadedTextOutline);
        loaded.TextHeight = static_cast<float>(height + kLoadedTextOutline);
        const int textureWidth = NextPowerOfTwo(width + kLoadedTextOutline);
        const int textureHeight = NextPowerOfTwo(height + kLoadedTextOutline);
        loaded.Width = static_cast<float>(textureWidth);
        loaded.Height = static_cast<float>(textureHeight);
        SDL_Surface* picture = CreateRGBASurface(textureWidth, textureHeight);
        if (BlitOutlinedText(picture, 0, 0, row.text, font, kCreditTextColor, kCreditOutlineColor,
                             kLoadedTextOutline))
            loaded.OGL_Texture = UploadSurfaceAsTexture(picture, format, GL_LINEAR);
        if (picture) SDL_FreeSurface(picture);
    }
    std::printf("Loaded all texts into memory\n");
    return true;
}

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
    DrawPlacedQuad(loaded.OGL_Texture, placement, 0.0f, 0.0f, loaded.Width, loaded.Height);
}
