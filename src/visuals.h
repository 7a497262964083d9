// The window, the OpenGL state, the sprites, the fonts and the texts: the Visuals class.
#ifndef CHOMPRIX_VISUALS_H
#define CHOMPRIX_VISUALS_H

#include <condition_variable>
#include <cstring>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "SDL.h"
#include "SDL_opengl.h"
#include "SDL_ttf.h"

constexpr int kNumberOfSprites = 500;
constexpr int kNumberOfFonts = 5;
constexpr int kNumberOfLoadedTexts = 100;
constexpr int kVariableTextSize = 64;
constexpr float kScreenUnitsWide = 640.0f;
constexpr float kScreenUnitsHigh = 480.0f;
constexpr float kScreenCentreX = kScreenUnitsWide / 2;
constexpr float kScreenCentreY = kScreenUnitsHigh / 2;

// Fonts of FontDefault, by their point size.
enum FontNumber : int { kFont27, kFont22, kFont14, kFont45, kFontDevorizar27 };

// Placement codes of DrawTextOntoScreenBuffer: x is the left edge, ignored (the
// text is centred on the screen), the right margin, or the text's centre.
enum TextPlacement : Uint8 { kAlignLeft, kAlignCentre, kAlignRight, kAlignOnX };

// Sprite numbers of the store that the game draws by name; the images of every
// number are listed in the sprite table (visuals/sprites.cpp).
enum SpriteNumber : Uint16 {
    kFadeSprite = 0,
    kMakerLogoSprite = 2,
    kControlsSprite = 3,
    kArcadeRoomSprite = 4,
    kStaticSprite = 5,
    kTelevisionSprite = 6,
    kTextLogoSprite = 7,
    kPartnerLogoSprite = 8,
    kFirstHeroSprite = 10,   // the hero facing up; each direction kHeroSpritesPerDirection on
    kFirstFlashSprite = 46,  // up, right, down, left
    kFirstGhostSprite = 60,  // two pictures per ghost
    kScaredGhostSprite = 76,
    kFirstEyesSprite = 78,  // up, right, down, left
    kMapDotSprite = 91,
    kMapBackgroundSprite = 92,
    kMapPlayerSprite = 93,
    kPelletSprite = 97,
    kPowerPelletSprite = 98,
    kWallSprite = 99,
    kSupermarketSprite = 110,
    kWarehouseSprite = 111,
    kSunriseSprite = 112,
    kHeroSprite = 121,
    kWomanSprite = 130,
    kOpeningGhostSprite = 140,
    kEndingGhostSprite = 141,
};
constexpr Uint16 kHeroSpritesPerDirection = 10;

// Outline widths of the three kinds of outlined text: immediate texts, the
// pre-rendered credits and the labels baked into the button plates.
constexpr int kImmediateTextOutline = 5;
constexpr int kLoadedTextOutline = 7;
constexpr int kButtonLabelOutline = 3;

// The window, the OpenGL state, the sprite store, the fonts and the texts.
class Visuals {
public:
    struct Sprite {
        GLuint OGL_Texture;
        float ScreenX, ScreenY;
        float ScaleX, ScaleY;
        float RotationDegree;
        float Transparency;
        float redHue, greenHue, blueHue;
        bool Smooth;
        bool FlipX, FlipY;
        int Width, Height;
        int CenterX, CenterY;
        int AnimationTimer;
        // Found in the picture at load, so that drawing can leave out work that
        // cannot change a pixel.
        SDL_Rect Visible;   // the texels that can show when blended, with the filter's reach
        SDL_Rect Hole;      // fully transparent middle, with the filter's reach; w 0 for none
        bool Opaque;        // every texel fully opaque
        bool Uniform;       // every texel the same colour and opacity
        bool Black;         // every texel opaque black
        GLint Filter;       // the texture's filter as the attributes made it (Smooth: linear)
        GLint BoundFilter;  // the filter the texture has in the GL at the moment
    };

    // A position in the 640 by 480 drawing space.
    struct ScreenPoint {
        float X, Y;
    };
    // A rectangle of the 640 by 480 drawing space.
    struct ScreenBox {
        float Left, Top, Right, Bottom;
    };

    struct LoadedText {
        GLuint OGL_Texture;
        float ScreenX, ScreenY;
        float Transparency, redHue, greenHue;
        float blueHue;  // 0 for a heading (drawn yellow), 1 for an ordinary line
        float TextWidth, TextHeight;
        float Width, Height;  // the next powers of two of the text's size: its picture's box
        // The box's texels that the texture holds, drawn from the box's top-left
        // corner: the whole box, or the text with a clear texel beyond it where
        // that draws the same pixels (TextTextureSize).
        float TextureWidth, TextureHeight;
    };

