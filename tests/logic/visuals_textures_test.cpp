// Texture sizes: the next power of two, and a credit's texture side.
#include <gtest/gtest.h>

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

// A credit's texture ends one clear texel past its text where the GL takes any
// size, the picture's first column and row are clear and that side is no power
// of two; it is the whole power-of-two box otherwise.
TEST(VisualsCreditTextureSide, IsTheTextAndOneTexelWhereThatDrawsTheSamePixels) {
    Visuals visualsUnderTest;
    struct Case {
        bool anySize, edgesClear;
        int used, side;
    };
    const Case cases[] = {
        {true, true, 45, 46},  {true, true, 38, 39},   {true, true, 33, 34},
        {true, true, 62, 63},  {true, true, 63, 64},   {true, true, 64, 64},
        {true, true, 65, 66},  {true, true, 500, 501}, {true, true, 511, 512},
        {true, false, 45, 64}, {false, true, 45, 64},  {false, false, 500, 512},
    };
    for (const Case& row : cases) {
        visualsUnderTest.TexturesTakeAnySize = row.anySize;
        EXPECT_EQ(visualsUnderTest.CreditTextureSide(row.used, row.edgesClear), row.side)
            << row.used << " texels, " << (row.anySize ? "any size" : "powers of two") << ", "
            << (row.edgesClear ? "clear" : "inked") << " edges";
    }
}
