#pragma once
// The game's short feedback effects, so that gameplay code only says what
// happened and where: particle bursts at world positions (landing, new best,
// death, gem), bonus labels and gem images that rise and fade over the
// world, banners sliding across the screen (praise after a risky landing,
// the two-part stage banner, the hurry label of the death warning), the
// tutorial hint, the wind of transition floors and the reward popup.
//
// One instance per scene: the first one created registers as Instance(scene); a
// second one destroys its own node. Every link below is wired by the scene
// (game/visuals/EffectPrefabs.h); links marked optional may stay null, the
// others are checked once when the component wakes. Labels, images and
// bursts are built up front and pooled, so playing effects allocates nothing.
// Main thread; all animations are routines on this component.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Random.h"
#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "game/util/EaseType.h"
#include "game/util/SingletonComponent.h"

namespace engine {
class CanvasGroup;
class Node;
class ParticleSystem;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class ObjectContainer;
class TweenGroupAlpha;
class WorldAnchor;

class GameFX : public engine::Component {
public:
    static GameFX* Instance(const engine::Scene& scene) { return SingletonCore<GameFX>::Registered(scene); }

    // ---- scene values ------------------------------------------------------
    // Every link below is required (checked when the effects wake) except
    // those marked optional.
    float bonusTime = 0.7f;  // seconds of a bonus label's rise
    EaseType bonusEase = EaseType::EaseOutCubic;
    float bonusPopHeight = 1.2f;  // world units of the rise, up on screen
    float bonusFadeTime = 0.15f;  // seconds of the fade after the rise
    float extraBonusLift = 1.0f;  // world units above the ball where a "+5" starts
    ObjectContainer* bonusPool = nullptr;     // small labels: Text, CanvasGroup, WorldAnchor
    ObjectContainer* fatBonusPool = nullptr;  // big labels for risky landings
    ObjectContainer* gemImgPool = nullptr;    // optional: gem images on a collection

    std::vector<std::string> slideTexts;  // praise; none: no praise
    float slideInTime = 0.22f, slideOutTime = 0.2f;
    float idleTime = 0.45f;  // seconds a praise stays in the middle
    EaseType slideInEase = EaseType::EaseOutCubic, slideOutEase = EaseType::EaseInCubic;
    float slideSpeedUp = 1.5f;  // speed factor gained per praise queued behind a running one
    float maxSpeedCoef = 3.0f;  // cap of that factor
    engine::RectTransform* leftAnchor = nullptr;   // marks at the screen edges, on the banner line
    engine::RectTransform* rightAnchor = nullptr;
    engine::Text* slideText = nullptr;
    engine::RectTransform* slideViewRt = nullptr;
    engine::RectTransform* hurrySlideRt = nullptr;
    engine::CanvasGroup* hurryGroup = nullptr;  // on the hurry label
    float preStageSwipeDelay = 0.25f, stageValDelay = 0.15f, stageIdle = 1.0f;
    engine::Vec2 stageSecondOffset{0.0f, -130.0f};
    engine::Vec2 stageLift{0.0f, 0.0f};  // moves both parts of the stage banner off the praise line
    engine::Vec2 hurryOffset{0.0f, -150.0f};
    float hideHurryDelay = 0.3f, hideHurryTime = 0.1f;
    engine::RectTransform* stageFirstView = nullptr;
    engine::RectTransform* stageSecondView = nullptr;
    engine::Text* stageLabel = nullptr;

    engine::ParticleSystem* nextLevelParticles = nullptr;  // landing burst
    engine::ParticleSystem* distance = nullptr;            // new-best burst
    engine::ParticleSystem* ballDead = nullptr;            // death burst
    engine::ParticleSystem* gameoverPopup = nullptr;       // game-over burst
    engine::ParticleSystem* wind = nullptr;                // transition-floor wind
    engine::ParticleSystem* gemParticle = nullptr;         // gem burst

    // The tutorial hint: a world-anchored label faded by its tween (optional).
    WorldAnchor* tutorial = nullptr;
    TweenGroupAlpha* tutorialFade = nullptr;
    float tutorialOffset = 2.2f;  // world units above the obstacle

    // Shows the reward popup with its value and the callback of its button
    // (optional: wired by the popup layer; without it the reward is logged).
    std::function<void(int value, std::function<void()> callback)> rewardCollect;