    // One rendered immediate text kept between frames.
    struct CachedText {
        std::string Text;
        TTF_Font* Font;
        Uint8 Colors[6];  // text r, g, b, outline r, g, b
        GLuint OGL_Texture;
        int RenderedWidth, RenderedHeight;  // the anti-aliased rendering
        int TextureWidth, TextureHeight;    // the texels held of the picture (TextTextureSize)
        Uint32 LastUsedFrame;
    };

    Visuals();
    virtual ~Visuals();

    SDL_Surface* Screen;
    int ScreenWidth;
    int ScreenHeight;
    // Full screen the desktop decides the window's size: the picture is stretched
    // over whatever it gives, and a resize never sets a windowed mode.
    bool FullScreen;
    bool ColorIsRGBA;
    Uint32 R_Mask, G_Mask, B_Mask, A_Mask;
    Sprite Sprites[kNumberOfSprites];
    TTF_Font* FontDefault[kNumberOfFonts];
    char VariableText[kVariableTextSize];
    LoadedText LoadedTexts[kNumberOfLoadedTexts];
    int TotalNumberOfLoadedTexts;

    std::list<CachedText> TextCache;  // most recently used first
    Uint32 PresentedFrames;           // ages the text cache

    bool SetupGameWindow(int width, int height);
    // The software rasteriser's threads for a window of the size: two for each
    // 1920 by 1080 pixels begun, at most as many as the processors the game may
    // run on, and never fewer than two.
    static int RasteriserThreadsFor(int width, int height, int processors);
    // True once a window with an OpenGL context exists; loaders and drawers
    // do nothing without one.
    bool HasGLContext() const;
    // Whether the window's OpenGL takes textures of any size (OpenGL 2.0 on, or
    // the extension for it), read when its context is made; without, every
    // texture's sides are powers of two.
    bool TexturesTakeAnySize;
    static bool GLTakesAnyTextureSize(const char* version, const char* extensions);

    void ClearScreenBufferWithColor(float red, float green, float blue, float alpha);
    void DisplayScreenBufferOntoDisplay();
    // The 640 by 480 drawing space over the whole window of the given size.
    void SetupProjection(int width, int height, bool setViewport);
    // The window's new size, with the projection over all of it: windowed, a new
    // video mode (TexturesSurvived tells whether its OpenGL context kept the
    // textures); full screen, the same mode over the size the desktop gave.
    bool SetResizedVideoMode(int width, int height);
    // True while the textures made so far belong to the current OpenGL context.
    bool TexturesSurvived() const;
    // Shows or hides the mouse pointer over the window; nothing without a window.
    void ShowPointer(bool shown);

    // The file under data/graphics/ that sprite number holds, or null for none.
    static const char* SpriteImageFile(int number);

    // A sprite picture decoded off the main thread, with what the loader keeps
    // of its texels.
    struct DecodedPicture {
        SDL_Surface* Surface;  // null when the decoding failed
        std::string Failure;   // the lines a failed decoding prints
        SDL_Rect Visible, Hole;
        bool Opaque, Uniform, Black;
        bool Ready;  // under DecodingLock; once set, the record is the loader's
    };
    // The sprite pictures are decoded on worker threads from the start of SDL,
    // while the window opens; the loader takes them in the table's order and
    // uploads them on the main thread, which alone owns SDL video and the GL. A
    // worker touches only the surfaces it makes and these records.
    std::vector<DecodedPicture> DecodedPictures;  // one per row of the sprite table
    std::vector<std::thread> DecodingThreads;
    std::mutex DecodingLock;
    std::condition_variable PictureDecoded;
    size_t NextRowToDecode;  // under DecodingLock; past the last row once stopped
    // Starts the workers; a decoding already under way goes on.
    void StartDecodingSprites();
    // Waits for the picture of the table's row (decoding it here when no worker runs).
    DecodedPicture& TakeDecodedSprite(int row);
    // Stops the workers, waits for them to end and frees the pictures left.
    void StopDecodingSprites();
    // Uploads the decoded pictures, decoding them now unless that was started
    // earlier; the decoding is over on return, whatever the result.
    bool LoadSpritesIntoMemoryAndInitialize();
    // Deletes the sprite textures and ends a decoding under way.
    void UnloadSpritesFromMemory();
    void DrawSpriteOntoScreenBuffer(Uint16 number);
    // Draws the sprite at each position in turn, with its other attributes, as
    // one draw call; the sprite is left at the last position.
    void DrawSpriteAtEach(Uint16 number, const std::vector<ScreenPoint>& positions);
    // True when a draw of the sprite replaces every pixel of its box (its
    // picture is opaque, it is drawn at full opacity, neither turned nor scaled):
    // whatever was drawn there before cannot show.
    bool SpriteHidesItsBox(Uint16 number) const;
    // Draws only the parts of the sprite that lie in the given boxes, as the same
    // pixels of a whole draw; a turned, scaled, flipped or off-grid sprite is
    // drawn whole.
    void DrawSpriteParts(Uint16 number, const std::vector<ScreenBox>& parts);

