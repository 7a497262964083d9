// The spine of Visuals: the window, its projection, clearing, presenting, the held picture.
#include "visuals.h"

#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "settings.h"
#include "visuals/local.h"

// Xlib's macros (None, Status, ...) must come after every other header.
#include <GL/glx.h>

using namespace visuals_local;

namespace {

// The caption names the maker after the title.
constexpr const char* kWindowCaption =
    "Chomprix Hero 100%[TM] Ver. 2.1 - (C)2025 By Quillnorth Games";
constexpr const char* kIconFile = "data/graphics/Icon.bmp";
// Without a graphics card, Mesa's software rasteriser starts a thread per
// core. A frame of this game keeps its pace with two up to 1920 by 1080 pixels,
// and spread over more the same work costs more CPU; a larger full screen needs
// more to keep the pace, and the game's speed is its frame rate.
constexpr long kRasteriserThreadsPerStep = 2;
constexpr long kPixelsPerRasteriserStep = 1920L * 1080L;

int AvailableProcessors() {
    cpu_set_t processors;
    CPU_ZERO(&processors);
    if (sched_getaffinity(0, sizeof processors, &processors) != 0) return 1;
    return CPU_COUNT(&processors);
}

// The size of what the window's OpenGL context draws on, where the GL can tell
// (on X); false, leaving the sizes as they are, elsewhere.
bool ReadDrawingSurfaceSize(int* width, int* height) {
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    if (!display || !drawable) return false;
    unsigned int surfaceWidth = 0;
    unsigned int surfaceHeight = 0;
    glXQueryDrawable(display, drawable, GLX_WIDTH, &surfaceWidth);
    glXQueryDrawable(display, drawable, GLX_HEIGHT, &surfaceHeight);
    if (surfaceWidth == 0 || surfaceHeight == 0) return false;
    *width = static_cast<int>(surfaceWidth);
    *height = static_cast<int>(surfaceHeight);
    return true;
}

// The name of the game's desktop menu entry, and the variables through which both
// SDL 1.2 runtimes take the window's class (SDL 2 under the SDL 1.2 interface also
// takes its Wayland app id from the second).
constexpr const char* kDesktopEntryName = "example.quillnorth.ChomprixHero";
constexpr const char* kWindowClassVariables[] = {"SDL_VIDEO_X11_WMCLASS",
                                                 "SDL_VIDEO_WAYLAND_WMCLASS"};

// Video drivers that open no window a player could see the game in: none at all, or
// a text console without OpenGL. SDL falls back on one of them when it finds no
// display (started over ssh or from a console), and the game would run unseen.
constexpr const char* kDriversWithoutAPicture[] = {"dummy", "offscreen", "aalib", "caca"};

bool VideoDriverShowsTheGame() {
    char driver[32] = "";
    if (!SDL_VideoDriverName(driver, sizeof driver)) return true;
    for (const char* withoutPicture : kDriversWithoutAPicture) {
        if (std::strcmp(driver, withoutPicture) != 0) continue;
        std::printf(
            "ERROR: No display to show the game on (SDL video driver %s): start it on a "
            "desktop, or set DISPLAY or WAYLAND_DISPLAY\n",
            driver);
        return false;
    }
    return true;
}

// Asked of the current context, which a new video mode may have replaced.
bool CurrentContextTakesAnyTextureSize() {
    return Visuals::GLTakesAnyTextureSize(
        reinterpret_cast<const char*>(glGetString(GL_VERSION)),
        reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)));
}

}  // namespace

Visuals::Visuals()
    : Screen(nullptr),
      ScreenWidth(kDefaultWindowWidth),
      ScreenHeight(kDefaultWindowHeight),
      FullScreen(false),
      ColorIsRGBA(true),
      R_Mask(0),
      G_Mask(0),
      B_Mask(0),
      A_Mask(0),
      Sprites{},
      FontDefault{},
      VariableText{},
      LoadedTexts{},
      TotalNumberOfLoadedTexts(0),
      PresentedFrames(0),
      TexturesTakeAnySize(false),
      NextRowToDecode(0),
      BlendingPaused(false),
      DrawingStatesWarmed(false),
      HeldPictureTexture(0),
      HeldPictureWidth(0),
      HeldPictureHeight(0),
      WindowSizeSettled(true) {}

Visuals::~Visuals() {
    UnloadAllTextsFromMemory();
    UnloadFontsFromMemory();
    TTF_Quit();
    std::printf("SDL_ttf closed\n");
    UnloadSpritesFromMemory();
    ForgetHeldScreenPicture();
    SDL_Quit();
    Screen = nullptr;
    std::printf("SDL+OpenGL successfully closed\n");
}

