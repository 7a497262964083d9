// Picture files for the tests, decoded into plain RGBA the way the game's loader sees them, and
// their luminance.
#ifndef CHOMPRIX_TEST_PICTURES_H
#define CHOMPRIX_TEST_PICTURES_H

#include <string>
#include <vector>

#include "SDL.h"

struct Rgba {
    Uint8 r, g, b, a;
};

// A picture file decoded into plain RGBA the way the game's loader sees it:
// colour-keyed pixels transparent, images without alpha opaque.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;

    bool Loaded() const { return width > 0; }
    const Rgba& At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
    bool Solid(int x, int y) const { return At(x, y).a > 128; }
};

// Loads the file with SDL_image; an empty picture when it cannot be read.
Picture LoadPicture(const std::string& path);

// How bright a colour looks: the relative luminance of sRGB channels, 0 (black) to 1 (white).
double RelativeLuminance(Uint8 r, Uint8 g, Uint8 b);

// An sRGB colour with channels 0 to 255, fractions allowed (a mean over a patch).
struct MeanColour {
    double r = 0, g = 0, b = 0;
};
struct LabColour {
    double lightness, a, b;
};
// CIELAB under the D65 white of sRGB.
LabColour ToLab(const MeanColour& colour);
// How far apart two colours look: CIEDE2000 (CIE 142-2001). 1 is about the smallest difference
// an eye can tell side by side; colours 20 apart are told apart at a glance.
double ColourDifference(const LabColour& one, const LabColour& other);
double ColourDifference(const MeanColour& one, const MeanColour& other);

#endif
