// Texture sizes: the next power of two, and a credit's texture side.
#include <gtest/gtest.h>

#include <string>

#include "visuals.h"

TEST(VisualsNextPowerOfTwo, IsTheSmallestPowerOfTwoNotBelowN) {
    Visuals visualsUnderTest;
    for (int n = 1; n <= 70000; n++) {
        const int power = visualsUnderTest.NextPowerOfTwo(n);
        ASSERT_GT(power, 0) << n;
        ASSERT_EQ(power & (power - 1), 0) << n << " gave " << power;
        ASSERT_GE(power, n) << n;
        ASSERT_LT(power / 2, n) << n << " gave " << power;
    }
}

// A text's texture ends one clear texel past the text where the GL takes any
// size, the far edges of the box read only clear texels and both sides come out
// as no power of two; it is the whole power-of-two box otherwise.
TEST(VisualsTextTextureSize, IsTheTextAndOneTexelWhereThatDrawsTheSamePixels) {
    Visuals visualsUnderTest;
    struct Case {
        bool anySize, farEdgesClear;
        int usedWidth, usedHeight;
        int width, height;
    };
    const Case cases[] = {
        {true, true, 45, 38, 46, 39},     {true, true, 500, 33, 501, 34},
        {true, true, 62, 62, 63, 63},     {true, true, 63, 38, 64, 64},
        {true, true, 45, 63, 64, 64},     {true, true, 64, 38, 64, 64},
        {true, true, 65, 38, 66, 39},     {true, true, 511, 40, 512, 64},
        {true, false, 45, 38, 64, 64},    {false, true, 45, 38, 64, 64},
        {false, false, 500, 33, 512, 64},
    };
    for (const Case& row : cases) {
        visualsUnderTest.TexturesTakeAnySize = row.anySize;
        int width = 0, height = 0;
        visualsUnderTest.TextTextureSize(row.usedWidth, row.usedHeight, row.farEdgesClear, &width,
                                         &height);
        const std::string name = std::to_string(row.usedWidth) + " by " +
                                 std::to_string(row.usedHeight) + ", " +
                                 (row.anySize ? "any size" : "powers of two") + ", " +
                                 (row.farEdgesClear ? "clear" : "inked") + " far edges";
        EXPECT_EQ(width, row.width) << name;
        EXPECT_EQ(height, row.height) << name;
    }
}
