// Pictures to textures, the quads that draw them, blending and filtering.
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "SDL_image.h"
#include "local.h"
#include "settings.h"
#include "visuals.h"

namespace {

bool IsPowerOfTwo(int n) {
    return n > 0 && (n & (n - 1)) == 0;
}

// Two coordinates a corner, as the sprite pieces have: the rasteriser compiles
// its vertex stage once for each layout of the corners it is given.
void DrawQuadCorners(float left, float top, float right, float bottom) {
    const GLfloat corners[] = {left, top, right, top, right, bottom, left, bottom};
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, corners);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
}

}  // namespace

// A new OpenGL context knows none of the old one's texture names.
bool Visuals::TexturesSurvived() const {
    if (!HasGLContext()) return false;
    for (const Sprite& sprite : Sprites)
        if (sprite.OGL_Texture != 0) return glIsTexture(sprite.OGL_Texture) == GL_TRUE;
    return false;
}

namespace visuals_local {

void DeleteTexture(GLuint& texture, bool haveContext) {
    if (texture != 0 && haveContext) glDeleteTextures(1, &texture);
    texture = 0;
}

}  // namespace visuals_local

using namespace visuals_local;

namespace {

// A blank, fully transparent 32-bit surface with the given masks.
SDL_Surface* CreateBlankSurface(int width, int height, Uint32 red, Uint32 green, Uint32 blue,
                                Uint32 alpha) {
    SDL_Surface* surface =
        SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 32, red, green, blue, alpha);
    if (surface) SDL_FillRect(surface, nullptr, 0);
    return surface;
}

// Pixels the GL reads as they are: four bytes RGBA, or three bytes RGB.
bool HoldsRGBAPixels(const SDL_Surface* surface) {
    const SDL_PixelFormat& format = *surface->format;
    return format.BytesPerPixel == 4 && format.Rmask == kTextureRedMask &&
           format.Gmask == kTextureGreenMask && format.Bmask == kTextureBlueMask &&
           format.Amask == kTextureAlphaMask && (surface->flags & SDL_SRCCOLORKEY) == 0;
}

bool HoldsRGBPixels(const SDL_Surface* surface) {
    const SDL_PixelFormat& format = *surface->format;
    // Rows padded to four bytes, as the GL reads them by default.
    return format.BytesPerPixel == 3 && format.Rmask == kTextureRedMask &&
           format.Gmask == kTextureGreenMask && format.Bmask == kTextureBlueMask &&
           format.Amask == 0 && (surface->flags & SDL_SRCCOLORKEY) == 0 &&
           surface->pitch == (surface->w * 3 + 3) / 4 * 4;
}

}  // namespace

namespace visuals_local {

void PrepareForWorkers() {
    SDL_HasSSE2();
    IMG_Init(IMG_INIT_PNG);
    if (!std::getenv("MALLOC_ARENA_MAX")) mallopt(M_ARENA_MAX, 1);
}

SDL_Surface* DecodeTexturePicture(const char* file, bool keepRGB, std::string& failure) {
    SDL_Surface* image = IsRegularDataFile(file) ? IMG_Load(file) : nullptr;
    if (!image) {
        // The error text is the decoding thread's own.
        failure += std::string("ERROR: SDL could not load image ") + IMG_GetError() + "\n";
        return nullptr;
    }
    const bool widthIsPowerOfTwo = IsPowerOfTwo(image->w);
    const bool heightIsPowerOfTwo = IsPowerOfTwo(image->h);
    if (!widthIsPowerOfTwo) failure += "ERROR: Image width is not a power of 2\n";
    if (!heightIsPowerOfTwo) failure += "ERROR: Image height is not a power of 2\n";
    if (!widthIsPowerOfTwo || !heightIsPowerOfTwo) {
        SDL_FreeSurface(image);
        return nullptr;
    }
    // Decoded as the GL reads it already: no copy needed.
    if (HoldsRGBAPixels(image) || (keepRGB && HoldsRGBPixels(image))) return image;
    SDL_Surface* converted =
        CreateBlankSurface(image->w, image->h, kTextureRedMask, kTextureGreenMask, kTextureBlueMask,
                           kTextureAlphaMask);
    if (converted) {
        // A plain copy keeps the image's own alpha; colour-keyed pixels are
        // skipped and stay fully transparent, images without alpha turn opaque.
        if (image->format->Amask != 0) SDL_SetAlpha(image, 0, SDL_ALPHA_OPAQUE);
        SDL_BlitSurface(image, nullptr, converted, nullptr);
    } else {
        failure += std::string("ERROR: SDL could not load image ") + SDL_GetError() + "\n";
    }
    SDL_FreeSurface(image);
    return converted;
}

}  // namespace visuals_local

