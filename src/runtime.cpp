// The window size options, the start-up, the main loop pass and the shut-down.
#include "runtime.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <sstream>

#include "audio.h"
#include "data.h"
#include "game.h"
#include "input.h"
#include "interface.h"
#include "logic.h"
#include "screens.h"
#include "settings.h"
#include "visuals.h"

Game* game = nullptr;
Logic* logic = nullptr;
Visuals* visuals = nullptr;
Runtime* runtime = nullptr;
Input* input = nullptr;
Screens* screens = nullptr;
Interfacea* interface = nullptr;
Settings* settings = nullptr;
Data* data = nullptr;
Audio* audio = nullptr;

namespace {

// The error lines name the place of the check as "file:line".
const char* SourceFileName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

#define REPORT_ARGUMENT_ERROR(text) \
    std::printf("%s:%d error: %s\n", SourceFileName(__FILE__), __LINE__, text)

}  // namespace

Runtime::Runtime(int argc, char** argv) : width(640), height(480) {
    for (int index = 0; index < argc; index++) {
        const bool isWidth = std::strcmp(argv[index], "--width") == 0;
        const bool isHeight = !isWidth && std::strcmp(argv[index], "--height") == 0;
        if (!isWidth && !isHeight) continue;
        if (index + 1 >= argc) {
            if (isWidth)
                REPORT_ARGUMENT_ERROR("missing --width argument");
            else
                REPORT_ARGUMENT_ERROR("missing --height argument");
            continue;
        }
        index++;
        if (!StringToInt(argv[index], isWidth ? width : height)) {
            if (isWidth)
                REPORT_ARGUMENT_ERROR("failed to read --width argument");
            else
                REPORT_ARGUMENT_ERROR("failed to read --height argument");
        }
    }
}

Uint32 Runtime::getWidth() const {
    return width;
}

Uint32 Runtime::getHeight() const {
    return height;
}

bool Runtime::StringToInt(const char* text, Uint32& value) const {
    std::istringstream stream(text);
    // Read wider than 32 bits so that an overlong number fails instead of wrapping;
    // a leading minus sign is not an unsigned number.
    stream >> std::ws;
    if (stream.peek() == '-') return false;
    unsigned long long number = 0;
    if (!(stream >> number) || number > 0xFFFFFFFFull) return false;
    value = static_cast<Uint32>(number);
    return true;
}

void StartUpGame(int argc, char** argv) {
    // Progress lines must reach a log or a pipe as they happen, not at exit.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    game = new Game();
    logic = new Logic();
    visuals = new Visuals();
    // The pictures decode on worker threads while the window opens.
    visuals->StartDecodingSprites();
    runtime = new Runtime(argc, argv);
    if (!visuals->SetupGameWindow(static_cast<int>(runtime->getWidth()),
                                  static_cast<int>(runtime->getHeight())))
        game->CoreFailure = true;
    if (!visuals->LoadFontsIntoMemory()) game->CoreFailure = true;
    // The credits render on a worker thread while the sprites upload.
    visuals->StartRenderingTexts();
    if (!visuals->LoadSpritesIntoMemoryAndInitialize()) game->CoreFailure = true;
    if (!visuals->LoadAllTextsIntoMemory()) game->CoreFailure = true;
    input = new Input();
    screens = new Screens();
    interface = new Interfacea();
    if (!interface->CreateAllGUIAndInitialize(true)) game->CoreFailure = true;
    if (!logic->CheckAllBoardPictures()) game->CoreFailure = true;
    settings = new Settings(argc, argv);
    data = new Data();
    data->ClearHighScores();
    audio = new Audio();
    audio->SetupAudio();
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    data->LoadHighScoresAndOptions();
    audio->PlayMusic(kMusicTitle, kPlayOnce);
    std::printf("Main loop...\n");
}

bool MainLoopShouldRun() {
    return !game->ExitGame && !game->CoreFailure;
}

void RunMainLoopPass(bool waitForFrame) {
    if (input->KeyOnKeyboardPressedByUser != kQuitRequest) input->GetAllUserInput();
    if (input->KeyOnKeyboardPressedByUser == kQuitRequest) game->ExitGame = true;
    game->CalculateFramerate();
    screens->DisplayCurrentScreen();
    if (audio->AudioWorking && !audio->MusicIsPlaying())
        audio->PlayMusic(audio->CurrentlySelectedMusicTrack, kPlayOnce);
    screens->ApplyScreenFadeTransition();
    if (game->Debug != 0) game->DisplayDebuggingInfo();
    // Hand the finished picture to the GL before the wait, so that it is drawn
    // while the frame's time runs out instead of after it.
    if (screens->ScreenIsDirty) visuals->FlushDrawing();
    if (waitForFrame) game->ProcessFramerate();
    if (screens->ScreenIsDirty) {
        visuals->DisplayScreenBufferOntoDisplay();
        if (game->Debug != 1) screens->ScreenIsDirty = false;
    }
}

void ShutDownGame() {
    std::printf("...Quit game\n");
    data->SaveHighScoresAndOptions();
    delete runtime;
    runtime = nullptr;
    delete logic;
    logic = nullptr;
    delete data;
    data = nullptr;
    delete settings;
    settings = nullptr;
    delete audio;
    audio = nullptr;
    // The remaining objects are released too, before SDL goes, so that a test
    // process can start the game again without leaking the previous run.
    delete interface;
    interface = nullptr;
    delete input;
    input = nullptr;
    delete screens;
    screens = nullptr;
    delete game;
    game = nullptr;
    delete visuals;
    visuals = nullptr;
    SDL_Quit();
}
