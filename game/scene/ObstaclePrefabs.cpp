/*
 * Builds the node subtrees for obstacle parts and gems, and holds the settings table that tunes
 * them. Settings come first: a default-built or loaded ObstaclePrefabSettings is passed to the
 * view and gem makers, which copy its values into components, so later changes to it do not reach
 * nodes already built. The sphere and cube views share one template, while the movers and the
 * spawner take no settings. Each maker attaches its node to the given parent and returns a
 * reference to it.
 */
#include "game/scene/ObstaclePrefabs.h"

#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/scene/Node.h"
#include "game/scene/PlayPrefabs.h"
#include "game/floors/Crystal.h"
#include "game/floors/CubeView.h"
#include "game/floors/ObstacleSpawner.h"
#include "game/floors/PatrolMove.h"
#include "game/floors/SlaveMove.h"
#include "game/floors/SphereView.h"

namespace game {

using namespace settings;

namespace {

// Made on the first call and kept for the life of the process, so views that come without a
// material all share one instance.
std::shared_ptr<engine::Material> FallbackObstacleMaterial() {
    // Views built without the theme's material still draw something; the
    // colour theme replaces it once it paints the scene.
    static const std::shared_ptr<engine::Material> material = engine::Material::Create("ObstacleShared");
    return material;
}

// The collider follows the mesh argument, not View: a Sphere gets a sphere collider and anything
// else a box. View has to offer the three durations, mat and Init.
template <typename View>
engine::Node& MakeView(engine::Node& parent, const char* name, engine::MeshKind mesh,
                       const ObstaclePrefabSettings& settings, std::shared_ptr<engine::Material> sharedMaterial) {
    engine::Node& node = parent.CreateChild(name);
    node.SetLayer(settings.obstacleLayer);
    if (!sharedMaterial) sharedMaterial = FallbackObstacleMaterial();
    auto& renderer = node.AddComponent<engine::MeshRenderer>();
    renderer.mesh = mesh;
    // Passed by copy, since the view takes the same material below; moving it here would leave
    // view.mat null.
    renderer.SetSharedMaterial(sharedMaterial);
    engine::Collider* collider = nullptr;
    if (mesh == engine::MeshKind::Sphere) {
        auto& sphere = node.AddComponent<engine::SphereCollider>();
        // Given in the node's own space: the default 0.5 on a view scaled by 2 makes a collider of
        // radius 1.
        sphere.SetRadius(settings.sphereColliderRadius);
        collider = &sphere;
    } else {
        auto& box = node.AddComponent<engine::BoxCollider>();
        box.SetSize(engine::Vec3(settings.cubeColliderSize));
        collider = &box;
    }
    collider->SetEnabled(false);
    View& view = node.AddComponent<View>();
    view.pulseUpDuration = settings.pulseUpDuration;
    view.pulseDownDuration = settings.pulseDownDuration;
    view.deactivateDuration = settings.deactivateDuration;
    view.mat = std::move(sharedMaterial);
    // Runs last so that it finds the durations and the material already in place.
    view.Init();
    return node;
}

}  // namespace

// Between accepts its lower bound and AboveUpTo does not: a pulse of 0 seconds passes, while a
// collider size, gem scale or bob duration of 0 rejects the file.
const Table<ObstaclePrefabSettings>& SettingsFields(Tag<ObstaclePrefabSettings>) {
    using S = ObstaclePrefabSettings;
    static const Table<S> table{{
        Row("pulseUpDuration", &S::pulseUpDuration, 0.1f, Between(0, 60)),
        Row("pulseDownDuration", &S::pulseDownDuration, 0.25f, Between(0, 60)),
        Row("deactivateDuration", &S::deactivateDuration, 0.2f, Between(0, 60)),
        Row("sphereColliderRadius", &S::sphereColliderRadius, 0.5f, AboveUpTo(0, 100)),
        Row("cubeColliderSize", &S::cubeColliderSize, 1.0f, AboveUpTo(0, 100)),
        Row("gemRotateSpeed", &S::gemRotateSpeed, 100.0f, Between(-100000, 100000)),
        Row("gemBobDuration", &S::gemBobDuration, 0.7f, AboveUpTo(0, 60)),
        Row("gemBobAmplitude", &S::gemBobAmplitude, 1.0f, Between(0, 100)),
        Row("gemViewScale", &S::gemViewScale, 0.6f, AboveUpTo(0, 100)),
        Row("gemColor", &S::gemColor, engine::Color(0.3f, 0.9f, 1.0f, 1.0f)),
    }};
    return table;
}

ObstaclePrefabSettings::ObstaclePrefabSettings() {
    SettingsFields(Tag<ObstaclePrefabSettings>{}).Defaults(*this);
    // This field has no row in the table, so Defaults leaves it alone. It takes the built-in play
    // default here, and a layer changed in play.json arrives only if the caller copies it in.
    obstacleLayer = PlayPrefabSettings().obstacleLayer;
}

std::optional<ObstaclePrefabSettings> ReadObstaclePrefabSettings(std::string_view text, const std::string& file,
                                                                 std::string& error) {
    return ReadText<ObstaclePrefabSettings>(text, file, error);
}

std::optional<ObstaclePrefabSettings> LoadObstaclePrefabSettings(std::string& error) {
    return LoadSceneFile<ObstaclePrefabSettings>(ObstaclePrefabSettings::FILE_NAME, error);
}

engine::Node& MakePatrolMove(engine::Node& parent) {
    engine::Node& node = parent.CreateChild("PatrolMove");
    node.AddComponent<PatrolMove>();
    return node;
}

engine::Node& MakeSlaveMove(engine::Node& parent) {
    engine::Node& node = parent.CreateChild("SlaveMove");
    node.AddComponent<SlaveMove>();
    return node;
}

engine::Node& MakeSphereView(engine::Node& parent, const ObstaclePrefabSettings& settings,
                             std::shared_ptr<engine::Material> sharedMaterial) {
    return MakeView<SphereView>(parent, "SphereView", engine::MeshKind::Sphere, settings, std::move(sharedMaterial));
}

engine::Node& MakeCubeView(engine::Node& parent, const ObstaclePrefabSettings& settings,
                           std::shared_ptr<engine::Material> sharedMaterial) {
    return MakeView<CubeView>(parent, "CubeView", engine::MeshKind::Cube, settings, std::move(sharedMaterial));
}

engine::Node& MakeObstacleSpawner(engine::Node& parent) {
    engine::Node& node = parent.CreateChild("ObstacleSpawner");
    node.AddComponent<ObstacleSpawner>();
    return node;
}

engine::Node& MakeCrystal(engine::Node& parent, const ObstaclePrefabSettings& settings,
                          std::shared_ptr<engine::Material> material) {
    engine::Node& node = parent.CreateChild("Crystal");
    // The view spins about its own up axis; the mesh below it is a cube
    // stood on its corner, which reads as a gem.
    engine::Node& view = node.CreateChild("View");
    engine::Node& mesh = view.CreateChild("Mesh");
    // Scale and tilt sit on the mesh rather than the view, so turning the view leaves the gem on
    // its corner.
    mesh.SetLocalScale(engine::Vec3(settings.gemViewScale));
    mesh.SetLocalEulerAngles(engine::Vec3(45.0f, 0.0f, 45.0f));
    // Unlike the obstacle fallback, this makes a new material per call, and gemColor counts only
    // here: a material passed in keeps its own colour.
    if (!material) {
        material = engine::Material::Create("Gem");
        material->SetMainColor(settings.gemColor);
    }
    auto& renderer = mesh.AddComponent<engine::MeshRenderer>();
    renderer.mesh = engine::MeshKind::Cube;
    renderer.SetSharedMaterial(std::move(material));
    Crystal& crystal = node.AddComponent<Crystal>();
    crystal.rotateSpeed = settings.gemRotateSpeed;
    crystal.duration = settings.gemBobDuration;
    crystal.amplitude = settings.gemBobAmplitude;
    crystal.view = &view;
    return node;
}

}  // namespace game
