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
#include "game/util/Settings.h"

namespace engine {
class Material;
class Node;
}  // namespace engine

namespace game {

// Defaults and ranges: the rows of obstacles.json's table (ObstaclePrefabs.cpp).
struct ObstaclePrefabSettings {
    ObstaclePrefabSettings();
    float pulseUpDuration{};     // seconds of a hit flash's rise
    float pulseDownDuration{};   // seconds of its fall
    float deactivateDuration{};  // seconds of the shrink on deactivation
    float sphereColliderRadius{};  // of the unit sphere mesh; the view's scale sizes it
    float cubeColliderSize{};      // edge of the unit cube mesh
    float gemRotateSpeed{};      // degrees per second
    float gemBobDuration{};      // seconds per leg
    float gemBobAmplitude{};     // world units
    float gemViewScale{};        // size of the gem's visible child
    engine::Color gemColor{};
    // Not read from obstacles.json: every layer is play.json's, and the scene
    // copies its obstacleLayer here.
    int obstacleLayer{};

    static constexpr const char* FILE_NAME = "obstacles.json";
};

const settings::Table<ObstaclePrefabSettings>& SettingsFields(settings::Tag<ObstaclePrefabSettings>);

// Strict (game/util/Settings.h): a wrong type, a non-finite number, a value
// out of range or text that is not JSON rejects the whole file with
// "<file>: <field>: <reason>" in error. A missing key keeps its default; an
// unknown key is logged and ignored.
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
