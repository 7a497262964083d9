// What every screen shares: the palette, the input delays and the drawing helpers.
#ifndef CHOMPRIX_SCREENS_KIT_H
#define CHOMPRIX_SCREENS_KIT_H

#include "SDL.h"
#include "visuals.h"

namespace screen_kit {

// Screen timers: the partner logo, the first screen, shows this many frames.
constexpr Sint16 kPartnerLogoFrames = 450;
constexpr Sint16 kNotTimed = -1;

constexpr int kLeaveInputDelayFrames = 20;
constexpr int kStepInputDelayFrames = 20;  // after a controller set-up step, a debug key, pause

constexpr float kMenuBackdropOpacity = 0.75f;

struct TextColours {
    Uint8 red, green, blue;
    Uint8 outlineRed, outlineGreen, outlineBlue;
};

constexpr TextColours kYellowOnBlack = {255, 255, 0, 0, 0, 0};
constexpr TextColours kWhiteOnBlack = {255, 255, 255, 0, 0, 0};
constexpr TextColours kWhiteOnDark = {255, 255, 255, 1, 1, 1};
constexpr TextColours kRedOnDark = {255, 0, 0, 1, 1, 1};
constexpr TextColours kCursorRed = {255, 1, 1, 1, 1, 1};
constexpr TextColours kGreyOnDark = {200, 200, 200, 1, 1, 1};
constexpr TextColours kPromptGreen = {0, 255, 0, 1, 1, 1};
constexpr TextColours kScoreLine = {255, 255, 1, 1, 1, 1};
constexpr TextColours kPauseText = {255, 255, 255, 70, 70, 70};

// A player's name of wide letters is drawn narrower so that it keeps this far from
// the window's edges and from the next column.
constexpr float kNameMargin = 10;
constexpr float kWidestCentredName = kScreenUnitsWide - 2 * kNameMargin;

// Drawing helpers: each draws nothing without the window's resources.

void DrawText(const char* text, int font, float x, float y, Uint8 justification,
              const TextColours& colours, float widest = 0.0f);
// The width of a text in the font before its outline; 0 without the font.
int TextWidth(const char* text, int font);
// Formats into the shared scratch buffer, always within its size.
const char* Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
Visuals::Sprite& SpriteOf(Uint16 number);
void PlaceSprite(Uint16 number, float x, float y);
void ScaleSprite(Uint16 number, float scale);
void DrawSpriteAt(Uint16 number, float x, float y);
void ClearToBlack();
// The arcade-room backdrop behind every menu screen.
void DrawMenuBackdrop(float opacity);
// A heading's yellow rule, 30 units below y.
void DrawRule(float y);
void DrawHeading(const char* heading);

// Input of the frame.

char KeyOfFrame();
// Space, Return, a left click or button one: skips the scenes and the credits roll.
bool SkipRequested();

// The high-score entry of the last game (screens.cpp).

bool RankIsNewEntry();
// After a finished game: name entry for a placed score, else the high-score screen.
void HandOverToNameEntryOrHighScores();

}  // namespace screen_kit

#endif
