// The window size options, the start-up, the main loop pass, the shut-down and the other endings.
#include "runtime.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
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

// Set by the signals that ask the game to end (a session manager's SIGTERM, Ctrl+C, a
// closed terminal's SIGHUP) and read once per frame: a flag cannot be lost the way a quit
// event is when the event queue is full.
volatile std::sig_atomic_t quitSignalCaught = 0;

// From the loading of the player's session to its save at shutdown.
bool sessionUnsaved = false;

// The thread that runs the game; a quit signal a worker thread took is passed on to it, so
// that a write the game is blocked in is cut short there.
pthread_t mainThread;

// A line on a stopped terminal (Ctrl-S) or a full pipe whose reader does not read blocks
// the game, and the save with it. Once a quit is asked for, standard output and standard
// error get file descriptions of their own that do not wait: a line that cannot go out
// now is dropped. A terminal or pipe is opened afresh, so the shell's description stays
// as it was; a socket can only be switched itself. Only calls safe in a signal handler.
void KeepStandardOutputFromBlocking() {
    constexpr const char* kOwnPaths[] = {"/proc/self/fd/1", "/proc/self/fd/2"};
    for (int descriptor = STDOUT_FILENO; descriptor <= STDERR_FILENO; descriptor++) {
        struct stat info;
        if (fstat(descriptor, &info) != 0 || S_ISREG(info.st_mode)) continue;
        const int flags = fcntl(descriptor, F_GETFL);
        if (flags < 0 || (flags & O_NONBLOCK) != 0) continue;
        const int reopened =
            open(kOwnPaths[descriptor - STDOUT_FILENO], O_WRONLY | O_NONBLOCK | O_NOCTTY);
        if (reopened >= 0) {
            dup2(reopened, descriptor);
            close(reopened);
        } else {
            fcntl(descriptor, F_SETFL, flags | O_NONBLOCK);
        }
    }
}

void CatchQuitSignal(int signalNumber) {
    if (!pthread_equal(pthread_self(), mainThread)) {
        pthread_kill(mainThread, signalNumber);
        return;
    }
    const int savedErrno = errno;
    quitSignalCaught = 1;
    KeepStandardOutputFromBlocking();
    errno = savedErrno;
}

// The X library ends the process with exit() when the display goes away. The session is
// saved on that way out too (the save touches no X), and the mixer's audio thread is
// stopped before the exit path tears down the libraries it runs in.
void SaveSessionOnUnexpectedExit() {
    if (!sessionUnsaved) return;
    sessionUnsaved = false;
    data->SaveHighScoresAndOptions();
    delete audio;
    audio = nullptr;
}

// Registered once the session is loaded, after the libraries have registered their own
// exit handlers, so that it runs before them.
void SaveSessionOnAnyExit() {
    static bool registered = false;
    if (!registered) registered = std::atexit(SaveSessionOnUnexpectedExit) == 0;
    sessionUnsaved = true;
}

// Installed before SDL starts, so that SDL keeps these handlers instead of putting its own
// in. With SIGPIPE ignored, a pipe whose reader went away fails the write instead of ending
// the game before it has saved. A quit signal is not restarting: a write blocked on
// standard output ends with it.
void InstallSignalHandlers() {
    mainThread = pthread_self();
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = CatchQuitSignal;
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signalNumber, &action, nullptr);
    action.sa_flags = SA_RESTART;
    action.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &action, nullptr);
}

// A descriptor 0 to 2 left closed by the caller would be taken by the next file opened,
// the X connection among them, and text lines would then be written into it.
void OpenNullOnClosedStandardDescriptors() {
    for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; descriptor++) {
        if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
        // open() takes the lowest free descriptor: this one, as the lower ones are open.
        open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    }
}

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

// A quit signal during the start-up (a hanging data file, a slow disk) ends it at the next
// step: the main loop does not start, and the exit saves only a session that was loaded.
bool StartUpStopped() {
    if (quitSignalCaught) game->ExitGame = true;
    return quitSignalCaught != 0;
}

void StartUpGame(int argc, char** argv) {
    OpenNullOnClosedStandardDescriptors();
    quitSignalCaught = 0;
    InstallSignalHandlers();
    // Progress lines must reach a log or a pipe as they happen, not at exit.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    game = new Game();
    logic = new Logic();
    visuals = new Visuals();
    runtime = new Runtime(argc, argv);
    if (!visuals->SetupGameWindow(static_cast<int>(runtime->getWidth()),
                                  static_cast<int>(runtime->getHeight())))
        game->CoreFailure = true;
    if (StartUpStopped()) return;
    if (!visuals->LoadFontsIntoMemory()) game->CoreFailure = true;
    // The credits render on a worker thread while the sprites upload.
    visuals->StartRenderingTexts();
    if (!visuals->LoadSpritesIntoMemoryAndInitialize()) game->CoreFailure = true;
    if (!visuals->LoadAllTextsIntoMemory()) game->CoreFailure = true;
    if (StartUpStopped()) return;
    input = new Input();
    screens = new Screens();
    interface = new Interfacea();
    if (!interface->CreateAllGUIAndInitialize(true)) game->CoreFailure = true;
    if (!logic->CheckAllBoardPictures()) game->CoreFailure = true;
    if (StartUpStopped()) return;
    settings = new Settings(argc, argv);
    data = new Data();
    data->ClearHighScores();
    audio = new Audio();
    audio->SetupAudio();
    if (StartUpStopped()) return;
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    data->LoadHighScoresAndOptions();
    SaveSessionOnAnyExit();
    audio->PlayMusic(kMusicTitle, kPlayOnce);
    std::printf("Main loop...\n");
}

bool MainLoopShouldRun() {
    return !game->ExitGame && !game->CoreFailure;
}

void RunMainLoopPass(bool waitForFrame) {
    if (input->KeyOnKeyboardPressedByUser != kQuitRequest) input->GetAllUserInput();
    if (quitSignalCaught) input->KeyOnKeyboardPressedByUser = kQuitRequest;
    if (input->KeyOnKeyboardPressedByUser == kQuitRequest) game->ExitGame = true;
    game->CalculateFramerate();
    screens->DisplayCurrentScreen();
    audio->KeepSoundDeviceOpen();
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
    // The first screen makes its own few drawing states with its first picture;
    // the rest are made once it stands still, where no frame shows the time
    // they take, and before any game: the first present comes sooner.
    if (!visuals->DrawingStatesWarmed && screens->ScreenTransitionStatus == kFadeShown)
        visuals->WarmDrawingStates();
}

int ShutDownGame() {
    // A launcher, a script or a package test reads the status: a start-up that
    // failed, or a window lost during the run, must not pass for a quit.
    const int exitStatus = game->CoreFailure ? EXIT_FAILURE : EXIT_SUCCESS;
    // The quit was asked for: no line may hold it up, and the session is safe before the
    // first of the shutdown's lines.
    KeepStandardOutputFromBlocking();
    if (sessionUnsaved) data->SaveHighScoresAndOptions();
    sessionUnsaved = false;
    std::printf("...Quit game\n");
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
    return exitStatus;
}
