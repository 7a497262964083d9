// Picture files for the tests, decoded into plain RGBA the way the game's loader sees them, and
// their luminance.
#include "test_pictures.h"

#include <cmath>

#include "SDL_image.h"

namespace {

// Decodes picture files into rows of RGBA and measures how colours differ to the eye. LoadPicture
// copies each raw pixel out of the SDL surface and frees it, so a Picture owns its data. For
// comparison, a mean sRGB colour goes through ToLab, which undoes the gamma and scales by the
// white point, and the Lab overload of ColourDifference does the actual measuring.
Uint32 RawPixel(const SDL_Surface* surface, int x, int y) {
    const int bytes = surface->format->BytesPerPixel;
    // Rows are pitch bytes apart, which can be more than width times bytes because of padding.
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
            // The key is compared with the raw value, before conversion, as two palette entries
            // may share one colour and only one be the key.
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

LabColour ToLab(const MeanColour& colour) {
    const auto linear = [](double channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const double r = linear(colour.r), g = linear(colour.g), b = linear(colour.b);
    // sRGB to XYZ, each divided by the D65 white's own value.
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    const auto f = [](double t) {
        // The cube root and the straight line meet at kEpsilon, where both give 24/116; at 0 the
        // line gives 16/116, so black gets lightness exactly 0.
        constexpr double kEpsilon = 216.0 / 24389.0, kKappa = 24389.0 / 27.0;
        return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16.0) / 116.0;
    };
    return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

namespace {

double Radians(double degrees) {
    return degrees * M_PI / 180.0;
}

}  // namespace

double ColourDifference(const MeanColour& one, const MeanColour& other) {
    return ColourDifference(ToLab(one), ToLab(other));
}

double ColourDifference(const LabColour& p, const LabColour& q) {
    const double meanChroma = (std::hypot(p.a, p.b) + std::hypot(q.a, q.b)) / 2.0;
    const double pow7 = std::pow(meanChroma, 7.0);
    // Stretches the a axis for greyish colours: g is 0.5 at chroma 0 and falls towards 0 as chroma
    // grows well past 25.
    const double g = 0.5 * (1.0 - std::sqrt(pow7 / (pow7 + std::pow(25.0, 7.0))));
    const double a1 = (1.0 + g) * p.a, a2 = (1.0 + g) * q.a;
    const double c1 = std::hypot(a1, p.b), c2 = std::hypot(a2, q.b);
    const auto hue = [](double b, double a) {
        if (a == 0.0 && b == 0.0) return 0.0;
        const double h = std::atan2(b, a) * 180.0 / M_PI;
        return h < 0.0 ? h + 360.0 : h;
    };
    const double h1 = hue(p.b, a1), h2 = hue(q.b, a2);
    // A grey has no hue, so the step stays 0 when either chroma is 0.
    double hueStep = 0.0;
    if (c1 * c2 != 0.0) {
        hueStep = h2 - h1;
        // Takes the short way round the circle: from 350 to 10 the step is -340, which becomes 20.
        if (hueStep > 180.0) hueStep -= 360.0;
        if (hueStep < -180.0) hueStep += 360.0;
    }
    const double lightnessStep = q.lightness - p.lightness;
    const double chromaStep = c2 - c1;
    const double hueDifference = 2.0 * std::sqrt(c1 * c2) * std::sin(Radians(hueStep / 2.0));
    const double meanLightness = (p.lightness + q.lightness) / 2.0;
    const double meanC = (c1 + c2) / 2.0;
    // With a grey, whose hue counts as 0, the sum is simply the other colour's hue.
    double meanHue = h1 + h2;
    if (c1 * c2 != 0.0) {
        // The middle of the shorter arc: 300 and 20 are 280 apart with sum 320, giving 340, while
        // 350 and 20 sum to 370 and give 5.
        meanHue = std::fabs(h1 - h2) <= 180.0 ? (h1 + h2) / 2.0
                  : h1 + h2 < 360.0           ? (h1 + h2 + 360.0) / 2.0
                                              : (h1 + h2 - 360.0) / 2.0;
    }
    const double t = 1.0 - 0.17 * std::cos(Radians(meanHue - 30.0)) +
                     0.24 * std::cos(Radians(2.0 * meanHue)) +
                     0.32 * std::cos(Radians(3.0 * meanHue + 6.0)) -
                     0.20 * std::cos(Radians(4.0 * meanHue - 63.0));
    const double rotation = 30.0 * std::exp(-std::pow((meanHue - 275.0) / 25.0, 2.0));
    const double meanC7 = std::pow(meanC, 7.0);
    const double rc = 2.0 * std::sqrt(meanC7 / (meanC7 + std::pow(25.0, 7.0)));
    const double lightnessOff = (meanLightness - 50.0) * (meanLightness - 50.0);
    // Lightness steps count fully around 50 and less towards either end: at a mean of 100, sl is
    // about 1.75.
    const double sl = 1.0 + 0.015 * lightnessOff / std::sqrt(20.0 + lightnessOff);
    const double sc = 1.0 + 0.045 * meanC;
    const double sh = 1.0 + 0.015 * meanC * t;
    // Couples chroma and hue steps in the blues: rotation peaks at 30 degrees for a mean hue of
    // 275 and fades quickly away from it.
    const double rt = -std::sin(Radians(2.0 * rotation)) * rc;
    const double l = lightnessStep / sl, c = chromaStep / sc, h = hueDifference / sh;
    // The mixed term can be negative, but rt stays within about 1.73 of zero, below the 2 at which
    // the sum under the root could turn negative.
    return std::sqrt(l * l + c * c + h * h + rt * c * h);
}
