// The floor stack, the floor provider and the floor kinds together, on the
// real prefabs, physics and shipped scene data.
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/io/Paths.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Node.h"
#include "engine/storage/PreferenceStore.h"
#include "game/core/FloorManager.h"
#include "game/core/GameConfig.h"
#include "game/floors/CompoundFloor.h"
#include "game/floors/CrystalController.h"
#include "game/floors/FloorPicker.h"
#include "game/floors/FloorProvider.h"
#include "game/floors/Obstacle.h"
#include "game/floors/ObstacleMove.h"
#include "game/floors/ObstacleView.h"
#include "game/floors/TransitionFloor.h"
#include "game/floors/TutorialFloor.h"
#include "game/play/Ball.h"
#include "game/play/Sling.h"
#include "game/play/TouchHandler.h"
#include "game/scene/FloorPrefabs.h"
#include "game/storage/GeneralSettings.h"
#include "game/util/ObjectContainer.h"
#include "tests/engine/Probe.h"
#include "tests/engine/storage/TempPrefsDir.h"
#include "tests/game/core/TuningFixture.h"

namespace game {
namespace {

// A fixed 8 by 14.2 screen centred on the origin, so the expected positions do not depend on a
// window. The active floor's line sits 35% of the height above the lower edge: 0.35 * 14.2 - 0.5 *
// 14.2 = -2.13.
ScreenConfig Frame() {
    ScreenConfig c;
    c.Width = 8.0f;
    c.Height = 14.2f;
    c.Left = {-4.0f, 0.0f, 0.0f};
    c.Right = {4.0f, 0.0f, 0.0f};
    c.ActiveFloorPosition = {0.0f, 0.35f * c.Height - 0.5f * c.Height, 0.0f};
    return c;
}

// Builds a minimal floor record for the tests that need known content rather than the shipped
// packs. Without `custom` no sling record is set, so the floor falls back to the screen's default
// sling points.
std::shared_ptr<FloorData> PackFloor(const std::string& name, float height, bool custom = false) {
    auto floor = std::make_shared<FloorData>();
    floor->name = name;
    floor->height = height;
    ObstacleData obstacle;
    // Two waypoints with a speed for each leg make a horizontal patrol from x = -3 to x = 3 and
    // back, at y = 2.
    obstacle.patrolData = std::make_shared<MoveStepData>(MoveStepData{{{-3, 2}, {3, 2}}, {2, 2}, {}});
    obstacle.view =
        std::make_shared<ShapeData>(ShapeData{ObstacleShape::Sphere, engine::Vec3(1.0f), engine::Color(1.0f)});
    // The three entries are copies that hold the same move and shape records through shared
    // pointers, so changing the shape through one entry changes it for all three.
    floor->obst = {obstacle, obstacle, obstacle};
    if (custom) floor->slingData = std::make_shared<SlingData>(SlingData{true, {-1, 0, 0}, {2, 0, 0}});
    return floor;
}

// Wires the provider, stack, ball and gems by hand under one scene, without the full game scene.
// The constructor stops after `Init`, so the column is still empty and each test picks its own
// `CreateFloors` flags or injects a pack first.
class FloorStackTest : public ::testing::Test {
protected:
    FloorStackTest() {
        // The assets path has to be set before the scene values are loaded below, and the seed
        // before anything draws a floor, so that every run of a test sees the same picks.
        engine::Paths::SetAssetsPath(UPSLING_TEST_ASSETS);
        engine::Random::SeedGlobal(7);

        std::string error;
        // A fatal assertion cannot be used in a constructor, so a failed load is recorded as a
        // failure and the set-up goes on with default values instead of dereferencing an empty
        // result.
        const auto values = GameConfig::LoadSceneValues(error);
        EXPECT_TRUE(values) << error;
        config = &driver.scene.CreateNode("GameConfig").AddComponent<GameConfig>(values ? *values : GameConfigValues{});
        picker = &driver.scene.CreateNode("FloorPicker").AddComponent<FloorPicker>(config);

        PrefabSettings settings;
        settings.floors.prefillFloors = 0;
        // Only the obstacle is copied out; the temporary floor, with its name and its 5.5 height,
        // is gone after this statement. The obstacle's move and shape records live on through
        // their shared pointers.
        settings.floors.tutorialObstacle = PackFloor("t", 5.5f)->obst[0];
        engine::Node& tower = driver.scene.CreateNode("Tower");
        provider = &MakeFloorProvider(tower, settings, picker, nullptr);
        engine::Node& stack = tower.CreateChild("FloorManager");
        stack.SetActive(false);  // wired before it wakes, as the scene assembly does
        manager = &stack.AddComponent<FloorManager>();
        manager->floorProvider = provider;
        stack.SetActive(true);
        ball = &MakeBall(tower, settings.play);

        engine::Node& gems = driver.scene.CreateNode("Gems");
        crystals = &gems.AddComponent<CrystalController>();
        crystals->parent = &gems;
        // The factory captures `settings` by value because the pool keeps it and may call it long
        // after this constructor's local has gone.
        crystals->pool = &gems.AddComponent<ObjectContainer>(
            [settings](engine::Node& p) -> engine::Node& { return MakeCrystal(p, settings.obstacles); });

        // The screen layout must be known before `CreateFloors`, which places the floors from it.
        manager->Init(Frame());
    }
    ~FloorStackTest() override {
    }

