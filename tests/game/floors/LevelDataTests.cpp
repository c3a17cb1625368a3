/*
 * Pins down the rules of the level data: how a pack's optional list of floors is created, extended
 * and replaced, when obstacle, spawner and shape records count as empty, and how pack types print
 * and act as map keys. The pack holds floors through shared pointers, so a holder keeps its record
 * whatever happens to the pack later. The validity rules are tables whose labels name the failing
 * case.
 */
#include "game/floors/LevelData.h"

#include <unordered_map>

#include <gtest/gtest.h>

namespace game {
namespace {

std::shared_ptr<FloorData> Named(const std::string& name) {
    auto f = std::make_shared<FloorData>();
    f->name = name;
    return f;
}

TEST(FloorsPackTest, AddLevelCreatesTheListAndAppendsInOrder) {
    FloorsPack pack;
    ASSERT_FALSE(pack.floors.has_value());
    EXPECT_EQ(pack.FloorCount(), 0);
    pack.AddLevel(Named("a"));
    pack.AddLevel(*Named("b"));  // the by-value overload
    ASSERT_TRUE(pack.floors.has_value());
    ASSERT_EQ(pack.FloorCount(), 2);
    EXPECT_EQ((*pack.floors)[0]->name, "a");
    EXPECT_EQ((*pack.floors)[1]->name, "b");
}

TEST(FloorsPackTest, UpdateLevelReplacesOnlyInsideTheList) {
    FloorsPack pack;
    pack.UpdateLevel(0, Named("x"));
    ASSERT_TRUE(pack.floors.has_value()) << "the list is created even when nothing is replaced";
    EXPECT_EQ(pack.FloorCount(), 0);

    pack.AddLevel(Named("a"));
    pack.AddLevel(Named("b"));
    const auto kept = (*pack.floors)[0];
    pack.UpdateLevel(1, Named("B"));
    EXPECT_EQ((*pack.floors)[1]->name, "B");
    // One past the end, negative and far outside: each must leave the count and both entries as
    // they were, neither appending nor writing out of bounds.
    for (int index : {2, -1, 100}) {
        pack.UpdateLevel(index, Named("never"));
        ASSERT_EQ(pack.FloorCount(), 2) << index;
        EXPECT_EQ((*pack.floors)[0]->name, "a") << index;
        EXPECT_EQ((*pack.floors)[1]->name, "B") << index;
    }
    // Compares pointers, not names: replacing index 1 must leave the very same object at index 0.
    EXPECT_EQ((*pack.floors)[0], kept);
}

TEST(FloorsPackTest, ALiveFloorKeepsItsRecordWhenThePackChanges) {
    FloorsPack pack;
    pack.AddLevel(Named("old"));
    // Copies the shared pointer, since a reference into the vector would dangle once the appends
    // below reallocate it.
    const std::shared_ptr<FloorData> live = (*pack.floors)[0];
    for (int i = 0; i < 100; ++i) pack.AddLevel(Named("more"));  // grows the vector many times
    pack.UpdateLevel(0, Named("new"));
    EXPECT_EQ(live->name, "old");
    EXPECT_EQ((*pack.floors)[0]->name, "new");
}

TEST(LevelDataValidityTest, ObstacleSpawnerAndShapeRules) {
    // Waypoints run (0, 1), (1, 1) and so on; path(2) is long enough to be valid and path(1) falls
    // one short.
    auto path = [](int points) {
        auto p = std::make_shared<MoveStepData>();
        for (int i = 0; i < points; ++i) p->wp.emplace_back(static_cast<float>(i), 1.0f);
        return p;
    };
    auto view = std::make_shared<ShapeData>();
    view->size = engine::Vec3(1.0f);

    struct ObstacleCase { const char* what; ObstacleData data; bool empty; };
    const ObstacleCase obstacles[] = {
        {"complete", {MoveType::Patrol, path(2), view}, false},
        {"no view", {MoveType::Patrol, path(2), nullptr}, true},
        {"no path", {MoveType::Patrol, nullptr, view}, true},
        {"one waypoint", {MoveType::Patrol, path(1), view}, true},
    };
    for (const auto& c : obstacles) EXPECT_EQ(IsEmpty(c.data), c.empty) << c.what;

    struct SpawnerCase { const char* what; SpawnerData data; bool empty; };
    // The spacing of 0.006 in both x and y has a length of about 0.0085, below 0.01, although the
    // two components add up to 0.012.
    const SpawnerCase spawners[] = {
        {"complete", {engine::Vec3(2.5f, 0, 0), path(2), view}, false},
        {"spacing only in z counts", {engine::Vec3(0, 0, 0.02f), path(2), view}, false},
        {"spacing just below 0.01", {engine::Vec3(0.006f, 0.006f, 0), path(2), view}, true},
        {"no spacing", {engine::Vec3(0.0f), path(2), view}, true},
        {"no view", {engine::Vec3(2.5f, 0, 0), path(2), nullptr}, true},
        {"no steps", {engine::Vec3(2.5f, 0, 0), nullptr, view}, true},
        {"one waypoint", {engine::Vec3(2.5f, 0, 0), path(1), view}, true},
    };
    for (const auto& c : spawners) EXPECT_EQ(IsEmpty(c.data), c.empty) << c.what;

    ShapeData shape;
    EXPECT_TRUE(IsEmpty(shape));
    // A single non-zero component is enough to make a shape count, even a tiny or negative one.
    for (const engine::Vec3& size : {engine::Vec3(0, 0, 0.001f), engine::Vec3(-1, 0, 0), engine::Vec3(0, 1, 0)}) {
        shape.size = size;
        EXPECT_FALSE(IsEmpty(shape)) << size.x << "," << size.y << "," << size.z;
    }
}

TEST(LevelPackTypeTest, NamesAndComparerKeyAMap) {
    EXPECT_EQ(ToString(LevelPackType::Easy), "Easy");
    EXPECT_EQ(ToString(LevelPackType::Hard), "Hard");
    EXPECT_EQ(ToString(LevelPackType::Randomized), "Randomized");
    // A value without a name prints as its number.
    EXPECT_EQ(ToString(static_cast<LevelPackType>(7)), "7");

    std::unordered_map<LevelPackType, int, LevelPackTypeEnumComparer, LevelPackTypeEnumComparer> map;
    map[LevelPackType::Medium] = 1;
    // The value 1 is Medium, so this reaches the existing entry and raises it to 2; 99 then gets
    // its own entry, giving a size of 2.
    map[static_cast<LevelPackType>(1)] += 1;
    map[static_cast<LevelPackType>(99)] = 5;
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at(LevelPackType::Medium), 2);
    EXPECT_EQ(LevelPackTypeEnumComparer{}(LevelPackType::Tutorial), 21u);
}

}  // namespace
}  // namespace game
