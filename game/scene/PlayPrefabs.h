#pragma once
// Prefabs of the shot: the ball (with its near-miss zone, trail and fragment
// pool), the two sling kinds with their anchors and aim arrow, and the death
// fragments. Plain functions building a subtree under a parent; their tunable
// values come from assets/scene/play.json (PlayPrefabSettings).
//
// Layers: the ball, its near-miss zone, the slings and the fragments each
// have their own; ConfigurePhysicsLayers sets which of them meet (slings meet
// only the ball, the near-miss zone only obstacles, fragments only each
// other). Sling colliders start switched off: the floor's activation turns
// them on.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/math/Math.h"

namespace engine {
class Material;
class Node;
class PhysicsWorld;
}  // namespace engine

namespace game {

class Ball;
class LineSling;
class TransitSling;

struct PlayPrefabSettings {
    // Ball. A shot flies straight until something stops it.
    int ballLayer = 8;
    float ballRadius = 0.25f;  // world units
    float ballMass = 1.0f;
    bool ballUseGravity = false;
    float ballDrag = 0.0f;
    float trailTime = 0.25f;   // seconds a trail point lives
    float trailWidth = 0.3f;   // world units at the ball
    engine::Color trailColor{1.0f, 1.0f, 1.0f, 0.6f};
    engine::Color ballDeadFXColor{1.0f, 1.0f, 1.0f, 1.0f};
    // Near-miss zone around the ball; it reacts to obstacles only.
    int nearMissLayer = 9;
    float nearMissRadius = 0.6f;  // world units
    int obstacleLayer = 10;
    // Slings.
    int slingLayer = 11;
    float slingColliderHeight = 0.3f;  // world units
    float slingColliderDepth = 2.0f;
    float anchorRadius = 0.15f;
    float lineWidth = 0.08f;
    float mirrorOffset = -0.3f;  // world units below the sling
    engine::Color lineColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color mirrorLineColor{1.0f, 1.0f, 1.0f, 0.25f};
    // Shared line materials (the theme repaints them); null: each line its own.
    std::shared_ptr<engine::Material> lineMaterial, mirrorLineMaterial;
    // Aim arrow.
    engine::Vec2 arrowMinScale{0.55f, 0.38f};
    engine::Vec2 arrowMaxScale{0.4f, 1.0f};
    engine::Vec3 arrowOffset{0.0f, 0.0f, -0.1f};
    engine::Color arrowColor{1.0f, 1.0f, 1.0f, 0.8f};
    // Death fragments: they fall and meet only each other.
    int fragmentLayer = 12;
    bool fragmentUseGravity = true;
    float fragmentRadius = 0.5f;  // of the unit sphere; the fragment's scale sizes it
    float fragmentScaleFrom = 0.1f;
    float fragmentScaleTo = 0.4f;
    float explodeStrength = 2.0f;  // impulse per fragment
    int explodeBallsCount = 12;

    static constexpr const char* FILE_NAME = "play.json";
};

// Strict: a wrong type, a non-finite number, a value out of range or text
// that is not JSON rejects the whole file with "<file>: <field>: <reason>" in
// error. A missing key keeps its default; an unknown key is logged and ignored.
std::optional<PlayPrefabSettings> ReadPlayPrefabSettings(std::string_view text, const std::string& file,
                                                         std::string& error);
// From <assets>/scene/play.json.
std::optional<PlayPrefabSettings> LoadPlayPrefabSettings(std::string& error);

void ConfigurePhysicsLayers(engine::PhysicsWorld& world, const PlayPrefabSettings& settings = {});

// The ball under parent, and its fragment pool beside it (not under it: the
// dead ball is moved out of view, its fragments must stay).
Ball& MakeBall(engine::Node& parent, const PlayPrefabSettings& settings = {});
engine::Node& MakeFragment(engine::Node& parent, const PlayPrefabSettings& settings = {});
engine::Node& MakeAimArrow(engine::Node& parent, const PlayPrefabSettings& settings = {});
// parent is the floor: the anchors are its children, placed in its space
// beside the sling.
LineSling& MakeLineSling(engine::Node& parent, const PlayPrefabSettings& settings = {});
TransitSling& MakeTransitSling(engine::Node& parent, const PlayPrefabSettings& settings = {});

}  // namespace game
