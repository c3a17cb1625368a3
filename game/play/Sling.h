#pragma once
// A floor's sling: an elastic line between two anchors. The active floor's
// sling holds the ball and turns a pull (world units, pointing down or
// sideways) into a shot or a cancelled pull; the sling above catches the
// ball, tests whether it landed between its anchors, seats it and scores the
// landing. The two kinds (LineSling, TransitSling) replace the virtual
// operations they draw or automate.
//
// Owned by its floor's subtree; the floor configures it once, switches its
// colliders with its activation and resets it when recycled. Layers must let
// only the ball reach a sling's colliders: the sling does not look at what
// touched it. Main thread.

#include <memory>

#include "engine/core/Event.h"
#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "game/play/ScreenConfig.h"
#include "game/play/SlingData.h"

namespace engine {
class BoxCollider;
class Collider;
struct Collision;
}  // namespace engine

namespace game {

class AimArrow;
class Ball;

class Sling : public engine::Component {
public:
    // Copied from GameConfig when the scene starts.
    static inline float MIN_SLING_TENSION = 0.0f;  // a release below this tension cancels
    static inline float AIM_RADIUS = 0.0f;         // longest pull, world units, in the sling's frame
    static inline float MAX_FORCE = 33.0f;         // impulse at tension 1; the transit shot's impulse
    static inline float MIN_FORCE = 15.0f;         // weakest impulse of a player's shot

    // Once per reception: the contact, or null for a trigger entry.
    engine::Event<const engine::Collision*> BallTrigger;
    engine::Event<> ShotFired;    // a player's shot leaves, before the ball moves
    engine::Event<> ShootBall;    // after a player's shot
    engine::Event<> TransitBall;  // after the transit sling's automatic shot

    // Required links, checked when the sling wakes.
    AimArrow* aimArrow = nullptr;                // scene-set
    engine::Collider* leftAnchor = nullptr;      // scene-set; placed by SetSlingData
    engine::Collider* rightAnchor = nullptr;     // scene-set
    engine::BoxCollider* ownCollider = nullptr;  // scene-set: the trigger box on the sling's own node

    ~Sling() override = default;

    const ScreenConfig& CurrentScreenConfig() const { return screenConfig; }
    const std::shared_ptr<SlingData>& CurrentSlingData() const { return currentSlingData; }
    Ball* GetBall() const { return ball; }
    float Tension() const { return tension; }
    bool ShotMade() const { return shotMade; }
    bool BallTriggerSent() const { return ballTriggerSent; }
    const engine::Vec3& BallInitialPosition() const { return ballInitialPosition; }
    const engine::Vec3& LeftPointPosition() const { return leftPointPosition; }
    const engine::Vec3& RightPointPosition() const { return rightPointPosition; }

    // Holding a live ball with no pull or shot under way.
    bool CanShoot() const;

    virtual std::shared_ptr<SlingData> GetSlingData() const { return currentSlingData; }
    // slingData may be null: the anchors then span the screen.
    virtual void SetSlingData(std::shared_ptr<SlingData> slingData, const ScreenConfig& config);
    virtual void PrepareForAim(engine::Vec2 touchStart);
    virtual void Aim(engine::Vec2 touchEnd);
    virtual void Shoot(engine::Vec3 touchEnd);
    virtual void MakeShoot(engine::Vec3 touchEnd);
    virtual void CancelShoot();
    virtual void SetBall(Ball* newBall);
    virtual void ReceiveBall(Ball* newBall, engine::Vec3 position);
    // The sling of the floor above, told at each landing; only a sling that
    // shoots by itself has use for it.
    virtual void SetNextSling(const Sling* /*next*/) {}
    virtual void Reset();
    virtual void UpdateView() {}
    virtual void InternalInit() {}

    void EnableCollider();
    void DisableCollider();
    // Revival: false when the sling holds no ball.
    bool RecoverBall();

    void OnCreate() override;
    void OnDestroy() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;

    // The landing test in the x-y plane: x strictly between the anchors.
    static bool LandedBetween(float ballX, engine::Vec2 leftAnchorPoint, engine::Vec2 rightAnchorPoint);

protected:
    void SetColliders(bool enabled);
    void Score_OnNewHighscore(engine::Vec3 position);

    ScreenConfig screenConfig{};
    float tension = 0.0f;
    engine::Vec3 ballInitialPosition{0.0f};
    bool ballTriggerSent = false;
    bool shotMade = false;
    std::shared_ptr<SlingData> currentSlingData;
    engine::Vec3 rightPointPosition{0.0f};
    engine::Vec3 leftPointPosition{0.0f};
    Ball* ball = nullptr;

private:
    void OnContact(const engine::Collision* collision);
    engine::EventToken highscoreToken;
};

}  // namespace game
