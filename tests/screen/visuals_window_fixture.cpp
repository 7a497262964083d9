// Helpers of the Visuals window tests: a fixture data tree of plain pictures and the colour checks.
#include "visuals_window_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "audio.h"
#include "input.h"
#include "interface.h"
#include "screens.h"
#include "visuals.h"

namespace {

// The colours use only 0 and 255, well inside the limits of IsRed, IsGreen, IsBlue and IsWhite.
// The two greys pass none of these checks, so a plate or plain sprite is not mistaken for a
// coloured picture.
constexpr Rgb kRed = {255, 0, 0};
constexpr Rgb kGreen = {0, 255, 0};
constexpr Rgb kBlue = {0, 0, 255};
constexpr Rgb kWhite = {255, 255, 255};
constexpr Rgb kBlack = {0, 0, 0};
constexpr Rgb kPlateGrey = {128, 128, 128};
constexpr Rgb kSpriteGrey = {60, 60, 60};
constexpr const char* kFontSource = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct SpecialPicture {
    const char* path;  // under data/
    FixturePicture picture;
};

// The pictures the tests look at; every other sprite is a small grey square.
const SpecialPicture kSpecialPictures[] = {
    // The title logo: red, green, blue and white quadrants, wider than high.
    {"graphics/ChomprixHero-Text-Logo.png",
     {64, 16,
      [](int x, int y) {
          // Four different corners reveal a flipped or mirrored draw: (40, 3) is green and (40,
          // 12) is white.
          if (y < 8) return x < 32 ? kRed : kGreen;
          return x < 32 ? kBlue : kWhite;
      }}},
    {"graphics/Quillnorth-Logo.png", PlainPicture(16, 16, kWhite)},
    // Black left column, white right column: magnified it shows the filter.
    {"graphics/Keyboard-Controls.png", {2, 2, [](int x, int) { return x == 0 ? kBlack : kWhite; }}},
    {"interface/Button.png", PlainPicture(256, 64, kPlateGrey)},
    {"interface/Button-Selector-Left.png", PlainPicture(32, 32, kRed)},
    {"interface/Button-Selector-Right.png", PlainPicture(32, 32, kGreen)},
    {"interface/Selector-Line.png", PlainPicture(512, 64, kWhite)},
};

// Reports no failure. If the source can't be read the target is left empty, and the trouble shows
// when SetUp loads the fonts.
void CopyFile(const std::string& from, const std::string& to) {
    std::ifstream source(from, std::ios::binary);
    std::ofstream target(to, std::ios::binary | std::ios::trunc);
    target << source.rdbuf();
}

}  // namespace

FixturePicture PlainPicture(int width, int height, Rgb color) {
    // The colour is captured by value, so the picture may outlive this call.
    return FixturePicture{width, height, [color](int, int) { return color; }};
}

bool WriteFixturePicture(const std::string& path, const FixturePicture& picture) {
    std::vector<std::uint8_t> rgb;
    // Pixels go out row by row from y = 0, three bytes each, with no padding between rows.
    for (int y = 0; y < picture.height; y++) {
        for (int x = 0; x < picture.width; x++) {
            const Rgb pixel = picture.color(x, y);
            rgb.push_back(pixel.r);
            rgb.push_back(pixel.g);
            rgb.push_back(pixel.b);
        }
    }
    return WritePng(path, rgb, picture.width, picture.height);
}

// ReadScreen fills width_ and height_ through the pointers while rgb_ is being initialised.
// Members are initialised in order of declaration, so an initialiser on either of them must not
// come after rgb_.
Shot::Shot() : rgb_(ReadScreen(&width_, &height_)) {}

Rgb Shot::At(int x, int y) const {
    // Outside the picture everything is black, so callers may probe past the edges.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return kBlack;
    // In a picture 640 wide, pixel (2, 1) starts at byte 642 * 3 = 1926.
    const size_t at = (static_cast<size_t>(y) * width_ + x) * 3;
    return Rgb{rgb_[at], rgb_[at + 1], rgb_[at + 2]};
}

