// Helpers of the Visuals window tests: a fixture data tree of plain pictures and the colour checks.
#ifndef CHOMPRIX_TESTS_VISUALS_WINDOW_FIXTURE_H
#define CHOMPRIX_TESTS_VISUALS_WINDOW_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "screen_harness.h"
#include "test_paths.h"
#include "visuals.h"

class Audio;
class Input;
class Interfacea;
class Screens;
class Visuals;

// A picture for the fixture data tree: its size and the colour of each pixel.
struct FixturePicture {
    int width;
    int height;
    std::function<Rgb(int x, int y)> color;
};
FixturePicture PlainPicture(int width, int height, Rgb color);
bool WriteFixturePicture(const std::string& path, const FixturePicture& picture);

// A rectangle of pixels, right and bottom inclusive; empty when right < left.
struct PixelBox {
    int left, top, right, bottom;
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
    bool Empty() const { return right < left; }
};

// The presented picture of a 640 by 480 window, rows top to bottom.
class Shot {
public:
    Shot();  // reads the front buffer
    Rgb At(int x, int y) const;
    // The smallest box holding every pixel inside the search box that passes the test.
    PixelBox Box(const std::function<bool(Rgb)>& test,
                 PixelBox search = PixelBox{0, 0, 639, 479}) const;
    bool operator==(const Shot& other) const { return rgb_ == other.rgb_; }

private:
    int width_, height_;
    std::vector<std::uint8_t> rgb_;
};
bool NotBlack(Rgb pixel);
bool IsRed(Rgb pixel);
bool IsGreen(Rgb pixel);
bool IsBlue(Rgb pixel);
bool IsWhite(Rgb pixel);

// The fixture's own pictures of three sprite numbers.
constexpr int kTitleLogo = kTextLogoSprite;     // 64 by 16, quadrants red, green / blue, white
constexpr int kWhiteSquare = kMakerLogoSprite;  // 16 by 16
constexpr int kFilterProbe = kControlsSprite;   // 2 by 2, black column, white column

// A data tree in a temporary directory entered for the test: every sprite as a
// small grey picture (or the picture given for its file), both text fonts, the
// interface pictures and font. Opens a real 640 by 480 window and the fonts,
// with the program-wide pointers pointing at the test's own objects.
class VisualsWindowTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Replaces a file under data/ with a picture, or removes it with null.
    void ReplacePicture(const std::string& relativePath, const FixturePicture* picture);
    void RemoveFile(const std::string& relativePath);
    // Clears to black, lets draw() paint, presents and reads the picture back.
    Shot Draw(const std::function<void()>& draw);

    std::string tree_;
    std::unique_ptr<ScopedWorkingDirectory> inTree_;

private:
    struct Saved {
        Visuals* visuals;
        Interfacea* interface;
        Input* input;
        Screens* screens;
        Audio* audio;
    } saved_;
};

#endif
