/*
 * Reads play.json into checked settings and builds from them the ball, its fragments, the slings
 * and the aim arrow as node subtrees; it also wires the follow camera. One table supplies both the
 * defaults and the limits of those settings. The ball and the slings are built switched off, get
 * their links, and are woken last, so a link set after the final SetActive(true) comes too late
 * for checks made on waking. ConfigurePhysicsLayers needs the same settings as the builders, or
 * the layers on the nodes will not match the layer matrix.
 */
#include "game/scene/PlayPrefabs.h"

#include <iterator>
#include <utility>

#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/scene/Node.h"
#include "game/play/AimArrow.h"
#include "game/play/Ball.h"
#include "game/play/BallExplosion.h"
#include "game/play/BallTrigger.h"
#include "game/play/CameraController.h"
#include "game/play/DynamicPositionShaker.h"
#include "game/play/LineSling.h"
#include "game/play/TransitSling.h"
#include "game/scene/AudioPrefabs.h"
#include "game/util/ObjectContainer.h"
#include "game/visuals/VisualSettings.h"

namespace game {

using namespace settings;

namespace {

// Each role on its own layer: a shared one would make, say, the ball meet
// only what slings meet (and never land), or obstacles kill through a sling.
bool DistinctLayers(Reader& r, const PlayPrefabSettings& s, const std::string&) {
    // Compares each layer with those before it, so a clash is reported on the later entry.
    // Defaults take part too: a file that sets only ballLayer to 9 is rejected at nearMissLayer,
    // whose default is 9, with "got 9 (also ballLayer)".
    const std::pair<const char*, int> layers[] = {
        {"ballLayer", s.ballLayer},         {"nearMissLayer", s.nearMissLayer}, {"obstacleLayer", s.obstacleLayer},
        {"slingLayer", s.slingLayer},       {"fragmentLayer", s.fragmentLayer}, {"deathZoneLayer", s.deathZoneLayer},
    };
    for (std::size_t i = 0; i < std::size(layers); ++i)
        for (std::size_t k = 0; k < i; ++k)
            if (layers[i].second == layers[k].second)
                return r.Fail(layers[i].first, fmt::format("expected a layer of its own, got {} (also {})",
                                                          layers[i].second, layers[k].first));
    return true;
}

std::shared_ptr<engine::Material> MakeMaterial(const char* name, engine::ShaderKind shader, const engine::Color& c) {
    auto material = engine::Material::Create(name, shader);
    material->SetMainColor(c);
    return material;
}

// Hands the collider back through out, which is the sling's own pointer field, typed as the base
// Collider. No position is set here.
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
    // Repainting a shared material changes every line that uses it, so color then reaches this
    // line only through startColor and endColor above. Without one, the line gets a material of
    // its own.
    line.SetSharedMaterial(shared ? shared : MakeMaterial("SlingLine", engine::ShaderKind::Unlit, color));
    return line;
}

// The sling's node with its trigger box and arrow; the anchors beside it under parent.
template <typename SlingKind>
SlingKind& MakeSlingBase(engine::Node& parent, const char* name, const PlayPrefabSettings& s) {
    engine::Node& node = parent.CreateChild(name);
    node.SetActive(false);  // woken by the caller once every link is set
    node.SetLayer(s.slingLayer);
    auto& box = node.AddComponent<engine::BoxCollider>();
    box.SetSize(engine::Vec3(8.0f, s.slingColliderHeight, s.slingColliderDepth));
    box.SetTrigger(true);
    box.SetEnabled(false);
    SlingKind& sling = node.AddComponent<SlingKind>();
    sling.ownCollider = &box;
    // The anchors hang from parent, not from the sling's node, so switching the sling off leaves
    // them active. Only their own disabled colliders keep them out of play until then.
    PlaceAnchor(parent, "LeftAnchor", s, sling.leftAnchor);
    PlaceAnchor(parent, "RightAnchor", s, sling.rightAnchor);
    sling.aimArrow = MakeAimArrow(node, s).GetComponent<AimArrow>();
    PlaySoundsOf(sling);
    return sling;
}

}  // namespace

