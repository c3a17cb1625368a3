#pragma once
// The auto-player: plays the game through the real input path, menu and
// popups included: its first drag closes the menu like a player's, and when a
// popup is up it presses the revive button if offered, else restart (or
// resume), at the buttons' places on screen. When the
// active floor's sling holds the ball at rest and can shoot, it presses the
// screen, drags a provisional pull over a few frames, then picks a pull with
// the shot planner against a forecast of the obstacles and releases there
// (a last drag and the release at the same point, so the tension and the
// direction of the shot are the chosen ones). With no safe pull it holds the
// pull and looks again a few frames later; just before the idle countdown
// would explode the ball it releases the least risky pull anyway.
//
// Events are pushed in LateUpdate and reach the panel at the start of the
// next frame, before any fixed step: the forecast made here starts from the
// state the shot will meet. No randomness: the same run plays the same way.
// Nothing allocates per frame. Main thread.

#include <cstdint>
#include <optional>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "game/bot/ObstacleForecast.h"
#include "game/bot/ShotPlanner.h"

namespace engine {
class Scene;
}

namespace game {

class Ball;
class MenuScreen;
class RewardCollectPopup;
class Shop;
class Sling;
class Tower;
class TouchInput;

class AutoPlayer : public engine::Component {
public:
    static constexpr int DRAG_FRAMES = 2;             // provisional drags before the first look
    static constexpr int RETRY_FRAMES = 2;            // frames between looks while no pull is safe
    static constexpr float FORCE_LEAD_SECONDS = 0.3f;  // release this long before the idle explosion
    static constexpr float MAX_WAIT_SECONDS = 6.0f;   // where no countdown runs, wait no longer than this

    static constexpr int BUTTON_COOLDOWN_FRAMES = 20;  // between presses of the shell's buttons

    struct Stats {
        int revivesTaken = 0;  // revive buttons pressed
        int buttons = 0;       // other shell buttons pressed (restart, resume)
        int shots = 0;
        int unsafeShots = 0;  // released with no safe pull found
        int cancelled = 0;    // releases the sling cancelled
        int looks = 0;        // planner runs
        int gifts = 0;        // daily gifts collected
        int purchases = 0;    // shop tiles bought
    };

    Tower* tower = nullptr;            // scene-set
    TouchInput* touchInput = nullptr;  // scene-set; measures the panel's scale. Null: full-screen canvas
    ShotPlanner planner;
    bool takeRevive = true;  // press the revive button whenever it is offered
    // At the menu, before the first drag of a run: collect the daily gift when
    // it is offered, and when a skin is affordable open the shop, buy the
    // cheapest ones the balance allows and close it, all through the buttons.
    bool visitShop = false;
    MenuScreen* menu = nullptr;              // found by AddAutoPlayer; optional
    Shop* shop = nullptr;                    // optional
    RewardCollectPopup* reward = nullptr;    // waited for while it shows; optional

    void LateUpdate() override;

    // Runs the planner on the scene as it is now (the bot does so while it
    // holds a pull). False when there is no sling above to aim at.
    bool Look(ShotChoice& choice);

    // The next shot is released with this pull (world units, as the
    // planner's) instead of a planned one: a deliberate miss, say. Used once.
    void ForceNextPull(engine::Vec2 pull) { forcedPull = pull; }
    bool PullForced() const { return forcedPull.has_value(); }
    // A full pull that sends the ball off the screen: side -1 to the left,
    // +1 to the right, at `degrees` above the horizontal.
    static engine::Vec2 SidewaysPull(int side, float degrees);

    const Stats& GetStats() const { return stats; }
    // The last choice the planner made (for tests and diagnostics).
    const ShotChoice& LastChoice() const { return lastChoice; }
    const ObstacleForecast& Forecast() const { return forecast; }

private:
    enum class State { Idle, Pulling, Aiming, Flying };

    bool ReadyToShoot(const Sling* sling, const Ball* ball) const;
    bool GestureHolds(const Sling* sling, const Ball* ball) const;
    bool Plan(ShotChoice& choice);
    bool MustShoot() const;
    void MeasurePanel();
    bool PressShellButtons();
    bool VisitShop();
    void Push(int phase, engine::Vec2 pull) const;

    State state = State::Idle;
    Sling* aimedSling = nullptr;
    engine::Vec2 rest{0.0f};
    engine::Vec2 startScreen{0.0f};
    engine::Vec2 pixelsPerCanvas{1.0f};
    int frame = 0;
    int cooldown = 0;
    int buttonCooldown = 0;
    bool menuVisited = false;
    float waited = 0.0f;
    Stats stats;
    ShotChoice lastChoice;
    std::optional<engine::Vec2> forcedPull;
    ObstacleForecast forecast;
};

// Puts an auto-player on its own node of the game scene, wired to the tower,
// with an AdvertViewer when the scene shows house adverts.
AutoPlayer& AddAutoPlayer(engine::Scene& scene, Tower& tower);

}  // namespace game
