/*
 * Checks how per-scene singletons are registered, created on demand and ended, and how settings
 * are read from a JSON resource named after their type. The singleton tests put components into
 * scenes, destroy nodes and then look at the registry through lookups that may or may not create.
 * Captured log output shows whether a creation or a second wake happened. The settings test points
 * the assets path at a temporary folder and reads the same type with its file absent, valid and
 * wrong.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/io/Paths.h"
#include "game/util/ResourceSettings.h"
#include "game/util/SingletonComponent.h"
#include "tests/engine/Probe.h"
#include "tests/UniqueName.h"

namespace game {
namespace {

class TestManager : public SingletonComponent<TestManager> {};

// A manager that registers itself and never is created on demand.
class SelfRegistered : public engine::Component {
public:
    // A pure lookup: it returns null when the scene has no registered copy, so a caller has to add
    // the component itself.
    static SelfRegistered* Instance(const engine::Scene& scene) {
        return SingletonCore<SelfRegistered>::Registered(scene);
    }
    void OnCreate() override {
        // Registers only into an empty slot, so a later copy in the same scene cannot displace the
        // first.
        if (!Instance(GetScene())) SingletonCore<SelfRegistered>::Register(*this);
    }
    void OnDestroy() override { SingletonCore<SelfRegistered>::Unregister(*this); }
};

struct SingletonFixture : ::testing::Test {
    enginetest::SceneDriver d;
};

TEST_F(SingletonFixture, InstanceCreatesExactlyOneUnderAutoSingletons) {
    engine::LogCapture cap;
    TestManager* a = TestManager::Instance(d.scene);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(TestManager::Instance(d.scene), a);
    engine::Node* root = d.scene.FindNode("AutoSingletons");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->Persistent());
    ASSERT_EQ(root->ChildCount(), 1u);
    EXPECT_EQ(root->Child(0).Name(), "TestManager");
    // Two Instance calls but one warning: the second call found the first object and created
    // nothing.
    EXPECT_EQ(cap.Count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(cap.Contains(engine::LogLevel::Warning, "Create singleton : TestManager"));
}

TEST_F(SingletonFixture, FirstToWakeIsRegisteredAndASecondOnlyWarns) {
    engine::LogCapture cap;
    auto& first = d.scene.CreateNode("m1").AddComponent<TestManager>();
    auto& second = d.scene.CreateNode("m2").AddComponent<TestManager>();
    EXPECT_EQ(TestManager::InstanceIfExist(d.scene), &first);
    EXPECT_EQ(cap.Count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(cap.Contains(engine::LogLevel::Warning, "Singleton TestManager woke more than once"));
    // The count covers both live copies, though only the first is registered.
    EXPECT_EQ(SingletonCore<TestManager>::InstanceCount(d.scene), 2);

    d.scene.Destroy(second.GetNode());
    // Destroy only queues the node; running a frame carries it out, so the count is read
    // afterwards.
    d.Frames(1);
    EXPECT_EQ(SingletonCore<TestManager>::InstanceCount(d.scene), 1);
    EXPECT_EQ(TestManager::InstanceIfExist(d.scene), &first) << "the first stays registered";
}

// Regression: destroying the registered copy while a second lives must not
// leave Instance pointing at freed memory.
TEST_F(SingletonFixture, RegisteredCopyDestroyedFirstIsForgotten) {
    engine::LogCapture cap;
    auto& first = d.scene.CreateNode("m1").AddComponent<TestManager>();
    d.scene.CreateNode("m2").AddComponent<TestManager>();
    d.scene.Destroy(first.GetNode());
    d.Frames(1);
    // The copy on m2 is still alive but is not promoted: the slot stays empty once the registered
    // copy goes.
    EXPECT_EQ(TestManager::InstanceIfExist(d.scene), nullptr);
}

TEST_F(SingletonFixture, AfterTheLastInstanceIsDestroyedNothingIsCreated) {
    auto& only = d.scene.CreateNode("m").AddComponent<TestManager>();
    d.scene.Destroy(only.GetNode());
    d.Frames(1);
    // This flag separates a scene whose last copy is gone from one that never had any; in the
    // first, Instance returns null instead of creating.
    EXPECT_TRUE(SingletonCore<TestManager>::DestroySingletonCalled(d.scene));
    EXPECT_EQ(TestManager::Instance(d.scene), nullptr);
    EXPECT_EQ(d.scene.FindNode("AutoSingletons"), nullptr);
}

TEST_F(SingletonFixture, InstanceIfExistNeverCreates) {
    EXPECT_EQ(TestManager::InstanceIfExist(d.scene), nullptr);
    // Zero roots shows that the lookup did not even make the AutoSingletons parent.
    EXPECT_EQ(d.scene.RootCount(), 0u);
}

// Two scenes at once (a test beside the game, a pack playtest's attempts):
// each has its own registered instance, its own count and its own end, and
// neither the newer nor the older sees the other's.
TEST(SingletonScenes, TwoScenesNeverSeeEachOthersInstances) {
    engine::LogCapture cap;
    // Held by pointer so that this scene can be destroyed below while the newer one lives on.
    auto older = std::make_unique<engine::Scene>();
    auto& first = older->CreateNode("m").AddComponent<TestManager>();
    auto& selfFirst = older->CreateNode("s").AddComponent<SelfRegistered>();
    engine::Scene newer;
    EXPECT_EQ(TestManager::InstanceIfExist(newer), nullptr) << "the older scene's is not the newer's";
    EXPECT_EQ(SelfRegistered::Instance(newer), nullptr);
    auto& second = newer.CreateNode("m").AddComponent<TestManager>();
    auto& selfSecond = newer.CreateNode("s").AddComponent<SelfRegistered>();
    EXPECT_FALSE(cap.Contains(engine::LogLevel::Warning, "woke more than once")) << "one each, in two scenes";
    EXPECT_EQ(TestManager::InstanceIfExist(*older), &first);
    EXPECT_EQ(TestManager::InstanceIfExist(newer), &second);
    EXPECT_EQ(SelfRegistered::Instance(*older), &selfFirst);
    EXPECT_EQ(SelfRegistered::Instance(newer), &selfSecond);

    // The last of the older scene going ends on-demand creation there only.
    older->Destroy(first.GetNode());
    // No driver runs frames for this bare scene, so the queued destruction is carried out by hand.
    older->FlushDestroys();
    EXPECT_EQ(TestManager::Instance(*older), nullptr);
    EXPECT_EQ(TestManager::Instance(newer), &second);
    older.reset();
    EXPECT_EQ(TestManager::InstanceIfExist(newer), &second) << "a scene going takes only its own";
    EXPECT_EQ(SelfRegistered::Instance(newer), &selfSecond);

    // A fresh scene starts afresh: nothing ended there yet.
    engine::Scene fresh;
    TestManager* made = TestManager::Instance(fresh);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, &second);
    EXPECT_EQ(&made->GetScene(), &fresh);
}

struct TestAsset {
    // The fallback the first read below must give when there is no file.
    int value = 5;
};
// The Tag argument carries no data; its type picks the table for TestAsset. The table is a
// function static, so the returned reference stays valid.
const settings::Table<TestAsset>& SettingsFields(settings::Tag<TestAsset>) {
    static const settings::Table<TestAsset> table{{settings::Bounded("value", &TestAsset::value)}};
    return table;
}

TEST(ResourceSettings, ReadsByTypeNameOrFallsBackToDefaultsWithAWarning) {
    const auto dir = std::filesystem::temp_directory_path() / upsling_test::UniqueName("upsling-asset-");
    std::filesystem::create_directories(dir / "resources");
    // The assets path is shared by the whole process, so the old one is kept and put back at the
    // end.
    const std::string oldAssets = engine::Paths::AssetsPath();
    engine::Paths::SetAssetsPath(dir.string());
    std::string error;
    {
        engine::LogCapture cap;
        const auto read = ReadResourceSettings<TestAsset>(error);
        ASSERT_TRUE(read) << error;
        EXPECT_EQ(read->value, 5);
        // A missing file is not a failure: the read succeeds with 5 and only warns.
        EXPECT_TRUE(cap.Contains(engine::LogLevel::Warning, "No instance of TestAsset found, using default values"));
    }
    {
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the read. 9 differs from the default 5, which proves the file was used.
        std::ofstream(dir / "resources" / "TestAsset.json") << R"({"value": 9})";
        const auto read = ReadResourceSettings<TestAsset>(error);
        ASSERT_TRUE(read) << error;
        EXPECT_EQ(read->value, 9);
    }
    {
        // Opening the file again truncates it. A present file with a wrong type must fail, not
        // fall back to defaults, and the error names path, field and reason.
        std::ofstream(dir / "resources" / "TestAsset.json") << R"({"value": "nine"})";
        EXPECT_FALSE(ReadResourceSettings<TestAsset>(error));
        EXPECT_EQ(error, (dir / "resources" / "TestAsset.json").string() + ": value: expected an integer, got string");
    }
    engine::Paths::SetAssetsPath(oldAssets);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace game
