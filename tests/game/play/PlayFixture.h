#pragma once
// A headless scene with the real physics, the shot's prefabs and recording
// stand-ins for the score, effects and sounds, stepped a frame at a time.

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/scene/Node.h"
#include "game/play/Ball.h"
#include "game/play/LineSling.h"
#include "game/play/ScreenConfig.h"
#include "game/play/Sling.h"
#include "game/play/TransitSling.h"
#include "game/scene/PlayPrefabs.h"
#include "game/ui/AudioManager.h"
#include "game/visuals/GameFX.h"
#include "game/visuals/Score.h"
#include "tests/engine/Probe.h"

namespace playtest {

struct ScoreLog : game::Score {
    void UpdateScore(int points) override { landings.push_back(points); }
    void CheckIsNewHighscore(engine::Vec3 position) override { highscoreChecks.push_back(position); }
    void Start() override {}  // a probe: no view to check
    std::vector<int> landings;
    std::vector<engine::Vec3> highscoreChecks;
};

struct FxLog : game::GameFX {
    void NextFloor(engine::Vec3 position) override { nextFloor.push_back(position); }
    void Highscore(engine::Vec3 position) override { highscore.push_back(position); }
    void SwipeRandomText() override { ++swipes; }
    void ShowExtraBonus(int amount, engine::Vec3 position) override { bonuses.push_back({amount, position}); }
    engine::ParticleSystem* BallDead(engine::Vec3 position) override {
        deaths.push_back(position);
        return deadEffect;
    }
    struct Bonus {
        int amount;
        engine::Vec3 position;
    };
    std::vector<engine::Vec3> nextFloor, highscore, deaths;
    std::vector<Bonus> bonuses;
    int swipes = 0;
    engine::ParticleSystem* deadEffect = nullptr;
    void WakeEffects() override {}  // a probe: nothing to draw with
};

struct AudioLog : game::AudioManager {
    void Shoot() override { played.push_back("Shoot"); }
    void SlingLanding() override { played.push_back("SlingLanding"); }
    void Gameover() override { played.push_back("Gameover"); }
    std::vector<std::string> played;
};

inline game::ScreenConfig Screen8() {
    game::ScreenConfig c;
    c.Width = 8.0f;
    c.Height = 14.2f;
    c.Left = engine::Vec3(-4.0f, 0.0f, 0.0f);
    c.Right = engine::Vec3(4.0f, 0.0f, 0.0f);
    c.ActiveFloorPosition = engine::Vec3(0.0f, -2.13f, 0.0f);
    return c;
}

inline std::shared_ptr<game::SlingData> CustomLine(engine::Vec2 left, engine::Vec2 right) {
    auto data = std::make_shared<game::SlingData>();
    data->useCustomSling = true;
    data->leftPointPosition = engine::Vec3(left, 0.0f);
    data->rightPointPosition = engine::Vec3(right, 0.0f);
    return data;
}

// The tuning the slings read, set for every test and put back afterwards.
struct Tuning {
    Tuning() {
        game::Sling::MIN_SLING_TENSION = 0.3f;
        game::Sling::AIM_RADIUS = 2.2f;
        game::Sling::MAX_FORCE = 33.0f;
        game::Sling::MIN_FORCE = 15.0f;
        game::LineSling::DEMP_TIME = 0.3f;
        game::LineSling::EASE_TYPE = game::EaseType::Linear;
        game::LineSling::MinRotationSpeed = 180.0f;
        game::LineSling::MaxRotationSpeed = 400.0f;
        game::LineSling::RotationAxes = engine::Vec3(0.0f, 0.0f, 1.0f);
        game::TransitSling::RotationSpeed = 400.0f;
        game::TransitSling::RotationAxes = engine::Vec3(0.0f, 1.0f, 0.0f);
    }
    ~Tuning() {
        game::Sling::MIN_SLING_TENSION = 0.0f;
        game::Sling::AIM_RADIUS = 0.0f;
        game::Sling::MAX_FORCE = 33.0f;
        game::Sling::MIN_FORCE = 15.0f;
    }
};

struct PlayScene : Tuning, enginetest::SceneDriver {
    PlayScene() : SceneDriver({.physics = &physics}) {
        game::ConfigurePhysicsLayers(physics, settings);
        engine::Node& services = scene.CreateNode("Services");
        score = &services.AddComponent<ScoreLog>();
        fx = &services.AddComponent<FxLog>();
        audio = &services.AddComponent<AudioLog>();
        ball = &game::MakeBall(scene.CreateNode("BallRoot"), settings);
    }

    // A floor at `at` with a line sling laid out (full width when data is null)
    // and its colliders on, as an activated floor has them.
    game::LineSling& Floor(engine::Vec3 at, std::shared_ptr<game::SlingData> data = nullptr) {
        engine::Node& floor = scene.CreateNode("Floor");
        floor.SetPosition(at);
        game::LineSling& sling = game::MakeLineSling(floor, settings);
        sling.SetSlingData(std::move(data), Screen8());
        sling.EnableCollider();
        return sling;
    }
    game::TransitSling& TransitFloor(engine::Vec3 at) {
        engine::Node& floor = scene.CreateNode("TransitFloor");
        floor.SetPosition(at);
        game::TransitSling& sling = game::MakeTransitSling(floor, settings);
        sling.SetSlingData(nullptr, Screen8());
        sling.EnableCollider();
        return sling;
    }
    // What the floor stack does when `to` reports the ball: `to` takes it over.
    void HandOver(game::Sling& from, game::Sling& to) {
        to.BallTrigger.Subscribe([&from, &to](const engine::Collision*) { to.ReceiveBall(from.GetBall(), engine::Vec3(0.0f)); });
    }
    // Pull and release on the sling, as the touch handler drives it.
    void PullAndRelease(game::Sling& sling, engine::Vec2 pull) {
        sling.PrepareForAim(engine::Vec2(0.0f));
        sling.Aim(pull);
        sling.Shoot(engine::Vec3(pull, 0.0f));
    }
    // Runs frames until done() or the frame budget ends; false when it never happened.
    template <typename Done>
    bool RunUntil(Done done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }

    game::PlayPrefabSettings settings;
    engine::PhysicsWorld physics;
    ScoreLog* score = nullptr;
    FxLog* fx = nullptr;
    AudioLog* audio = nullptr;
    game::Ball* ball = nullptr;
};

}  // namespace playtest