    // Which theme colour each burst wears (times its tint), applied when it plays.
    enum class ColorRole : int { Ball, Trail, NewFloor, ScoreBonus, SwipeLabel, Gameover, Fixed };
    struct BurstLook {
        ColorRole role = ColorRole::Fixed;
        engine::Color tint{1.0f};
    };
    enum Burst : int { LANDING, HIGHSCORE, DEATH, GAMEOVER, GEM, WIND, BURST_COUNT };
    std::array<BurstLook, BURST_COUNT> looks{};

    // Raised by the effects that have a sound; the scene plays it.
    engine::Event<> HighscoreShown;
    engine::Event<> ExtraBonusShown;

    // ---- effects -----------------------------------------------------------
    // Landing burst at a sling's world position.
    virtual void NextFloor(engine::Vec3 position);
    // New best: HighscoreShown (its sound), then its burst.
    virtual void Highscore(engine::Vec3 position);
    // "+value" big label one unit above position, then ExtraBonusShown (the risky-bonus sound).
    virtual void ShowExtraBonus(int value, engine::Vec3 position);
    // "+value" small label at position.
    virtual void ShowBonus(int value, engine::Vec3 position);
    // A random praise sliding across; requests while one shows queue up and speed up the slides.
    virtual void SwipeRandomText();
    // Death burst; the effect it plays (the ball recolours it), or null.
    virtual engine::ParticleSystem* BallDead(engine::Vec3 position);
    // Gem burst and a rising gem image.
    virtual void GemCollect(engine::Vec3 position);
    // The two-part stage banner. A new one ends the running one first.
    virtual void SwipeStage(int stage);
    // The hurry label slides in; its opacity group.
    virtual engine::CanvasGroup* ShowHurry();
    // The hurry label fades out after a short wait.
    virtual void HideHurry();
    virtual void ShowObstTutorialText(engine::Vec3 position);
    virtual void HideTutorialText();
    // The wind effect, playing; the floor places it. Parked again by RecycleWind.
    virtual engine::Node* Wind();
    virtual void RecycleWind();
    virtual void ShowRewardCollect(int value, std::function<void()> callback);
    virtual void ShowGameover();

    int SlideQueue() const { return slideQueue; }
    float SpeedCoef() const { return speedCoef; }
    bool StageBannerRunning() const;

    void OnCreate() override;
    void OnDestroy() override;

    static constexpr engine::Vec3 PARKING{-100.0f, 0.0f, 0.0f};

protected:
    // Checks the required links and settles the bursts, once when the effects
    // wake. A stand-in that overrides the effects it is asked for and draws
    // nothing has no links to check.
    virtual void WakeEffects();

private:
    void Restart(engine::ParticleSystem* effect, Burst look, engine::Vec3 position);
    void InternalBonus(ObjectContainer* pool, int value, engine::Vec3 position, float lift);
    void EnqueueSlideView();
    engine::Vec2 AnchorPosition(const engine::RectTransform& rt) const;

    engine::Routine FadeCoroutine(float from, float to, float animDuration, engine::CanvasGroup* canvas, float delay);
    engine::Routine MoveCoroutine(WorldAnchor* target, engine::Vec3 from, engine::Vec3 to, float animDuration,
                                  EaseType ease);
    engine::Routine MoveRtCoroutine(engine::RectTransform* rt, engine::Vec2 from, engine::Vec2 to, float animDuration,
                                    EaseType ease);
    engine::Routine BonusCoroutine(engine::Node* bonus, ObjectContainer* pool);
    engine::Routine HurrySlide(engine::RectTransform* rt);
    engine::Routine SlideCoroutine(engine::RectTransform* rt);
    engine::Routine StageCoroutine();
    engine::Routine SlideStageCoroutine(engine::RectTransform* rt, engine::RectTransform* from,
                                        engine::RectTransform* to, bool swipeRight, engine::Vec2 yOffset);

    int slideQueue = 0;
    float speedCoef = 1.0f;
    engine::Random random{engine::Random::NextSeed()};  // its own, so praise never shifts the floors' draws
    engine::RoutineHandle stageRoutine, stageParts[2], hurrySlide, hurryHide;
};

}  // namespace game
