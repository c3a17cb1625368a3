#pragma once
// The game scene with the auto-player playing, for benchmarks: a fresh data
// folder, fixed seed, and the physics step timed on its own so a frame can be
// compared with the bare step of the same bodies.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "engine/core/Application.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/io/Paths.h"
#include "engine/physics/Physics.h"
#include "game/bot/AutoPlayer.h"
#include "game/core/Tower.h"
#include "game/scene/GameScene.h"
#include "game/scene/RunCounters.h"
#include "bench/ScratchDir.h"

namespace upsling_bench {

constexpr float FRAME = engine::Application::HEADLESS_FRAME_TIME;

// Forwards to the scene's physics and keeps the time spent in it.
class TimedPhysics final : public engine::IPhysicsStep {
public:
    explicit TimedPhysics(engine::IPhysicsStep& w) : world(&w) {}
    void Step(float dt) override {
        const auto t0 = std::chrono::steady_clock::now();
        world->Step(dt);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++steps;
    }
    engine::IPhysicsStep* world;
    double seconds = 0.0;
    long long steps = 0;
};

struct BotTower {
    BotTower() {
        engine::Time::Reset();
        engine::Paths::SetAssetsPath(UPSLING_BENCH_ASSETS);
        engine::Paths::SetPersistentDataPath(dataDir.path.string());
        engine::Random::SeedGlobal(7);
        ok = game.Build() == 0;
        if (!ok) return;
        app = std::make_unique<engine::Application>(game.Scene());
        timed = std::make_unique<TimedPhysics>(*game.Scene().Physics());
        app->SetPhysics(timed.get());
        bot = &game::AddAutoPlayer(game.Scene(), *game.GetTower());
    }
    ~BotTower() { app.reset(); }
    int Landings() const { return game.Counters()->Landings(); }
    int Deaths() const { return game.Counters()->Deaths(); }

    ScratchDir dataDir{"upsling-bench-"};
    game::GameScene game;
    std::unique_ptr<engine::Application> app;
    std::unique_ptr<TimedPhysics> timed;
    game::AutoPlayer* bot = nullptr;
    bool ok = false;
};

}  // namespace upsling_bench
