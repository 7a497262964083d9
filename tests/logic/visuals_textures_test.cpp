// Texture sizes: the next power of two.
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
