// The floor the game's figures are measured against: the least a game of this
// kind can do on the same machine, with the same libraries and at the same
// window size and rasteriser threads. Each frame clears the window, draws one
// opaque, nearest-filtered textured quad over all of it and presents it; paced
// to the frame period given, as the game's frames are. Prints figures.
//
//   floor [width height [frame-ms]]   640 by 480 (a window) and 16 ms by default;
//                                     any other size is full screen, as in the game
//   floor --startup [width height]    start-up to the first present only
//   floor --memory [width height]     the peak resident memory after a few
//                                     frames, unpaced
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "SDL.h"
#include "SDL_opengl.h"
#include "bench_support.h"

namespace {

constexpr int kRounds = 3;
constexpr double kMeasureSeconds = 5.0;
// Frames after which the memory is what it stays: the texture and the drawing
// state have been made by the first.
constexpr int kMemoryFrames = 100;

void DrawFrame(GLuint texture) {
    static const GLfloat corners[] = {0, 0, 1, 0, 1, 1, 0, 1};
    glClear(GL_COLOR_BUFFER_BIT);
    glBindTexture(GL_TEXTURE_2D, texture);
    glVertexPointer(2, GL_FLOAT, 0, corners);
    glTexCoordPointer(2, GL_FLOAT, 0, corners);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    SDL_GL_SwapBuffers();
}

// As large as the window, a texel for each pixel.
GLuint MakeTexture(int width, int height) {
    std::vector<Uint8> texels(4u * static_cast<size_t>(width) * static_cast<size_t>(height));
    for (size_t texel = 0; texel < texels.size(); texel++)
        texels[texel] = static_cast<Uint8>(texel % 4 == 3 ? 255 : (texel * 37) / 11);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texels.data());
    return texture;
}

}  // namespace

int main(int argc, char** argv) {
    const double wallAtMain = WallSeconds();
    const double beforeMain = SecondsSinceProcessStart();
    const bool startupOnly = argc > 1 && std::strcmp(argv[1], "--startup") == 0;
    const bool memoryOnly = argc > 1 && std::strcmp(argv[1], "--memory") == 0;
    // The sizes follow the mode's word, if there is one.
    const int sizeAt = startupOnly || memoryOnly ? 2 : 1;
    const int width = argc > sizeAt + 1 ? std::atoi(argv[sizeAt]) : 640;
    const int height = argc > sizeAt + 1 ? std::atoi(argv[sizeAt + 1]) : 480;
    const int frameMs = argc > sizeAt + 2 ? std::atoi(argv[sizeAt + 2]) : 16;
    if (width <= 0 || height <= 0 || frameMs <= 0) {
        std::fprintf(stderr, "usage: floor [--startup | --memory] [width height [frame-ms]]\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "floor: %s\n", SDL_GetError());
        return 1;
    }
    const bool windowed = width == 640 && height == 480;
    if (!SDL_SetVideoMode(width, height, 0,
                          SDL_OPENGL | (windowed ? SDL_RESIZABLE : SDL_FULLSCREEN))) {
        std::fprintf(stderr, "floor: %s\n", SDL_GetError());
        SDL_Quit();
        return 1;
    }
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 1, 1, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    const GLuint texture = MakeTexture(width, height);
    DrawFrame(texture);
    glFinish();
    std::printf("floor: start-up to the first present: %.1f ms\n",
                (beforeMain + WallSeconds() - wallAtMain) * 1000.0);
    if (memoryOnly) {
        for (int frame = 0; frame < kMemoryFrames; frame++)
            DrawFrame(texture);
        glFinish();
        std::printf("floor: peak resident memory: %.1f MB\n", PeakResidentMegabytes());
    }
    if (startupOnly || memoryOnly) {
        glDeleteTextures(1, &texture);
        SDL_Quit();
        return 0;
    }

    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("floor: %d by %d, %d ms frames, rasteriser threads (LP_NUM_THREADS): %s\n", width,
                height, frameMs, threads ? threads : "driver default");
    std::vector<double> cpuPerFrame, framesPerSecond;
    for (int round = 0; round < kRounds; round++) {
        const double cpuStart = ProcessCpuSeconds();
        const double wallStart = WallSeconds();
        double due = wallStart;
        int presented = 0;
        while (WallSeconds() - wallStart < kMeasureSeconds) {
            DrawFrame(texture);
            presented++;
            due += frameMs / 1000.0;
            const double wait = due - WallSeconds();
            if (wait > 0) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
        }
        const double wall = WallSeconds() - wallStart;
        cpuPerFrame.push_back((ProcessCpuSeconds() - cpuStart) * 1000.0 / presented);
        framesPerSecond.push_back(presented / wall);
    }
    std::printf("floor: CPU per presented frame: %.2f ms (median of %d; %.2f..%.2f)\n",
                Percentile(cpuPerFrame, 50), kRounds, Percentile(cpuPerFrame, 0),
                Percentile(cpuPerFrame, 100));
    std::printf("floor: presented frames per second: %.1f fps (median of %d)\n",
                Percentile(framesPerSecond, 50), kRounds);
    std::printf("floor: peak resident memory: %.1f MB\n", PeakResidentMegabytes());
    glDeleteTextures(1, &texture);
    SDL_Quit();
    return 0;
}
