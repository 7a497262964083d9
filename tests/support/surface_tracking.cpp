// Every picture surface the game or a test makes carries a small record of where
// it was made, so that the sanitizer's leak check reports a surface that is never
// freed with the code that made it. The SDL libraries are built without frame
// pointers: the leak check's own record of an allocation inside them ends in the
// library, where it cannot be told from the libraries' own lifetime allocations.
//
// The test programs are linked with the linker's --wrap for the functions below,
// so every call of them from our code arrives here first.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>

#include "SDL.h"
#include "SDL_image.h"
#include "SDL_ttf.h"
#include "surface_tracking.h"

// The linker's --wrap names the real functions __real_ and expects __wrap_.
// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" {
SDL_Surface* __real_SDL_CreateRGBSurface(Uint32 flags, int width, int height, int depth, Uint32 red,
                                         Uint32 green, Uint32 blue, Uint32 alpha);
SDL_Surface* __real_SDL_LoadBMP_RW(SDL_RWops* source, int freeSource);
SDL_Surface* __real_IMG_Load(const char* file);
SDL_Surface* __real_TTF_RenderText_Solid(TTF_Font* font, const char* text, SDL_Color colour);
SDL_Surface* __real_TTF_RenderText_Blended(TTF_Font* font, const char* text, SDL_Color colour);
void __real_SDL_FreeSurface(SDL_Surface* surface);
}

namespace {

// What the leak check names for a surface never freed.
struct SurfaceMadeHere {
    SDL_Surface* surface;
};

// Each live surface's record, hidden from the leak check's pointer scan so that
// a surface nobody frees leaves its record unreachable.
std::map<SDL_Surface*, std::uintptr_t>& LiveSurfaces() {
    static auto* live = new std::map<SDL_Surface*, std::uintptr_t>();
    return *live;
}

// The game decodes pictures on worker threads as well.
std::mutex liveSurfacesLock;

// The loads still awaited at the meeting; 0: no meeting, the loads go on at once.
std::atomic<int> loadsToMeet{0};
std::mutex meetingLock;
std::condition_variable meetingComplete;

void MeetOtherLoads() {
    if (loadsToMeet.load() == 0) return;
    std::unique_lock<std::mutex> hold(meetingLock);
    if (loadsToMeet.load() == 0) return;
    if (--loadsToMeet == 0) {
        meetingComplete.notify_all();
        return;
    }
    meetingComplete.wait(hold, [] { return loadsToMeet.load() == 0; });
}

__attribute__((noinline)) SDL_Surface* Track(SDL_Surface* surface) {
    if (!surface) return surface;
    const std::lock_guard<std::mutex> hold(liveSurfacesLock);
    // The record is held on purpose where the leak check's scan cannot see it.
    // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks)
    LiveSurfaces()[surface] = ~reinterpret_cast<std::uintptr_t>(new SurfaceMadeHere{surface});
    return surface;
}

}  // namespace

extern "C" {

SDL_Surface* __wrap_SDL_CreateRGBSurface(Uint32 flags, int width, int height, int depth, Uint32 red,
                                         Uint32 green, Uint32 blue, Uint32 alpha) {
    return Track(__real_SDL_CreateRGBSurface(flags, width, height, depth, red, green, blue, alpha));
}

SDL_Surface* __wrap_SDL_LoadBMP_RW(SDL_RWops* source, int freeSource) {
    return Track(__real_SDL_LoadBMP_RW(source, freeSource));
}

SDL_Surface* __wrap_IMG_Load(const char* file) {
    MeetOtherLoads();
    return Track(__real_IMG_Load(file));
}

SDL_Surface* __wrap_TTF_RenderText_Solid(TTF_Font* font, const char* text, SDL_Color colour) {
    return Track(__real_TTF_RenderText_Solid(font, text, colour));
}

SDL_Surface* __wrap_TTF_RenderText_Blended(TTF_Font* font, const char* text, SDL_Color colour) {
    return Track(__real_TTF_RenderText_Blended(font, text, colour));
}

void __wrap_SDL_FreeSurface(SDL_Surface* surface) {
    if (surface && surface->refcount <= 1) {
        const std::lock_guard<std::mutex> hold(liveSurfacesLock);
        const auto found = LiveSurfaces().find(surface);
        if (found != LiveSurfaces().end()) {
            // NOLINTNEXTLINE(performance-no-int-to-ptr): the record's hidden address
            delete reinterpret_cast<SurfaceMadeHere*>(~found->second);
            LiveSurfaces().erase(found);
        }
    }
    __real_SDL_FreeSurface(surface);
}

}  // extern "C"
// NOLINTEND(bugprone-reserved-identifier)

size_t LiveSurfaceCount() {
    const std::lock_guard<std::mutex> hold(liveSurfacesLock);
    return LiveSurfaces().size();
}

void MeetAtTheNextPictureLoads(int threads) {
    const std::lock_guard<std::mutex> hold(meetingLock);
    loadsToMeet = threads;
}
