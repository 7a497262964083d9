// The how-to-play page as a player reads it at 640x480: the words that explain the keys and
// the rules are set large enough to read from the sofa.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "game.h"
#include "input.h"
#include "screen_harness.h"
#include "screens.h"
#include "test_pictures.h"

namespace {

constexpr int kReadableLetterPixels = 14;

// The panel of keys and rules, inside its frame: below the heading's rule, above the key lines.
constexpr int kPanelLeft = 72, kPanelRight = 568, kPanelTop = 50, kPanelBottom = 326;

// The legend is light lettering with a dark outline, so every letter is a patch of light
// pixels of its own; icons and key caps are light patches as well, but few beside the letters.
bool IsLettering(const std::vector<std::uint8_t>& rgb, int width, int x, int y) {
    const size_t at = (static_cast<size_t>(y) * width + x) * 3;
    return RelativeLuminance(rgb[at], rgb[at + 1], rgb[at + 2]) > 0.45;
}

// Heights of the light patches in the panel, a dot or a comma aside.
std::vector<int> LetterHeights(const std::vector<std::uint8_t>& rgb, int width) {
    const int across = kPanelRight - kPanelLeft, down = kPanelBottom - kPanelTop;
    std::vector<bool> seen(static_cast<size_t>(across) * down, false);
    std::vector<int> heights;
    for (int y = 0; y < down; y++)
        for (int x = 0; x < across; x++) {
            if (seen[y * across + x] || !IsLettering(rgb, width, kPanelLeft + x, kPanelTop + y))
                continue;
            int top = y, bottom = y;
            std::vector<std::pair<int, int>> open = {{x, y}};
            seen[y * across + x] = true;
            while (!open.empty()) {
                const auto [px, py] = open.back();
                open.pop_back();
                top = std::min(top, py);
                bottom = std::max(bottom, py);
                const std::pair<int, int> next[] = {
                    {px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}};
                for (const auto& [nx, ny] : next) {
                    if (nx < 0 || ny < 0 || nx >= across || ny >= down || seen[ny * across + nx])
                        continue;
                    if (!IsLettering(rgb, width, kPanelLeft + nx, kPanelTop + ny)) continue;
                    seen[ny * across + nx] = true;
                    open.push_back({nx, ny});
                }
            }
            if (bottom - top + 1 >= 5) heights.push_back(bottom - top + 1);
        }
    std::sort(heights.begin(), heights.end());
    return heights;
}

class HowToPlayPage : public testing::Test {
protected:
    void SetUp() override {
        StartGame();
        ASSERT_FALSE(game->CoreFailure);
    }
    void TearDown() override { StopGame(); }
};

}  // namespace

TEST_F(HowToPlayPage, LegendLettersStandAtLeastFourteenPixelsTall) {
    screens->ScreenToDisplay = kScreenHowToPlay;
    screens->ScreenTransitionStatus = kFadedOut;
    screens->ScreenFadeTransparency = 1.0f;
    screens->DisplayScreenTimer = -1;
    input->DelayAllUserInput = -1;
    ASSERT_TRUE(RunFramesUntil(
        [] {
            return screens->ScreenToDisplay == kScreenHowToPlay &&
                   screens->ScreenTransitionStatus == kFadeShown;
        },
        40));
    RunFrames(1);
    SaveScreenshot("how-to-play-legend");
    int width = 0, height = 0;
    const std::vector<std::uint8_t> rgb = ReadScreen(&width, &height);
    ASSERT_EQ(width, 640);
    ASSERT_EQ(height, 480);
    const std::vector<int> letters = LetterHeights(rgb, width);
    ASSERT_GT(letters.size(), 100u) << "the keys and rules are spelled out";
    const int typical = letters[letters.size() / 2];
    std::printf("how to play: %zu letters, typically %d px tall (shortest quarter from %d px)\n",
                letters.size(), typical, letters[letters.size() / 4]);
    EXPECT_GE(typical, kReadableLetterPixels);
}
