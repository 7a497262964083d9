// Every file under data/ removed in turn, and one file of each kind damaged, with the
// real binary started on each tree: a clean start-up failure or a game that runs, never
// a crash, and the player's options file always kept.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "game_process.h"
#include "private_x_server.h"
#include "test_paths.h"

namespace {

namespace fs = std::filesystem;

constexpr int kTimeout = 30000;
constexpr int kGamesAtOnce = 8;
constexpr const char* kOptionsName = "/ChomprixHero-data-2.1";

// kEither: a damaged file the library may still open (a font cut in half keeps the
// glyphs the game draws); the game then runs, and it must still never crash.
enum class Outcome { kStartUpFailure, kRuns, kEither };

// What the game does without each kind of data file, by the file's place under data/.
struct FileKind {
    const char* directory;
    const char* extension;
    Outcome outcome;
    const char* message;  // the line that names the failure; empty when none is printed
};
constexpr FileKind kFileKinds[] = {
    {"boards", ".bmp", Outcome::kStartUpFailure, "ERROR: Couldn't load board data/boards/"},
    {"fonts", ".ttf", Outcome::kStartUpFailure, "ERROR: Loading font: "},
    {"graphics", ".png", Outcome::kStartUpFailure, "ERROR: SDL could not load image "},
    {"graphics", ".bmp", Outcome::kRuns, ""},  // the window icon
    {"interface", ".png", Outcome::kStartUpFailure, "ERROR: SDL could not load image "},
    {"interface", ".ttf", Outcome::kStartUpFailure, "ERROR: Loading font: "},
    {"music", ".mod", Outcome::kRuns, "ERROR: Couldn't load music "},
    {"sound", ".wav", Outcome::kRuns, "ERROR: Couldn't load sound "},
    {"", ".txt", Outcome::kRuns, ""},  // licences, read by people only
};

const FileKind* KindOf(const std::string& relativePath) {
    for (const FileKind& kind : kFileKinds) {
        const std::string directory = kind.directory;
        const bool inDirectory = directory.empty() || relativePath.compare(0, directory.size() + 1,
                                                                           directory + "/") == 0;
        if (inDirectory && fs::path(relativePath).extension() == kind.extension) return &kind;
    }
    return nullptr;
}

// A complete options file as the game writes it, with values that are not the defaults.
std::string CustomOptionsText() {
    std::string text = "64\n96\n1\n0\n";
    for (int action = 0; action < 12; action++)
        text += std::to_string((action + 2) % 6) + "\n";
    text += "a\ns\n";
    for (int entry = 0; entry < 40; entry++)
        text += "Kept " + std::to_string(entry) + "\n5\n" + std::to_string(90000 - entry) + "\n";
    return text;
}

struct Case {
    std::string name;
    std::string file;      // relative to data/
    std::string contents;  // the damaged contents; the file is removed when it is absent
    bool removed;
    bool fifo = false;  // a named pipe without a writer stands in the file's place
    Outcome outcome;
    std::string message;
    bool customOptions;  // a saved options file is there at the start
    std::string home;
    std::string root;
    // A game that may run has a screen of its own, on which its first frames can be seen.
    std::unique_ptr<PrivateXServer> server;
    std::unique_ptr<GameProcess> process;
};

// A working directory whose data/ links to every real file, except that the case's file
// is missing or replaced by its damaged contents.
void PrepareTree(Case& test) {
    test.root = MakeTemporaryDirectory();
    const fs::path source = fs::path(SourceDirectory()) / "data";
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source)) {
        const fs::path relative = fs::relative(entry.path(), source);
        const fs::path target = fs::path(test.root) / "data" / relative;
        if (entry.is_directory()) {
            fs::create_directories(target);
        } else if (relative.string() != test.file) {
            fs::create_symlink(entry.path(), target);
        } else if (test.fifo) {
            mkfifo(target.c_str(), 0644);
        } else if (!test.removed) {
            WriteTextFile(target.string(), test.contents);
        }
    }
    test.home = MakeTemporaryDirectory();
    if (test.customOptions) WriteTextFile(test.home + kOptionsName, CustomOptionsText());
}

void Start(Case& test) {
    PrepareTree(test);
    LaunchOptions launch;
    if (test.outcome != Outcome::kStartUpFailure) {
        test.server = std::make_unique<PrivateXServer>(640, 480);
        launch.environment.emplace_back("DISPLAY", test.server->Name());
    }
    test.process =
        std::make_unique<GameProcess>(std::vector<std::string>(), test.home, test.root, launch);
}

// A game that runs is left on its logos until its first frames are drawn, and then asked
// to quit.
void Finish(Case& test) {
    GameProcess& process = *test.process;
    const std::string where = test.name + " (" + test.file + ")";
    bool ranUntilAsked = false;
    if (test.outcome != Outcome::kStartUpFailure) {
        EXPECT_TRUE(process.WaitForOutput("Main loop...\n", kTimeout)) << where;
        const bool drawn = PartnerLogoShownOnItsScreen(process, test.server->Name(), kTimeout);
        ranUntilAsked = process.Running();
        if (test.outcome == Outcome::kRuns) {
            EXPECT_TRUE(drawn) << where << ": no logo drawn\n" << process.Describe();
            EXPECT_TRUE(ranUntilAsked) << where << "\n" << process.Describe();
        }
        process.Terminate();
    }
    // A start-up failure ends the game by itself, its main loop never run, and
    // says so in its exit status; a game asked to quit ends with success.
    EXPECT_EQ(process.WaitForExit(kTimeout), ranUntilAsked ? EXIT_SUCCESS : EXIT_FAILURE)
        << where << "\n"
        << process.Describe();
    const std::string& output = process.Output();
    EXPECT_NE(output.find("Main loop...\n"), std::string::npos) << where;
    EXPECT_NE(output.find("...Quit game\n"), std::string::npos) << where;
    if (!test.message.empty()) {
        EXPECT_NE(output.find(test.message), std::string::npos) << where << "\n" << output;
    }
    const std::string options = ReadTextFile(test.home + kOptionsName);
    if (test.customOptions) {
        EXPECT_EQ(options, CustomOptionsText()) << where << ": the saved options are kept";
    } else {
        EXPECT_EQ(std::count(options.begin(), options.end(), '\n'), 138) << where;
    }
    test.server.reset();
    fs::remove_all(test.root);
    fs::remove_all(test.home);
}

