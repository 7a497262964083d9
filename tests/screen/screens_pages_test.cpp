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

// The panel of keys and rules, inside its frame: below the heading's rule, above the key line.
constexpr int kPanelLeft = 72, kPanelRight = 568, kPanelTop = 50, kPanelBottom = 384;
// The rule above the button: its outline starts on this row.
constexpr int kLowerRuleTop = 428;

// The legend is light lettering with a dark outline, so every letter is a patch of light
// pixels of its own; icons and key caps are light patches as well, but few beside the letters.
bool IsLettering(const std::vector<std::uint8_t>& rgb, int width, int x, int y) {
    // Three bytes a pixel, row after row: x 72, y 50 in a picture 640 wide starts at byte 96216.
    const size_t at = (static_cast<size_t>(y) * width + x) * 3;
    return RelativeLuminance(rgb[at], rgb[at + 1], rgb[at + 2]) > 0.45;
}

// Heights of the light patches in the panel, sorted, a dot or a comma aside.
std::vector<int> LetterHeights(const std::vector<std::uint8_t>& rgb, int width) {
    // Right and bottom are left out of the scan, so the panel is 496 by 276 pixels and seen is
    // indexed from its own corner.
    const int across = kPanelRight - kPanelLeft, down = kPanelBottom - kPanelTop;
    std::vector<bool> seen(static_cast<size_t>(across) * down, false);
    std::vector<int> heights;
    for (int y = 0; y < down; y++)
        for (int x = 0; x < across; x++) {
            if (seen[y * across + x] || !IsLettering(rgb, width, kPanelLeft + x, kPanelTop + y))
                continue;
            int top = y, bottom = y;
            // Flood fill with an explicit stack instead of recursion, so a large patch cannot
            // exhaust the call stack.
            std::vector<std::pair<int, int>> open = {{x, y}};
            // Marked when pushed, not when popped, so a pixel enters the stack once even if
            // several neighbours reach it.
            seen[y * across + x] = true;
            while (!open.empty()) {
                const auto [px, py] = open.back();
                open.pop_back();
                top = std::min(top, py);
                bottom = std::max(bottom, py);
                const std::pair<int, int> next[] = {
                    {px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}};
                for (const auto& [nx, ny] : next) {
                    // The bounds are tested before seen is read; a neighbour outside the panel
                    // would index the wrong cell or run past the end.
                    if (nx < 0 || ny < 0 || nx >= across || ny >= down || seen[ny * across + nx])
                        continue;
                    if (!IsLettering(rgb, width, kPanelLeft + nx, kPanelTop + ny)) continue;
                    seen[ny * across + nx] = true;
                    open.push_back({nx, ny});
                }
            }
            // Both end rows count: rows 10 to 14 make a height of 5 and are kept, rows 10 to 13
            // make 4 and are dropped.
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
    // The median, so a few tall icons or short marks among the letters hardly move it; with 101
    // heights it is the one at index 50.
    const int typical = letters[letters.size() / 2];
    std::printf("how to play: %zu letters, typically %d px tall (shortest quarter from %d px)\n",
                letters.size(), typical, letters[letters.size() / 4]);
    EXPECT_GE(typical, kReadableLetterPixels);
}

// The rows of a band of the rules' text column that hold lettering, as runs from top to bottom;
// a run of a row or two is the panel's frame or a rule, not letters.
std::vector<std::pair<int, int>> LetteredRows(const std::vector<std::uint8_t>& rgb, int width,
                                              int left, int right, int top, int bottom) {
    std::vector<std::pair<int, int>> runs;
    for (int y = top; y <= bottom; y++) {
        int lit = 0;
        for (int x = left; x <= right; x++)
            lit += IsLettering(rgb, width, x, y);
        if (lit <= 3) continue;
        if (!runs.empty() && runs.back().second == y - 1)
            runs.back().second = y;
        else
            runs.push_back({y, y});
    }
    constexpr int kShortestLetters = 5;
    runs.erase(std::remove_if(runs.begin(), runs.end(),
                              [](const std::pair<int, int>& run) {
                                  return run.second - run.first + 1 < kShortestLetters;
                              }),
               runs.end());
    return runs;
}

// The rules of play take the room down to the key line: each rule's two lines in letters at
// least 16 pixels tall with a clear band between them, the rules further apart than their
// lines, and the last of them close above the key line. The user-defined keys, when set, share
// one line between the picture and the rule, clear of both and of each other.
TEST_F(ScreensInWindow, HowToPlayRulesUseTheRoomWithSpaceBetweenTheirLines) {
    constexpr int kRulesLeft = 160, kRulesRight = 470, kRulesTop = 150;
    constexpr int kLeastLetters = 16, kLeastLineGap = 6;
    constexpr int kMostRoomLeft = 60;  // rows from the last rule's letters to the lower rule
    constexpr int kRules = 4;
    input->UserDefinedRotateCounterClockwise = kNoUserDefinedKey;
    input->UserDefinedRotateClockwise = kNoUserDefinedKey;
    JumpTo(kScreenHowToPlay);
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb = ReadScreen(&width, &height);
    const std::vector<std::pair<int, int>> lines =
        LetteredRows(rgb, width, kRulesLeft, kRulesRight, kRulesTop, kLowerRuleTop - 1);
    ASSERT_EQ(lines.size(), 2u * kRules) << "two lines for each rule";
    for (size_t line = 0; line < lines.size(); line++) {
        std::printf("rule %zu line %zu: rows %d to %d\n", line / 2 + 1, line % 2 + 1,
                    lines[line].first, lines[line].second);
        EXPECT_GE(lines[line].second - lines[line].first + 1, kLeastLetters)
            << "rule " << line / 2 + 1 << " line " << line % 2 + 1;
    }
    for (int rule = 0; rule < kRules; rule++) {
        const int inside = lines[2 * rule + 1].first - lines[2 * rule].second - 1;
        EXPECT_GE(inside, kLeastLineGap) << "rule " << rule + 1 << ": its two lines touch";
        if (rule + 1 < kRules) {
            const int between = lines[2 * rule + 2].first - lines[2 * rule + 1].second - 1;
            EXPECT_GT(between, inside) << "rule " << rule + 1 << " runs into the next";
        }
    }
    EXPECT_LE(kLowerRuleTop - lines.back().second, kMostRoomLeft) << "room left empty";

    input->UserDefinedRotateCounterClockwise = 'w';
    input->UserDefinedRotateClockwise = 'm';
    screens->ScreenMustBeDrawn = true;
    RunFrames(2);
    SaveScreenshot("how-to-play-user-keys");
    rgb = ReadScreen(&width, &height);
    const int keysTop = lines.back().second + 1;
    const auto keyLine = ColumnsWith(0, keysTop, 639, kLowerRuleTop - 1, IsWhite);
    ASSERT_GE(keyLine.first, 0) << "no key line";
    EXPECT_GE(keyLine.first, 4) << "the key line runs off the left edge";
    EXPECT_LE(keyLine.second, 635) << "the key line runs off the right edge";
    EXPECT_EQ(LetteredRows(rgb, width, kRulesLeft, kRulesRight, kRulesTop, keysTop - 1), lines)
        << "the key line runs into the rules";
    // Both keys are named, each on its own half with a clear gap at the middle.
    EXPECT_GT(CountPixels(0, keysTop, 300, kLowerRuleTop - 1, IsWhite), 200) << "button #1";
    EXPECT_GT(CountPixels(340, keysTop, 639, kLowerRuleTop - 1, IsWhite), 200) << "button #2";
    EXPECT_EQ(CountPixels(312, keysTop, 328, kLowerRuleTop - 1, IsWhite), 0)
        << "the two keys run together";
}

// ---------------------------------------------------------------------------
// High scores.

TEST_F(ScreensInWindow, HighScoresMarkTheLastGameInRedUntilCleared) {
    const int table = logic->GameMode;
    // The same score and level go into the third row and into logic, which is what makes that row
    // the last game's.
    data->HighScoresScore[table][2] = 4321;
    data->HighScoresLevel[table][2] = 3;
    logic->Score = 4321;
    logic->Level = 3;
    JumpTo(kScreenHighScores);
    SaveScreenshot("high-scores-last-game");
    const auto redInRow = [](int rank) {
        // Rank 2 starts at y 172 and is counted from 176 to 198; the margin keeps neighbouring
        // rows out.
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
        // The rule at 7 is checked on rows 37 and 38, with its dark outline on row 35.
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
    // Past the top edge by more than 20 pixels: -21 passes, -20 does not.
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
