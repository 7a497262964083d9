// A scripted whole game, for the benchmarks and the screen tests alike.
#include "whole_game.h"

#include "game.h"
#include "logic.h"
#include "screen_harness.h"
#include "screens.h"

namespace {

constexpr int kStepFrameLimit = 5000;
constexpr int kWatchedFrames = 60;
constexpr int kMenuShownFrames = 30;

// Runs passes until the condition holds; false when it did not within the limit.
template <typename Condition>
bool RunUntil(const WholeGamePass& runPass, const char* step, Condition condition) {
    for (int frame = 0; frame < kStepFrameLimit; frame++) {
        if (condition()) return true;
        runPass(step);
    }
    return condition();
}

void RunFor(const WholeGamePass& runPass, const char* step, int count) {
    for (int frame = 0; frame < count; frame++)
        runPass(step);
}

bool OnPlayingScreen() {
    return screens->ScreenToDisplay == kScreenPlayingGame &&
           screens->ScreenTransitionStatus == kFadeShown;
}

// The first active ghost of the status, standing on the hero.
void PutAGhostOnTheHero(Uint8 status) {
    for (int ghost = 0; ghost < kNumberOfGhosts; ghost++) {
        if (!logic->GhostActive[ghost] || logic->GhostStatus[ghost] != status) continue;
        logic->GhostPlayfieldX[ghost] = logic->PlayerPlayfieldX;
        logic->GhostPlayfieldY[ghost] = logic->PlayerPlayfieldY;
        logic->GhostXInBetweenTiles[ghost] = logic->PlayerXInBetweenTiles;
        logic->GhostYInBetweenTiles[ghost] = logic->PlayerYInBetweenTiles;
        return;
    }
}

// A power pellet on the tiles left and right of the hero, wherever it runs.
void PutPowerPelletsBesideTheHero() {
    for (int side : {-1, 1}) {
        const int x = logic->PlayerPlayfieldX + side;
        const int y = logic->PlayerPlayfieldY;
        if (x >= 0 && x < kBoardSize && logic->TilePlayfield[x][y] == kTileFloor)
            logic->PelletsPlayfield[x][y] = kPowerPellet;
    }
}

bool AGhostIsEyes() {
    for (int ghost = 0; ghost < kNumberOfGhosts; ghost++)
        if (logic->GhostActive[ghost] && logic->GhostStatus[ghost] == kGhostEyes) return true;
    return false;
}

// Hands the game to a screen as a leaving screen does; its timer, if it had
// one, no longer runs.
void SwitchTo(Uint8 screen) {
    screens->ScreenToDisplay = screen;
    screens->ScreenTransitionStatus = kFadedOut;
    screens->DisplayScreenTimer = -1;
}

struct MenuVisit {
    const char* step;
    Uint8 screen;
};
constexpr MenuVisit kMenuVisits[] = {{"title", kScreenTitle},
                                     {"options", kScreenOptions},
                                     {"how to play", kScreenHowToPlay},
                                     {"high scores", kScreenHighScores},
                                     {"title again", kScreenTitle}};

// Fades the menu screen in, leaves it shown for a while and fades it out.
bool VisitMenu(const WholeGamePass& runPass, const MenuVisit& visit) {
    SwitchTo(visit.screen);
    if (!RunUntil(runPass, visit.step,
                  [] { return screens->ScreenTransitionStatus == kFadeShown; }))
        return false;
    RunFor(runPass, visit.step, kMenuShownFrames);
    screens->ScreenTransitionStatus = kFadingOut;
    return RunUntil(runPass, visit.step, [&visit] {
        return screens->ScreenTransitionStatus == kFadedOut ||
               screens->ScreenToDisplay != visit.screen;
    });
}

const char* PlayBoards(const WholeGamePass& runPass) {
    SwitchTo(kScreenPlayingGame);
    if (!RunUntil(runPass, "first board", OnPlayingScreen)) return "first board";
    RunFor(runPass, "playing, board 1", kWatchedFrames);

    PressKey("Left");
    const bool pelletEaten = RunUntil(runPass, "power pellet", [] {
        PutPowerPelletsBesideTheHero();
        return logic->PowerPelletEatTimer > 0;
    });
    ReleaseKey("Left");
    if (!pelletEaten) return "power pellet";
    RunFor(runPass, "power pellet", kWatchedFrames);
    if (!RunUntil(runPass, "ghost eaten", [] {
            PutAGhostOnTheHero(kGhostScared);
            return AGhostIsEyes();
        }))
        return "ghost eaten";
    RunFor(runPass, "ghost eaten", kWatchedFrames);

    // The power runs out at once, and a hunting ghost catches the hero.
    logic->PowerPelletEatTimer = 1;
    if (!RunUntil(runPass, "power over", [] { return logic->PowerPelletEatTimer == 0; }))
        return "power over";
    if (!RunUntil(runPass, "death", [] {
            PutAGhostOnTheHero(kGhostHunting);
            return logic->DeathAnimationTimer > 0;
        }))
        return "death";
    if (!RunUntil(runPass, "death", [] { return logic->DeathAnimationTimer == 0; })) return "death";
    RunFor(runPass, "new life", kWatchedFrames);

    logic->PauseGame = true;
    RunFor(runPass, "pause", kWatchedFrames);
    logic->PauseGame = false;
    game->Debug = 1;
    RunFor(runPass, "debug overlay", kWatchedFrames);
    game->Debug = 0;

    logic->NumberOfPelletsOnBoard = 0;
    RunFor(runPass, "board change", kWatchedFrames);

    // The last board cleared: the ending scene, then the credits.
    logic->Level = kLastBoardLevel - 1;
    logic->SetupForNewBoard();
    logic->NumberOfPelletsOnBoard = 0;
    if (!RunUntil(runPass, "last board cleared",
                  [] { return screens->ScreenToDisplay == kScreenEndingScene; }))
        return "last board cleared";
    if (!RunUntil(runPass, "ending scene", [] { return screens->ScreenToDisplay == kScreenAbout; }))
        return "ending scene";
    RunFor(runPass, "credits", kWatchedFrames);
    return nullptr;
}

}  // namespace

const char* PlayScriptedWholeGame(const WholeGamePass& runPass) {
    // As every start: the first screen fades in and stands still for a pass.
    if (!RunUntil(runPass, kStartStep,
                  [] { return screens->ScreenTransitionStatus == kFadeShown; }))
        return kStartStep;
    runPass(kStartStep);
    // The opening scene is skipped at first, so that every picture of play is
    // first drawn in play.
    if (const char* stalled = PlayBoards(runPass)) return stalled;
    for (const MenuVisit& visit : kMenuVisits)
        if (!VisitMenu(runPass, visit)) return visit.step;
    SwitchTo(kScreenOpeningScene);
    if (!RunUntil(runPass, "opening scene", OnPlayingScreen)) return "opening scene";
    return nullptr;
}
