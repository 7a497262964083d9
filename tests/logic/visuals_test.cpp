// Visuals without a window: loaders fail and drawers draw nothing, a driver without a picture,
// rasteriser threads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "interface.h"
#include "test_paths.h"
#include "visuals.h"

namespace {

// The position of each line in captured output, or npos.
size_t Find(const std::string& output, const char* line) {
    return output.find(line);
}

}  // namespace

TEST(VisualsWithoutWindow, LoadersFailSilentlyAndDrawersDrawNothing) {
    // Kept so that the pointer can be restored once the local Visuals it is about to name has been
    // destroyed.
    Visuals* const previousVisuals = visuals;
    {
        Visuals headless;
        visuals = &headless;
        ASSERT_FALSE(headless.HasGLContext());

        testing::internal::CaptureStdout();
        EXPECT_FALSE(headless.LoadSpritesIntoMemoryAndInitialize());
        EXPECT_FALSE(headless.LoadAllTextsIntoMemory());
        // Declared after headless, so it is destroyed before it; the expected order of the
        // shutdown messages rests on this.
        Interfacea widgets;
        EXPECT_FALSE(widgets.CreateAllGUIAndInitialize(true));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "")
            << "without a window the loaders stop before their first step";

        for (const Visuals::Sprite& sprite : headless.Sprites)
            EXPECT_EQ(sprite.OGL_Texture, 0u);
        for (const Interfacea::GUI& gui : widgets.GUIs)
            EXPECT_EQ(gui.OGL_Texture, 0u);
        EXPECT_EQ(widgets.ButtonsFont, nullptr);

        // None of these may reach OpenGL without a context.
        headless.ClearScreenBufferWithColor(0, 0, 0, 255);
        headless.DrawSpriteOntoScreenBuffer(7);
        headless.DrawSpriteOntoScreenBuffer(65535);
        headless.DrawTextOntoScreenBuffer("Score", headless.FontDefault[0], 10, 10, 0, 255, 255,
                                          255, 0, 0, 0);
        headless.DrawLoadedTextOntoScreenBuffer(1, 320, 100);
        headless.DrawTexturedQuad(1, 0, 0, 64, 64);
        headless.DrawFilledQuad(0, 0, 64, 64);
        headless.DisplayScreenBufferOntoDisplay();
        widgets.DrawGUI(2);
        EXPECT_TRUE(headless.TextCache.empty());
        EXPECT_EQ(headless.PresentedFrames, 0u) << "nothing was presented";
        // This second capture starts inside the block because the messages of interest are printed
        // by the destructors at its closing brace.
        testing::internal::CaptureStdout();
    }
    // The widgets go first, as at the game's end, while the window's object is still there.
    visuals = previousVisuals;
    const std::string shutdown = testing::internal::GetCapturedStdout();
    const char* const lines[] = {
        "Unloaded all button/GUI images from memory", "Unloaded all texts from memory",
        "Unloaded all TTF fonts from memory",         "SDL_ttf closed",
        "Unloaded all sprite images from memory",     "SDL+OpenGL successfully closed"};
    size_t previous = 0;
    for (const char* line : lines) {
        const size_t at = Find(shutdown, line);
        // This must come before the order check: npos is the largest size_t, so a missing line
        // would pass as being in order.
        ASSERT_NE(at, std::string::npos) << "missing: " << line << "\n" << shutdown;
        // Equality is allowed because previous starts at 0, which is also where the first message
        // may begin.
        EXPECT_GE(at, previous) << line << " out of order:\n" << shutdown;
        previous = at;
    }
}

TEST(VisualsWithoutWindow, AVideoDriverWithoutAPictureIsReportedAndNoWindowOpens) {
    // What SDL falls back on without a display: "dummy" has no OpenGL, "offscreen" would
    // open an OpenGL window nobody sees.
    for (const char* driver : {"dummy", "offscreen"}) {
        // A new value is set for each driver before SetupGameWindow runs, since SDL reads this
        // variable when its video part starts.
        ScopedEnvironment noDisplay("SDL_VIDEODRIVER", driver);
        Visuals headless;
        testing::internal::CaptureStdout();
        const bool opened = headless.SetupGameWindow(640, 480);
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(opened) << driver;
        EXPECT_NE(output.find("SDL (Everything) initialized\n"), std::string::npos) << output;
        const std::string line =
            std::string("ERROR: No display to show the game on (SDL video driver ") + driver +
            "): start it on a desktop, or set DISPLAY or WAYLAND_DISPLAY\n";
        EXPECT_NE(output.find(line), std::string::npos) << output;
        EXPECT_EQ(output.find("window create"), std::string::npos) << output;
        EXPECT_EQ(output.find("SDL_ttf initialized"), std::string::npos) << output;
        EXPECT_FALSE(headless.HasGLContext()) << driver;
        EXPECT_TRUE(headless.ColorIsRGBA) << "set-up stopped before the masks";
        EXPECT_FALSE(headless.LoadSpritesIntoMemoryAndInitialize()) << driver;
    }
}

