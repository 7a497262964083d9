// The ghosts' movement: hunting by sight, wandering, and the way home as eyes.
#include <cstdlib>

#include "audio.h"
#include "local.h"

using namespace logic_local;

namespace {

// Order in which a hunter looks along its lines; the last sighting decides
// which way it faces.
constexpr Uint8 kSightOrder[] = {kDirectionUp, kDirectionDown, kDirectionLeft, kDirectionRight};
static_assert(sizeof kSightOrder == kNumberOfDirections, "four lines of sight");

// GetGhostRandomDirection: a draw r = rand() % 100 below UpperBound gives Code.
struct RandomDirectionRow {
    int UpperBound;
    Uint8 Code;
};
constexpr RandomDirectionRow kRandomDirections[] = {
    {25, kDirectionUp}, {50, kDirectionDown}, {75, kDirectionLeft}, {100, kDirectionRight}};
static_assert(sizeof kRandomDirections / sizeof kRandomDirections[0] == 4, "25 % each");

constexpr int kChaseLimit = 74;          // sightings counted before a hunter tires
constexpr int kRestrictedDraws = 100;    // draws that refuse the way back
constexpr int kUnrestrictedDraws = 100;  // then draws that allow it, before a fixed scan

void StepGhost(Logic& state, int g, const DirectionRow& way) {
    state.GhostDirection[g] = way.Code;
    const int step = (way.DeltaX + way.DeltaY) * state.GhostAttackSpeed[g];
    if (way.DeltaX != 0)
        state.GhostXInBetweenTiles[g] = static_cast<Sint8>(state.GhostXInBetweenTiles[g] + step);
    else
        state.GhostYInBetweenTiles[g] = static_cast<Sint8>(state.GhostYInBetweenTiles[g] + step);
}

// Sub-tile movement along whichever offset is non-zero; the vertical one first.
void MoveGhostBetweenTiles(Logic& state, int g) {
    Sint8* offsets[] = {&state.GhostYInBetweenTiles[g], &state.GhostXInBetweenTiles[g]};
    Uint8* tiles[] = {&state.GhostPlayfieldY[g], &state.GhostPlayfieldX[g]};
    for (int axis = 0; axis < 2; axis++) {
        Sint8& offset = *offsets[axis];
        if (offset == 0) continue;
        const int sense = offset < 0 ? -1 : 1;
        if (sense < 0 ? offset > -kTileUnits : offset < kTileUnits) {
            offset = static_cast<Sint8>(offset + sense * state.GhostSpeed[g]);
        } else {
            offset = 0;
            *tiles[axis] = static_cast<Uint8>(*tiles[axis] + sense);
        }
        return;
    }
}

// Looks along the four lines from the ghost's tile; every line that reaches the
// hero turns the ghost his way. Returns whether it saw him.
bool LookForPlayer(Logic& state, int g) {
    bool spotted = false;
    for (Uint8 code : kSightOrder) {
        const DirectionRow& way = *FindDirection(code);
        int x = state.GhostPlayfieldX[g];
        int y = state.GhostPlayfieldY[g];
        for (; IsOpen(state, x, y); x += way.DeltaX, y += way.DeltaY) {
            if (x != state.PlayerPlayfieldX || y != state.PlayerPlayfieldY) continue;
            if (state.GhostStamina[g] <= kChaseLimit)
                state.GhostStamina[g]++;
            else
                state.GhostTired[g] = true;
            StepGhost(state, g, way);
            audio->PlayDigitalSoundFX(kSoundPlayerSpotted);
            spotted = true;
        }
    }
    return spotted;
}

// Any open way, the way back included. The draws are bounded and then the four
// ways are tried in a fixed order, so a ghost walled in on all sides waits
// instead of drawing for ever.
void StepAnyOpenWay(Logic& state, int g) {
    const int x = state.GhostPlayfieldX[g];
    const int y = state.GhostPlayfieldY[g];
    for (int draw = 0; draw < kUnrestrictedDraws; draw++) {
        const DirectionRow& way = *FindDirection(state.GetGhostRandomDirection());
        if (NeighbourIsOpen(state, x, y, way)) {
            StepGhost(state, g, way);
            return;
        }
    }
    for (const DirectionRow& way : kDirections) {
        if (NeighbourIsOpen(state, x, y, way)) {
            StepGhost(state, g, way);
            return;
        }
    }
}

// Hunters that saw nobody and scared ghosts: a random open way, not back the
// way they came unless nothing else is open.
void Wander(Logic& state, int g) {
    const DirectionRow* current = FindDirection(state.GhostDirection[g]);
    const Uint8 oppositeDirection = current ? current->Reverse : kDirectionNone;
    const int x = state.GhostPlayfieldX[g];
    const int y = state.GhostPlayfieldY[g];
    for (int findDirectionTimer = kRestrictedDraws; findDirectionTimer != 0; findDirectionTimer--) {
        const Uint8 proposedDirection = state.GetGhostRandomDirection();
        const DirectionRow& way = *FindDirection(proposedDirection);
        if (proposedDirection != oppositeDirection && NeighbourIsOpen(state, x, y, way)) {
            StepGhost(state, g, way);
            return;
        }
    }
    StepAnyOpenWay(state, g);
}

void FollowWayHome(Logic& state, int g) {
    const int x = state.GhostPlayfieldX[g];
    const int y = state.GhostPlayfieldY[g];
    const Uint8 code = InsideBoard(x, y) ? state.ReturnToHome[x][y] : 0;
    for (const DirectionRow& way : kDirections) {
        if (way.WayHomeCode == code && NeighbourIsOpen(state, x, y, way)) {
            StepGhost(state, g, way);
            return;
        }
    }
    StepAnyOpenWay(state, g);
}

}  // namespace

Uint8 Logic::GetGhostRandomDirection() {
    const int draw = std::rand() % 100;
    for (const RandomDirectionRow& row : kRandomDirections)
        if (draw < row.UpperBound) return row.Code;
    return kDirectionRight;
}

void Logic::ProcessGhosts() {
    for (int g = 0; g < kNumberOfGhosts; g++) {
        if (!GhostActive[g]) continue;
        if (GhostPlayfieldX[g] == kHomeTileX && GhostPlayfieldY[g] == kHomeTileY &&
            GhostStatus[g] == kGhostEyes) {
            GhostStatus[g] = kGhostHunting;
            audio->PlayDigitalSoundFX(kSoundEyesHome);
        }
        if (StopGhostOnHomeBug[g]) continue;
        if (GhostXInBetweenTiles[g] != 0 || GhostYInBetweenTiles[g] != 0) {
            MoveGhostBetweenTiles(*this, g);
            continue;
        }
        switch (GhostStatus[g]) {
            case kGhostHunting: {
                bool foundDirection = false;
                if (!GhostTired[g]) {
                    foundDirection = LookForPlayer(*this, g);
                } else {
                    if (GhostStamina[g] > 0) GhostStamina[g]--;
                    if (GhostStamina[g] == 0) GhostTired[g] = false;
                }
                if (!foundDirection) Wander(*this, g);
                break;
            }
            case kGhostScared:
                Wander(*this, g);
                break;
            case kGhostEyes:
                FollowWayHome(*this, g);
                break;
            default:
                break;
        }
    }
    DrawGhostsFrontToBack = !DrawGhostsFrontToBack;
    GhostAnimationFrame = GhostAnimationFrame == 0 ? 1 : 0;
}
