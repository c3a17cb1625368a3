// The collect phase sees exactly the live renderers: those registered with
// their scene while active and enabled, whatever was switched or destroyed.

#include <gtest/gtest.h>

#include <vector>

#include "engine/input/Pointer.h"
#include "engine/render/Render.h"
#include "engine/render/gl/DrawList.h"
#include "engine/scene/Scene.h"

namespace {

using engine::Color;
using engine::Vec3;

// Uses the mesh kind's own number as the mesh id and leaves the other lookups of MeshIds at their
// base behaviour, so the tests that use it depend only on what the scene holds.
struct BuiltIn final : engine::gl::MeshIds {
    int MeshFor(const engine::MeshRenderer& r) override { return static_cast<int>(r.mesh); }
};

struct Collected {
    std::size_t opaque, transparent, lines, trails, particles;
    bool operator==(const Collected&) const = default;
};

// Builds a fresh list on every call, so nothing from an earlier collect can leak into the counts.
// The default ViewBasis culls nothing, which leaves the state of the renderers as the one thing
// that changes the result. The field order must match Collected.
Collected CollectFrom(engine::Scene& scene) {
    engine::gl::DrawList list;
    BuiltIn ids;
    list.Collect(scene, engine::gl::ViewBasis{}, ids);
    return {list.opaqueMeshes.size(), list.transparentMeshes.size(), list.lines.size(), list.trails.size(),
            list.particleSystems.size()};
}

TEST(DrawList, SeesOnlyLiveRenderersThroughEverySwitch) {
    engine::Scene scene;
    engine::Node& group = scene.CreateNode("group");
    auto& solid = group.CreateChild("solid").AddComponent<engine::MeshRenderer>();
    auto& faded = group.CreateChild("faded").AddComponent<engine::MeshRenderer>();
    engine::MaterialPropertyBlock block;
    block.SetFloat("_Transparency", 0.5f);
    // The block alone moves this renderer to the transparent list: it has no material, and a
    // _Transparency of 0.5 is enough to tell it apart from solid.
    faded.SetPropertyBlock(block);
    auto& line = scene.CreateNode("line").AddComponent<engine::LineRenderer>();
    line.SetPositions({Vec3(0), Vec3(1, 0, 0)});
    auto& trail = scene.CreateNode("trail").AddComponent<engine::TrailRenderer>();
    trail.Record(Vec3(0), 0.0);
    trail.Record(Vec3(1, 0, 0), 0.01);
    auto& fx = scene.CreateNode("fx").AddComponent<engine::ParticleSystem>();
    // Play emits its burst at once, so the system has particles to collect although no frame has
    // run.
    fx.Play();

    EXPECT_EQ(CollectFrom(scene), (Collected{1, 1, 1, 1, 1}));
    solid.SetEnabled(false);
    EXPECT_EQ(CollectFrom(scene), (Collected{0, 1, 1, 1, 1})) << "disabled renderer";
    group.SetActive(false);
    EXPECT_EQ(CollectFrom(scene), (Collected{0, 0, 1, 1, 1})) << "inactive parent";
    // Enabled and active are separate switches, and a renderer is listed when both hold. Here the
    // enabled flag is set while the group is still off, so the counts must stay put until the
    // group returns and brings back solid and faded together.
    solid.SetEnabled(true);
    EXPECT_EQ(CollectFrom(scene), (Collected{0, 0, 1, 1, 1})) << "enabled under an inactive parent";
    group.SetActive(true);
    EXPECT_EQ(CollectFrom(scene), (Collected{1, 1, 1, 1, 1})) << "parent back on";
    // One destroy takes a whole node and the next a single component. Both are only queued, so the
    // collect before FlushDestroys still counts them and the one after it does not.
    scene.Destroy(line.GetNode());
    scene.Destroy(fx);
    EXPECT_EQ(CollectFrom(scene), (Collected{1, 1, 1, 1, 1})) << "destroys wait for the end of the frame";
    scene.FlushDestroys();
    EXPECT_EQ(CollectFrom(scene), (Collected{1, 1, 0, 1, 0})) << "destroyed";
    // Hiding the node drops the recorded points, and a trail without points is not listed. The
    // trail count therefore goes from 1 to 0 although the renderer is live again.
    trail.GetNode().SetActive(false);
    trail.GetNode().SetActive(true);
    EXPECT_EQ(CollectFrom(scene), (Collected{1, 1, 0, 0, 0})) << "a re-shown trail starts empty";
    auto& late = group.CreateChild("late").AddComponent<engine::MeshRenderer>();
    late.SetSharedMaterial(engine::Material::Create("m"));
    EXPECT_EQ(CollectFrom(scene), (Collected{2, 1, 0, 0, 0})) << "added in play";
}

TEST(DrawList, ColoursComeFromTheBlockFirstThenTheMaterial) {
    engine::Scene scene;
    auto material = engine::Material::Create("m");
    material->SetColor("_Color", Color(0.2f, 0.4f, 0.6f, 1.0f));
    material->SetColor("_RimColor", Color(1, 1, 1, 1));
    auto& plain = scene.CreateNode("plain").AddComponent<engine::MeshRenderer>();
    plain.SetSharedMaterial(material);
    auto& tinted = scene.CreateNode("tinted").AddComponent<engine::MeshRenderer>();
    tinted.SetSharedMaterial(material);
    engine::MaterialPropertyBlock block;
    block.SetColor(engine::Properties::Color, Color(1, 0, 0, 1));
    tinted.SetPropertyBlock(block);

    engine::gl::DrawList list;
    BuiltIn ids;
    list.Collect(scene, engine::gl::ViewBasis{}, ids);
    ASSERT_EQ(list.opaqueMeshes.size(), 2u);
    // The list keeps creation order here, so entry 0 is plain and entry 1 is tinted. The size
    // assertion above must stay fatal, because these lines index into the vector.
    const auto& a = list.opaqueMeshes[0].instance;
    const auto& b = list.opaqueMeshes[1].instance;
    EXPECT_FLOAT_EQ(a.colorA[2], 0.6f);
    EXPECT_FLOAT_EQ(b.colorA[0], 1.0f);
    // The block replaces the whole colour and does not mix with the material: blue is 0 from the
    // block, not the material's 0.6. The rim is absent from the block and so still falls through
    // to the material.
    EXPECT_FLOAT_EQ(b.colorA[2], 0.0f);
    EXPECT_FLOAT_EQ(b.colorB[0], 1.0f) << "the rim still comes from the material";
}

// Spheres of radius 0.5 (in mesh units) that turn into mesh 7 below 20 pixels.
struct SizedSpheres final : engine::gl::MeshIds {
    int MeshFor(const engine::MeshRenderer& r) override { return static_cast<int>(r.mesh); }
    float Radius(int mesh) override { return mesh == 0 ? 0.5f : -1.0f; }
    // The comparison is strict, so a sphere of exactly 20 pixels keeps its full mesh. Any mesh
    // other than 0 is handed back unchanged whatever its size.
    int Detail(int mesh, float pixelRadius) override { return mesh == 0 && pixelRadius < 20.0f ? 7 : mesh; }
};

TEST(DrawList, LeavesOutWhatTheCameraCannotSeeAndCoarsensSmallSpheres) {
    // The screen size is global state shared with other tests. It is saved here and put back right
    // after the collect, before any check, so a failing expectation cannot leave the wrong size
    // behind.
    const int oldWidth = engine::Screen::width, oldHeight = engine::Screen::height;
    engine::Screen::width = 400;
    engine::Screen::height = 800;
    engine::Scene scene;
    engine::Node& eye = scene.CreateNode("camera");
    eye.SetPosition(Vec3(0, 0, -10));
    auto& camera = eye.AddComponent<engine::Camera>();
    camera.orthographicSize = 10.0f;  // sees x in [-5, 5], y in [-10, 10]; 40 pixels a unit
    struct Case {
        const char* name;
        Vec3 at;
        float scale;
        int mesh;  // -1: left out
    };
    // At 800 / (2 * 10) = 40 pixels a unit, scale 2 gives a radius of 1 unit or 40 pixels and
    // keeps mesh 0, while scale 0.5 gives 10 pixels and becomes mesh 7. The sphere at y -10.6
    // reaches up to -10.1 and misses the view by 0.1; the one at x 5.3 reaches in to 4.8 and is
    // kept, its 20 pixels just enough for mesh 0.
    const std::vector<Case> cases = {
        {"large, in the middle", {0, 0, 0}, 2.0f, 0},
        {"small, in the middle", {0, 2, 0}, 0.5f, 7},
        {"above the view", {0, 12, 0}, 1.0f, -1},
        {"just below the view", {0, -10.6f, 0}, 1.0f, -1},
        {"overlapping the right edge", {5.3f, 0, 0}, 1.0f, 0},
        {"behind the camera", {0, 0, -20}, 1.0f, -1},
        {"a cube is never coarsened", {-2, 0, 0}, 0.1f, 1},
    };
    for (const Case& c : cases) {
        engine::Node& n = scene.CreateNode(c.name);
        n.SetPosition(c.at);
        n.SetLocalScale(Vec3(c.scale));
        n.AddComponent<engine::MeshRenderer>().mesh = c.mesh == 1 ? engine::MeshKind::Cube : engine::MeshKind::Sphere;
    }
    engine::gl::DrawList list;
    SizedSpheres ids;
    list.Collect(scene, engine::gl::ViewBasis::Of(camera), ids);
    engine::Screen::width = oldWidth;
    engine::Screen::height = oldHeight;

    std::vector<int> drawn, expected;
    for (const auto& item : list.opaqueMeshes) drawn.push_back(item.mesh);
    int left = 0;
    // The expectations come from the same table: the kept entries give 0, 7, 0, 1 in order, and
    // the three marked -1 give the culled count.
    for (const Case& c : cases) {
        if (c.mesh >= 0) expected.push_back(c.mesh);
        else ++left;
    }
    EXPECT_EQ(drawn, expected) << "in scene order: kept ones with the detail their size on screen asks for";
    EXPECT_EQ(list.culledMeshes, left);

    // A default view (no camera) culls nothing and keeps every mesh as it is.
    list.Collect(scene, engine::gl::ViewBasis{}, ids);
    // The list is reused on purpose. Collect has to start over each time, or the four meshes kept
    // before would be added to these seven and the old culled count would remain.
    EXPECT_EQ(list.opaqueMeshes.size(), cases.size());
    EXPECT_EQ(list.culledMeshes, 0);
}

TEST(MaterialProperties, NamesAndIdsAreTheSameProperty) {
    engine::Material m;
    m.SetColor("_RimColor", Color(0.5f));
    EXPECT_EQ(m.GetColor(engine::Properties::RimColor), Color(0.5f));
    // A name met for the first time gets an id on demand, and asking again by name must lead to
    // the same one. Otherwise a value set by id could not be read back by name.
    m.SetFloat(engine::PropertyToId("_Wobble"), 2.0f);
    EXPECT_EQ(m.GetFloat("_Wobble"), 2.0f);
    EXPECT_EQ(engine::PropertyToId("_Wobble"), engine::PropertyToId("_Wobble"));
    EXPECT_NE(engine::PropertyToId("_Wobble"), engine::PropertyToId("_Wiggle"));
    EXPECT_FALSE(m.HasProperty("_Wiggle"));
    EXPECT_EQ(m.GetColor("_Wiggle"), Color(1.0f)) << "unset colours read as white";
}

}  // namespace
