/*
 * Follows gems from spawning through collection and back to their pool. The fixture wires a
 * controller to a pool and a parent node in the driver's scene, and probes for the effect, the gem
 * counter and the sound write into one shared Steps journal. Each line records the balance and the
 * number of gems in play at that moment, so a single comparison proves both the order of the steps
 * and what had already happened before them. Other tests cover a second scene, double recycling
 * and a full reset.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/floors/Crystal.h"
#include "game/floors/CrystalController.h"
#include "game/scene/AudioPrefabs.h"
#include "game/scene/ObstaclePrefabs.h"
#include "game/storage/GeneralSettings.h"
#include "game/ui/AudioManager.h"
#include "game/util/ObjectContainer.h"
#include "game/visuals/GameFX.h"
#include "game/visuals/Score.h"
#include "tests/engine/Probe.h"
#include "tests/game/storage/StorageFixture.h"

namespace game {
namespace {

using engine::Vec3;

// Stand-ins that note what the gem looked like when each step reached them.
struct Steps {
    std::vector<std::string> lines;
    CrystalController* controller = nullptr;
    // Reads the live state at the moment of the call, giving lines such as "effect gems=15
    // inPlay=1". It dereferences the controller, which therefore has to be set before a probe can
    // fire.
    std::string State(const std::string& step) const {
        return step + " gems=" + std::to_string(GeneralSettings::GemsCount(controller->GetScene())) +
               " inPlay=" + std::to_string(controller->crystals.size());
    }
};
// Also keeps the position it was given, so a test can check that the effect appears where the gem
// was.
struct FxProbe : GameFX {
    explicit FxProbe(Steps& s) : steps(&s) {}
    void GemCollect(Vec3 position) override {
        steps->lines.push_back(steps->State("effect"));
        at = position;
    }
    Steps* steps;
    Vec3 at{0.0f};
    void WakeEffects() override {}  // a probe: nothing to draw with
};
struct ScoreProbe : Score {
    explicit ScoreProbe(Steps& s) : steps(&s) {}
    void UpdateGems() override { steps->lines.push_back(steps->State("counter")); }
    void Start() override {}  // a probe: no view to check
    Steps* steps;
};
struct AudioProbe : AudioManager {
    explicit AudioProbe(Steps& s) : steps(&s) {}
    void GemCollect() override { steps->lines.push_back(steps->State("sound")); }
    Steps* steps;
};

struct CrystalTest : upsling_test::StorageFixture {
    void SetUp() override {
        StorageFixture::SetUp();
        driver.scene.SetServices({.prefs = store.get()});  // the gems' own scene: the one the balance is in
        // Fixes the payment, so the expected balances are plain sums: 10 + 5 = 15.
        Crystal::GEM_BONUS = 5;
        engine::Node& manager = driver.scene.CreateNode("Gems");
        // The pool makes its gems through this factory, which creates each one under the parent
        // node it is handed.
        pool = &manager.CreateChild("Pool").AddComponent<ObjectContainer>(
            [](engine::Node& parent) -> engine::Node& { return MakeCrystal(parent); });
        controller = &manager.AddComponent<CrystalController>();
        controller->pool = pool;
        PlaySoundsOf(*controller);  // as the game scene wires it
        controller->parent = &driver.scene.CreateNode("Tower");
        // The offset tells scene space from local space: a gem spawned at y 14 has to report 14
        // although its parent stands at 10.
        controller->parent->SetLocalPosition({0, 10, 0});
        // The controller must be known here before a test adds probes that report through it.
        steps.controller = controller;
    }

    enginetest::SceneDriver driver;
    ObjectContainer* pool = nullptr;
    CrystalController* controller = nullptr;
    Steps steps;
};

TEST_F(CrystalTest, SpawnPlacesAnAnimatedGemInPlay) {
    EXPECT_EQ(CrystalController::Instance(driver.scene), controller);
    Crystal* gem = controller->SpawnCrystal({2.66f, 14, 0}, 7);
    ASSERT_NE(gem, nullptr);
    EXPECT_EQ(gem->GetNode().Parent(), controller->parent);
    EXPECT_EQ(gem->GetNode().Position(), Vec3(2.66f, 14, 0));
    EXPECT_TRUE(gem->IsActive());
    ASSERT_EQ(controller->crystals.size(), 1u);
    EXPECT_EQ(controller->crystals.front(), gem);

    // It bobs between z 0 and -1 over 0.7 s legs and spins about its up axis.
    float deepest = 0.0f;
    // 42 frames at sixty a second make one leg of 0.7 s. Sampling each frame would also reveal a
    // dip beyond -1 that the final position hides.
    for (int frame = 0; frame < 42; ++frame) {
        driver.Frames(1);
        deepest = std::min(deepest, gem->view->LocalPosition().z);
    }
    EXPECT_NEAR(deepest, -1.0f, 0.05f);
    EXPECT_NEAR(gem->view->LocalPosition().z, -1.0f, 0.05f);
    driver.Frames(42);
    EXPECT_NEAR(gem->view->LocalPosition().z, 0.0f, 0.05f);
    // Turning about the up axis leaves the up vector unchanged, so a tilt would show here. The
    // angle check below then proves that the gem has turned at all.
    const Vec3 up = gem->view->Rotation() * Vec3(0, 1, 0);
    EXPECT_NEAR(glm::length(up - Vec3(0, 1, 0)), 0.0f, 1e-4f);
    EXPECT_GT(glm::angle(gem->view->LocalRotation()), 0.1f);
}

TEST_F(CrystalTest, CollectionPaysThenShowsThenRecycles) {
    // The probes join the controller's scene before the gem is collected, so the steps reach them.
    FxProbe& fx = controller->GetNode().AddComponent<FxProbe>(steps);
    controller->GetNode().AddComponent<ScoreProbe>(steps);
    controller->GetNode().AddComponent<AudioProbe>(steps);
    GeneralSettings::SetGemsCount(driver.scene, 10);
    Crystal* gem = controller->SpawnCrystal({-2.66f, 4, 0}, 4);
    ASSERT_NE(gem, nullptr);
    // Copied before collection, because recycling moves the gem under the pool and resets its
    // position.
    const Vec3 at = gem->GetNode().Position();

    controller->OnCollected(*gem);
    // All three lines show 15 gems and one gem in play: the payment comes before the first step,
    // and the removal from play after the last.
    const std::vector<std::string> expected = {"effect gems=15 inPlay=1", "counter gems=15 inPlay=1",
                                               "sound gems=15 inPlay=1"};
    EXPECT_EQ(steps.lines, expected);
    EXPECT_EQ(fx.at, at);
    EXPECT_FALSE(gem->IsActive());
    EXPECT_TRUE(controller->crystals.empty());
    EXPECT_EQ(gem->GetNode().Parent(), &pool->GetNode());
    EXPECT_FALSE(gem->IsAnimating());

    // A gem no longer in play never pays again.
    controller->OnCollected(*gem);
    // The second call finds the gem out of play, so it changes neither the balance nor the
    // journal.
    EXPECT_EQ(GeneralSettings::GemsCount(driver.scene), 15);
    EXPECT_EQ(steps.lines.size(), 3u);
}

// Regression: the balance was reached through the newest scene, so a gem
// paid into whichever scene had been built last, and a newer scene's effects
// never registered while the first scene's lived.
TEST_F(CrystalTest, AGemPaysIntoItsOwnScenesStoreWhileANewerSceneRuns) {
    FxProbe& fx = controller->GetNode().AddComponent<FxProbe>(steps);
    engine::PreferenceStore otherStore = engine::PreferenceStore::OpenInMemory();
    enginetest::SceneDriver newer{{.prefs = &otherStore}};
    Steps otherSteps;
    // Points at the same controller so that, if the newer scene's effects were wrongly called, the
    // probe would write a line for the assert to catch instead of dereferencing null.
    otherSteps.controller = controller;
    FxProbe& otherFx = newer.scene.CreateNode("FX").AddComponent<FxProbe>(otherSteps);
    // Both lookups are made while the two scenes are alive; each has to find the effects of the
    // scene it is given.
    EXPECT_EQ(GameFX::Instance(newer.scene), &otherFx);
    EXPECT_EQ(GameFX::Instance(driver.scene), &fx);

    Crystal* gem = controller->SpawnCrystal({0, 4, 0}, 4);
    ASSERT_NE(gem, nullptr);
    controller->OnCollected(*gem);
    EXPECT_EQ(GeneralSettings::GemsCount(driver.scene), 5);
    EXPECT_EQ(store->GetInt(GeneralSettings::gemKey, 0), 5) << "the gem's own scene's store";
    EXPECT_FALSE(otherStore.HasKey(GeneralSettings::gemKey)) << "the newer scene's store is not touched";
    // One line, since this test adds no counter or sound probe.
    EXPECT_EQ(steps.lines, std::vector<std::string>{"effect gems=5 inPlay=1"});
    EXPECT_TRUE(otherSteps.lines.empty()) << "the newer scene's effects show nothing of it";
}

TEST_F(CrystalTest, RecyclingTwiceReturnsTheGemOnce) {
    Crystal* gem = controller->SpawnCrystal({0, 4, 0}, 4);
    // Both calls put a gem away. The second must notice that it is already back, or the pool would
    // list one gem twice and could hand it to two spawns.
    controller->RecycleItem(*gem);
    controller->RemoveCrystal(*gem);
    EXPECT_EQ(pool->FreeCount(), 1u);
    EXPECT_EQ(gem->GetNode().LocalPosition(), Vec3(0.0f));
    // Recycling pays nothing; the bonus belongs to collection.
    EXPECT_EQ(GeneralSettings::GemsCount(driver.scene), GeneralSettings::InitialGemCount);
    // The pool hands the same object out again.
    EXPECT_EQ(controller->SpawnCrystal({0, 8, 0}, 5), gem);
    // Two spawns, yet one object was ever made.
    EXPECT_EQ(pool->CreatedCount(), 1);
}

TEST_F(CrystalTest, ResetReturnsEveryGemInPlay) {
    for (int i = 0; i < 3; ++i) controller->SpawnCrystal({i * 2.66f, 4, 0}, 4);
    controller->Reset();
    EXPECT_TRUE(controller->crystals.empty());
    EXPECT_EQ(pool->FreeCount(), 3u);
    // Returned gems hang under the pool's node, so its children are the three gems to check. Each
    // must be inactive with its animation stopped, not merely missing from the controller's list.
    for (std::size_t i = 0; i < pool->GetNode().ChildCount(); ++i) {
        const Crystal* gem = pool->GetNode().Child(i).GetComponent<Crystal>();
        EXPECT_FALSE(gem->IsActive());
        EXPECT_FALSE(gem->IsAnimating());
    }
}

}  // namespace
}  // namespace game
