/* A pad for the end-to-end tests: a virtual joystick of SDL 2, plugged in when the game
 * starts its joysticks through the SDL 1.2 interface that runs on SDL 2, and moved by the
 * lines a test writes to the pipe named in CHOMPRIX_TEST_PAD ("axis 1 -32768",
 * "button 0 1"). Preloaded into the game; the classic SDL 1.2 reads the kernel's
 * joystick devices only and never sees it. */
#include <SDL.h>
#include <dlfcn.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { kPadAxes = 2, kPadButtons = 4 };

static const char* const kSdl12Library = "libSDL-1.2.so.0";
static const char* const kSdl2Library = "libSDL2-2.0.so.0";

typedef int (*InitSubSystemFunction)(Uint32 flags);
typedef int (*NumJoysticksFunction)(void);
typedef int (*AttachFunction)(const SDL_VirtualJoystickDesc* description);
typedef SDL_Joystick* (*OpenFunction)(int deviceIndex);
typedef int (*SetAxisFunction)(SDL_Joystick* joystick, int axis, Sint16 value);
typedef int (*SetButtonFunction)(SDL_Joystick* joystick, int button, Uint8 value);

static SDL_Joystick* pad;
static SetAxisFunction setAxis;
static SetButtonFunction setButton;

static void* Sdl12Function(const char* name) {
    void* sdl12 = dlopen(kSdl12Library, RTLD_NOW | RTLD_NOLOAD);
    return sdl12 ? dlsym(sdl12, name) : NULL;
}

/* Reads the test's lines until the test closes the pipe; SDL 2 hands the new state to
 * the game at its next joystick update, in the game's own frame. */
static void* ReadCommands(void* unused) {
    (void)unused;
    FILE* commands = fopen(getenv("CHOMPRIX_TEST_PAD"), "r");
    if (!commands) return NULL;
    char kind[16];
    int number = 0;
    int value = 0;
    while (fscanf(commands, "%15s %d %d", kind, &number, &value) == 3) {
        if (strcmp(kind, "axis") == 0) setAxis(pad, number, (Sint16)value);
        if (strcmp(kind, "button") == 0) setButton(pad, number, (Uint8)value);
    }
    fclose(commands);
    return NULL;
}

static void PlugInThePad(void) {
    static int pluggedIn;
    if (pluggedIn || !getenv("CHOMPRIX_TEST_PAD")) return;
    pluggedIn = 1;
    void* sdl2 = dlopen(kSdl2Library, RTLD_NOW | RTLD_NOLOAD);
    if (!sdl2) {
        fprintf(stderr, "virtual pad: the game does not run on SDL 2\n");
        return;
    }
    InitSubSystemFunction initSubSystem = (InitSubSystemFunction)dlsym(sdl2, "SDL_InitSubSystem");
    AttachFunction attach = (AttachFunction)dlsym(sdl2, "SDL_JoystickAttachVirtualEx");
    OpenFunction open = (OpenFunction)dlsym(sdl2, "SDL_JoystickOpen");
    setAxis = (SetAxisFunction)dlsym(sdl2, "SDL_JoystickSetVirtualAxis");
    setButton = (SetButtonFunction)dlsym(sdl2, "SDL_JoystickSetVirtualButton");
    if (!initSubSystem || !attach || !open || !setAxis || !setButton ||
        initSubSystem(SDL_INIT_JOYSTICK) != 0) {
        fprintf(stderr, "virtual pad: SDL 2 has no virtual joysticks\n");
        return;
    }
    SDL_VirtualJoystickDesc description;
    memset(&description, 0, sizeof description);
    description.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    description.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    description.naxes = kPadAxes;
    description.nbuttons = kPadButtons;
    description.name = "Test Pad";
    const int deviceIndex = attach(&description);
    pad = deviceIndex >= 0 ? open(deviceIndex) : NULL;
    if (!pad) {
        fprintf(stderr, "virtual pad: not attached\n");
        return;
    }
    pthread_t reader;
    pthread_create(&reader, NULL, ReadCommands, NULL);
    pthread_detach(reader);
}

/* The game's calls into the SDL 1.2 interface that start and count its joysticks: the pad
 * is plugged in first, as if it had been there all along. */
int SDL_InitSubSystem(Uint32 flags) {
    InitSubSystemFunction sdl12InitSubSystem =
        (InitSubSystemFunction)Sdl12Function("SDL_InitSubSystem");
    if (flags & SDL_INIT_JOYSTICK) PlugInThePad();
    return sdl12InitSubSystem ? sdl12InitSubSystem(flags) : -1;
}

int SDL_NumJoysticks(void) {
    NumJoysticksFunction sdl12NumJoysticks =
        (NumJoysticksFunction)Sdl12Function("SDL_NumJoysticks");
    PlugInThePad();
    return sdl12NumJoysticks ? sdl12NumJoysticks() : 0;
}
