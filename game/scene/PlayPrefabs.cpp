#include "game/scene/PlayPrefabs.h"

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
#include "game/floors/ObjectContainer.h"
#include "game/play/AimArrow.h"
#include "game/play/Ball.h"
#include "game/play/BallExplosion.h"
#include "game/play/BallTrigger.h"
#include "game/play/LineSling.h"
#include "game/play/TransitSling.h"

namespace game {

namespace {

using Json = nlohmann::json;

using Reader = SettingsReader;

bool Check(const PlayPrefabSettings& s, Reader& r) {
    if (s.fragmentScaleTo < s.fragmentScaleFrom) return r.Fail("fragmentScaleTo", "must not be below fragmentScaleFrom");
    const int layers[] = {s.ballLayer, s.nearMissLayer, s.obstacleLayer, s.slingLayer, s.fragmentLayer};
    const char* names[] = {"ballLayer", "nearMissLayer", "obstacleLayer", "slingLayer", "fragmentLayer"};
    for (int i = 0; i < 5; ++i)
        for (int k = i + 1; k < 5; ++k)
            if (layers[i] == layers[k]) return r.Fail(names[k], std::string("shares its layer with ") + names[i]);
    return true;
}

std::shared_ptr<engine::Material> MakeMaterial(const char* name, engine::ShaderKind shader, const engine::Color& c) {
    auto material = engine::Material::Create(name, shader);
    material->SetMainColor(c);
    return material;
}

void PlaceAnchor(engine::Node& parent, const char* name, const PlayPrefabSettings& s, engine::Collider*& out) {
    engine::Node& anchor = parent.CreateChild(name);
    anchor.SetLayer(s.slingLayer);
    auto& collider = anchor.AddComponent<engine::SphereCollider>();
    collider.SetRadius(s.anchorRadius);
    collider.SetTrigger(true);
    collider.SetEnabled(false);
    out = &collider;
}

engine::LineRenderer& AddLine(engine::Node& node, const engine::Color& color, float width,
                              const std::shared_ptr<engine::Material>& shared) {
    auto& line = node.AddComponent<engine::LineRenderer>();
    line.SetPositionCount(3);
    line.startWidth = line.endWidth = width;
    line.startColor = line.endColor = color;
    line.SetSharedMaterial(shared ? shared : MakeMaterial("SlingLine", engine::ShaderKind::Unlit, color));
    return line;
}

// The sling's node with its trigger box and arrow; the anchors beside it under parent.
template <typename SlingKind>
SlingKind& MakeSlingBase(engine::Node& parent, const char* name, const PlayPrefabSettings& s) {
    engine::Node& node = parent.CreateChild(name);
    node.SetLayer(s.slingLayer);
    auto& box = node.AddComponent<engine::BoxCollider>();
    box.SetSize(engine::Vec3(8.0f, s.slingColliderHeight, s.slingColliderDepth));
    box.SetTrigger(true);
    box.SetEnabled(false);
    SlingKind& sling = node.AddComponent<SlingKind>();
    sling.ownCollider = &box;
    PlaceAnchor(parent, "LeftAnchor", s, sling.leftAnchor);
    PlaceAnchor(parent, "RightAnchor", s, sling.rightAnchor);
    sling.aimArrow = MakeAimArrow(node, s).GetComponent<AimArrow>();
    return sling;
}

}  // namespace

std::optional<PlayPrefabSettings> ReadPlayPrefabSettings(std::string_view text, const std::string& file,
                                                         std::string& error) {
    Reader r{file, error};
    const std::optional<Json> parsed = r.ParseObject(text);
    if (!parsed) return std::nullopt;
    const Json& root = *parsed;
    PlayPrefabSettings s;
    for (const auto& [key, v] : root.items()) {
        bool ok = true;
        if (key == "ballLayer") ok = r.Layer(v, key, s.ballLayer);
        else if (key == "ballRadius") ok = r.Positive(v, key, s.ballRadius);
        else if (key == "ballMass") ok = r.Positive(v, key, s.ballMass);
        else if (key == "ballUseGravity") ok = r.Bool(v, key, s.ballUseGravity);
        else if (key == "ballDrag") ok = r.Float(v, key, s.ballDrag, 0.0f);
        else if (key == "trailTime") ok = r.Float(v, key, s.trailTime, 0.0f);
        else if (key == "trailWidth") ok = r.Float(v, key, s.trailWidth, 0.0f);
        else if (key == "trailColor") ok = r.Color(v, key, s.trailColor);
        else if (key == "ballDeadFXColor") ok = r.Color(v, key, s.ballDeadFXColor);
        else if (key == "nearMissLayer") ok = r.Layer(v, key, s.nearMissLayer);
        else if (key == "nearMissRadius") ok = r.Positive(v, key, s.nearMissRadius);
        else if (key == "obstacleLayer") ok = r.Layer(v, key, s.obstacleLayer);
        else if (key == "slingLayer") ok = r.Layer(v, key, s.slingLayer);
        else if (key == "slingColliderHeight") ok = r.Positive(v, key, s.slingColliderHeight);
        else if (key == "slingColliderDepth") ok = r.Positive(v, key, s.slingColliderDepth);
        else if (key == "anchorRadius") ok = r.Positive(v, key, s.anchorRadius);
        else if (key == "lineWidth") ok = r.Positive(v, key, s.lineWidth);
        else if (key == "mirrorOffset") ok = r.Float(v, key, s.mirrorOffset);
        else if (key == "lineColor") ok = r.Color(v, key, s.lineColor);
        else if (key == "mirrorLineColor") ok = r.Color(v, key, s.mirrorLineColor);
        else if (key == "arrowMinScale") ok = r.Vector<2>(v, key, s.arrowMinScale, 0.0f);
        else if (key == "arrowMaxScale") ok = r.Vector<2>(v, key, s.arrowMaxScale, 0.0f);
        else if (key == "arrowOffset") ok = r.Vector<3>(v, key, s.arrowOffset);
        else if (key == "arrowColor") ok = r.Color(v, key, s.arrowColor);
        else if (key == "fragmentLayer") ok = r.Layer(v, key, s.fragmentLayer);
        else if (key == "fragmentUseGravity") ok = r.Bool(v, key, s.fragmentUseGravity);
        else if (key == "fragmentRadius") ok = r.Positive(v, key, s.fragmentRadius);
        else if (key == "fragmentScaleFrom") ok = r.Positive(v, key, s.fragmentScaleFrom);
        else if (key == "fragmentScaleTo") ok = r.Positive(v, key, s.fragmentScaleTo);
        else if (key == "explodeStrength") ok = r.Float(v, key, s.explodeStrength, 0.0f);
        else if (key == "explodeBallsCount") ok = r.Int(v, key, s.explodeBallsCount, 0, 200);
        else engine::LogWarning("{}: {}: unknown key, ignored", file, key);
        if (!ok) return std::nullopt;
    }
    if (!Check(s, r)) return std::nullopt;
    return s;
}

std::optional<PlayPrefabSettings> LoadPlayPrefabSettings(std::string& error) {
    std::string file;
    const std::optional<std::string> text = ReadSceneFile(PlayPrefabSettings::FILE_NAME, file, error);
    if (!text) return std::nullopt;
    return ReadPlayPrefabSettings(*text, file, error);
}

void ConfigurePhysicsLayers(engine::PhysicsWorld& world, const PlayPrefabSettings& s) {
    for (int layer = 0; layer < 32; ++layer) {
        world.SetLayerCollision(s.slingLayer, layer, layer == s.ballLayer);
        world.SetLayerCollision(s.nearMissLayer, layer, layer == s.obstacleLayer);
        world.SetLayerCollision(s.fragmentLayer, layer, layer == s.fragmentLayer);
    }
}

engine::Node& MakeFragment(engine::Node& parent, const PlayPrefabSettings& s) {
    engine::Node& node = parent.CreateChild("Fragment");
    node.SetLayer(s.fragmentLayer);
    auto& renderer = node.AddComponent<engine::MeshRenderer>();
    renderer.mesh = engine::MeshKind::Sphere;
    static const std::shared_ptr<engine::Material> material = engine::Material::Create("BallFragment");
    renderer.SetSharedMaterial(material);
    node.AddComponent<engine::SphereCollider>().SetRadius(s.fragmentRadius);
    auto& body = node.AddComponent<engine::RigidBody>();
    body.SetUseGravity(s.fragmentUseGravity);
    body.SetKinematic(true);  // parked in the pool until a burst throws it
    return node;
}

Ball& MakeBall(engine::Node& parent, const PlayPrefabSettings& s) {
    engine::Node& fragments = parent.CreateChild("BallFragments");
    auto& pool = fragments.AddComponent<ObjectContainer>([s](engine::Node& p) -> engine::Node& { return MakeFragment(p, s); });
    pool.Reserve(static_cast<std::size_t>(s.explodeBallsCount));

    engine::Node& node = parent.CreateChild("Ball");
    node.SetLayer(s.ballLayer);
    auto& collider = node.AddComponent<engine::SphereCollider>();
    collider.SetRadius(s.ballRadius);
    auto& body = node.AddComponent<engine::RigidBody>();
    body.SetMass(s.ballMass);
    body.SetUseGravity(s.ballUseGravity);
    body.SetDrag(s.ballDrag);
    body.SetContinuousCollision(true);
    // The flight stays in the playfield's plane; only the skin model turns.
    body.SetConstraints(engine::FreezePositionZ | engine::FreezeRotation);

    auto& trail = node.AddComponent<engine::TrailRenderer>();
    trail.emitting = false;
    trail.time = s.trailTime;
    trail.startWidth = s.trailWidth;
    trail.endWidth = 0.0f;
    auto trailMaterial = MakeMaterial("BallTrail", engine::ShaderKind::Unlit, s.trailColor);
    trail.SetSharedMaterial(trailMaterial);

    engine::Node& fxNode = node.CreateChild("BallTrailFX");
    auto& fx = fxNode.AddComponent<engine::ParticleSystem>();
    fx.loop = true;
    fx.burstCount = 0;
    fx.emissionRate = 30.0f;
    fx.startLifetime = 0.4f;
    fx.startSpeed = 0.3f;
    fx.startSize = 0.12f;
    fx.material = MakeMaterial("BallTrailFX", engine::ShaderKind::Particles, engine::Color(1.0f));

    engine::Node& zone = node.CreateChild("NearMiss");
    zone.SetLayer(s.nearMissLayer);
    auto& zoneCollider = zone.AddComponent<engine::SphereCollider>();
    zoneCollider.SetRadius(s.nearMissRadius);
    zoneCollider.SetTrigger(true);
    BallTrigger& trigger = zone.AddComponent<BallTrigger>();

    auto& explosion = node.AddComponent<BallExplosion>();
    explosion.scaleFrom = s.fragmentScaleFrom;
    explosion.scaleTo = s.fragmentScaleTo;
    explosion.explodeStrength = s.explodeStrength;
    explosion.explodeBallsCount = s.explodeBallsCount;
    explosion.particlesContainer = &pool;

    Ball& ball = node.AddComponent<Ball>();
    ball.rb = &body;
    ball.sphereCollider = &collider;
    ball.trail = &trail;
    ball.trailMaterial = std::move(trailMaterial);
    ball.ballTrailFX = &fx;
    ball.trigger = &trigger;
    ball.explosion = &explosion;
    ball.ballDeadFXColor = s.ballDeadFXColor;
    return ball;
}

engine::Node& MakeAimArrow(engine::Node& parent, const PlayPrefabSettings& s) {
    engine::Node& node = parent.CreateChild("AimArrow");
    // The shaft starts at the ball and grows away from it as the arrow's y scale grows.
    engine::Node& shape = node.CreateChild("Shape");
    shape.SetLocalPosition(engine::Vec3(0.0f, 1.2f, 0.0f));
    shape.SetLocalScale(engine::Vec3(1.0f, 1.5f, 1.0f));
    auto& renderer = shape.AddComponent<engine::MeshRenderer>();
    renderer.mesh = engine::MeshKind::Quad;
    renderer.SetSharedMaterial(MakeMaterial("AimArrow", engine::ShaderKind::Unlit, s.arrowColor));
    AimArrow& arrow = node.AddComponent<AimArrow>();
    arrow.minScale = s.arrowMinScale;
    arrow.maxScale = s.arrowMaxScale;
    arrow.offset = s.arrowOffset;
    arrow.Hide();
    return node;
}

LineSling& MakeLineSling(engine::Node& parent, const PlayPrefabSettings& s) {
    LineSling& sling = MakeSlingBase<LineSling>(parent, "LineSling", s);
    sling.mirrorOffset = s.mirrorOffset;
    sling.line = &AddLine(sling.GetNode(), s.lineColor, s.lineWidth, s.lineMaterial);
    engine::Node& mirror = sling.GetNode().CreateChild("Mirror");
    sling.lineMirror = &AddLine(mirror, s.mirrorLineColor, s.lineWidth, s.mirrorLineMaterial);
    return sling;
}

TransitSling& MakeTransitSling(engine::Node& parent, const PlayPrefabSettings& s) {
    TransitSling& sling = MakeSlingBase<TransitSling>(parent, "TransitSling", s);
    engine::Node& lineNode = sling.GetNode().CreateChild("Line");
    sling.line = &AddLine(lineNode, s.lineColor, s.lineWidth, s.lineMaterial);
    return sling;
}

}  // namespace game
