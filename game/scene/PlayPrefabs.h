#pragma once
// Prefabs of the shot: the ball (with its near-miss zone, trail and fragment
// pool), the two sling kinds with their anchors and aim arrow, and the death
// fragments; the ball and the slings come with their sounds
// (game/scene/AudioPrefabs.h). Plain functions building a subtree under a
// parent; their tunable values come from assets/scene/play.json
// (PlayPrefabSettings). The camera that follows the shot is configured here
// too, from visuals.json's camera object.
//
// Layers: the ball, its near-miss zone, the obstacles, the slings, the
// fragments and the death zones each have their own (all data, play.json);
// ConfigurePhysicsLayers sets which of them meet. Sling colliders start switched off: the floor's activation turns
// them on.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/math/Math.h"
#include "game/util/Settings.h"

namespace engine {
class Material;
class Node;
class PhysicsWorld;
}  // namespace engine

namespace game {

class Ball;
class CameraController;
class LineSling;
class TransitSling;
struct CameraSettings;

// Defaults and ranges: the rows of play.json's table (PlayPrefabs.cpp).
struct PlayPrefabSettings {
    PlayPrefabSettings();
    // Ball. A shot flies straight until something stops it.
    int ballLayer{};
    float ballRadius{};  // world units
    float ballMass{};
    bool ballUseGravity{};
    float ballDrag{};
    float trailTime{};   // seconds a trail point lives
    float trailWidth{};  // world units at the ball
    engine::Color trailColor{};
    engine::Color ballDeadFXColor{};
    // Near-miss zone around the ball; it reacts to obstacles only.
    int nearMissLayer{};
    float nearMissRadius{};  // world units
    int obstacleLayer{};     // every obstacle view's layer; the ball dies on contacts with it
    // Slings.
    int slingLayer{};
    float slingColliderHeight{};  // world units
    float slingColliderDepth{};
    float anchorRadius{};
    float lineWidth{};
    float mirrorOffset{};  // world units below the sling
    engine::Color lineColor{};
    engine::Color mirrorLineColor{};
    // Shared line materials (the theme repaints them); null: each line its own.
    // Set by the scene, not read from play.json.
    std::shared_ptr<engine::Material> lineMaterial, mirrorLineMaterial;
    // Aim arrow.
    engine::Vec2 arrowMinScale{};
    engine::Vec2 arrowMaxScale{};
    engine::Vec3 arrowOffset{};
    engine::Color arrowColor{};
    // Death fragments: they fall and meet only each other.
    int fragmentLayer{};
    bool fragmentUseGravity{};
    float fragmentRadius{};  // of the unit sphere; the fragment's scale sizes it
    float fragmentScaleFrom{};
    float fragmentScaleTo{};
    float explodeStrength{};  // impulse per fragment
    int explodeBallsCount{};
    // The side death zones: they meet only the ball.
    int deathZoneLayer{};

    static constexpr const char* FILE_NAME = "play.json";
};

const settings::Table<PlayPrefabSettings>& SettingsFields(settings::Tag<PlayPrefabSettings>);

// Strict (game/util/Settings.h): a wrong type, a non-finite number, a value
// out of range, two roles on one physics layer or text that is not JSON
// rejects the whole file with "<file>: <field>: <reason>" in error. A missing
// key keeps its default; an unknown key is logged and ignored.
std::optional<PlayPrefabSettings> ReadPlayPrefabSettings(std::string_view text, const std::string& file,
                                                         std::string& error);
// From <assets>/scene/play.json.
std::optional<PlayPrefabSettings> LoadPlayPrefabSettings(std::string& error);

// The whole layer matrix of the game, built here only: slings and death zones
// meet only the ball, the near-miss zone only obstacles, fragments only each
// other.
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

// Adds the shaker to the camera's node and sets the climb and the shake pairs.
void ConfigureCamera(CameraController& cam, const CameraSettings& settings, engine::Node& flooring,
                     engine::Node& world);

}  // namespace game