SDL_Surface* Visuals::CreateRGBASurface(int width, int height) {
    return CreateBlankSurface(width, height, R_Mask, G_Mask, B_Mask, A_Mask);
}

SDL_Surface* Visuals::LoadImageAsRGBASurface(const char* file) {
    std::string failure;
    SDL_Surface* surface = DecodeTexturePicture(file, false, failure);
    std::fputs(failure.c_str(), stdout);
    return surface;
}

GLuint Visuals::UploadSurfaceAsTexture(SDL_Surface* surface, GLenum format, GLint filter, int width,
                                       int height) {
    if (!HasGLContext() || !surface) return 0;
    // The rows are read at the surface's own length, so a part of them is read in place.
    const bool part = surface->format->BytesPerPixel == 4 && width > 0 && height > 0 &&
                      width <= surface->w && height <= surface->h;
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
    glTexImage2D(GL_TEXTURE_2D, 0, 4, part ? width : surface->w, part ? height : surface->h, 0,
                 format, GL_UNSIGNED_BYTE, surface->pixels);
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

void Visuals::DrawFilledQuadInColour(Uint8 red, Uint8 green, Uint8 blue, float left, float top,
                                     float right, float bottom) {
    if (!HasGLContext()) return;
    glColor4ub(red, green, blue, 255);
    DrawFilledQuad(left, top, right, bottom);
}

void Visuals::ReleaseTexture(GLuint& texture) {
    DeleteTexture(texture, HasGLContext());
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

namespace {

// Each way the game puts a picture on the screen. The software rasteriser
// compiles its pixel code for each combination the first time it is drawn
// with, on the main thread and for tens of milliseconds, and would do so in
// the middle of a game: at the first bar of the options screen, the first fade
// over a held picture, the first smooth picture in a stretched window.
// The pixel code differs, too, for a texture whose sides are not powers of two,
// which the GL may take (TexturesTakeAnySize).
struct DrawingState {
    GLint TextureFormat;  // 0: a filled quad without a texture
    GLint Filter;
    bool Blending;
    bool AnySize;  // sides that are not powers of two where the GL takes them
};
constexpr DrawingState kDrawingStates[] = {
    {GL_RGBA, GL_NEAREST, false, false},  // opaque pictures, blending paused
    {GL_RGBA, GL_NEAREST, true, false},   // sprites on whole pixels, the fade's tiles
    {GL_RGBA, GL_LINEAR, true, false},    // smooth sprites, texts and widgets
    {GL_RGBA, GL_LINEAR, true, true},     // texts cut to their letters
    {GL_RGBA, GL_LINEAR, false, false},   // opaque smooth pictures in a stretched window
    {GL_RGB, GL_NEAREST, false, true},    // the picture held beneath a fade
    {0, GL_NEAREST, true, false},         // the options screen's bars and lines
};
static_assert(sizeof(kDrawingStates) / sizeof(kDrawingStates[0]) == 7, "seven drawing states");

}  // namespace

void Visuals::WarmDrawingStates() {
    if (!HasGLContext()) return;
    const bool blending = glIsEnabled(GL_BLEND) == GL_TRUE;
    // Three texels a side are no power of two; four are where the GL takes no other.
    const int anySide = HeldPictureTextureSide(3);
    const std::vector<GLubyte> texels(4u * static_cast<size_t>(anySide * anySide), 0);
    GLuint textures[2] = {0, 0};
    glGenTextures(2, textures);
    for (const DrawingState& state : kDrawingStates) {
        if (state.Blending)
            EnableBlending();
        else
            glDisable(GL_BLEND);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        // A quad of no area: the pixel code is made, no pixel is touched.
        if (state.TextureFormat == 0) {
            DrawFilledQuad(0.0f, 0.0f, 0.0f, 0.0f);
            continue;
        }
        const GLuint texture = textures[state.TextureFormat == GL_RGB ? 1 : 0];
        const int side = state.AnySize ? anySide : 1;
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, state.TextureFormat, side, side, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, texels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, state.Filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, state.Filter);
        DrawTexturedQuad(texture, 0.0f, 0.0f, 0.0f, 0.0f);
    }
    // Holding the picture beneath a fade copies the window into such a texture,
    // with pixel code of its own.
    glBindTexture(GL_TEXTURE_2D, textures[1]);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, 1, 1);
    glDeleteTextures(2, textures);
    if (blending)
        EnableBlending();
    else
        glDisable(GL_BLEND);
    // The compiler's working memory of the warm-up goes back to the system.
    malloc_trim(0);
    DrawingStatesWarmed = true;
}

int Visuals::NextPowerOfTwo(int n) {
    int power = 1;
    while (power < n && power < (1 << 30))
        power <<= 1;
    return power;
}
