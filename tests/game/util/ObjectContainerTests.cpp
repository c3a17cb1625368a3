/*
 * Exercises a node pool that builds items through a factory callback and takes them back for
 * reuse. Each test gets a new scene holding the pool and two possible parents, so the created
 * count starts at zero. The created and free counts, with node addresses, tell reuse from
 * building.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/util/ObjectContainer.h"
#include "tests/engine/Probe.h"

namespace game {
namespace {

struct Marker : engine::Component {};

struct PoolFixture : ::testing::Test {
    // Declared first because the nodes below are made in its scene while the members initialise.
    enginetest::SceneDriver driver;
    engine::Node& root = driver.scene.CreateNode("Root");
    engine::Node& owner = driver.scene.CreateNode("Owner");
    ObjectContainer& pool = driver.scene.CreateNode("Pool").AddComponent<ObjectContainer>(
        [](engine::Node& parent) -> engine::Node& {
            engine::Node& n = parent.CreateChild("Item");
            n.AddComponent<Marker>();
            return n;
        });
};

TEST_F(PoolFixture, EmptyPoolBuildsFromThePrefabUnderTheParent) {
    engine::Node& a = pool.GetEntity(owner);
    EXPECT_EQ(a.Parent(), &owner);
    EXPECT_EQ(pool.CreatedCount(), 1);
    EXPECT_NE(pool.GetEntity<Marker>(owner), nullptr);
    EXPECT_EQ(pool.CreatedCount(), 2);
}

TEST_F(PoolFixture, ReturnedObjectsComeBackFirstOutFirstWithScaleReset) {
    engine::Node& a = pool.GetEntity(owner);
    engine::Node& b = pool.GetEntity(owner);
    a.SetLocalPosition({3, 4, 5});
    a.SetLocalScale({0.2f, 0.2f, 0.2f});
    pool.UnUseItem(a);
    pool.UnUseItem(b);
    EXPECT_EQ(a.Parent(), &pool.GetNode());
    EXPECT_EQ(a.LocalPosition(), engine::Vec3(0.0f));

    // Returned a then b, so a comes out first; the 0.2 scale set earlier must be gone.
    EXPECT_EQ(&pool.GetEntity(root), &a);
    EXPECT_EQ(a.Parent(), &root);
    EXPECT_EQ(a.LocalScale(), engine::Vec3(1.0f));
    EXPECT_EQ(&pool.GetEntity(root), &b);
    EXPECT_EQ(pool.CreatedCount(), 2);
}

// A double return used to hand the same object to two owners.
TEST_F(PoolFixture, ReturningTwiceKeepsOneFreeEntry) {
    engine::Node& a = pool.GetEntity(owner);
    pool.UnUseItem(a);
    pool.UnUseItem(a);
    EXPECT_EQ(pool.FreeCount(), 1u);
    EXPECT_EQ(&pool.GetEntity(owner), &a);
    // The single free entry is already out, so this request has to build a second object.
    EXPECT_NE(&pool.GetEntity(owner), &a);
}

}  // namespace
}  // namespace game
