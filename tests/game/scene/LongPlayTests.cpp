// Long play on the real scene, headless, with the real physics and packs:
// the faults a player meets only after many landings (a miss high in the
// tower, the camera drifting at stage ends, pooled floors and their slings).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Time.h"
#include "engine/io/Paths.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Node.h"
#include "game/bot/AutoPlayer.h"
#include "game/core/FloorManager.h"
#include "game/core/Tower.h"
#include "game/floors/Floor.h"
#include "game/floors/FloorPicker.h"
#include "game/floors/FloorProvider.h"
#include "game/play/Ball.h"
#include "game/play/CameraController.h"
#include "game/play/LineSling.h"
#include "game/play/ObjectShaker.h"
#include "game/play/Sling.h"
#include "game/play/TouchHandler.h"
#include "game/play/TransitSling.h"
#include "game/scene/FloorPrefabs.h"
#include "tests/game/bot/GameRun.h"

namespace game {
namespace {

constexpr long long FRAMES_PER_LANDING = 60 * 8;  // far more than the auto-player needs

// The real game with the auto-player at the controls; counts the lives that
// end and when, through the tower's own events. The ball passes through
// obstacles, so that one life lasts as long as the climb needs whatever the
// auto-player's luck; the side zones and the idle countdown still end it.
struct Climb {
    explicit Climb(std::uint64_t seed, const std::string& assets = UPSLING_TEST_ASSETS)
        : run(seed, {}, assets), tower(*run.game.GetTower()), bot(AddAutoPlayer(run.game.Scene(), tower)) {
        std::string error;
        const std::optional<PrefabSettings> settings = LoadPrefabSettings(error);
        if (settings && run.game.Scene().Physics()) {
            run.game.Scene().Physics()->SetLayerCollision(settings->play.ballLayer, settings->play.obstacleLayer,
                                                          false);
        } else {
            run.built = false;
        }
        died = tower.PlayerDied.Subscribe([this](int) {
            ++lives;
            diedAt = engine::Time::time;
            ballAtDeath = tower.ball->GetNode().Position();
        });
        shot = tower.floorManager->ShootBall.Subscribe([this] {
            shotAt = engine::Time::time;
            ballAtShot = tower.ball->GetNode().Position();
        });
    }
    ~Climb() {
        tower.PlayerDied.Unsubscribe(died);
        tower.floorManager->ShootBall.Unsubscribe(shot);
    }

    // Landings in the life being played: the current floor's level.
    int Height() const { return tower.floorManager->Current() ? tower.floorManager->Current()->Level() : 0; }

    // Seated in a sling the player can shoot from: not a ball that crossed
    // the sling outside its anchors and flies on, nor one on a transit sling.
    bool Seated() const {
        const Floor* floor = tower.floorManager->Current();
        const Sling* sling = floor ? floor->GetSling() : nullptr;
        return sling && sling->GetBall() == tower.ball && tower.ball->GetNode().Parent() == &sling->GetNode() &&
               sling->CanShoot() && !dynamic_cast<const TransitSling*>(sling);
    }

    // A miss of the auto-player's own starts the climb again.
    bool ClimbTo(int height) {
        return run.RunUntil([&] { return Height() >= height && Seated(); }, 2 * (height + 5) * FRAMES_PER_LANDING);
    }

    // The auto-player's next shot goes off the screen; true when that life
    // ended. Leaves how long it took in `seconds`.
    bool MissSideways(int side, double& seconds) {
        const int livesBefore = lives;
        bot.ForceNextPull(AutoPlayer::SidewaysPull(side, 25.0f));
        shotAt = -1.0;
        // The forced pull is released once the ball rests; the camera may still be climbing.
        if (!run.RunUntil([&] { return shotAt >= 0.0 || lives > livesBefore; }, FRAMES_PER_LANDING)) return false;
        if (shotAt < 0.0) return false;  // died before the shot
        // Ten seconds of game time: a ball that does not die by then flies on for ever.
        run.RunUntil([&] { return lives > livesBefore; }, 60 * 10);
        seconds = diedAt - shotAt;
        return lives > livesBefore;
    }

