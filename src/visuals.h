#ifndef CHOMPRIX_VISUALS_H
#define CHOMPRIX_VISUALS_H

#include <list>
#include <string>

#include "SDL.h"
#include "SDL_opengl.h"
#include "SDL_ttf.h"

constexpr int kNumberOfSprites = 500;
constexpr int kNumberOfFonts = 5;
constexpr int kNumberOfLoadedTexts = 100;
constexpr int kVariableTextSize = 64;
constexpr float kScreenUnitsWide = 640.0f;
constexpr float kScreenUnitsHigh = 480.0f;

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
    };

    struct LoadedText {
        GLuint OGL_Texture;
        float ScreenX, ScreenY;
        float Transparency, redHue, greenHue;
        float blueHue;  // 0 for a heading (drawn yellow), 1 for an ordinary line
        float TextWidth, TextHeight;
        float Width, Height;
    };

    // One rendered immediate text kept between frames.
    struct CachedText {
        std::string Text;
        TTF_Font* Font;
        Uint8 Colors[6];  // text r, g, b, outline r, g, b
        GLuint OGL_Texture;
        int RenderedWidth, RenderedHeight;  // the anti-aliased rendering
        int TextureWidth, TextureHeight;    // powers of two
        Uint32 LastUsedFrame;
    };

    Visuals();
    virtual ~Visuals();

    SDL_Surface* Screen;
    int ScreenWidth;
    int ScreenHeight;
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
    // True once a window with an OpenGL context exists; loaders and drawers
    // do nothing without one.
    bool HasGLContext() const;
    void ClearScreenBufferWithColor(float red, float green, float blue, float alpha);
    void DisplayScreenBufferOntoDisplay();
    // The 640 by 480 drawing space over the whole window of the given size.
    void SetupProjection(int width, int height, bool setViewport);

    // The file under data/graphics/ that sprite number holds, or null for none.
    static const char* SpriteImageFile(int number);
    bool LoadSpritesIntoMemoryAndInitialize();
    void UnloadSpritesFromMemory();
    void DrawSpriteOntoScreenBuffer(Uint16 number);

    bool LoadFontsIntoMemory();
    void UnloadFontsFromMemory();
    int NextPowerOfTwo(int n);
    // A text whose picture (outline included) is wider than widest units is
    // drawn narrower to that width, keeping its height; 0 leaves every text as wide as it is.
    void DrawTextOntoScreenBuffer(const char* text, TTF_Font* font, float x, float y,
                                  Uint8 justification, Uint8 textRed, Uint8 textGreen,
                                  Uint8 textBlue, Uint8 outlineRed, Uint8 outlineGreen,
                                  Uint8 outlineBlue, float widest = 0.0f);
    bool LoadAllTextsIntoMemory();
    void UnloadAllTextsFromMemory();
    void DrawLoadedTextOntoScreenBuffer(Uint16 index, float x, float y);
    void EmptyTextCache();

    // Shared by sprites and GUI images: loads a picture, checks that both sizes
    // are powers of two and converts it to 32-bit RGBA keeping its alpha.
    // Returns null (after printing the reason) on failure.
    SDL_Surface* LoadImageAsRGBASurface(const char* file);
    // A blank, fully transparent 32-bit RGBA surface.
    SDL_Surface* CreateRGBASurface(int width, int height);
    // Uploads a 32-bit surface as a new texture with the given filter.
    GLuint UploadSurfaceAsTexture(SDL_Surface* surface, GLenum format, GLint filter);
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
    // Alpha blending (source alpha, one minus source alpha); nothing switches it off.
    void EnableBlending();
    // Blending on, and linear filters for the bound texture (they stay with it).
    void SmoothBoundTexture();
    // Left edge of an immediate text picture for the placement code; textWidth is
    // the width of the text before its outline.
    static float TextPictureLeft(Uint8 justification, float x, int textWidth);
};

extern Visuals* visuals;

#endif
