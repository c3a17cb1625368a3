#pragma once
// Prefabs of the obstacle parts and gems: plain functions that build a
// subtree under a parent, for the pools of the floor provider, the floor
// editor and the crystal controller. Their tunable values come from
// assets/scene/obstacles.json (ObstaclePrefabSettings).
//
// Views carry a MeshRenderer and a collider on the obstacle layer; the
// collider starts switched off, so a view parked in its pool cannot touch
// the ball until its obstacle is activated.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/math/Math.h"

namespace engine {
class Material;
class Node;
}  // namespace engine

namespace game {

struct ObstaclePrefabSettings {
    float pulseUpDuration = 0.1f;     // seconds of a hit flash's rise
    float pulseDownDuration = 0.25f;  // seconds of its fall
    float deactivateDuration = 0.2f;  // seconds of the shrink on deactivation
    float sphereColliderRadius = 0.5f;  // of the unit sphere mesh; the view's scale sizes it
    float cubeColliderSize = 1.0f;      // edge of the unit cube mesh
    int obstacleLayer = 10;             // physics layer of every obstacle view
    float gemRotateSpeed = 100.0f;      // degrees per second
    float gemBobDuration = 0.7f;        // seconds per leg
    float gemBobAmplitude = 1.0f;       // world units
    float gemViewScale = 0.6f;          // size of the gem's visible child
    engine::Color gemColor{0.3f, 0.9f, 1.0f, 1.0f};

    static constexpr const char* FILE_NAME = "obstacles.json";
};

// Strict: a wrong type, a non-finite number, a value out of range or text
// that is not JSON rejects the whole file with "<file>: <field>: <reason>" in
// error. A missing key keeps its default; an unknown key is logged and ignored.
std::optional<ObstaclePrefabSettings> ReadObstaclePrefabSettings(std::string_view text, const std::string& file,
                                                                 std::string& error);
// From <assets>/scene/obstacles.json.
std::optional<ObstaclePrefabSettings> LoadObstaclePrefabSettings(std::string& error);

engine::Node& MakePatrolMove(engine::Node& parent);
engine::Node& MakeSlaveMove(engine::Node& parent);
// sharedMaterial: the theme's shared obstacle material, drawn while the view
// is in shared colour mode.
engine::Node& MakeSphereView(engine::Node& parent, const ObstaclePrefabSettings& settings = {},
                             std::shared_ptr<engine::Material> sharedMaterial = nullptr);
engine::Node& MakeCubeView(engine::Node& parent, const ObstaclePrefabSettings& settings = {},
                           std::shared_ptr<engine::Material> sharedMaterial = nullptr);
engine::Node& MakeObstacleSpawner(engine::Node& parent);
// material: shared by every gem; one is made from gemColor when none is given.
engine::Node& MakeCrystal(engine::Node& parent, const ObstaclePrefabSettings& settings = {},
                          std::shared_ptr<engine::Material> material = nullptr);

}  // namespace game