PixelBox Shot::Box(const std::function<bool(Rgb)>& test, PixelBox search) const {
    // Starts inside out: a search of columns 0 to 639 begins with left 640 and right -1. If
    // nothing matches it stays that way, which marks an empty box.
    PixelBox found{search.right + 1, search.bottom + 1, search.left - 1, search.top - 1};
    // The bounds are inclusive and are clamped to the picture, so the search may be larger than
    // the window.
    for (int y = std::max(0, search.top); y <= std::min(height_ - 1, search.bottom); y++) {
        for (int x = std::max(0, search.left); x <= std::min(width_ - 1, search.right); x++) {
            if (!test(At(x, y))) continue;
            found.left = std::min(found.left, x);
            found.right = std::max(found.right, x);
            found.top = std::min(found.top, y);
            found.bottom = std::max(found.bottom, y);
        }
    }
    return found;
}

bool NotBlack(Rgb pixel) {
    return Brightness(pixel) > 30;
}

// Values between the two limits match no colour check, which leaves out blended edge pixels.
bool IsRed(Rgb p) {
    return p.r > 200 && p.g < 60 && p.b < 60;
}
bool IsGreen(Rgb p) {
    return p.g > 200 && p.r < 60 && p.b < 60;
}
bool IsBlue(Rgb p) {
    return p.b > 200 && p.r < 60 && p.g < 60;
}
bool IsWhite(Rgb p) {
    return p.r > 200 && p.g > 200 && p.b > 200;
}

void VisualsWindowTest::SetUp() {
    // The values are listed in the order of the members of saved_, so the two must change
    // together.
    saved_ = {visuals, interface, input, screens, audio};
    tree_ = MakeTemporaryDirectory();
    // mkdir makes one level at a time, so /data has to come first.
    for (const char* directory : {"/data", "/data/graphics", "/data/fonts", "/data/interface"})
        ASSERT_EQ(::mkdir((tree_ + directory).c_str(), 0755), 0) << directory;
    for (int number = 0; number < kNumberOfSprites; number++) {
        const char* file = Visuals::SpriteImageFile(number);
        if (!file) continue;
        ASSERT_TRUE(
            WriteFixturePicture(tree_ + "/data/graphics/" + file, PlainPicture(8, 8, kSpriteGrey)));
    }
    // Written after the grey squares, so that a special picture is the one that stays where both
    // use the same path.
    for (const SpecialPicture& special : kSpecialPictures)
        ASSERT_TRUE(WriteFixturePicture(tree_ + "/data/" + special.path, special.picture));
    for (const char* font : {"fonts/Default.ttf", "fonts/Devorizar.ttf", "interface/Default.ttf"})
        CopyFile(kFontSource, tree_ + "/data/" + font);
    // The working directory must be the tree before the fonts are loaded below.
    inTree_ = std::make_unique<ScopedWorkingDirectory>(tree_);

    visuals = new Visuals();
    input = new Input();
    screens = new Screens();
    audio = new Audio();
    interface = new Interfacea();
    testing::internal::CaptureStdout();
    const bool opened = visuals->SetupGameWindow(640, 480);
    // Fonts are only tried once the window is open. The assertions wait until the capture has
    // ended, so they can print what was written.
    const bool fontsOpen = opened && visuals->LoadFontsIntoMemory();
    const std::string output = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(opened) << output;
    ASSERT_TRUE(fontsOpen) << output;
}

void VisualsWindowTest::TearDown() {
    testing::internal::CaptureStdout();
    // Deleted in the reverse order of SetUp, with visuals, which opened the window, last.
    delete interface;
    delete audio;
    delete screens;
    delete input;
    delete visuals;
    testing::internal::GetCapturedStdout();
    // The globals point to deleted objects until the saved pointers are back.
    visuals = saved_.visuals;
    interface = saved_.interface;
    input = saved_.input;
    screens = saved_.screens;
    audio = saved_.audio;
    inTree_.reset();
}

void VisualsWindowTest::ReplacePicture(const std::string& relativePath,
                                       const FixturePicture* picture) {
    const std::string path = tree_ + "/data/" + relativePath;
    if (picture) {
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(WriteFixturePicture(path, *picture)) << path;
    } else {
        ASSERT_EQ(::unlink(path.c_str()), 0) << path;
    }
}

void VisualsWindowTest::RemoveFile(const std::string& relativePath) {
    ReplacePicture(relativePath, nullptr);
}

Shot VisualsWindowTest::Draw(const std::function<void()>& draw) {
    // A black screen first, so that whatever NotBlack finds was put there by draw. The buffer is
    // then displayed before Shot reads the screen, which also means that each call counts as a
    // shown frame.
    visuals->ClearScreenBufferWithColor(0, 0, 0, 255);
    draw();
    visuals->DisplayScreenBufferOntoDisplay();
    return Shot();
}
