// The desktop menu's icons: one per size the icon theme looks for, and the same
// picture as the window icon, so a change of the game's icon that forgot to redraw
// them (tools/make_data.sh) shows up here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "test_pictures.h"

namespace {

constexpr int kIconSizes[] = {16, 32, 48, 64, 128, 256};
constexpr int kWindowIconSize = 32;
constexpr int kColourTolerance = 2;

std::string MenuIconFile(int size) {
    const std::string side = std::to_string(size);
    return "packaging/icons/" + side + "x" + side + "/chomprix-hero.png";
}

TEST(DesktopIcons, EverySizeIsThereAtItsSizeAndOpaque) {
    for (int size : kIconSizes) {
        const Picture icon = LoadPicture(MenuIconFile(size));
        ASSERT_TRUE(icon.Loaded()) << MenuIconFile(size);
        EXPECT_EQ(icon.width, size) << MenuIconFile(size);
        EXPECT_EQ(icon.height, size) << MenuIconFile(size);
        EXPECT_TRUE(icon.Solid(0, 0) && icon.Solid(size - 1, size - 1)) << MenuIconFile(size);
    }
}

TEST(DesktopIcons, TheMenuIconIsTheWindowIcon) {
    const Picture menuIcon = LoadPicture(MenuIconFile(kWindowIconSize));
    const Picture windowIcon = LoadPicture("data/graphics/Icon.bmp");
    ASSERT_TRUE(menuIcon.Loaded() && windowIcon.Loaded());
    ASSERT_TRUE(menuIcon.width == kWindowIconSize && menuIcon.height == kWindowIconSize);
    ASSERT_TRUE(windowIcon.width == kWindowIconSize && windowIcon.height == kWindowIconSize);
    int differing = 0;
    for (int y = 0; y < kWindowIconSize; y++) {
        for (int x = 0; x < kWindowIconSize; x++) {
            const Rgba& a = menuIcon.At(x, y);
            const Rgba& b = windowIcon.At(x, y);
            if (std::abs(a.r - b.r) > kColourTolerance || std::abs(a.g - b.g) > kColourTolerance ||
                std::abs(a.b - b.b) > kColourTolerance)
                differing++;
        }
    }
    EXPECT_EQ(differing, 0) << "pixels of " << MenuIconFile(kWindowIconSize)
                            << " that differ from data/graphics/Icon.bmp";
}

}  // namespace
