/*
 * Registers one test that passes at once, without starting the game.
 */
#include <gtest/gtest.h>

TEST(EndToEnd, Placeholder) { SUCCEED(); }