bool Visuals::SetupGameWindow(int width, int height) {
    // The first window opens in the middle of the screen. Only the first: one
    // runtime reads this at every new video mode and would move the window back
    // to the middle after each resize, while its border is being dragged.
    setenv("SDL_VIDEO_CENTERED", "1", 1);
    // The game stretches its 640 by 480 space over the window itself. Where the
    // SDL 1.2 interface is provided on top of SDL 2, it would otherwise draw every
    // frame into a hidden picture and copy that to the window, a full-screen copy
    // per presented frame. A player's own setting is kept.
    setenv("SDL12COMPAT_OPENGL_SCALING", "0", 0);
    // Read when the window opens; a player's own setting is kept. A window that
    // the player enlarges later keeps the threads of its first size.
    const std::string threads =
        std::to_string(RasteriserThreadsFor(width, height, AvailableProcessors()));
    setenv("LP_NUM_THREADS", threads.c_str(), 0);
    // The desktop tells the game's window from others, and finds its menu entry and
    // icon, by this name: the window class on X11, the app id on Wayland.
    for (const char* variable : kWindowClassVariables)
        setenv(variable, kDesktopEntryName, 0);
    // Only the picture is essential here: the sound and the joysticks are started on
    // their own, and the game plays on without them.
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::printf("ERROR: Unable to initialize SDL: %s\n", SDL_GetError());
        return false;
    }
    std::printf("SDL (Everything) initialized\n");
    if (!VideoDriverShowsTheGame()) return false;
    // The sprite pictures decode on worker threads while the window opens; not
    // before SDL has started, as its start may fork a helper process, and a child
    // forked while a worker holds a lock of the allocator can hang before it runs.
    StartDecodingSprites();

    SDL_WM_SetCaption(kWindowCaption, nullptr);
    // The icon must be set before the video mode; without it the window keeps
    // the default icon.
    SDL_Surface* icon = IsRegularDataFile(kIconFile) ? SDL_LoadBMP(kIconFile) : nullptr;
    if (icon) {
        SDL_WM_SetIcon(icon, nullptr);
        SDL_FreeSurface(icon);
    }

    const bool windowed = width == kDefaultWindowWidth && height == kDefaultWindowHeight;
    const Uint32 modeFlags = SDL_OPENGL | (windowed ? SDL_RESIZABLE : SDL_FULLSCREEN);
    Screen = SDL_SetVideoMode(width, height, 0, modeFlags);
    unsetenv("SDL_VIDEO_CENTERED");
    if (!Screen) {
        std::printf("ERROR: SDL+OpenGL resizable window create failed\n");
        return false;
    }
    std::printf("SDL+OpenGL resizable window created\n");
    FullScreen = !windowed;
    ScreenWidth = width;
    ScreenHeight = height;
    // Full screen at a size the screen has no mode for, the desktop may make the
    // window as large as the screen: the picture fills what is really drawn on.
    if (FullScreen) ReadDrawingSurfaceSize(&ScreenWidth, &ScreenHeight);
    SetupProjection(ScreenWidth, ScreenHeight, true);
    TexturesTakeAnySize = CurrentContextTakesAnyTextureSize();

    if (TTF_Init() == -1) {
        std::fprintf(stderr, "ERROR: TTF_Init: %s\n", TTF_GetError());
        return false;
    }
    std::printf("SDL_ttf initialized\n");

    R_Mask = kTextureRedMask;
    G_Mask = kTextureGreenMask;
    B_Mask = kTextureBlueMask;
    A_Mask = kTextureAlphaMask;
    ColorIsRGBA = false;
    return true;
}

int Visuals::RasteriserThreadsFor(int width, int height, int processors) {
    const long pixels = static_cast<long>(std::max(width, 0)) * std::max(height, 0);
    const long steps = (pixels + kPixelsPerRasteriserStep - 1) / kPixelsPerRasteriserStep;
    const long threads = std::max(1L, steps) * kRasteriserThreadsPerStep;
    return static_cast<int>(
        std::min(threads, std::max(static_cast<long>(processors), kRasteriserThreadsPerStep)));
}

bool Visuals::HasGLContext() const {
    return Screen != nullptr;
}

bool Visuals::GLTakesAnyTextureSize(const char* version, const char* extensions) {
    if (version && std::atoi(version) >= 2) return true;
    if (!extensions) return false;
    // A whole name of the space-separated list, not the start of a longer one.
    const std::string names = std::string(" ") + extensions + " ";
    return names.find(" GL_ARB_texture_non_power_of_two ") != std::string::npos;
}

void Visuals::ShowPointer(bool shown) {
    if (!HasGLContext()) return;
    const int wanted = shown ? SDL_ENABLE : SDL_DISABLE;
    // Asked every frame: the pointer is changed only when it is not as wanted.
    if (SDL_ShowCursor(SDL_QUERY) != wanted) SDL_ShowCursor(wanted);
}

