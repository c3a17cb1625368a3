/*
 * Counts game events by listening and never steers the game. OnCreate subscribes to the tower, its
 * floor manager and the game screen, skipping those that are not set, and OnDestroy unsubscribes
 * from the same ones, so these links must not change in between. Run and popup totals are read
 * from their owners on request.
 */
#include "game/scene/RunCounters.h"

#include <algorithm>

#include "game/core/FloorManager.h"
#include "game/core/GameScreen.h"
#include "game/core/Tower.h"
#include "game/floors/Floor.h"
#include "game/ui/GamePopupManager.h"

namespace game {

void RunCounters::OnCreate() {
    if (tower) {
        diedToken = tower->PlayerDied.Subscribe([this](int) { ++deaths; });
        if (tower->floorManager) {
            movedToken = tower->floorManager->MovedToNext.Subscribe([this](float) {
                ++landings;
                if (const Floor* current = tower->floorManager->Current()) {
                    // Keeps the best over all runs: after reaching level 7, a new run back at
                    // level 1 leaves it at 7.
                    highestLevel = std::max(highestLevel, current->Level());
                }
            });
        }
    }
    if (game) revivedToken = game->PlayerRevived.Subscribe([this] { ++revives; });
}

void RunCounters::OnDestroy() {
    if (tower) {
        tower->PlayerDied.Unsubscribe(diedToken);
        if (tower->floorManager) tower->floorManager->MovedToNext.Unsubscribe(movedToken);
    }
    if (game) game->PlayerRevived.Unsubscribe(revivedToken);
}

int RunCounters::Runs() const { return game ? game->sessionCount : 0; }

int RunCounters::Popups() const { return popups ? popups->OpenedCount() : 0; }

}  // namespace game
