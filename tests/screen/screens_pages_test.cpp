// In a window: the how-to-play legend, the high-score screen, the credits roll.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "screens_window_fixture.h"
#include "test_pictures.h"

namespace {

// ---------------------------------------------------------------------------
// How to play.

constexpr int kReadableLetterPixels = 14;  // at 640x480

// The panel of keys and rules, inside its frame: below the heading's rule, above the key lines.
constexpr int kPanelLeft = 72, kPanelRight = 568, kPanelTop = 50, kPanelBottom = 326;

// The legend is light lettering with a dark outline, so every letter is a patch of light
// pixels of its own; icons and key caps are light patches as well, but few beside the letters.
bool IsLettering(const std::vector<std::uint8_t>& rgb, int width, int x, int y) {
    const size_t at = (static_cast<size_t>(y) * width + x) * 3;
    return RelativeLuminance(rgb[at], rgb[at + 1], rgb[at + 2]) > 0.45;
}

// Heights of the light patches in the panel, sorted, a dot or a comma aside.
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

TEST_F(ScreensInWindow, HowToPlayLegendLettersStandAtLeastFourteenPixelsTall) {
    JumpTo(kScreenHowToPlay);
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

// ---------------------------------------------------------------------------
// High scores.

TEST_F(ScreensInWindow, HighScoresMarkTheLastGameInRedUntilCleared) {
    const int table = logic->GameMode;
    data->HighScoresScore[table][2] = 4321;
    data->HighScoresLevel[table][2] = 3;
    logic->Score = 4321;
    logic->Level = 3;
    JumpTo(kScreenHighScores);
    SaveScreenshot("high-scores-last-game");
    const auto redInRow = [](int rank) {
        const int top = 112 + 30 * rank;
        return CountPixels(30, top + 4, 630, top + 26, IsRed);
    };
    EXPECT_GT(redInRow(2), 30) << "the last game's row is red";
    for (int rank : {0, 1, 3, 9})
        EXPECT_EQ(redInRow(rank), 0) << "rank " << rank + 1;
    WaitForInput();
    Tap("c");
    RunFrames(2);
    EXPECT_NE(data->HighScoresScore[table][2], 4321u);
    EXPECT_EQ(redInRow(2), 0) << "the default tables have no red row";
}

// The headings' rules, top and bottom of the table, are unbroken yellow lines.
TEST_F(ScreensInWindow, HighScoreRulesAreSolidLines) {
    JumpTo(kScreenHighScores);
    SaveScreenshot("high-scores-rules");
    for (int rule : {7, 400}) {
        const int middle = rule + 30;
        EXPECT_EQ(CountPixels(20, middle, 615, middle + 1, [](Rgb p) { return !IsYellow(p); }), 0)
            << "rule at y " << rule << " has gaps";
        EXPECT_EQ(CountPixels(20, middle - 2, 615, middle - 2, [](Rgb p) { return !IsDark(p); }), 0)
            << "rule at y " << rule << " lost its outline";
    }
}

// ---------------------------------------------------------------------------
// The credits roll.

TEST_F(ScreensInWindow, CreditsRollToTheirEndThenTheTitle) {
    logic->Level = 1;
    JumpTo(kScreenAbout);
    RunFrames(200);
    SaveScreenshot("about-roll");
    const int yellowHeadings =
        CountPixels(0, 0, 639, 479, [](Rgb p) { return p.r > 200 && p.g > 200 && p.b < 60; });
    EXPECT_GT(yellowHeadings, 50) << "headings roll up in yellow";
    EXPECT_TRUE(RunFramesUntil([] { return screens->ScreenTransitionStatus == kFadingOut; }, 2800));
    EXPECT_LT(visuals->LoadedTexts[visuals->TotalNumberOfLoadedTexts].ScreenY, -20);
    EXPECT_TRUE(RunFramesUntil([] { return OnScreen(kScreenTitle); }, 10));
}

TEST_F(ScreensInWindow, SpaceSkipsTheCredits) {
    logic->Level = 1;
    JumpTo(kScreenAbout);
    Tap("space");
    EXPECT_TRUE(RunFramesUntil([] { return OnScreen(kScreenTitle); }, 10));
}

}  // namespace
