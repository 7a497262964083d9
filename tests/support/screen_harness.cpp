#include "screen_harness.h"

void StartGame(const std::vector<std::string>&) {}
void StopGame() {}
std::string GameHomeDirectory() { return std::string(); }
void RunFrames(int) {}
void PressKey(const char*) {}
void ReleaseKey(const char*) {}
void TapKey(const char*) {}
void MovePointer(int, int) {}
void PressMouseButton(int) {}
void ReleaseMouseButton(int) {}
void ClickAt(int, int) {}
void ReleaseEverything() {}
Rgb PixelAt(int, int) { return Rgb{0, 0, 0}; }
std::vector<std::uint8_t> ReadScreen(int*, int*) { return {}; }
void SaveScreenshot(const std::string&) {}
bool WritePng(const std::string&, const std::vector<std::uint8_t>&, int, int) { return false; }
bool IsNear(Rgb, Rgb, int) { return false; }
int Brightness(Rgb pixel) { return pixel.r + pixel.g + pixel.b; }
