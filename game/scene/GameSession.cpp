/*
 * Keeps runs going by itself: Start hooks the tower's events and begins the first run, and each
 * death schedules a new one after a delay. StartNew is the shared route into a run, for the first
 * and the later ones alike. The counters carry on from run to run, and OnDestroy drops the
 * subscriptions, whose callbacks hold this object.
 */
#include "game/scene/GameSession.h"

#include <algorithm>

#include "game/core/FloorManager.h"
#include "game/core/Tower.h"
#include "game/floors/Floor.h"
#include "game/play/Ball.h"
#include "game/visuals/ColorTheme.h"
#include "game/visuals/Score.h"

namespace game {

void GameSession::Start() {
    if (!tower) return;
    // What the menu does when the game starts: the first skin, the stored theme.
    if (tower->ball) tower->ball->LoadModel(0);
    if (theme) theme->StartStep(false);
    diedToken = tower->PlayerDied.Subscribe([this](int) {
        ++deaths;
        if (score) score->UpdateRecords();
        // A death during the wait replaces the pending restart, so two deaths in quick succession
        // start one run.
        StopRoutine(restart);
        restart = StartRoutine(RestartCoroutine());
    });
    if (tower->floorManager) {
        movedToken = tower->floorManager->MovedToNext.Subscribe([this](float) {
            ++landings;
            if (const Floor* current = tower->floorManager->Current()) {
                highestLevel = std::max(highestLevel, current->Level());
            }
        });
    }
    StartNew(tutorialOnFirstRun);
}

void GameSession::OnDestroy() {
    if (!tower) return;
    tower->PlayerDied.Unsubscribe(diedToken);
    if (tower->floorManager) tower->floorManager->MovedToNext.Unsubscribe(movedToken);
}

void GameSession::StartNew(bool withTutorial) {
    if (!tower) return;
    ++runs;
    tower->DeleteTower();
    if (score) score->NewGame();
    tower->CreateTower(withTutorial, true);
}

engine::Routine GameSession::RestartCoroutine() {
    co_await engine::Seconds(RESTART_DELAY);
    StartNew(false);
}

}  // namespace game
