// Picture files for the tests, decoded into plain RGBA the way the game's loader sees them, and
// their luminance.
#include "test_pictures.h"

#include <cmath>

#include "SDL_image.h"

namespace {

Uint32 RawPixel(const SDL_Surface* surface, int x, int y) {
    const int bytes = surface->format->BytesPerPixel;
    const Uint8* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * bytes;
    switch (bytes) {
        case 1:
            return *p;
        case 2:
            return *reinterpret_cast<const Uint16*>(p);
        case 3:
            return SDL_BYTEORDER == SDL_BIG_ENDIAN ? (p[0] << 16 | p[1] << 8 | p[2])
                                                   : (p[0] | p[1] << 8 | p[2] << 16);
        default:
            return *reinterpret_cast<const Uint32*>(p);
    }
}

}  // namespace

Picture LoadPicture(const std::string& path) {
    Picture picture;
    SDL_Surface* surface = IMG_Load(path.c_str());
    if (surface == nullptr) return picture;
    SDL_LockSurface(surface);
    picture.width = surface->w;
    picture.height = surface->h;
    picture.pixels.resize(static_cast<size_t>(surface->w) * surface->h);
    const bool keyed = (surface->flags & SDL_SRCCOLORKEY) != 0;
    for (int y = 0; y < surface->h; ++y) {
        for (int x = 0; x < surface->w; ++x) {
            const Uint32 raw = RawPixel(surface, x, y);
            Rgba& out = picture.pixels[static_cast<size_t>(y) * surface->w + x];
            SDL_GetRGBA(raw, surface->format, &out.r, &out.g, &out.b, &out.a);
            if (keyed && raw == surface->format->colorkey) out = {0, 0, 0, 0};
        }
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    return picture;
}

double RelativeLuminance(Uint8 r, Uint8 g, Uint8 b) {
    const auto linear = [](Uint8 channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}
