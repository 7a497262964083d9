#include "visuals.h"

Visuals::Visuals()
    : Screen(nullptr), ScreenWidth(640), ScreenHeight(480), ColorIsRGBA(true), R_Mask(0),
      G_Mask(0), B_Mask(0), A_Mask(0), Sprites{}, FontDefault{}, VariableText{}, LoadedTexts{},
      TotalNumberOfLoadedTexts(0), PresentedFrames(0) {}

Visuals::~Visuals() {}

bool Visuals::SetupGameWindow(int, int) { return false; }
bool Visuals::HasGLContext() const { return Screen != nullptr; }
void Visuals::ClearScreenBufferWithColor(float, float, float, float) {}
void Visuals::DisplayScreenBufferOntoDisplay() {}
void Visuals::SetupProjection(int, int, bool) {}
bool Visuals::LoadSpritesIntoMemoryAndInitialize() { return false; }
void Visuals::UnloadSpritesFromMemory() {}
void Visuals::DrawSpriteOntoScreenBuffer(Uint16) {}
bool Visuals::LoadFontsIntoMemory() { return false; }
void Visuals::UnloadFontsFromMemory() {}
int Visuals::NextPowerOfTwo(int n) { return n; }
void Visuals::DrawTextOntoScreenBuffer(const char*, TTF_Font*, float, float, Uint8, Uint8, Uint8,
                                       Uint8, Uint8, Uint8, Uint8) {}
bool Visuals::LoadAllTextsIntoMemory() { return false; }
void Visuals::UnloadAllTextsFromMemory() {}
void Visuals::DrawLoadedTextOntoScreenBuffer(Uint16, float, float) {}
void Visuals::EmptyTextCache() {}
SDL_Surface* Visuals::LoadImageAsRGBASurface(const char*) { return nullptr; }
SDL_Surface* Visuals::CreateRGBASurface(int, int) { return nullptr; }
GLuint Visuals::UploadSurfaceAsTexture(SDL_Surface*, GLenum, GLint) { return 0; }
bool Visuals::BlitOutlinedText(SDL_Surface*, int, int, const char*, TTF_Font*, SDL_Color,
                               SDL_Color, int) { return false; }
void Visuals::DrawTexturedQuad(GLuint, float, float, float, float) {}