// Built on the first call and shared by later ones. The settings constructor comes back here for
// its defaults, so no row or check may construct a PlayPrefabSettings while the table is being
// made: re-entering a static's initialisation is undefined behaviour.
const Table<PlayPrefabSettings>& SettingsFields(Tag<PlayPrefabSettings>) {
    using S = PlayPrefabSettings;
    // Layer 0 is every node's own: no role may take it.
    const Range layer = Between(1, 31);
    // Sizes exclude zero, so a collider or a line cannot be read in with no extent. The Between
    // ranges below do let drag or trail width be zero.
    const Range size = AboveUpTo(0, 100);
    // The second list holds checks across fields, on top of each row's range. A file that sets
    // only fragmentScaleFrom to 0.5 fails, because fragmentScaleTo keeps its default of 0.4. The
    // arrow scales have no such check: by default x falls from 0.55 to 0.4 while y grows from 0.38
    // to 1.
    static const Table<S> table{
        {
            Row("ballLayer", &S::ballLayer, 8, layer),
            Row("ballRadius", &S::ballRadius, 0.25f, size),
            Row("ballMass", &S::ballMass, 1.0f, AboveUpTo(0, 1000)),
            Row("ballUseGravity", &S::ballUseGravity, false),
            Row("ballDrag", &S::ballDrag, 0.0f, Between(0, 100)),
            Row("trailTime", &S::trailTime, 0.25f, Between(0, 60)),
            Row("trailWidth", &S::trailWidth, 0.3f, Between(0, 100)),
            Row("trailColor", &S::trailColor, engine::Color(1.0f, 1.0f, 1.0f, 0.6f)),
            Row("ballDeadFXColor", &S::ballDeadFXColor, engine::Color(1.0f)),
            Row("nearMissLayer", &S::nearMissLayer, 9, layer),
            Row("nearMissRadius", &S::nearMissRadius, 0.6f, size),
            Row("obstacleLayer", &S::obstacleLayer, Ball::OBSTACLE_LAYER, layer),
            Row("slingLayer", &S::slingLayer, 11, layer),
            Row("slingColliderHeight", &S::slingColliderHeight, 0.3f, size),
            Row("slingColliderDepth", &S::slingColliderDepth, 2.0f, size),
            Row("anchorRadius", &S::anchorRadius, 0.15f, size),
            Row("lineWidth", &S::lineWidth, 0.08f, size),
            Row("mirrorOffset", &S::mirrorOffset, -0.3f, Between(-100, 100)),
            Row("lineColor", &S::lineColor, engine::Color(1.0f)),
            Row("mirrorLineColor", &S::mirrorLineColor, engine::Color(1.0f, 1.0f, 1.0f, 0.25f)),
            Row("arrowMinScale", &S::arrowMinScale, engine::Vec2(0.55f, 0.38f), Between(0, 100)),
            Row("arrowMaxScale", &S::arrowMaxScale, engine::Vec2(0.4f, 1.0f), Between(0, 100)),
            Row("arrowOffset", &S::arrowOffset, engine::Vec3(0.0f, 0.0f, -0.1f), Between(-100, 100)),
            Row("arrowColor", &S::arrowColor, engine::Color(1.0f, 1.0f, 1.0f, 0.8f)),
            Row("fragmentLayer", &S::fragmentLayer, 12, layer),
            Row("fragmentUseGravity", &S::fragmentUseGravity, true),
            Row("fragmentRadius", &S::fragmentRadius, 0.5f, size),
            Row("fragmentScaleFrom", &S::fragmentScaleFrom, 0.1f, size),
            Row("fragmentScaleTo", &S::fragmentScaleTo, 0.4f, size),
            Row("explodeStrength", &S::explodeStrength, 2.0f, Between(0, 1000)),
            Row("explodeBallsCount", &S::explodeBallsCount, 12, Between(0, 200)),
            Row("deathZoneLayer", &S::deathZoneLayer, 13, layer),
        },
        {
            NotBelow("fragmentScaleTo", &S::fragmentScaleTo, "fragmentScaleFrom", &S::fragmentScaleFrom),
            {DistinctLayers},
        }};
    return table;
}