    // Rectangles of a picture's texels, drawn together in one draw call; each
    // is drawn as its part of the sprite's quad would be.
    std::vector<GLfloat> PieceCorners;
    std::vector<GLfloat> PieceTextureCorners;
    // Adds the texels [left, right) by [top, bottom) of a sprite, placed in the
    // sprite's own (model-view) space, moved by (offsetX, offsetY).
    void AddSpritePiece(const Sprite& sprite, int left, int top, int right, int bottom,
                        float offsetX, float offsetY);
    // Adds what of the sprite can show: all of it, or around its hole when blending.
    void AddSpritePieces(const Sprite& sprite, bool blending, float offsetX, float offsetY);
    // Draws the pieces added with the bound texture and forgets them.
    void DrawPieces();
    // Binds the sprite's texture and sets the colour, blending and filter its
    // attributes ask for; returns whether the draw blends. EndSpriteDraw gives
    // back the blending that a draw of an opaque picture goes without.
    // landsOnPixels: every texel falls on one pixel, where nearest filtering
    // gives what linear filtering gives.
    bool BeginSpriteDraw(Sprite& sprite, bool landsOnPixels);
    // True when the sprite's texels fall one to one on the window's pixels at
    // (x, y): a 640 by 480 window, neither turned nor scaled, on whole units.
    bool TexelsLandOnPixels(const Sprite& sprite, float x, float y) const;
    void EndSpriteDraw();
    bool BlendingPaused;

    bool LoadFontsIntoMemory();
    // The file and point size FontDefault[number] is opened with; null and 0 for none.
    static const char* FontFile(int number);
    static int FontPointSize(int number);
    void UnloadFontsFromMemory();
    int NextPowerOfTwo(int n);
    // A text whose picture (outline included) is wider than widest units is
    // drawn narrower to that width, keeping its height; 0 leaves every text as wide as it is.
    void DrawTextOntoScreenBuffer(const char* text, TTF_Font* font, float x, float y,
                                  Uint8 justification, Uint8 textRed, Uint8 textGreen,
                                  Uint8 textBlue, Uint8 outlineRed, Uint8 outlineGreen,
                                  Uint8 outlineBlue, float widest = 0.0f);
    // A credit text rendered off the main thread, waiting for its upload.
    struct RenderedText {
        bool Measured;         // TTF_SizeText gave the size below
        int Width, Height;     // the text's size before its outline
        SDL_Surface* Picture;  // null when the text renders to nothing
    };
    // The credits are rendered on a worker thread while the sprites upload; the
    // worker has the credits' font to itself until the rendering is released.
    std::vector<RenderedText> RenderedTexts;  // one per credit text
    std::thread TextRenderer;
    // Starts the worker once the fonts are open; a rendering already made or
    // under way stands.
    void StartRenderingTexts();
    // Waits for the worker and frees the pictures it left.
    void ReleaseRenderedTexts();
    // Uploads the rendered credits, rendering them now unless that was started
    // earlier; the rendering is released on return, whatever the result.
    bool LoadAllTextsIntoMemory();
    void UnloadAllTextsFromMemory();
    void DrawLoadedTextOntoScreenBuffer(Uint16 index, float x, float y);
    // The texels a text's texture holds of its picture's power-of-two box, for a
    // text (outline included) of usedWidth by usedHeight. A filtered draw reads,
    // past the text's near edges, the clear texels at the box's far sides; a draw
    // of the whole box (the credits) reads, at its far edges, the picture's first
    // column and row, which farEdgesClear says are clear. The texture ends one
    // clear texel past the text where the GL takes any size, where the far edges
    // read nothing but clear texels and where both sides come out as no power of
    // two (the one kind of cut texture whose drawing state the start warms); it
    // is the whole box otherwise.
    void TextTextureSize(int usedWidth, int usedHeight, bool farEdgesClear, int* width,
                         int* height);
    void EmptyTextCache();

