// The obstacle forecast against the movers it copies: alone, and in the live
// tower with its spawner streams.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/scene/Node.h"
#include "game/bot/AutoPlayer.h"
#include "game/bot/ObstacleForecast.h"
#include "game/core/FloorManager.h"
#include "game/core/GameConfig.h"
#include "game/core/Tower.h"
#include "game/floors/CompoundFloor.h"
#include "game/floors/Obstacle.h"
#include "game/floors/ObstacleSpawner.h"
#include "game/floors/ObstacleView.h"
#include "game/floors/PatrolMove.h"
#include "game/floors/SlaveMove.h"
#include "game/scene/RunCounters.h"
#include "tests/engine/Probe.h"
#include "tests/game/bot/GameRun.h"

namespace game {
namespace {

using engine::Vec2;
using engine::Vec3;
using ET = EaseType;

constexpr float STEP = 0.02f;  // one frame = one fixed step

struct PathCase {
    const char* name;
    MoveType type;
    std::vector<Vec2> wp;
    std::vector<float> vel;
    std::vector<ET> ease;
    float speed;       // Tower::ObstacleSpeed
    int warmSteps;     // steps before the forecast starts, so it starts mid-segment
    bool hardStopped;  // stopped and resumed before the forecast
};

// Forecast a mover from its state part-way along, then let it run: the two
// agree at every step, through segment changes, loops, overshooting curves
// and the end of a one-way path.
TEST(MoverCourse, ForecastMatchesTheMoverStepByStep) {
    const PathCase cases[] = {
        {"linear triangle loop", MoveType::Patrol, {{0, 0}, {4, 0}, {4, 3}}, {2, 2, 2}, {}, 1.0f, 37, false},
        {"per-segment eases and speeds, faster stage", MoveType::Patrol, {{-3, 1}, {3, 1}, {0, 4}},
         {3.0f, 1.5f, 2.5f}, {ET::EaseOutBack, ET::EaseInOutQuad, ET::Spring}, 1.05f, 11, false},
        {"short lists use the first value everywhere", MoveType::Patrol, {{-2, 0}, {2, 0}, {2, 2}, {-2, 2}},
         {5.0f}, {ET::EaseOutBounce}, 1.0f, 5, false},
        {"repeated waypoint", MoveType::Patrol, {{0, 0}, {0, 0}, {2, 0}}, {4, 4, 4}, {}, 1.0f, 3, false},
        {"one-way path ends and stays", MoveType::SlaveStepMove, {{-6, 2}, {0, 3}, {6, 2}}, {6.0f, 8.0f},
         {ET::EaseInOutSine, ET::EaseOutElastic}, 1.0f, 20, false},
        {"patrol resumed after a hard stop", MoveType::Patrol, {{-3, 0}, {3, 0}, {3, 2}}, {3, 2, 2},
         {ET::EaseInQuad, ET::Linear, ET::Linear}, 1.0f, 40, true},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        upsling_test::TuningStatics statics;
        Tower::ObstacleSpeed = c.speed;
        enginetest::SceneDriver driver;
        engine::Node& floor = driver.scene.CreateNode("Floor");
        auto path = std::make_shared<MoveStepData>();
        path->wp = c.wp;
        path->vel = c.vel;
        path->ease = c.ease;
        ObstacleMove* mover = nullptr;
        if (c.type == MoveType::Patrol) mover = &floor.CreateChild("Mover").AddComponent<PatrolMove>();
        else mover = &floor.CreateChild("Mover").AddComponent<SlaveMove>();
        mover->Init(path);
        mover->StartMove();
        driver.Frames(c.warmSteps, STEP);
        if (c.hardStopped) {
            mover->HardStop(false);
            driver.Frames(3, STEP);
            mover->ResumeMoveAfterHardStop();
            driver.Frames(2, STEP);
        }

        MoverCourse course = MoverCourse::From(*mover);
        EXPECT_EQ(course.position, mover->GetNode().LocalPosition());
        for (int j = 1; j <= 300; ++j) {
            driver.Frames(1, STEP);
            course.Step(c.speed, STEP);
            const Vec3 real = mover->GetNode().LocalPosition();
            ASSERT_NEAR(course.position.x, real.x, 1e-5f) << "step " << j;
            ASSERT_NEAR(course.position.y, real.y, 1e-5f) << "step " << j;
        }
        EXPECT_EQ(!mover->IsMoving(), c.type == MoveType::SlaveStepMove) << "a patrol runs for ever, a one-way path ends";
    }
}

struct RealObstacle {
    Vec2 at;
    bool stream;
};

void CollectRealObstacles(const FloorManager& stack, std::vector<RealObstacle>& out) {
    out.clear();
    auto add = [&](const Obstacle* o, bool stream) {
        if (!o || !o->view) return;
        const engine::Collider* collider = o->view->GetCollider();
        if (!collider || !collider->IsActiveAndEnabled()) return;
        out.push_back({Vec2(o->view->GetNode().Position()), stream});
    };
    for (const Floor* f : stack.Floors()) {
        const auto* floor = dynamic_cast<const CompoundFloor*>(f);
        if (!floor) continue;
        for (const Obstacle* o : floor->Obstacles()) add(o, false);
        for (const ObstacleSpawner* s : floor->Spawners()) {
            for (const Obstacle* o : s->obstacles) add(o, true);
        }
    }
}

bool StackHasStream(const FloorManager& stack) {
    for (const Floor* f : stack.Floors()) {
        const auto* floor = dynamic_cast<const CompoundFloor*>(f);
        if (!floor) continue;
        for (const ObstacleSpawner* s : floor->Spawners()) {
            if (s->IsSpawning() && !s->obstacles.empty()) return true;
        }
    }
    return false;
}

// In the live tower every obstacle the forecast will meet is where the
// forecast put it: level obstacles exactly, stream obstacles (including
// those released after the forecast was made) within one release check.
TEST(ObstacleForecast, AgreesWithTheLiveTowerIncludingStreamReleases) {
    upsling_test::GameRun run(21);
    ASSERT_TRUE(run.built);
    Tower& tower = *run.game.GetTower();
    FloorManager& stack = *tower.floorManager;
    AutoPlayer& bot = AddAutoPlayer(run.game.Scene(), tower);
    constexpr int STEPS = ObstacleForecast::MAX_STEPS;
    ObstacleForecast forecast;
    auto makeForecast = [&] {
        forecast.Clear(STEPS, Tower::ObstacleSpeed, STEP);
        for (const Floor* f : stack.Floors()) {
            if (const auto* floor = dynamic_cast<const CompoundFloor*>(f)) forecast.AddFloor(*floor);
        }
        int releases = 0;
        for (int i = 0; i < forecast.Count(); ++i) releases += forecast.Get(i).first > 0 ? 1 : 0;
        return releases;
    };
    // Let the bot climb until a stream is about to release, and stop it as the ball lands.
    int landings = 0;
    const bool found = run.RunUntil(
        [&] {
            const int now = run.game.Counters()->Landings();
            const bool landed = now > landings;
            landings = now;
            return landed && StackHasStream(stack) && makeForecast() > 0;
        },
        60 * 600);
    ASSERT_TRUE(found) << "a stream releasing within the forecast, in ten minutes of play";
    bot.GetNode().SetActive(false);
    GameConfig::MAX_BALL_IDLE_TIME = 1000.0f;  // nothing may stop the obstacles while we watch
    ASSERT_GT(forecast.Count(), 0);
    EXPECT_EQ(forecast.Dropped(), 0);

    std::vector<RealObstacle> real;
    int releasedSeen = 0;
    for (int j = 1; j <= STEPS; ++j) {
        run.app->Frame(STEP);
        CollectRealObstacles(stack, real);
        for (const RealObstacle& o : real) {
            float nearest = 1e9f;
            for (int i = 0; i < forecast.Count(); ++i) {
                const auto& t = forecast.Get(i);
                if (t.first <= j) nearest = std::min(nearest, glm::length(t.at[static_cast<std::size_t>(j)] - o.at));
            }
            // A release is checked once a frame in the game and once a step here.
            const float tolerance = o.stream ? 0.2f : 1e-4f;
            ASSERT_LT(nearest, tolerance) << "step " << j << ": real obstacle at (" << o.at.x << ", " << o.at.y
                                          << ") not forecast";
        }
        for (int i = 0; i < forecast.Count(); ++i) releasedSeen += forecast.Get(i).first == j ? 1 : 0;
    }
    EXPECT_GT(releasedSeen, 0) << "the watch covered a release";
}

}  // namespace
}  // namespace game
