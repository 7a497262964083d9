// What the parts of Visuals share and no other class sees.
#ifndef CHOMPRIX_VISUALS_LOCAL_H
#define CHOMPRIX_VISUALS_LOCAL_H

#include <list>
#include <string>

#include "visuals.h"

namespace visuals_local {

constexpr int kDefaultWindowWidth = 640;
constexpr int kDefaultWindowHeight = 480;

// Every texture upload reads the bytes red, green, blue, alpha in memory order.
constexpr bool kBigEndian = SDL_BYTEORDER == SDL_BIG_ENDIAN;
constexpr Uint32 kTextureRedMask = kBigEndian ? 0xFF000000 : 0x000000FF;
constexpr Uint32 kTextureGreenMask = kBigEndian ? 0x00FF0000 : 0x0000FF00;
constexpr Uint32 kTextureBlueMask = kBigEndian ? 0x0000FF00 : 0x00FF0000;
constexpr Uint32 kTextureAlphaMask = kBigEndian ? 0x000000FF : 0xFF000000;

// Called on the main thread before a worker starts. SDL finds the processor's
// features the first time it is asked, without a lock: asked here first, the
// workers and the main thread only read them (a set found half while the mixer
// started once left it without its sample converters). SDL_image starts its PNG
// decoder on the first load the same way, so it is started here too. And the workers'
// allocations are kept in the main thread's heap (unless the player sets the
// heaps himself): the C library would otherwise give each worker a heap of its
// own, and the pictures freed into those heaps after their upload would stay in
// the game's resident memory.
void PrepareForWorkers();

// Shared by sprites and GUI images: decodes a picture, checks that both sizes
// are powers of two and converts it to 32-bit RGBA keeping its alpha; with
// keepRGB, an opaque picture decoded as three-byte RGB stays so. Null on
// failure, with the lines that say why added to failure. It prints nothing and
// reads no state of Visuals, so a worker thread may call it.
SDL_Surface* DecodeTexturePicture(const char* file, bool keepRGB, std::string& failure);

// The sprite table, kept beside the loader in sprites.cpp, as the decoding workers read it:
// its row count, the file under data/graphics/ each row lists, and the first row that
// lists the same file as row (the row whose decoding holds its picture).
int SpriteTableRows();
const char* SpriteRowFile(int row);
int FirstRowOfFile(int row);

// Whether a 32-bit picture's texel, or every texel of [left, right) by [top,
// bottom), is fully transparent; the picture is locked by the caller.
bool TexelIsClear(const SDL_Surface* picture, int x, int y);
bool TexelsAreClear(const SDL_Surface* picture, int left, int top, int right, int bottom);

// Deletes the texture when the context it belongs to is still there; 0 after.
void DeleteTexture(GLuint& texture, bool haveContext);

// Frees the pictures of the text cache that have not been drawn for a while.
void ForgetIdleCachedTexts(std::list<Visuals::CachedText>& cache, Uint32 presentedFrames);

}  // namespace visuals_local

#endif