    // Index 0 is the bottom of the column and 1 the active floor. The index is not checked, so the
    // column must have been created. Landing shifts the column: the floor at 2 is at 1 afterwards,
    // so keep a pointer to follow one floor across a landing.
    Floor& At(int i) const { return *manager->Floors()[static_cast<std::size_t>(i)]; }
    // A floor that is not a compound one gives an empty list, so a loop over the result passes
    // without checking anything.
    std::vector<Obstacle*> ObstaclesOf(int i) const {
        auto* compound = dynamic_cast<CompoundFloor*>(&At(i));
        return compound ? compound->Obstacles() : std::vector<Obstacle*>{};
    }

    // Declaration order matters here: members are destroyed in reverse, so the driver and its
    // scene go before the physics world and the store they point to, and the tuning values are put
    // back last.
    upsling_test::TuningStatics statics;
    engine::PreferenceStore store = engine::PreferenceStore::OpenInMemory();
    engine::PhysicsWorld world;
    enginetest::SceneDriver driver{{.physics = &world, .prefs = &store}};
    GameConfig* config = nullptr;
    FloorPicker* picker = nullptr;
    FloorProvider* provider = nullptr;
    FloorManager* manager = nullptr;
    CrystalController* crystals = nullptr;
    Ball* ball = nullptr;
};

TEST_F(FloorStackTest, FirstColumnOfARunWithTutorialAndEmptyFirstFloor) {
    manager->CreateFloors(*ball, true, true);
    ASSERT_EQ(manager->Floors().size(), 6u);
    struct Expect { LevelPackType type; int level; float height; };
    // The 5.5 of the tutorial floor does not come from the fixture's `PackFloor("t", 5.5f)`, of
    // which only the obstacle is used.
    const Expect first[] = {{LevelPackType::Empty, 0, 8.0f}, {LevelPackType::Empty, 1, 4.5f},
                            {LevelPackType::Tutorial, 2, 5.5f}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(At(i).CurrentPackType(), first[i].type) << i;
        EXPECT_EQ(At(i).Level(), first[i].level) << i;
        EXPECT_FLOAT_EQ(At(i).Height(), first[i].height) << i;
    }
    EXPECT_NE(dynamic_cast<TutorialFloor*>(&At(2)), nullptr);
    for (int i = 3; i < 6; ++i) {
        const int pack = static_cast<int>(At(i).CurrentPackType());
        EXPECT_TRUE(pack >= 0 && pack <= 2) << pack;
        // Integer division drops the index within the pack: an id of 2017 would give pack 2.
        EXPECT_EQ(At(i).GetId() / 1000, pack) << "pack floors are numbered pack x 1000 + index";
        EXPECT_EQ(At(i).Level(), i);
    }
    EXPECT_EQ(manager->Current(), &At(1));
    EXPECT_EQ(At(1).GetSling()->GetBall(), ball);
    EXPECT_EQ(ball->GetNode().Parent(), &At(1).GetSling()->GetNode());
    EXPECT_EQ(manager->Handler()->sling, At(1).GetSling());
    // Every base line sits one floor height above the one below.
    EXPECT_FLOAT_EQ(At(1).GetNode().LocalPosition().y, Frame().ActiveFloorPosition.y);
    // The active floor is the anchor and the others stack from it. With the heights above, the
    // active line at -2.13 puts floor 0 at -2.13 - 8 = -10.13 and floor 2 at -2.13 + 4.5 = 2.37.
    for (int i = 1; i < 6; ++i) {
        EXPECT_NEAR(At(i).GetNode().LocalPosition().y, At(i - 1).GetNode().LocalPosition().y + At(i - 1).Height(),
                    1e-4f);
    }
}

TEST_F(FloorStackTest, WithoutTutorialTheActiveFloorIsARegularOne) {
    manager->CreateFloors(*ball, false, false);
    EXPECT_NE(At(1).CurrentPackType(), LevelPackType::Empty);
    EXPECT_EQ(manager->Current(), &At(1));
}

TEST_F(FloorStackTest, LandingAdvancesTheColumnByOneFloor) {
    manager->CreateFloors(*ball, true, false);
    // Both pointers and the height are taken before the landing, because afterwards the same
    // indices name other floors.
    Floor* bottom = &At(0);
    Floor* next = &At(2);
    const float leftHeight = At(1).Height();
    std::vector<float> moved;
    manager->MovedToNext.Subscribe([&](float h) { moved.push_back(h); });
    const std::size_t freeBefore = provider->compoundFloorContainer->FreeCount();

    next->OnBallTrigger(nullptr);  // what the sling above reports on contact

    ASSERT_EQ(manager->Floors().size(), 6u);
    EXPECT_EQ(manager->Current(), next);
    // The active index stays 1 although the ball went up a floor: removing the bottom floor moves
    // the rest down by one.
    EXPECT_EQ(manager->CurrentIndex(), 1);
    EXPECT_EQ(moved, std::vector<float>{leftHeight});
    // The old bottom floor went back to its pool, which handed it out again as the new top.
    EXPECT_EQ(provider->compoundFloorContainer->FreeCount(), freeBefore);
    EXPECT_EQ(&At(5), bottom);
    // The first column used levels 0 to 5, so the next floor built is level 6 even though its
    // object once showed level 0.
    EXPECT_EQ(At(5).Level(), 6);
    EXPECT_EQ(next->GetSling()->GetBall(), ball);
    EXPECT_EQ(manager->Handler()->sling, next->GetSling());
    EXPECT_EQ(GeneralSettings::FloorCountPerDeath(driver.scene), 1);
    EXPECT_NEAR(At(5).GetNode().LocalPosition().y, At(4).GetNode().LocalPosition().y + At(4).Height(), 1e-4f);
}

TEST_F(FloorStackTest, HardStopReachesFloorsBottomToTopAtTenthsOfASecond) {
    manager->CreateFloors(*ball, false, false);
    // Without obstacles `still(5)` would be true at once, and the checks below that the top floor
    // keeps moving could not hold.
    ASSERT_FALSE(ObstaclesOf(5).empty()) << "shipped packs give the upper floors obstacles";
    driver.Frames(2);
    // A floor is still when none of its obstacles moves over the next frame.
    auto still = [&](int floor) {
        std::vector<engine::Vec3> before;
        for (Obstacle* o : ObstaclesOf(floor)) before.push_back(o->mover->GetNode().Position());
        // The check itself runs a frame, so every call moves time on; the loop over six floors
        // below takes six more frames.
        driver.Frames(1);
        for (std::size_t i = 0; i < before.size(); ++i) {
            if (ObstaclesOf(floor)[i]->mover->GetNode().Position() != before[i]) return false;
        }
        return true;
    };
    manager->HardStopObstacle(nullptr);
    driver.Frames(1);
    // Each floor waits 0.1 s more than the one below, so index 5 stops at 0.5 s. Only two frames
    // have passed since the stop by the end of this check.
    EXPECT_FALSE(still(5)) << "the top floor stops 0.5 s later";
    driver.Frames(40);  // past 0.5 s and the hops
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(still(i)) << i;

    EXPECT_TRUE(manager->RessurectBallToLastFloor());
    driver.Frames(2);
    EXPECT_FALSE(still(5)) << "revival resumes the obstacles";
    EXPECT_EQ(manager->Current()->GetSling()->GetBall(), ball);
}

TEST_F(FloorStackTest, RevivalFailsWithoutABallAndDeletingAnEmptyColumnOnlyResetsTheProvider) {
    // No column has been created yet, so there is no ball for the stack to put back on a sling.
    EXPECT_FALSE(manager->RessurectBallToLastFloor());
    manager->DeleteFloors();
    // The count restarts below zero by the number of floors kept under the active one, rather than
    // at zero. The same value is expected after a real column is deleted.
    EXPECT_EQ(provider->FloorCount(), -FloorManager::BOTTOM_FLOORS_PRELOAD);
    manager->CreateFloors(*ball, true, false);
    manager->DeleteFloors();
    EXPECT_TRUE(manager->Floors().empty());
    EXPECT_EQ(provider->FloorCount(), -1);
    manager->CreateFloors(*ball, true, false);
    EXPECT_EQ(At(0).Level(), 0) << "every run numbers its floors from 0";
}

TEST_F(FloorStackTest, InjectedPackWithALoopedFloorGivesThatEntryEveryTime) {
    FloorsPack pack;
    for (int i = 0; i < 5; ++i) pack.AddLevel(PackFloor("f" + std::to_string(i), 5.0f));
    provider->InjectPack(pack);
    provider->SetLoopFloor(3);
    manager->CreateFloors(*ball, true, false);
    // The top floor is checked before each landing, so the loop covers levels 5 to 34, far past
    // the five entries of the pack. An injected floor's id is its plain index, 3 here, with no
    // pack number in it.
    for (int step = 0; step < 30; ++step) {
        Floor& top = At(5);
        EXPECT_EQ(top.CurrentPackType(), LevelPackType::Unknown);
        EXPECT_EQ(top.GetId(), 3);
        EXPECT_EQ(top.FloorName(), "f3");
        At(2).OnBallTrigger(nullptr);
    }
}

TEST_F(FloorStackTest, GemsComeFromLevelFourAtTheSlingAndAreCollectedOnLanding) {
    // A chance of 1 makes the gems certain instead of dependent on the seed. It has to be set
    // before the column is created, since the gems are placed as the floors are built.
    GameConfig::GEM_CHANCE = 1.0f;
    FloorsPack pack;
    pack.AddLevel(PackFloor("plain", 5.0f));
    provider->InjectPack(pack);
    provider->SetLoopFloor(0);
    manager->CreateFloors(*ball, false, false);
    for (int i = 0; i < 6; ++i) {
        auto& floor = dynamic_cast<CompoundFloor&>(At(i));
        // In a fresh column the index equals the level, so floors 0 to 3 must have no gem and
        // floors 4 and 5 one each.
        EXPECT_EQ(floor.Crystals().size(), floor.Level() >= 4 ? 1u : 0u) << "level " << floor.Level();
        for (Crystal* gem : floor.Crystals()) {
            EXPECT_NEAR(gem->GetNode().Position().y, floor.GetSling()->GetNode().Position().y, 1e-4f);
        }
    }
    auto& gemFloor = dynamic_cast<CompoundFloor&>(At(4));
    // The count is read first so that the check is on what this landing adds. Triggering floor 4
    // directly skips the floors between it and the active one.
    const int gems = GeneralSettings::GemsCount(driver.scene);
    gemFloor.OnBallTrigger(nullptr);
    EXPECT_TRUE(gemFloor.Crystals().empty());
    EXPECT_EQ(GeneralSettings::GemsCount(driver.scene), gems + Crystal::GEM_BONUS);
}

// A pooled floor kept the sling of its first use, so the player never saw a
// custom sling again and plain floors showed another floor's tilted one.
TEST_F(FloorStackTest, APooledFloorLaysOutTheSlingOfEachFloorItShows) {
    FloorsPack custom;
    const std::shared_ptr<FloorData> tilted = PackFloor("custom", 5.0f, true);
    // The points become (-1, 0) and (2, 0.6), whose middle is (0.5, 0.3). Both an offset and a
    // tilt are therefore there to be noticed if they survive into the plain floor.
    tilted->slingData->rightPointPosition.y = 0.6f;  // a tilted line, off the floor line in the middle
    custom.AddLevel(tilted);
    FloorsPack plain;
    plain.AddLevel(PackFloor("plain", 5.0f, false));
    provider->SetLoopFloor(0);
    engine::Node& parent = driver.scene.CreateNode("Parent");
    Floor* first = nullptr;
    int touches = 0;
    // This order covers both directions of reuse: plain after custom must lose the offset and
    // tilt, and custom after plain must get its own sling back.
    for (const FloorsPack* pack : {&custom, &plain, &custom}) {
        provider->InjectPack(*pack);
        Floor* floor = provider->GetFloor(parent);
        ASSERT_NE(floor, nullptr);
        if (!first) first = floor;
        ASSERT_EQ(floor, first) << "first out of the pool";
        const Sling& sling = *floor->GetSling();
        const bool isCustom = pack == &custom;
        SCOPED_TRACE(floor->FloorName());
        EXPECT_EQ(sling.CurrentSlingData()->useCustomSling, isCustom);
        // The record's left point goes to the right anchor.
        EXPECT_FLOAT_EQ(sling.RightPointPosition().x, isCustom ? -1.0f : provider->GetScreenConfig().Right.x);
        EXPECT_FLOAT_EQ(sling.rightAnchor->GetNode().LocalPosition().x, sling.RightPointPosition().x);
        if (!isCustom) {
            EXPECT_EQ(sling.GetNode().LocalPosition(), engine::Vec3(0.0f)) << "the custom sling's middle is gone";
            EXPECT_NEAR(sling.GetNode().Right().y, 0.0f, 1e-6f) << "the custom sling's tilt is gone";
        }
        // Subscriptions stay once: one touch reaches the stack once.
        const auto token = floor->SlingTouchBall.Subscribe([&](Floor&, const engine::Collision*) { ++touches; });
        floor->GetSling()->BallTrigger.Raise(nullptr);
        // The same floor object returns on the next pass, so a listener left on it would count the
        // later touches as well.
        floor->SlingTouchBall.Unsubscribe(token);
        // Giving the floor back is what makes the next `GetFloor` return the same object, which
        // the test depends on.
        provider->RecycleFloor(*floor);
    }
    // One touch for each of the three passes. Had the floor subscribed to its sling again on each
    // reuse, the passes would have reported 1, 2 and 3 touches, 6 in all.
    EXPECT_EQ(touches, 3);
}

TEST_F(FloorStackTest, ProviderBuildsMoversByTypeAndSpheresForUnknownShapes) {
    engine::Node& parent = driver.scene.CreateNode("Parent");
    IObstacleCreator& creator = *provider->Creator();
    ObstacleData data = PackFloor("x", 5.0f)->obst[0];
    // A value outside the known shapes, as a data file could hold. It falls back to a sphere,
    // whereas the unknown move type below yields no obstacle at all.
    data.view->shape = static_cast<ObstacleShape>(5);
    Obstacle* obstacle = creator.ObstacleFromData(data, parent);
    ASSERT_NE(obstacle, nullptr);
    EXPECT_EQ(obstacle->view->Shape(), ObstacleShape::Sphere);
    data.moveType = static_cast<MoveType>(7);
    EXPECT_EQ(creator.ObstacleFromData(data, parent), nullptr);
    // The obstacle must go back before the next request, or the creator would have to hand out a
    // different one and the pointer comparison would fail.
    creator.RecycleObstacle(*obstacle);
    data.moveType = MoveType::Patrol;
    EXPECT_EQ(creator.ObstacleFromData(data, parent), obstacle) << "obstacle records are reused";
}

TEST_F(FloorStackTest, TransitFloorHeightComesFromTheConfigurationWithAFloorOf16) {
    struct Case { float configured; float expected; };
    for (const Case c : {Case{12.0f, 16.0f}, Case{20.0f, 20.0f}}) {
        GameConfigValues values;
        values.TransitFloorHeight = c.configured;
        // Adding the component is what publishes the height to the provider's static. The larger
        // of the configured value and 16 wins: 12 gives 16, and 20 stays 20.
        driver.scene.CreateNode("Config").AddComponent<GameConfig>(values);
        EXPECT_FLOAT_EQ(FloorProvider::TRANSIT_FLOOR_HEIGHT, c.expected);
        engine::Node& parent = driver.scene.CreateNode("Parent");
        Floor* transit = provider->GetTransitFloor(parent);
        ASSERT_NE(transit, nullptr);
        EXPECT_FLOAT_EQ(transit->Height(), c.expected);
        provider->RecycleFloor(*transit);
    }
}

}  // namespace
}  // namespace game