// The braces in the header only zero the fields; the table then writes the real defaults. The two
// line materials have no row and stay null until the scene sets them.
PlayPrefabSettings::PlayPrefabSettings() { SettingsFields(Tag<PlayPrefabSettings>{}).Defaults(*this); }

std::optional<PlayPrefabSettings> ReadPlayPrefabSettings(std::string_view text, const std::string& file,
                                                         std::string& error) {
    return ReadText<PlayPrefabSettings>(text, file, error);
}

std::optional<PlayPrefabSettings> LoadPlayPrefabSettings(std::string& error) {
    return LoadSceneFile<PlayPrefabSettings>(PlayPrefabSettings::FILE_NAME, error);
}

// Each role's row is written against all 32 layers, so pairs left over from an earlier setup are
// cleared too. With the default layers, the pass for layer 8 lets slings and death zones meet the
// ball and shuts out the near-miss zone and fragments. The roles must be distinct: if slings and
// fragments shared a layer, the fragment line would undo the sling's contact with the ball. Pairs
// outside these four rows, such as ball and obstacle, keep the world's setting.
void ConfigurePhysicsLayers(engine::PhysicsWorld& world, const PlayPrefabSettings& s) {
    for (int layer = 0; layer < 32; ++layer) {
        world.SetLayerCollision(s.slingLayer, layer, layer == s.ballLayer);
        world.SetLayerCollision(s.nearMissLayer, layer, layer == s.obstacleLayer);
        world.SetLayerCollision(s.fragmentLayer, layer, layer == s.fragmentLayer);
        world.SetLayerCollision(s.deathZoneLayer, layer, layer == s.ballLayer);
    }
}

engine::Node& MakeFragment(engine::Node& parent, const PlayPrefabSettings& s) {
    engine::Node& node = parent.CreateChild("Fragment");
    node.SetLayer(s.fragmentLayer);
    auto& renderer = node.AddComponent<engine::MeshRenderer>();
    renderer.mesh = engine::MeshKind::Sphere;
    // One material for all fragments of the process, made on the first call, so a change to it
    // shows on every fragment.
    static const std::shared_ptr<engine::Material> material = engine::Material::Create("BallFragment");
    renderer.SetSharedMaterial(material);
    renderer.SetEnabled(false);  // hidden while parked in the pool
    auto& collider = node.AddComponent<engine::SphereCollider>();
    collider.SetRadius(s.fragmentRadius);
    auto& body = node.AddComponent<engine::RigidBody>();
    body.SetUseGravity(s.fragmentUseGravity);
    // Kinematic while parked: gravity is on by default and would otherwise pull the fragment away.
    body.SetKinematic(true);
    collider.SetEnabled(false);  // out of the physics world until a burst throws it
    return node;
}

