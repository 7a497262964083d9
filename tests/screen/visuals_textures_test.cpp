// The drawing states the game draws with: all of them made before the first picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "SDL_opengl.h"
#include "game.h"
#include "screen_harness.h"
#include "screens.h"
#include "visuals.h"
#include "whole_game.h"

namespace {

// What the rasteriser makes a piece of pixel code for: blending, and the
// texture's format, filters and whether each side is a power of two, or no texture.
struct DrawingState {
    bool blending;
    bool textured;
    GLint format, minFilter, magFilter;
    bool copy;  // a copy of the window into the bound texture rather than a draw
    bool powerOfTwoWide, powerOfTwoHigh;
    bool operator<(const DrawingState& other) const {
        return std::tie(copy, blending, textured, format, minFilter, magFilter, powerOfTwoWide,
                        powerOfTwoHigh) < std::tie(other.copy, other.blending, other.textured,
                                                   other.format, other.minFilter, other.magFilter,
                                                   other.powerOfTwoWide, other.powerOfTwoHigh);
    }
};

const char* SideKind(bool powerOfTwo) {
    return powerOfTwo ? "a power of two" : "another size";
}

bool BoundTextureSideIsAPowerOfTwo(GLenum side) {
    GLint texels = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, side, &texels);
    return texels > 0 && (texels & (texels - 1)) == 0;
}

std::string Describe(const DrawingState& state) {
    char text[160];
    if (state.copy)
        std::snprintf(text, sizeof text, "a copy of the window into a texture of format 0x%x",
                      state.format);
    else if (!state.textured)
        std::snprintf(text, sizeof text, "a filled quad, blending %s",
                      state.blending ? "on" : "off");
    else
        std::snprintf(text, sizeof text,
                      "a texture of format 0x%x, filters 0x%x / 0x%x, blending %s, sides %s / %s",
                      state.format, state.minFilter, state.magFilter, state.blending ? "on" : "off",
                      SideKind(state.powerOfTwoWide), SideKind(state.powerOfTwoHigh));
    return text;
}

bool recording = false;
std::set<DrawingState> recorded;

// The bound texture's format as the GL stores it: 4 components is RGBA, 3 RGB.
GLint BoundTextureFormat() {
    GLint format = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    if (format == 4) return GL_RGBA;
    if (format == 3) return GL_RGB;
    return format;
}

DrawingState CurrentState(bool copy) {
    DrawingState state{glIsEnabled(GL_BLEND) == GL_TRUE,
                       copy || glIsEnabled(GL_TEXTURE_2D),
                       0,
                       0,
                       0,
                       copy,
                       false,
                       false};
    if (state.textured) {
        state.format = BoundTextureFormat();
        state.powerOfTwoWide = BoundTextureSideIsAPowerOfTwo(GL_TEXTURE_WIDTH);
        state.powerOfTwoHigh = BoundTextureSideIsAPowerOfTwo(GL_TEXTURE_HEIGHT);
    }
    if (state.textured && !copy) {
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &state.minFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &state.magFilter);
    }
    if (copy) state.blending = false;
    return state;
}

std::set<DrawingState> RecordedDuring(const std::function<void()>& run) {
    recorded.clear();
    recording = true;
    run();
    recording = false;
    return recorded;
}

}  // namespace

// Every draw and window copy of the game passes through here while a test records
// (see tests/CMakeLists.txt). The linker's --wrap names them: reserved
// identifiers, by the linker's own rule.
// NOLINTBEGIN(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)
extern "C" {
void __real_glDrawArrays(GLenum mode, GLint first, GLsizei count);
void __wrap_glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    if (recording) recorded.insert(CurrentState(false));
    __real_glDrawArrays(mode, first, count);
}
void __real_glCopyTexSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLint x,
                                GLint y, GLsizei width, GLsizei height);
void __wrap_glCopyTexSubImage2D(GLenum target, GLint level, GLint xOffset, GLint yOffset, GLint x,
                                GLint y, GLsizei width, GLsizei height) {
    if (recording) recorded.insert(CurrentState(true));
    __real_glCopyTexSubImage2D(target, level, xOffset, yOffset, x, y, width, height);
}
}
// NOLINTEND(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp)

// The rasteriser compiles pixel code for each combination of states the first
// time it draws with it, for tens of milliseconds: a frame of play that did so
// would be late. Every combination a whole game draws with (in the window as it
// opens and stretched by the player, where smooth pictures filter linearly)
// must have been drawn with while the game started: up to the first screen
// standing still.
TEST(VisualsDrawingStates, AWholeGameDrawsWithNoStateTheStartDidNotWarm) {
    struct WindowSize {
        int width, height;
    };
    for (const WindowSize size : {WindowSize{640, 480}, WindowSize{960, 600}}) {
        const std::string name = std::to_string(size.width) + " by " + std::to_string(size.height);
        bool firstScreenShown = false;
        const std::set<DrawingState> warmed = RecordedDuring([&firstScreenShown] {
            StartGame();
            firstScreenShown =
                RunFramesUntil([] { return screens->ScreenTransitionStatus == kFadeShown; }, 1000);
            RunFrames(1);
        });
        ASSERT_FALSE(game->CoreFailure) << name;
        ASSERT_TRUE(firstScreenShown) << name;
        EXPECT_TRUE(visuals->DrawingStatesWarmed) << name;
        const char* stalled = nullptr;
        const std::set<DrawingState> played = RecordedDuring([&stalled, size] {
            if (size.width != visuals->ScreenWidth || size.height != visuals->ScreenHeight) {
                // A player's own stretch of the window: the real resize event.
                SDL_Event event{};
                event.type = SDL_VIDEORESIZE;
                event.resize.w = size.width;
                event.resize.h = size.height;
                SDL_PushEvent(&event);
            }
            stalled = PlayScriptedWholeGame([](const char*) { RunFrames(1); });
        });
        EXPECT_EQ(visuals->ScreenWidth, size.width) << name;
        StopGame();
        ASSERT_EQ(stalled, nullptr) << name << ": the whole game stalled at " << stalled;
        EXPECT_GE(played.size(), 5u) << name << ": too few states seen for a whole game";
        for (const DrawingState& state : played)
            EXPECT_TRUE(warmed.count(state))
                << name << ": " << Describe(state) << " is first drawn with in play";
    }
}

// The warm-up leaves the picture as it was.
TEST(VisualsDrawingStates, WarmingTouchesNoPixel) {
    StartGame();
    ASSERT_FALSE(game->CoreFailure);
    visuals->ClearScreenBufferWithColor(0.2f, 0.4f, 0.6f, 1.0f);
    const Rgb cleared = {51, 102, 153};
    for (bool blending : {false, true}) {
        if (blending)
            visuals->EnableBlending();
        else
            glDisable(GL_BLEND);
        visuals->WarmDrawingStates();
        EXPECT_EQ(glIsEnabled(GL_BLEND) == GL_TRUE, blending) << "blending as it was";
    }
    visuals->DisplayScreenBufferOntoDisplay();
    int width = 0, height = 0;
    const std::vector<std::uint8_t> picture = ReadScreen(&width, &height);
    int changed = 0;
    for (size_t pixel = 0; pixel + 2 < picture.size(); pixel += 3)
        if (!IsNear(Rgb{picture[pixel], picture[pixel + 1], picture[pixel + 2]}, cleared, 1))
            changed++;
    EXPECT_EQ(changed, 0) << "pixels changed of " << width << " by " << height;
    StopGame();
}