    upsling_test::GameRun run;
    Tower& tower;
    AutoPlayer& bot;
    engine::EventToken died, shot;
    int lives = 0;
    double diedAt = -1.0, shotAt = -1.0;
    engine::Vec3 ballAtShot{0.0f};
    engine::Vec3 ballAtDeath{0.0f};
};

// A ball shot off the side high in the tower flew on for ever: the side
// zones stayed where the first floor had put them.
struct MissCase {
    int height;                // landings in the life before the miss
    std::vector<int> sides;    // -1 left, +1 right; one life each, climbed again after the first
};

void PrintTo(const MissCase& c, std::ostream* out) { *out << "after floor " << c.height; }

class SidewaysMiss : public ::testing::TestWithParam<MissCase> {};

TEST_P(SidewaysMiss, EndsTheLifeWithinTwoSeconds) {
    const int height = GetParam().height;
    Climb climb(3);
    ASSERT_TRUE(climb.run.built);
    const float halfWidth = 0.5f * climb.tower.GetScreenConfig().Width;
    const float ballRadius =
        climb.tower.ball->sphereCollider->Radius() * climb.tower.ball->GetNode().LossyScale().x;
    for (const int side : GetParam().sides) {
        SCOPED_TRACE(side < 0 ? "to the left" : "to the right");
        ASSERT_TRUE(climb.ClimbTo(height)) << "the auto-player reached floor " << climb.Height();
        const int level = climb.Height();
        double seconds = 0.0;
        ASSERT_TRUE(climb.MissSideways(side, seconds))
            << "no end of life ten seconds after a miss at floor " << level << "; the ball is at x "
            << climb.tower.ball->GetNode().Position().x;
        EXPECT_LE(seconds, 2.0) << "at floor " << level;
        EXPECT_GT(std::fabs(climb.ballAtDeath.x) + ballRadius, halfWidth) << "the life ended on screen, not by leaving it";
        EXPECT_GT(climb.ballAtDeath.x * static_cast<float>(side), 0.0f) << "it left on the side it was shot to";
    }
}

// Both sides low and mid-tower; high up one side, since every miss costs a whole climb.
INSTANTIATE_TEST_SUITE_P(Heights, SidewaysMiss,
                         ::testing::Values(MissCase{3, {-1, 1}}, MissCase{60, {1, -1}}, MissCase{400, {-1}}),
                         [](const ::testing::TestParamInfo<MissCase>& info) {
                             return "AfterFloor" + std::to_string(info.param.height);
                         });

// Without gravity a ball that passed beside every sling above (the transit
// shot straight up under a narrow custom sling) flew on for ever.
TEST(LongPlay, AShotPastEverySlingAboveEndsTheLife) {
    Climb climb(3);
    ASSERT_TRUE(climb.run.built);
    ASSERT_TRUE(climb.ClimbTo(5));
    const FloorManager& stack = *climb.tower.floorManager;
    for (std::size_t i = static_cast<std::size_t>(stack.CurrentIndex()) + 1; i < stack.Floors().size(); ++i) {
        stack.Floors()[i]->Deactivate();  // the slings above let the ball through
    }
    const int livesBefore = climb.lives;
    climb.bot.ForceNextPull(engine::Vec2(0.0f, -Sling::AIM_RADIUS));
    ASSERT_TRUE(climb.run.RunUntil([&] { return climb.lives > livesBefore; }, 60 * 10))
        << "the ball is at y " << climb.tower.ball->GetNode().Position().y;
    EXPECT_LE(climb.diedAt - climb.shotAt, 2.0);
    EXPECT_NEAR(climb.ballAtDeath.x, climb.ballAtShot.x, 0.1f) << "it went straight up";
    EXPECT_GT(climb.ballAtDeath.y, climb.ballAtShot.y + climb.tower.GetScreenConfig().Height);
}

// The camera sank a little at every stage end: it added the height skipped
// during the transition to wherever the ball's flight had left it.
TEST(LongPlay, RestingBallKeepsItsPlaceOnScreenAcrossStageEnds) {
    Climb climb(3);
    ASSERT_TRUE(climb.run.built);
    Tower& tower = climb.tower;
    const engine::Node& camera = tower.cam->GetNode();
    const ObjectShaker* shaker = tower.cam->shaker;
    int stageEnds = 0;
    const auto ends = tower.floorManager->MovedToNext.Subscribe([&](float lastFloorHeight) {
        if (lastFloorHeight > FloorProvider::TRANSIT_FLOOR_HEIGHT - 1.0f) ++stageEnds;
    });

    // One sample per floor: the ball seated on a level sling, nothing moving
    // the camera. A life lost starts the count again: a reset puts the camera
    // back and would hide a drift.
    std::optional<float> first;
    std::vector<std::pair<int, float>> samples;  // stage ends so far in this life, ball above the camera
    int sampledLevel = -1;
    int life = 0;
    const auto sample = [&] {
        if (climb.lives != life) {
            life = climb.lives;
            first.reset();
            samples.clear();
            stageEnds = 0;
            sampledLevel = -1;
        }
        const Floor* floor = tower.floorManager->Current();
        const Sling* sling = floor ? floor->GetSling() : nullptr;
        const Ball* ball = tower.ball;
        if (!sling || floor->Level() == sampledLevel || !sling->CanShoot() || sling->ShotMade()) return;
        if (ball->GetNode().Parent() != &sling->GetNode() || tower.cam->IsClimbing() || tower.cam->IsFollowing() ||
            (shaker && shaker->IsShaking()) || floor->Level() < 1)
            return;
        // A tilted sling seats the ball above or below its floor line.
        if (std::fabs(sling->GetNode().Position().y - floor->GetNode().Position().y) > 1e-4f ||
            std::fabs(sling->LeftPointPosition().y - sling->RightPointPosition().y) > 1e-4f)
            return;
        sampledLevel = floor->Level();
        const float offset = ball->GetNode().Position().y - camera.Position().y;
        if (!first) {
            if (floor->Level() != 1) return;  // the first sample is the one after the first landing
            first = offset;
        }
        samples.emplace_back(stageEnds, offset);
    };
    ASSERT_TRUE(climb.run.RunUntil(
        [&] {
            sample();
            return !samples.empty() && samples.back().first >= 5;
        },
        600 * FRAMES_PER_LANDING));
    tower.floorManager->MovedToNext.Unsubscribe(ends);
    ASSERT_TRUE(first.has_value());
    for (const auto& [endsSoFar, offset] : samples) {
        EXPECT_NEAR(offset, *first, 0.05f) << "after " << endsSoFar << " stage ends";
    }
}

// The shipped assets with every pack replaced by one test pack.
void UseOnePackEverywhere(const upsling_test::TempPrefsDir& assets, const std::string& packFile) {
    std::filesystem::copy(UPSLING_TEST_ASSETS, assets.Dir(), std::filesystem::copy_options::recursive);
    std::ifstream in(std::string(UPSLING_TEST_DATA) + "/packs/" + packFile);
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json pack = nlohmann::json::parse(text.str());
    const char* files[] = {"easyPack.txt", "mediumPack.txt", "hardPack.txt"};
    for (int id = 0; id < 3; ++id) {
        pack["id"] = id;
        std::ofstream(assets.Dir() / "resources" / files[id]) << pack.dump(2);
    }
}

// The transit floor shot straight up, so once floors kept their own slings a
// narrow off-centre sling after a stage end cost a life the player never played.
TEST(LongPlay, TheTransitShotReachesAnOffCentreSling) {
    upsling_test::TempPrefsDir assets{"offcentre-assets"};
    UseOnePackEverywhere(assets, "offcentre_slings.txt");
    Climb climb(8, assets.Dir().string());
    ASSERT_TRUE(climb.run.built);
    FloorManager& stack = *climb.tower.floorManager;
    const auto onTransit = [&] {
        const Floor* floor = stack.Current();
        return floor && dynamic_cast<const TransitSling*>(floor->GetSling()) != nullptr;
    };
    int departures = 0, transitDeaths = 0;
    const auto moved = stack.MovedToNext.Subscribe([&](float lastFloorHeight) {
        if (lastFloorHeight > FloorProvider::TRANSIT_FLOOR_HEIGHT - 1.0f) ++departures;
    });
    const auto died = climb.tower.PlayerDied.Subscribe([&](int) { transitDeaths += onTransit() ? 1 : 0; });
    climb.run.RunUntil([&] { return departures >= 3; }, 120 * FRAMES_PER_LANDING);
    stack.MovedToNext.Unsubscribe(moved);
    climb.tower.PlayerDied.Unsubscribe(died);
    engine::Paths::SetAssetsPath(UPSLING_TEST_ASSETS);
    EXPECT_GE(departures, 3);
    EXPECT_EQ(transitDeaths, 0);
}

// A pooled floor kept the sling of its first use: custom slings were never
// shown again, and plain floors showed another floor's tilted one.
TEST(LongPlay, EveryFloorShowsItsOwnSling) {
    upsling_test::TempPrefsDir assets{"sling-mix-assets"};
    UseOnePackEverywhere(assets, "sling_mix.txt");

    Climb climb(6, assets.Dir().string());
    ASSERT_TRUE(climb.run.built);
    const FloorManager& stack = *climb.tower.floorManager;
    const FloorPicker& picker = *stack.floorProvider->floorPicker;
    const ScreenConfig& screen = climb.tower.GetScreenConfig();

    int customSeen = 0, plainSeen = 0, checks = 0;
    std::vector<std::string> faults;
    const auto check = [&] {
        for (const Floor* floor : stack.Floors()) {
            const auto* sling = dynamic_cast<const LineSling*>(floor->GetSling());
            if (!sling) continue;
            const LevelPackType type = floor->CurrentPackType();
            std::shared_ptr<SlingData> own;
            if (type == LevelPackType::Easy || type == LevelPackType::Medium || type == LevelPackType::Hard) {
                const std::shared_ptr<FloorData> data = picker.GetFloor(type, floor->GetId() % 1000);
                if (data) own = data->slingData;
            }
            const bool custom = own && own->useCustomSling;
            // The level data's two points, in either order; the screen edges for a plain floor.
            const engine::Vec3 a = custom ? own->leftPointPosition : screen.Left;
            const engine::Vec3 b = custom ? own->rightPointPosition : screen.Right;
            const engine::Vec3 left = sling->leftAnchor->GetNode().LocalPosition();
            const engine::Vec3 right = sling->rightAnchor->GetNode().LocalPosition();
            const auto near = [](engine::Vec3 p, engine::Vec3 q) { return glm::length(p - q) < 1e-4f; };
            // The drawn line's ends, in the floor's space, lie on the anchors.
            const engine::Node& node = sling->GetNode();
            const engine::Vec3 end0 =
                floor->GetNode().InverseTransformPoint(node.TransformPoint(sling->line->GetPosition(0)));
            const engine::Vec3 end2 =
                floor->GetNode().InverseTransformPoint(node.TransformPoint(sling->line->GetPosition(2)));
            const bool anchorsOk = (near(left, a) && near(right, b)) || (near(left, b) && near(right, a));
            const bool lineOk = (near(end0, left) && near(end2, right)) || (near(end0, right) && near(end2, left));
            ++checks;
            (custom ? customSeen : plainSeen) += 1;
            if (!anchorsOk || !lineOk) {
                faults.push_back("floor " + std::to_string(floor->Level()) + " \"" + floor->FloorName() + "\": " +
                                 (anchorsOk ? "line" : "anchors") + " not its own " + (custom ? "custom" : "plain") +
                                 " sling");
            }
        }
    };
    const auto landed = climb.tower.floorManager->MovedToNext.Subscribe([&](float) { check(); });
    check();
    int landings = 0;
    const auto counter = climb.tower.floorManager->MovedToNext.Subscribe([&](float) { ++landings; });
    climb.run.RunUntil([&] { return landings >= 200; }, 205 * FRAMES_PER_LANDING);
    climb.tower.floorManager->MovedToNext.Unsubscribe(landed);
    climb.tower.floorManager->MovedToNext.Unsubscribe(counter);
    engine::Paths::SetAssetsPath(UPSLING_TEST_ASSETS);

    EXPECT_GE(landings, 200);
    EXPECT_GT(customSeen, 100);
    EXPECT_GT(plainSeen, 100);
    EXPECT_TRUE(faults.empty()) << faults.size() << " of " << checks << " floor checks failed, first: " << faults[0];
}

}  // namespace
}  // namespace game