// Runs the cases a few games at a time.
void RunCases(std::vector<Case>& cases) {
    for (size_t first = 0; first < cases.size(); first += kGamesAtOnce) {
        const size_t last = std::min(cases.size(), first + kGamesAtOnce);
        for (size_t index = first; index < last; index++)
            Start(cases[index]);
        for (size_t index = first; index < last; index++)
            Finish(cases[index]);
    }
}

std::vector<std::string> DataFiles() {
    std::vector<std::string> files;
    const fs::path source = fs::path(SourceDirectory()) / "data";
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source))
        if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), source).string());
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

TEST(DataFilesEndToEnd, EveryFileRemovedInTurn) {
    std::vector<Case> cases;
    for (const std::string& file : DataFiles()) {
        const FileKind* kind = KindOf(file);
        ASSERT_NE(kind, nullptr) << "a data file of no known kind: " << file;
        Case test;
        test.name = "removed";
        test.file = file;
        test.removed = true;
        test.outcome = kind->outcome;
        test.message = kind->message;
        if (kind->outcome == Outcome::kStartUpFailure && kind->message[0] != '\0' &&
            std::string(kind->directory) == "boards")
            test.message += fs::path(file).filename().string();
        test.customOptions = cases.size() % 2 == 0;
        cases.push_back(std::move(test));
    }
    ASSERT_GT(cases.size(), 100u);
    RunCases(cases);
}

TEST(DataFilesEndToEnd, DamagedFileOfEachKind) {
    const unsigned seed = std::random_device()();
    std::printf("damaged files: seed %u (CHOMPRIX_SOAK_SEED replays it)\n", seed);
    const char* replay = std::getenv("CHOMPRIX_SOAK_SEED");
    std::mt19937 random(replay ? static_cast<unsigned>(std::strtoul(replay, nullptr, 10)) : seed);
    // A damaged picture or board is refused at start-up; damaged music or effects may load
    // as noise or not at all, and the game runs either way.
    const char* files[] = {"graphics/TV.png",   "interface/Button.png",     "fonts/Default.ttf",
                           "boards/Level3.bmp", "boards/Level3_Return.bmp", "music/Title.mod",
                           "sound/Click.wav",   "graphics/Icon.bmp"};
    std::vector<Case> cases;
    for (const char* file : files) {
        const std::string real = ReadTextFile(SourceDirectory() + "/data/" + file);
        std::string noise(real.size(), '\0');
        for (char& byte : noise)
            byte = static_cast<char>(random() & 0xFF);
        const std::pair<const char*, std::string> damages[] = {
            {"empty", ""},
            {"first half", real.substr(0, real.size() / 2)},
            {"random bytes", noise}};
        const FileKind* kind = KindOf(file);
        ASSERT_NE(kind, nullptr) << file;
        for (const auto& [damage, contents] : damages) {
            Case test;
            test.name = damage;
            test.file = file;
            test.contents = contents;
            test.removed = false;
            const bool font = fs::path(file).extension() == ".ttf";
            test.outcome = font && contents.size() > 0 ? Outcome::kEither : kind->outcome;
            test.message = test.outcome == Outcome::kStartUpFailure ? kind->message : "";
            test.customOptions = cases.size() % 2 == 0;
            cases.push_back(std::move(test));
        }
    }
    // A board whose header claims a huge picture is refused before it is allocated.
    std::string huge = ReadTextFile(SourceDirectory() + "/data/boards/Level2.bmp");
    const unsigned char side[4] = {0x30, 0x75, 0, 0};  // 30000
    huge.replace(18, 4, reinterpret_cast<const char*>(side), 4);
    huge.replace(22, 4, reinterpret_cast<const char*>(side), 4);
    Case test;
    test.name = "header claims 30000 by 30000";
    test.file = "boards/Level2.bmp";
    test.contents = huge;
    test.removed = false;
    test.outcome = Outcome::kStartUpFailure;
    test.message = "ERROR: Couldn't load board data/boards/Level2.bmp";
    test.customOptions = true;
    cases.push_back(std::move(test));
    RunCases(cases);
}

// A named pipe in place of a board, a picture, a font, a track or an effect: the loader
// takes it for a file it cannot read, instead of waiting for a writer that never comes.
TEST(DataFilesEndToEnd, ANamedPipeInPlaceOfAFileOfEachKind) {
    const char* files[] = {"boards/Level3.bmp", "graphics/TV.png", "fonts/Default.ttf",
                           "music/Title.mod", "sound/Click.wav"};
    std::vector<Case> cases;
    for (const char* file : files) {
        const FileKind* kind = KindOf(file);
        ASSERT_NE(kind, nullptr) << file;
        Case test;
        test.name = "named pipe";
        test.file = file;
        test.removed = false;
        test.fifo = true;
        test.outcome = kind->outcome;
        test.message =
            std::string(kind->message) +
            (kind->outcome == Outcome::kStartUpFailure && std::string(kind->directory) == "boards"
                 ? fs::path(file).filename().string()
                 : "");
        test.customOptions = cases.size() % 2 == 0;
        cases.push_back(std::move(test));
    }
    RunCases(cases);
}
