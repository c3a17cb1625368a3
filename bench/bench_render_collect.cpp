// The collect phase of a frame: gathering what 500 live renderers draw (pose,
// colours from material and block, opaque or transparent) from a scene laid
// out like the tower, with the nodes that draw nothing and the pooled
// inactive ones a real scene has. No GL: it runs anywhere.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/AllocationCounter.h"
#include "engine/core/Time.h"
#include "engine/render/Render.h"
#include "engine/render/gl/DrawList.h"
#include "engine/scene/Scene.h"

namespace {

using engine::Color;
using engine::Vec3;

struct BuiltInMeshes final : engine::gl::MeshIds {
    int MeshFor(const engine::MeshRenderer& r) override { return static_cast<int>(r.mesh); }
};

// Something on most nodes that is not drawn (colliders, movers, views).
class Behaviour final : public engine::Component {};

constexpr int FLOORS = 24;
constexpr int OBSTACLES_PER_FLOOR = 20;  // 480 meshes
constexpr int POOLED_FLOORS = 6;         // inactive, as the tower's pools are

void BuildScene(engine::Scene& scene) {
    auto& cam = scene.CreateNode("camera");
    cam.SetPosition(Vec3(0, 0, -10));
    cam.AddComponent<engine::Camera>().orthographicSize = 12.0f;

    std::vector<std::shared_ptr<engine::Material>> mats;
    for (int i = 0; i < 4; ++i) {
        auto m = engine::Material::Create("obstacle", engine::ShaderKind::RimLit);
        m->SetMainColor(Color(0.2f + 0.2f * static_cast<float>(i), 0.5f, 0.6f, 1));
        m->SetColor("_RimColor", Color(1, 1, 1, 1));
        m->SetFloat("_RimPower", 2.5f);
        mats.push_back(m);
    }
    auto& tower = scene.CreateNode("tower");
    for (int f = 0; f < FLOORS + POOLED_FLOORS; ++f) {
        auto& floor = tower.CreateChild("floor");
        floor.SetLocalPosition(Vec3(0, static_cast<float>(f) * 4.0f - 40.0f, 0));
        floor.AddComponent<Behaviour>();
        auto& obstacles = floor.CreateChild("obstacles");
        for (int o = 0; o < OBSTACLES_PER_FLOOR; ++o) {
            auto& obstacle = obstacles.CreateChild("obstacle");
            obstacle.SetLocalPosition(Vec3(static_cast<float>(o % 10) - 4.5f, static_cast<float>(o / 10), 0));
            obstacle.AddComponent<Behaviour>();
            auto& view = obstacle.CreateChild("view");
            view.SetLocalScale(Vec3(0.6f));
            view.AddComponent<Behaviour>();
            auto& r = view.AddComponent<engine::MeshRenderer>();
            r.mesh = o % 3 == 0 ? engine::MeshKind::Cube : engine::MeshKind::Sphere;
            r.SetSharedMaterial(mats[static_cast<std::size_t>(o) % mats.size()]);
            if (o % 5 == 0) {
                engine::MaterialPropertyBlock b;
                b.SetFloat("_Transparency", 0.5f);
                r.SetPropertyBlock(b);
            }
        }
        if (f >= FLOORS) floor.SetActive(false);
    }
    // The rest of the 500: lines, trails and particle systems.
    for (int i = 0; i < 20; ++i) {
        auto& n = scene.CreateNode("fx");
        n.SetPosition(Vec3(static_cast<float>(i) - 10.0f, 0, 0));
        n.AddComponent<Behaviour>();
        if (i % 3 == 0) {
            auto& line = n.AddComponent<engine::LineRenderer>();
            line.SetPositions({Vec3(-1, 0, 0), Vec3(1, 0, 0)});
        } else if (i % 3 == 1) {
            n.AddComponent<engine::TrailRenderer>().Record(Vec3(0), 0.0);
        } else {
            auto& ps = n.AddComponent<engine::ParticleSystem>();
            ps.loop = true;
            ps.Play();
            ps.Simulate(0.1f);
        }
    }
    // A UI-sized block of nodes that draw nothing.
    auto& ui = scene.CreateNode("canvas");
    for (int i = 0; i < 150; ++i) ui.CreateChild("widget").AddComponent<Behaviour>();
}

void BM_CollectFiveHundredRenderers(benchmark::State& state) {
    engine::Time::Reset();
    engine::Scene scene;
    BuildScene(scene);
    engine::gl::ViewBasis view;
    view.position = Vec3(0, 0, -10);
    BuiltInMeshes ids;
    engine::gl::DrawList list;
    list.Collect(scene, view, ids);  // grows the lists once
    const long long before = allocationCount.load();
    for (auto _ : state) {
        list.Collect(scene, view, ids);
        benchmark::DoNotOptimize(list.opaqueMeshes.data());
    }
    const std::size_t drawn = list.opaqueMeshes.size() + list.transparent.size();
    state.counters["renderers"] = static_cast<double>(drawn);
    state.counters["allocs_per_collect"] =
        static_cast<double>(allocationCount.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CollectFiveHundredRenderers)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
