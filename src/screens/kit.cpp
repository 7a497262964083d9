// The drawing helpers and the input of the frame that every screen uses.
#include "kit.h"

#include <cstdarg>
#include <cstdio>

#include "input.h"
#include "visuals.h"

namespace screen_kit {

void DrawText(const char* text, int font, float x, float y, Uint8 justification,
              const TextColours& colours, float widest) {
    if (font < 0 || font >= kNumberOfFonts || visuals->FontDefault[font] == nullptr) return;
    visuals->DrawTextOntoScreenBuffer(text, visuals->FontDefault[font], x, y, justification,
                                      colours.red, colours.green, colours.blue, colours.outlineRed,
                                      colours.outlineGreen, colours.outlineBlue, widest);
}

int TextWidth(const char* text, int font) {
    if (font < 0 || font >= kNumberOfFonts || visuals->FontDefault[font] == nullptr) return 0;
    int width = 0, height = 0;
    if (TTF_SizeText(visuals->FontDefault[font], text, &width, &height) != 0) return 0;
    return width;
}

const char* Format(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(visuals->VariableText, sizeof(visuals->VariableText), format, arguments);
    va_end(arguments);
    return visuals->VariableText;
}

Visuals::Sprite& SpriteOf(Uint16 number) {
    return visuals->Sprites[number];
}

void PlaceSprite(Uint16 number, float x, float y) {
    SpriteOf(number).ScreenX = x;
    SpriteOf(number).ScreenY = y;
}

void ScaleSprite(Uint16 number, float scale) {
    SpriteOf(number).ScaleX = scale;
    SpriteOf(number).ScaleY = scale;
}

void DrawSpriteAt(Uint16 number, float x, float y) {
    PlaceSprite(number, x, y);
    visuals->DrawSpriteOntoScreenBuffer(number);
}

void ClearToBlack() {
    visuals->ClearScreenBufferWithColor(0, 0, 0, 255);
}

void DrawMenuBackdrop(float opacity) {
    ClearToBlack();
    SpriteOf(kArcadeRoomSprite).Transparency = opacity;
    DrawSpriteAt(kArcadeRoomSprite, 320, 240);
}

// A heading's rule stands where a centred line of 38 underscores of the 27-point face would
// draw its bar, in the same yellow inside the same 2-unit black outline; the face's underscores
// are shorter than their advance, so written out they would draw as dashes.
constexpr float kRuleLeft = 16.0f;
constexpr float kRuleRight = 620.0f;
constexpr float kRuleTop = 30.0f;  // below the line's y
constexpr float kRuleThickness = 2.0f;
constexpr float kRuleOutline = 2.0f;

void DrawRule(float y) {
    const float top = y + kRuleTop;
    const float bottom = top + kRuleThickness;
    const TextColours& colours = kYellowOnBlack;
    visuals->DrawFilledQuadInColour(colours.outlineRed, colours.outlineGreen, colours.outlineBlue,
                                    kRuleLeft - kRuleOutline, top - kRuleOutline,
                                    kRuleRight + kRuleOutline, bottom + kRuleOutline);
    visuals->DrawFilledQuadInColour(colours.red, colours.green, colours.blue, kRuleLeft, top,
                                    kRuleRight, bottom);
}

void DrawHeading(const char* heading) {
    DrawText(heading, kFont27, 0, 1, kAlignCentre, kYellowOnBlack);
    DrawRule(7);
}

char KeyOfFrame() {
    return input->KeyOnKeyboardPressedByUser;
}

// Space, Return, a left click or button one: skips the scenes and the credits roll.
bool SkipRequested() {
    const char key = KeyOfFrame();
    return key == kKeySpace || key == kKeyReturn || input->MouseButtonPressed[0] ||
           input->JoystickButtonOne[kInputCombined] == 1;
}

}  // namespace screen_kit
