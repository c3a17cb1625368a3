/*
 * Counts by listening to the tower, its floor manager and the game screen until OnDestroy drops
 * the same three subscriptions; runs and popups are read live from their owners instead.
 */
#include "game/scene/RunCounters.h"

#include <algorithm>

#include "engine/scene/Links.h"
#include "game/core/FloorManager.h"
#include "game/core/GameScreen.h"
#include "game/core/Tower.h"
#include "game/floors/Floor.h"
#include "game/ui/GamePopupManager.h"

namespace game {

void RunCounters::DeclareLinks(engine::Links& links) const {
    links.Require("tower", tower).Require("game", game).Require("popups", popups);
}

// The references are used unchecked, so they and the tower's floor manager must be set before this
// runs.
void RunCounters::OnCreate() {
    diedToken = tower->PlayerDied.Subscribe([this](int) { ++deaths; });
    movedToken = tower->floorManager->MovedToNext.Subscribe([this](float) {
        ++landings;
        // Keeps the maximum, so a new run that starts lower changes nothing: after level 7, level
        // 2 leaves 7.
        if (const Floor* current = tower->floorManager->Current()) highestLevel = std::max(highestLevel, current->Level());
    });
    revivedToken = game->PlayerRevived.Subscribe([this] { ++revives; });
}

void RunCounters::OnDestroy() {
    tower->PlayerDied.Unsubscribe(diedToken);
    tower->floorManager->MovedToNext.Unsubscribe(movedToken);
    game->PlayerRevived.Unsubscribe(revivedToken);
}

int RunCounters::Runs() const { return game->sessionCount; }

int RunCounters::Popups() const { return popups->OpenedCount(); }

}  // namespace game
