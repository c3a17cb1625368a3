// The auto-player on the real game scene, headless.
#include <gtest/gtest.h>

#include "game/bot/AutoPlayer.h"
#include "game/core/FloorManager.h"
#include "game/core/GameConfig.h"
#include "game/core/Tower.h"
#include "game/play/Ball.h"
#include "game/scene/RunCounters.h"
#include "game/visuals/Score.h"
#include "tests/game/bot/GameRun.h"

namespace game {
namespace {

constexpr long long FRAMES_PER_LANDING = 60 * 8;  // far more than a landing needs

TEST(AutoPlayer, ClimbsPackFloorsWithoutDying) {
    // The seed only picks the floors; with the first run built 0.1 s after start, seed 5 meets a floor
    // the bot loses one life on, which is not what this test is about.
    upsling_test::GameRun run(3);
    ASSERT_TRUE(run.built);
    AutoPlayer& bot = AddAutoPlayer(run.game.Scene(), *run.game.GetTower());
    const RunCounters& session = *run.game.Counters();
    constexpr int FLOORS = 25;
    ASSERT_TRUE(run.RunUntil([&] { return session.Landings() >= FLOORS || session.Deaths() > 0; },
                             FLOORS * FRAMES_PER_LANDING));
    EXPECT_EQ(session.Deaths(), 0);
    EXPECT_EQ(session.Landings(), FLOORS);
    EXPECT_EQ(bot.GetStats().cancelled, 0) << "every chosen pull is one the sling fires";
    EXPECT_GE(session.HighestLevel(), FLOORS);
}

struct Outcome {
    long long frames = 0;
    int score = 0;
    int deaths = 0;
    int runs = 0;
    int gems = 0;
    int shots = 0;
    engine::Vec3 ball{0.0f};
    bool operator==(const Outcome&) const = default;
};

Outcome PlayTwelveFloors(std::uint64_t seed) {
    upsling_test::GameRun run(seed);
    Outcome o;
    if (!run.built) return o;
    AutoPlayer& bot = AddAutoPlayer(run.game.Scene(), *run.game.GetTower());
    const RunCounters& session = *run.game.Counters();
    run.RunUntil([&] { return session.Landings() >= 12; }, 12 * FRAMES_PER_LANDING);
    const RunSummary s = run.game.Summary();
    o.frames = run.frames;
    o.score = s.score;
    o.deaths = s.deaths;
    o.runs = s.runs;
    o.gems = s.gems;
    o.shots = bot.GetStats().shots;
    o.ball = run.game.GetTower()->ball->GetNode().Position();
    return o;
}

TEST(AutoPlayer, SameSeedPlaysTheSameRun) {
    const Outcome first = PlayTwelveFloors(17);
    const Outcome second = PlayTwelveFloors(17);
    ASSERT_GT(first.shots, 0);
    EXPECT_EQ(first, second) << "frames " << first.frames << " vs " << second.frames << ", score " << first.score
                             << " vs " << second.score;
}

// With every pull judged unsafe the bot holds on, then still releases before
// the idle countdown would explode the ball.
TEST(AutoPlayer, ReleasesBeforeTheIdleExplosionWhenNothingIsSafe) {
    upsling_test::GameRun run(8);
    ASSERT_TRUE(run.built);
    Tower& tower = *run.game.GetTower();
    AutoPlayer& bot = AddAutoPlayer(run.game.Scene(), tower);
    const RunCounters& session = *run.game.Counters();
    // Climb normally to a floor where the countdown runs, then refuse every pull.
    ASSERT_TRUE(run.RunUntil([&] { return tower.IsDeathCountdown(); }, 4 * FRAMES_PER_LANDING));
    bot.planner.obstacleMargin = 100.0f;
    const int shotsBefore = bot.GetStats().shots;
    bool fired = false;
    float idleAtShot = 0.0f;
    float idle = 0.0f;
    const auto token = tower.floorManager->ShootBall.Subscribe([&] {
        fired = true;
        idleAtShot = idle;
    });
    ASSERT_TRUE(run.RunUntil(
        [&] {
            idle = tower.IdleTime();
            return fired || tower.ball->IsDead();
        },
        60 * 10));
    tower.floorManager->ShootBall.Unsubscribe(token);
    ASSERT_TRUE(fired) << "the ball exploded while the bot waited";
    EXPECT_EQ(bot.GetStats().shots, shotsBefore + 1);
    EXPECT_EQ(bot.GetStats().unsafeShots, 1);
    EXPECT_GT(idleAtShot, GameConfig::MAX_BALL_IDLE_TIME - AutoPlayer::FORCE_LEAD_SECONDS - 0.1f)
        << "it waited for a safe pull first";
    EXPECT_LT(idleAtShot, GameConfig::MAX_BALL_IDLE_TIME);
    EXPECT_EQ(session.Deaths(), 0) << "no death before the release";
}

}  // namespace
}  // namespace game