Ball& MakeBall(engine::Node& parent, const PlayPrefabSettings& s) {
    engine::Node& fragments = parent.CreateChild("BallFragments");
    // The settings are captured by value because s may be the default argument, a temporary that
    // is gone after the call, while the pool may still need the factory to make fragments.
    auto& pool = fragments.AddComponent<ObjectContainer>([s](engine::Node& p) -> engine::Node& { return MakeFragment(p, s); });
    pool.Reserve(static_cast<std::size_t>(s.explodeBallsCount));

    engine::Node& node = parent.CreateChild("Ball");
    node.SetActive(false);  // the ball and its explosion check their links when it wakes: wire them first
    node.SetLayer(s.ballLayer);
    auto& collider = node.AddComponent<engine::SphereCollider>();
    collider.SetRadius(s.ballRadius);
    auto& body = node.AddComponent<engine::RigidBody>();
    body.SetMass(s.ballMass);
    body.SetUseGravity(s.ballUseGravity);
    body.SetDrag(s.ballDrag);
    // Without this a fast shot could pass through a thin collider between two physics steps.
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
    // At 30 particles a second living 0.4 s each, about 12 are alive at once, and each drifts
    // about 0.12 units.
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
    // A plain pointer to a component on the sibling node BallFragments, so that node has to live
    // as long as the ball.
    explosion.particlesContainer = &pool;

    Ball& ball = node.AddComponent<Ball>();
    ball.rb = &body;
    ball.sphereCollider = &collider;
    ball.trail = &trail;
    // The renderer already holds this material, so ball and trail share it and a repaint through
    // the ball shows on the trail. The local pointer is null after the move.
    ball.trailMaterial = std::move(trailMaterial);
    ball.ballTrailFX = &fx;
    ball.trigger = &trigger;
    ball.explosion = &explosion;
    ball.ballDeadFXColor = s.ballDeadFXColor;
    ball.obstacleLayer = s.obstacleLayer;
    PlaySoundsOf(ball);
    node.SetActive(true);
    return ball;
}

engine::Node& MakeAimArrow(engine::Node& parent, const PlayPrefabSettings& s) {
    engine::Node& node = parent.CreateChild("AimArrow");
    // The shaft starts at the ball and grows away from it as the arrow's y scale
    // grows; it widens into its head.
    engine::Node& shape = node.CreateChild("Shape");
    // The offset is scaled along with the arrow node. At a y scale of 0.38 the shape sits 0.171
    // from the ball and is 0.57 times its mesh height; at 1 these are 0.45 and 1.5. Moving the
    // offset to the arrow node itself would stop it from scaling.
    shape.SetLocalPosition(engine::Vec3(0.0f, 0.45f, 0.0f));
    shape.SetLocalScale(engine::Vec3(1.0f, 1.5f, 1.0f));
    auto& renderer = shape.AddComponent<engine::MeshRenderer>();
    renderer.mesh = engine::MeshKind::Arrow;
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
    sling.GetNode().SetActive(true);
    return sling;
}

TransitSling& MakeTransitSling(engine::Node& parent, const PlayPrefabSettings& s) {
    // The node comes back inactive and must be woken here, after its line is set. Unlike
    // LineSling, the line sits on a child node and there is no mirror.
    TransitSling& sling = MakeSlingBase<TransitSling>(parent, "TransitSling", s);
    engine::Node& lineNode = sling.GetNode().CreateChild("Line");
    sling.line = &AddLine(lineNode, s.lineColor, s.lineWidth, s.lineMaterial);
    sling.GetNode().SetActive(true);
    return sling;
}

void ConfigureCamera(CameraController& cam, const CameraSettings& s, engine::Node& flooring, engine::Node& world) {
    engine::Node& node = cam.GetNode();
    // An existing shaker is reused, so configuring the same camera again updates it instead of
    // adding a second one that would move the same node.
    auto* shaker = node.GetComponent<DynamicPositionShaker>();
    if (!shaker) shaker = &node.AddComponent<DynamicPositionShaker>();
    shaker->shakeTarget = &node;
    shaker->shakeWaveDuration = s.shakeWaveDuration;
    shaker->maxMagnitude = s.maxMagnitude;
    cam.shaker = shaker;
    cam.followCurve = s.followCurve;
    cam.followTime = s.followTime;
    cam.hitTime = s.hitTime;
    cam.hitStr = s.hitStr;
    cam.shootTime = s.shootTime;
    cam.shootStr = s.shootStr;
    cam.boundsTime = s.boundsTime;
    cam.boundsStr = s.boundsStr;
    cam.stageStartTime = s.stageStartTime;
    cam.stageStartStr = s.stageStartStr;
    cam.stageEndTime = s.stageEndTime;
    cam.stageEndStr = s.stageEndStr;
    cam.flooring = &flooring;
    cam.world = &world;
}

}  // namespace game