    // A GUI image as 32-bit RGBA keeping its alpha, decoded as the sprites are;
    // null after printing the reason of a failure.
    SDL_Surface* LoadImageAsRGBASurface(const char* file);
    // A blank, fully transparent 32-bit RGBA surface.
    SDL_Surface* CreateRGBASurface(int width, int height);
    // Uploads a 32-bit (or, as GL_RGB, a 24-bit) surface as a new texture with the
    // given filter; of a 32-bit surface, only the texels from its top-left corner
    // to width by height when they are given.
    GLuint UploadSurfaceAsTexture(SDL_Surface* surface, GLenum format, GLint filter, int width = 0,
                                  int height = 0);
    // Writes text with an outline of outlineWidth by outlineWidth copies onto
    // destination; the outline's top-left copy lands at (x, y) and the text
    // itself at (x + outlineWidth / 2, y + outlineWidth / 2). The text's size
    // before the outline is TTF_SizeText's, which is the size of its renderings.
    // Returns false when the text renders to nothing.
    bool BlitOutlinedText(SDL_Surface* destination, int x, int y, const char* text, TTF_Font* font,
                          SDL_Color textColor, SDL_Color outlineColor, int outlineWidth);
    // The one textured quad of the program, in the current model-view space:
    // binds the texture and draws the corners top-left, top-right, bottom-right,
    // bottom-left with the texture upright, from its top-left corner to the
    // texture coordinates (textureRight, textureBottom), the whole texture by
    // default. Exchanging left and right (or top and bottom) mirrors the picture
    // within the same rectangle. The caller sets the colour and the blending.
    // Draws nothing for texture 0 or without a window.
    void DrawTexturedQuad(GLuint texture, float left, float top, float right, float bottom,
                          float textureRight = 1.0f, float textureBottom = 1.0f);
    // How a picture is put on the screen: its corners (around their own origin)
    // turned, stretched and moved to (x, y), in a colour, smoothed or with hard
    // pixel edges, mirrored within its rectangle.
    struct QuadPlacement {
        float x, y;
        float scaleX, scaleY;
        float rotationDegrees;
        float red, green, blue, alpha;
        bool smooth, flipX, flipY;
    };
    // The drawer of the interface widgets and the credits; nothing without a window or texture.
    void DrawPlacedQuad(GLuint texture, const QuadPlacement& placement, float left, float top,
                        float right, float bottom);
    // The same quad without a texture, filled with the current colour: solid lines and bars.
    void DrawFilledQuad(float left, float top, float right, float bottom);
    // The same filled quad in an opaque colour.
    void DrawFilledQuadInColour(Uint8 red, Uint8 green, Uint8 blue, float left, float top,
                                float right, float bottom);
    // Darkens the whole picture by the fade sprite's tiles at the given opacity.
    void DrawFadeOverlay(float opacity);
    // Deletes a texture of the window's context (none without one) and sets it to 0.
    void ReleaseTexture(GLuint& texture);
    // Draws once with every combination of texture, filter and blending the game
    // uses, touching no pixel, so that none is drawn with first in play: once
    // the first screen stands still, and for each new OpenGL context.
    void WarmDrawingStates();
    bool DrawingStatesWarmed;
    // Hands what is drawn so far to the GL; nothing without a window.
    void FlushDrawing();
    // The picture beneath a fade while it stands still: a copy of the window's
    // pixels, so that a fade frame draws one opaque quad instead of the screen
    // again. Its texture is as large as the window where the GL allows (a texture
    // of the next powers of two holds up to four times the pixels).
    GLuint HeldPictureTexture;
    int HeldPictureWidth, HeldPictureHeight;  // the window it was copied from; 0 for none
    // The held picture's texture side for a window side: the window's own, or one
    // texel more for a side that is a power of two (the rasteriser makes pixel code
    // of its own for such a side, and the held picture then always draws with the
    // one state warmed at the start); the next power of two where the GL takes no other.
    int HeldPictureTextureSide(int windowSide);
    // After a resize the window's buffer takes its new size at the next present;
    // a picture drawn before that may lie in a buffer of the old size.
    bool WindowSizeSettled;
    // Copies what is drawn so far in the whole window; false without a window,
    // before the first present or while its size is not settled.
    bool HoldScreenPicture();
    // Replaces every pixel of the window with the held picture, its colours scaled
    // by brightness: the same picture as a black overlay of opacity 1 - brightness
    // over it. False, drawing nothing, when no picture of this window is held.
    bool DrawHeldScreenPicture(float brightness);
    void ForgetHeldScreenPicture();
    // Alpha blending (source alpha, one minus source alpha); nothing switches it off.
    void EnableBlending();
    // Blending on, and linear filters for the bound texture (they stay with it).
    void SmoothBoundTexture();
    // Left edge of an immediate text picture for the placement code; textWidth is
    // the width of the text before its outline.
    static float TextPictureLeft(Uint8 justification, float x, int textWidth);
};

extern Visuals* visuals;

// The first row of a table of pictures whose file is the given row's: a file that several
// rows show is decoded once.
template <typename Row, int Rows>
int FirstRowOfTheSameFile(const Row (&table)[Rows], int row) {
    for (int earlier = 0; earlier < row; earlier++)
        if (std::strcmp(table[earlier].file, table[row].file) == 0) return earlier;
    return row;
}

#endif
