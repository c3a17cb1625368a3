#include "game/scene/ObstaclePrefabs.h"

#include <cmath>
#include <filesystem>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/io/FileIO.h"
#include "engine/io/Paths.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/scene/Node.h"
#include "game/util/SettingsReader.h"
#include "game/floors/Crystal.h"
#include "game/floors/CubeView.h"
#include "game/floors/ObstacleSpawner.h"
#include "game/floors/PatrolMove.h"
#include "game/floors/SlaveMove.h"
#include "game/floors/SphereView.h"

namespace game {

namespace {

using Json = nlohmann::json;

using Reader = SettingsReader;

std::shared_ptr<engine::Material> FallbackObstacleMaterial() {
    // Views built without the theme's material still draw something; the
    // colour theme replaces it once it paints the scene.
    static const std::shared_ptr<engine::Material> material = engine::Material::Create("ObstacleShared");
    return material;
}

template <typename View>
engine::Node& MakeView(engine::Node& parent, const char* name, engine::MeshKind mesh,
                       const ObstaclePrefabSettings& settings, std::shared_ptr<engine::Material> sharedMaterial) {
    engine::Node& node = parent.CreateChild(name);
    node.SetLayer(settings.obstacleLayer);
    if (!sharedMaterial) sharedMaterial = FallbackObstacleMaterial();
    auto& renderer = node.AddComponent<engine::MeshRenderer>();
    renderer.mesh = mesh;
    renderer.SetSharedMaterial(sharedMaterial);
    engine::Collider* collider = nullptr;
    if (mesh == engine::MeshKind::Sphere) {
        auto& sphere = node.AddComponent<engine::SphereCollider>();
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
    view.Init();
    return node;
}

}  // namespace

std::optional<ObstaclePrefabSettings> ReadObstaclePrefabSettings(std::string_view text, const std::string& file,
                                                                 std::string& error) {
    Reader r{file, error};
    const std::optional<Json> parsed = r.ParseObject(text);
    if (!parsed) return std::nullopt;
    const Json& root = *parsed;
    ObstaclePrefabSettings s;
    for (const auto& [key, value] : root.items()) {
        bool ok = true;
        if (key == "pulseUpDuration") ok = r.Float(value, key, s.pulseUpDuration, 0.0f);
        else if (key == "pulseDownDuration") ok = r.Float(value, key, s.pulseDownDuration, 0.0f);
        else if (key == "deactivateDuration") ok = r.Float(value, key, s.deactivateDuration, 0.0f);
        else if (key == "sphereColliderRadius") ok = r.Positive(value, key, s.sphereColliderRadius);
        else if (key == "cubeColliderSize") ok = r.Positive(value, key, s.cubeColliderSize);
        else if (key == "obstacleLayer") ok = r.Layer(value, key, s.obstacleLayer);
        else if (key == "gemRotateSpeed") ok = r.Float(value, key, s.gemRotateSpeed, -std::numeric_limits<float>::max());
        else if (key == "gemBobDuration") ok = r.Positive(value, key, s.gemBobDuration);
        else if (key == "gemBobAmplitude") ok = r.Float(value, key, s.gemBobAmplitude, 0.0f);
        else if (key == "gemViewScale") ok = r.Positive(value, key, s.gemViewScale);
        else if (key == "gemColor") ok = r.Color(value, key, s.gemColor);
        else engine::LogWarning("{}: {}: unknown key, ignored", file, key);
        if (!ok) return std::nullopt;
    }
    return s;
}

std::optional<ObstaclePrefabSettings> LoadObstaclePrefabSettings(std::string& error) {
    std::string file;
    const std::optional<std::string> text = ReadSceneFile(ObstaclePrefabSettings::FILE_NAME, file, error);
    if (!text) return std::nullopt;
    return ReadObstaclePrefabSettings(*text, file, error);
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
    mesh.SetLocalScale(engine::Vec3(settings.gemViewScale));
    mesh.SetLocalEulerAngles(engine::Vec3(45.0f, 0.0f, 45.0f));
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
