#pragma once
// The in-game layer: starts and restarts runs on the tower, shows the top
// controls, answers a death with the game-over popup 0.8 s later, revives the
// player after a rewarded video, and serves the pause popup's buttons.
// Main thread; delays are routines of this component.

#include <functional>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace game {

class FMPopup;
class GamePopupManager;
class Tower;

class GameScreen : public engine::Component {
public:
    static constexpr float GAMEOVER_DELAY = 0.8f;  // seconds from the death to the game-over popup

    // Copied from the game configuration; read by the result and revive popups.
    static inline int MinFloorsToRevive = 15;
    static inline int MinFloorsToRevivePercent = 0;
    static inline int interstitialAfterDeathCount = 0;
    static inline int firstInterstitialAfterStageCount = 0;
    static inline int rewardedUseCount = 0;  // revives granted in the current run
    static constexpr int REWARD_USE_LIMIT = 1;
    // The run may still be revived: fewer revives granted than the limit.
    static bool RevivesLeft() { return rewardedUseCount < REWARD_USE_LIMIT; }

    engine::Event<> FirstMoveDone;
    // A revive was granted (the run summary counts them).
    engine::Event<> PlayerRevived;

    int sessionCount = 0;  // runs started since launch
    bool tutorialOnFirstRun = true;  // scene setting; the floor editor plays without it

    // Scene references, all required (checked once in OnCreate).
    FMPopup* topControls = nullptr;
    GamePopupManager* popupManager = nullptr;
    Tower* tower = nullptr;

    void OnCreate() override;
    void OnDestroy() override;

    void StartNew(bool createFirstFloorEmpty);
    void OpenTopControls();
    void HideTopControls();

    // The application went to the background (hidden, minimised, lost its
    // focus): a run in play stops behind the pause popup, with no click
    // sound. Nothing happens on the menu, over another popup or in a stage
    // transition.
    void PauseInBackground();

    // Button handlers.
    void OnPauseClick();
    void OnGameoverPopupResurectClick();
    void OnPausePopupRestartClick();
    void OnPausePopupResumeClick();
    void OnPausePopupMenuClick();

    engine::Routine DelayedAction(float delay, std::function<void()> action);

private:
    void OnPlayerDeath(int score);
    engine::EventToken diedToken, firstMoveToken;
    bool wired = false;  // every scene reference was set when it woke
};

}  // namespace game
