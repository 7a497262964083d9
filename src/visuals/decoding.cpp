// Decoding the sprite pictures on worker threads while the window opens, and what the loader
// keeps of their texels.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "local.h"
#include "visuals.h"

namespace visuals_local {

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

}  // namespace visuals_local

using namespace visuals_local;

namespace {

constexpr int kPathSize = 256;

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

// Two workers decode the pictures well within the time the window takes to
// open, without crowding a two-core machine's main thread.
constexpr int kDecodingThreads = 2;

// A worker's loop, which the loader also runs itself when no worker could be
// started: takes the next row, decodes its picture (once for a file listed
// under several rows) and finds what the loader keeps of its texels, until every
// row is done or the decoding is stopped.
void DecodeSpritePictures(Visuals& owner) {
    for (;;) {
        size_t row = 0;
        {
            const std::lock_guard<std::mutex> hold(owner.DecodingLock);
            if (owner.NextRowToDecode >= owner.DecodedPictures.size()) return;
            row = owner.NextRowToDecode++;
        }
        Visuals::DecodedPicture picture{};
        if (FirstRowOfFile(static_cast<int>(row)) == static_cast<int>(row)) {
            char path[kPathSize];
            std::snprintf(path, sizeof path, "data/graphics/%s",
                          SpriteRowFile(static_cast<int>(row)));
            // An opaque picture is uploaded as its three-byte pixels; anything else
            // as four-byte RGBA.
            picture.Surface = DecodeTexturePicture(path, true, picture.Failure);
        }
        if (SDL_Surface* surface = picture.Surface) {
            picture.Visible = FindVisibleBox(surface);
            picture.Hole = FindClearMiddle(surface);
            picture.Opaque = PictureIsOpaque(surface);
            picture.Uniform = PictureIsUniform(surface);
            picture.Black = picture.Uniform && picture.Opaque && FirstTexelIsBlack(surface);
        }
        {
            const std::lock_guard<std::mutex> hold(owner.DecodingLock);
            owner.DecodedPictures[row] = std::move(picture);
            owner.DecodedPictures[row].Ready = true;
        }
        owner.PictureDecoded.notify_all();
    }
}

}  // namespace

void Visuals::StartDecodingSprites() {
    if (!DecodedPictures.empty()) return;
    DecodedPictures.assign(static_cast<size_t>(SpriteTableRows()), DecodedPicture{});
    NextRowToDecode = 0;
    PrepareForWorkers();
    // Without a worker, the loader decodes the pictures itself.
    try {
        for (int worker = 0; worker < kDecodingThreads; worker++)
            DecodingThreads.emplace_back(DecodeSpritePictures, std::ref(*this));
    } catch (const std::system_error&) {
    }
}

Visuals::DecodedPicture& Visuals::TakeDecodedSprite(int row) {
    if (DecodingThreads.empty()) DecodeSpritePictures(*this);
    DecodedPicture& picture = DecodedPictures[static_cast<size_t>(row)];
    std::unique_lock<std::mutex> hold(DecodingLock);
    PictureDecoded.wait(hold, [&picture] { return picture.Ready; });
    return picture;
}

void Visuals::StopDecodingSprites() {
    {
        const std::lock_guard<std::mutex> hold(DecodingLock);
        NextRowToDecode = DecodedPictures.size();
    }
    for (std::thread& worker : DecodingThreads)
        worker.join();
    DecodingThreads.clear();
    for (DecodedPicture& picture : DecodedPictures)
        if (picture.Surface) SDL_FreeSurface(picture.Surface);
    DecodedPictures.clear();
}
