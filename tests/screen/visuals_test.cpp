// The window in a real X server: its size, class and place, and the held picture a fade draws.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "visuals.h"
#include "visuals_window_fixture.h"

// After the test framework, whose names the X headers' macros would hide.
#include <X11/Xutil.h>

#include "SDL_syswm.h"

namespace {

// The window manager's size hints: a window that may not be resized has its
// smallest and largest size equal.
bool WindowIsResizable() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) <= 0 || info.subsystem != SDL_SYSWM_X11) return false;
    XSizeHints hints;
    long supplied = 0;
    if (!XGetWMNormalHints(info.info.x11.display, info.info.x11.window, &hints, &supplied))
        return true;
    const bool bounded = (hints.flags & PMinSize) && (hints.flags & PMaxSize);
    return !bounded || hints.min_width != hints.max_width || hints.min_height != hints.max_height;
}

// How far the game's window lies from the middle of the screen, in pixels along
// each axis; a large number when it cannot be told.
int DistanceFromTheMiddle() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) <= 0 || info.subsystem != SDL_SYSWM_X11) return 1 << 20;
    Display* display = info.info.x11.display;
    const Window window = info.info.x11.wmwindow ? info.info.x11.wmwindow : info.info.x11.window;
    XWindowAttributes attributes;
    XWindowAttributes root;
    if (!XGetWindowAttributes(display, window, &attributes) ||
        !XGetWindowAttributes(display, DefaultRootWindow(display), &root))
        return 1 << 20;
    int left = 0, top = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &left, &top, &child);
    return std::max(std::abs(left - (root.width - attributes.width) / 2),
                    std::abs(top - (root.height - attributes.height) / 2));
}

}  // namespace

using VisualsWindow = VisualsWindowTest;

TEST_F(VisualsWindow, OpensACentredResizableWindowWithCaptionAndByteOrder) {
    char* caption = nullptr;
    SDL_WM_GetCaption(&caption, nullptr);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(std::string(caption).rfind("Chomprix Hero 100%[TM] Ver. 2.1 - ", 0), 0u) << caption;
    EXPECT_GT(std::strlen(caption), std::strlen("Chomprix Hero 100%[TM] Ver. 2.1 - "));
    ASSERT_NE(visuals->Screen, nullptr);
    EXPECT_TRUE(visuals->Screen->flags & SDL_OPENGL);
    EXPECT_TRUE(WindowIsResizable());
    EXPECT_FALSE(visuals->Screen->flags & SDL_FULLSCREEN);
    EXPECT_LE(DistanceFromTheMiddle(), 1);
    // Left behind, it would move the window back to the middle at every resize.
    EXPECT_EQ(std::getenv("SDL_VIDEO_CENTERED"), nullptr);
    EXPECT_FALSE(visuals->ColorIsRGBA);

    // Surfaces built with the masks hold red, green, blue, alpha in memory order.
    SDL_Surface* surface = visuals->CreateRGBASurface(4, 4);
    ASSERT_NE(surface, nullptr);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 10, 20, 30, 40));
    const Uint8* bytes = static_cast<const Uint8*>(surface->pixels);
    EXPECT_EQ(bytes[0], 10);
    EXPECT_EQ(bytes[1], 20);
    EXPECT_EQ(bytes[2], 30);
    EXPECT_EQ(bytes[3], 40);
    SDL_FreeSurface(surface);

    const Shot orange = Draw([] { visuals->ClearScreenBufferWithColor(1, 0.5f, 0, 1); });
    EXPECT_TRUE(IsNear(orange.At(5, 470), Rgb{255, 128, 0}, 2));
    const Shot black = Draw([] {});
    EXPECT_TRUE(black.Box(NotBlack).Empty());
}

TEST_F(VisualsWindow, AScreenPictureIsHeldOnlyOnceAFrameWasPresented) {
    ASSERT_TRUE(visuals->LoadSpritesIntoMemoryAndInitialize());
    ASSERT_EQ(visuals->PresentedFrames, 0u);
    auto drawLogo = [] { visuals->DrawSpriteOntoScreenBuffer(kTitleLogo); };
    // The first frame is presented as drawn, with nothing held of it.
    bool heldBeforeThePresent = true;
    const Shot first = Draw([&] {
        drawLogo();
        heldBeforeThePresent = visuals->HoldScreenPicture();
    });
    EXPECT_FALSE(heldBeforeThePresent);
    EXPECT_FALSE(visuals->DrawHeldScreenPicture(1.0f));
    bool held = false;
    const Shot second = Draw([&] {
        drawLogo();
        held = visuals->HoldScreenPicture();
    });
    EXPECT_TRUE(held);
    EXPECT_TRUE(first == second);
    const Shot fromTheHeldPicture = Draw([] { EXPECT_TRUE(visuals->DrawHeldScreenPicture(1.0f)); });
    EXPECT_TRUE(fromTheHeldPicture == first);
}

// The held picture is as large as the window, not the next powers of two (which
// at 1920 by 1080 hold twice the pixels); a side that is a power of two gets one
// texel more, so that every held picture draws with the same drawing state.
TEST_F(VisualsWindow, TheHeldPictureTakesTheTexelsOfTheWindowAlone) {
    ASSERT_TRUE(visuals->TexturesTakeAnySize) << "this driver takes textures of any size";
    struct Case {
        int windowWidth, windowHeight;
        int textureWidth, textureHeight;
    };
    for (const Case& size : {Case{640, 480, 640, 480}, Case{1024, 600, 1025, 600},
                             Case{700, 512, 700, 513}, Case{640, 480, 640, 480}}) {
        const std::string name =
            std::to_string(size.windowWidth) + " by " + std::to_string(size.windowHeight);
        if (size.windowWidth != visuals->ScreenWidth ||
            size.windowHeight != visuals->ScreenHeight) {
            ASSERT_TRUE(visuals->SetResizedVideoMode(size.windowWidth, size.windowHeight)) << name;
        }
        visuals->ClearScreenBufferWithColor(0, 0, 0, 1);
        visuals->DisplayScreenBufferOntoDisplay();
        ASSERT_TRUE(visuals->HoldScreenPicture()) << name;
        GLint width = 0, height = 0;
        glBindTexture(GL_TEXTURE_2D, visuals->HeldPictureTexture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
        EXPECT_EQ(width, size.textureWidth) << name;
        EXPECT_EQ(height, size.textureHeight) << name;
        EXPECT_TRUE(visuals->DrawHeldScreenPicture(1.0f)) << name;
    }
    // Back in a 640 by 480 window the picture is drawn again as it was held.
    auto drawLogo = [] { visuals->DrawSpriteOntoScreenBuffer(kTitleLogo); };
    ASSERT_TRUE(visuals->LoadSpritesIntoMemoryAndInitialize());
    const Shot drawn = Draw(drawLogo);
    Draw([&] {
        drawLogo();
        ASSERT_TRUE(visuals->HoldScreenPicture());
    });
    EXPECT_TRUE(Draw([] { EXPECT_TRUE(visuals->DrawHeldScreenPicture(1.0f)); }) == drawn);
}