// Two threads keep the pace up to 1920 by 1080; a larger full screen gets two
// more for each such area begun, as many as there are processors.
TEST(VisualsWithoutWindow, RasteriserThreadsGrowWithTheWindowUpToTheProcessors) {
    struct Case {
        int width, height, processors;
        int expected;
    };
    const Case cases[] = {
        {640, 480, 15, 2},   {1920, 1080, 15, 2}, {1920, 1200, 15, 4},
        {2560, 1440, 15, 4}, {3840, 2160, 15, 8}, {3840, 2160, 6, 6},
        {3840, 2160, 1, 2},  {640, 480, 1, 2},    {7680, 4320, 64, 32},
    };
    for (const Case& row : cases)
        EXPECT_EQ(Visuals::RasteriserThreadsFor(row.width, row.height, row.processors),
                  row.expected)
            << row.width << " by " << row.height << " on " << row.processors << " processors";
}

TEST(VisualsWithoutWindow, RasteriserThreadsDefaultToTwoUnlessThePlayerSetsThem) {
    ScopedEnvironment noDisplay("SDL_VIDEODRIVER", "dummy");
    struct Case {
        const char* players;  // null: not set
        const char* expected;
    };
    for (const Case& row : {Case{nullptr, "2"}, Case{"8", "8"}, Case{"0", "0"}}) {
        // A null value stands for a player who has not set the variable; the other rows, even
        // \"0\", must come through unchanged.
        ScopedEnvironment threads("LP_NUM_THREADS", row.players);
        Visuals headless;
        testing::internal::CaptureStdout();
        // The result is ignored: with the dummy driver no window opens, yet the thread count must
        // already be in the environment by then.
        headless.SetupGameWindow(640, 480);
        testing::internal::GetCapturedStdout();
        const char* value = std::getenv("LP_NUM_THREADS");
        ASSERT_NE(value, nullptr);
        EXPECT_STREQ(value, row.expected) << (row.players ? row.players : "unset");
    }
}

// Textures of any size from OpenGL 2.0 on, or before it with the extension named
// in full; an OpenGL 1.x without it takes powers of two alone.
TEST(VisualsWithoutWindow, TexturesOfAnySizeAreTakenFromOpenGL2OrWithTheExtension) {
    struct Case {
        const char* version;
        const char* extensions;
        bool anySize;
    };
    const Case cases[] = {
        {"4.5 (Compatibility Profile) Mesa 22.3.6", "GL_ARB_multitexture", true},
        {"2.1 Mesa 7.10", nullptr, true},
        {"1.5.0 NVIDIA 71.89", "GL_ARB_multitexture GL_ARB_texture_non_power_of_two", true},
        {"1.4", "GL_ARB_texture_non_power_of_two GL_EXT_bgra", true},
        {"1.4", "GL_ARB_texture_non_power_of_two", true},
        {"1.3", "GL_ARB_multitexture GL_EXT_bgra", false},
        {"1.3", "GL_ARB_texture_non_power_of_two_extended", false},
        {"1.3", "XGL_ARB_texture_non_power_of_two", false},
        {"1.2", nullptr, false},
        {nullptr, nullptr, false},
        {"", "", false},
    };
    for (const Case& row : cases)
        EXPECT_EQ(Visuals::GLTakesAnyTextureSize(row.version, row.extensions), row.anySize)
            << (row.version ? row.version : "no version") << " with "
            << (row.extensions ? row.extensions : "no extensions");
}

// A held picture where only powers of two are taken keeps their sizes.
TEST(VisualsWithoutWindow, TheHeldPictureTakesPowersOfTwoWhereTheGLTakesNoOther) {
    Visuals headless;
    struct Case {
        bool anySize;
        int windowSide, textureSide;
    };
    for (const Case& row : {Case{false, 480, 512}, Case{false, 1024, 1024}, Case{false, 1080, 2048},
                            Case{true, 480, 480}, Case{true, 1024, 1025}, Case{true, 1080, 1080}}) {
        headless.TexturesTakeAnySize = row.anySize;
        EXPECT_EQ(headless.HeldPictureTextureSide(row.windowSide), row.textureSide)
            << row.windowSide << (row.anySize ? " with" : " without") << " any size";
    }
}
