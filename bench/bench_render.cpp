// GL frame cost, draw calls and triangles of a tower-sized scene (200 or 400 meshes of a few
// materials, a gradient background, a trail, a line and particles), through a
// real window. Without a display every benchmark reports that and skips.
// C++ allocations per frame are counted by replacing the global operator new
// (the GL driver's own C allocations are not ours and not counted).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include <epoxy/gl.h>

#include "bench/AllocationCounter.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/platform/Window.h"
#include "engine/render/Render.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/scene/Scene.h"

namespace {

using engine::Color;
using engine::Vec3;

struct Stage {
    engine::Window window;
    engine::gl::GlRenderer renderer;
    std::string error;
    bool ok = false;
    Stage() { ok = window.Open(error) && renderer.Init(error); }
};

Stage& TheStage() {
    static Stage stage;
    return stage;
}

// A tower: floors of moving spheres and cubes in a few materials.
void BuildTower(engine::Scene& scene, int objects) {
    auto& cam = scene.CreateNode("camera");
    cam.SetPosition(Vec3(0, 0, -10));
    cam.AddComponent<engine::Camera>().orthographicSize = 12.0f;

    auto bg = engine::Material::Create("bg", engine::ShaderKind::Gradient);
    bg->SetColor("_TopColor", Color(0.2f, 0.3f, 0.7f, 1));
    bg->SetColor("_BottomColor", Color(0.8f, 0.4f, 0.5f, 1));
    auto& bgNode = scene.CreateNode("background");
    bgNode.SetPosition(Vec3(0, 0, 50));
    bgNode.SetLocalScale(Vec3(40, 30, 1));
    auto& bgr = bgNode.AddComponent<engine::MeshRenderer>();
    bgr.mesh = engine::MeshKind::Quad;
    bgr.SetSharedMaterial(bg);

    std::vector<std::shared_ptr<engine::Material>> mats;
    for (int i = 0; i < 4; ++i) {
        auto m = engine::Material::Create("obstacle", engine::ShaderKind::RimLit);
        m->SetMainColor(Color(0.2f + 0.2f * static_cast<float>(i), 0.5f, 0.8f - 0.15f * static_cast<float>(i), 1));
        m->SetColor("_RimColor", Color(1, 1, 1, 1));
        mats.push_back(m);
    }
    for (int i = 0; i < objects; ++i) {
        auto& n = scene.CreateNode("obstacle");
        n.SetPosition(Vec3(static_cast<float>(i % 8) - 3.5f, static_cast<float>(i / 8) * 0.9f - 11.0f, 0));
        n.SetLocalScale(Vec3(0.6f));
        auto& r = n.AddComponent<engine::MeshRenderer>();
        r.mesh = i % 3 == 0 ? engine::MeshKind::Cube : engine::MeshKind::Sphere;
        r.SetSharedMaterial(mats[static_cast<std::size_t>(i) % mats.size()]);
        if (i % 10 == 0) {
            // Fading obstacles: a per-renderer block, as the game does.
            engine::MaterialPropertyBlock b;
            b.SetFloat("_Transparency", 0.5f);
            r.SetPropertyBlock(b);
        }
    }
    auto& ball = scene.CreateNode("ball");
    ball.AddComponent<engine::TrailRenderer>();
    auto& line = scene.CreateNode("aim").AddComponent<engine::LineRenderer>();
    line.useWorldSpace = true;
    line.SetPositions({Vec3(-1, -8, 0), Vec3(0, -6, 0), Vec3(1, -8, 0)});
    auto& fx = scene.CreateNode("fx").AddComponent<engine::ParticleSystem>();
    fx.loop = true;
    fx.emissionRate = 60.0f;
    fx.Play();
}

void BM_RenderTowerFrame(benchmark::State& state) {
    Stage& stage = TheStage();
    if (!stage.ok) {
        state.SkipWithError(("no window: " + stage.error).c_str());
        return;
    }
    engine::Time::Reset();
    engine::Scene scene;
    engine::Application app(scene);
    app.AddRenderer(&stage.renderer);
    BuildTower(scene, static_cast<int>(state.range(0)));
    engine::Node* ball = scene.FindNode("ball");
    int frame = 0;
    const auto step = [&] {
        ball->SetPosition(Vec3(std::sin(static_cast<float>(frame) * 0.05f) * 3.0f, static_cast<float>(frame % 200) * 0.1f - 10.0f, 0));
        ++frame;
        app.Frame(engine::Application::HEADLESS_FRAME_TIME);
        glFinish();  // include the GPU's share of the frame
    };
    for (int i = 0; i < 120; ++i) step();
    const long long before = allocationCount.load();
    for (auto _ : state) step();
    state.counters["draw_calls"] = stage.renderer.DrawCalls();
    state.counters["mesh_instances"] = stage.renderer.Stats().meshInstances;
    state.counters["culled_meshes"] = stage.renderer.Stats().culledMeshes;
    state.counters["triangles"] = stage.renderer.Stats().triangles;
    state.counters["cpp_allocs_per_frame"] =
        static_cast<double>(allocationCount.load() - before) / static_cast<double>(state.iterations());
}
// 400: the rows go on above the view, as the tower's next floors do.
BENCHMARK(BM_RenderTowerFrame)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
