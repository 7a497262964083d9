// Reading the boards: the board pictures' checks and their palette codes turned into tile maps.
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "game.h"
#include "local.h"
#include "settings.h"

using namespace logic_local;

namespace {

// Palette indices of the board pictures.
struct BoardCode {
    Uint32 PaletteIndex;
    Uint8 Tile;
    Uint8 Pellet;
};
constexpr BoardCode kBoardCodes[] = {
    {0, kTileWall, kNoPellet}, {10, kTileFloor, kPowerPellet}, {11, kTileFloor, kPellet}};
static_assert(sizeof kBoardCodes / sizeof kBoardCodes[0] == 3, "wall, power pellet, pellet");

struct ReturnCode {
    Uint32 PaletteIndex;
    Uint8 WayHome;
};
constexpr ReturnCode kReturnCodes[] = {{9, 1}, {11, 2}, {6, 3}, {14, 4}, {10, 5}};
static_assert(sizeof kReturnCodes / sizeof kReturnCodes[0] == 5, "up, down, left, right, marker");

// The largest file a board picture can be: the biggest BMP header, a full palette
// and 27 rows of 28 bytes, with room to spare.
constexpr Sint64 kBoardFileByteLimit = 4096;
constexpr int kBoardBitsPerPixel = 8;

Sint32 LittleEndian32(const Uint8* bytes) {
    return static_cast<Sint32>(static_cast<Uint32>(bytes[0]) | static_cast<Uint32>(bytes[1]) << 8 |
                               static_cast<Uint32>(bytes[2]) << 16 |
                               static_cast<Uint32>(bytes[3]) << 24);
}

// Reads the BMP header before SDL does: the picture would be allocated at the size the
// header claims, so a damaged header must be refused first. Leaves the stream at its start.
bool BoardHeaderFits(SDL_RWops* stream) {
    const Sint64 fileBytes = SDL_RWseek(stream, 0, RW_SEEK_END);
    if (fileBytes < 0 || fileBytes > kBoardFileByteLimit || SDL_RWseek(stream, 0, RW_SEEK_SET) != 0)
        return false;
    // "BM", file size, reserved, pixel offset, then the information header: its size,
    // width, height, planes and bits per pixel.
    Uint8 header[30];
    if (SDL_RWread(stream, header, sizeof header, 1) != 1) return false;
    SDL_RWseek(stream, 0, RW_SEEK_SET);
    const Sint32 informationSize = LittleEndian32(header + 14);
    const Sint32 width = LittleEndian32(header + 18);
    const Sint32 height = LittleEndian32(header + 22);  // negative for a top-down picture
    const int bitsPerPixel = header[28] | header[29] << 8;
    return header[0] == 'B' && header[1] == 'M' && informationSize >= 40 && width == kBoardSize &&
           (height == kBoardSize || height == -kBoardSize) && bitsPerPixel == kBoardBitsPerPixel;
}

// Opens a board picture and checks what the loader relies on: 27 by 27 pixels,
// one byte per pixel with a palette. Prints the reason and returns null otherwise.
SDL_Surface* LoadBoardPicture(const char* file) {
    SDL_Surface* picture = nullptr;
    SDL_RWops* stream = IsRegularDataFile(file) ? SDL_RWFromFile(file, "rb") : nullptr;
    if (stream && BoardHeaderFits(stream)) {
        picture = SDL_LoadBMP_RW(stream, 1);
    } else if (stream) {
        SDL_RWclose(stream);
    }
    const bool usable = picture && picture->w == kBoardSize && picture->h == kBoardSize &&
                        picture->format && picture->format->BytesPerPixel == 1 &&
                        picture->format->palette && picture->pixels;
    if (!usable || SDL_LockSurface(picture) != 0) {
        std::printf("ERROR: Couldn't load board %s\n", file);
        if (picture) SDL_FreeSurface(picture);
        game->CoreFailure = true;
        return nullptr;
    }
    return picture;
}

void ReleaseBoardPicture(SDL_Surface*& picture) {
    SDL_UnlockSurface(picture);
    SDL_FreeSurface(picture);
    picture = nullptr;
}

}  // namespace

Uint32 Logic::GetPixel(SDL_Surface* surface, int x, int y) {
    if (!surface || !surface->pixels || !surface->format) return 0;
    if (x < 0 || x >= surface->w || y < 0 || y >= surface->h) return 0;
    const int bytesPerPixel = surface->format->BytesPerPixel;
    const Uint8* pixel =
        static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * bytesPerPixel;
    switch (bytesPerPixel) {
        case 1:
            return *pixel;
        case 2: {
            Uint16 value;
            std::memcpy(&value, pixel, sizeof value);
            return value;
        }
        case 3:
            return pixel[0] | pixel[1] << 8 | pixel[2] << 16;
        case 4: {
            Uint32 value;
            std::memcpy(&value, pixel, sizeof value);
            return value;
        }
        default:
            return 0;
    }
}

void Logic::LoadTilePlayfield() {
    const LevelRow& files = RowForLevel(Level);

    // A board that cannot be read leaves a closed, empty board behind: nothing
    // moves on it, and the failure ends the main loop.
    NumberOfPelletsOnBoard = 0;
    BMPtoARRAY = LoadBoardPicture(files.BoardFile);
    for (int x = 0; x < kBoardSize; x++) {
        for (int y = 0; y < kBoardSize; y++) {
            TilePlayfield[x][y] = BMPtoARRAY ? kTileFloor : kTileWall;
            PelletsPlayfield[x][y] = kNoPellet;
        }
    }
    if (BMPtoARRAY) {
        for (int y = 0; y < kBoardSize; y++) {
            for (int x = 0; x < kBoardSize; x++) {
                const Uint32 index = GetPixel(BMPtoARRAY, x, y);
                for (const BoardCode& code : kBoardCodes) {
                    if (code.PaletteIndex != index) continue;
                    TilePlayfield[x][y] = code.Tile;
                    PelletsPlayfield[x][y] = code.Pellet;
                    if (code.Pellet != 0) NumberOfPelletsOnBoard++;
                }
            }
        }
        ReleaseBoardPicture(BMPtoARRAY);
        std::printf("Tile map BMPtoARRAY loaded\n");
    }

    std::memset(ReturnToHome, 0, sizeof ReturnToHome);
    BMPtoARRAY = LoadBoardPicture(files.ReturnFile);
    if (!BMPtoARRAY) return;
    for (int y = 0; y < kBoardSize; y++) {
        for (int x = 0; x < kBoardSize; x++) {
            const Uint32 index = GetPixel(BMPtoARRAY, x, y);
            for (const ReturnCode& code : kReturnCodes)
                if (code.PaletteIndex == index) ReturnToHome[x][y] = code.WayHome;
        }
    }
    ReleaseBoardPicture(BMPtoARRAY);
    std::printf("Return tile map BMPtoARRAY loaded\n");
}

bool Logic::CheckAllBoardPictures() {
    bool allUsable = true;
    for (int level = 1; level <= kLastBoardLevel; level++) {
        const LevelRow& files = RowForLevel(level);
        for (const char* file : {files.BoardFile, files.ReturnFile}) {
            SDL_Surface* picture = LoadBoardPicture(file);
            if (picture)
                ReleaseBoardPicture(picture);
            else
                allUsable = false;
        }
    }
    return allUsable;
}