bool Visuals::SetResizedVideoMode(int width, int height) {
    ForgetHeldScreenPicture();
    WindowSizeSettled = false;
    ScreenWidth = width;
    ScreenHeight = height;
    // A new mode would be a window: full screen keeps its mode, and the event
    // only says that the desktop gave the window another size.
    if (FullScreen) {
        ReadDrawingSurfaceSize(&ScreenWidth, &ScreenHeight);
    } else {
        Screen = SDL_SetVideoMode(width, height, 0, SDL_OPENGL | SDL_RESIZABLE);
        if (!Screen) {
            std::printf("ERROR: SDL+OpenGL window resize failed\n");
            return false;
        }
        TexturesTakeAnySize = CurrentContextTakesAnyTextureSize();
    }
    std::printf("SDL+OpenGL window resized\n");
    SetupProjection(ScreenWidth, ScreenHeight, true);
    // The first picture after a resize starts from a fully transparent black.
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    return true;
}

void Visuals::SetupProjection(int width, int height, bool setViewport) {
    if (!HasGLContext()) return;
    if (setViewport) glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, kScreenUnitsWide, kScreenUnitsHigh, 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glDisable(GL_DEPTH_TEST);
}

void Visuals::ClearScreenBufferWithColor(float red, float green, float blue, float alpha) {
    if (!HasGLContext()) return;
    glClearColor(red, green, blue, alpha);
    glClear(GL_COLOR_BUFFER_BIT);
}

void Visuals::DisplayScreenBufferOntoDisplay() {
    if (!HasGLContext()) return;
    glFlush();
    SDL_GL_SwapBuffers();
    PresentedFrames++;
    WindowSizeSettled = true;
    ForgetIdleCachedTexts(TextCache, PresentedFrames);
}

bool Visuals::HoldScreenPicture() {
    // Nothing is held before the first present: the rasteriser compiles a shader
    // of its own for the first copy, which would hold back the first picture the
    // player sees; the screen is drawn once more instead.
    if (!HasGLContext() || !WindowSizeSettled || PresentedFrames == 0) return false;
    const int textureWidth = HeldPictureTextureSide(ScreenWidth);
    const int textureHeight = HeldPictureTextureSide(ScreenHeight);
    if (HeldPictureTexture == 0 || HeldPictureTextureSide(HeldPictureWidth) != textureWidth ||
        HeldPictureTextureSide(HeldPictureHeight) != textureHeight) {
        ForgetHeldScreenPicture();
        glGenTextures(1, &HeldPictureTexture);
        glBindTexture(GL_TEXTURE_2D, HeldPictureTexture);
        // Drawn texel for pixel, so nearest filtering reads each pixel back as it was.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, textureWidth, textureHeight, 0, GL_RGB,
                     GL_UNSIGNED_BYTE, nullptr);
    } else {
        glBindTexture(GL_TEXTURE_2D, HeldPictureTexture);
    }
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, ScreenWidth, ScreenHeight);
    HeldPictureWidth = ScreenWidth;
    HeldPictureHeight = ScreenHeight;
    return true;
}

bool Visuals::DrawHeldScreenPicture(float brightness) {
    if (!HasGLContext() || HeldPictureTexture == 0 || HeldPictureWidth != ScreenWidth ||
        HeldPictureHeight != ScreenHeight)
        return false;
    const bool blending = glIsEnabled(GL_BLEND) == GL_TRUE;
    if (blending) glDisable(GL_BLEND);
    glColor4f(brightness, brightness, brightness, 1.0f);
    // The window's rows are copied bottom row first: the picture is drawn upside
    // down over the whole drawing space, which covers the whole window.
    DrawTexturedQuad(HeldPictureTexture, 0.0f, kScreenUnitsHigh, kScreenUnitsWide, 0.0f,
                     static_cast<float>(ScreenWidth) / HeldPictureTextureSide(ScreenWidth),
                     static_cast<float>(ScreenHeight) / HeldPictureTextureSide(ScreenHeight));
    if (blending) glEnable(GL_BLEND);
    return true;
}

int Visuals::HeldPictureTextureSide(int windowSide) {
    if (!TexturesTakeAnySize) return NextPowerOfTwo(windowSide);
    return NextPowerOfTwo(windowSide) == windowSide ? windowSide + 1 : windowSide;
}

void Visuals::ForgetHeldScreenPicture() {
    DeleteTexture(HeldPictureTexture, HasGLContext());
    HeldPictureWidth = 0;
    HeldPictureHeight = 0;
}

void Visuals::FlushDrawing() {
    if (HasGLContext()) glFlush();
}
