#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/io/Paths.h"
#include "game/util/AssetSingleton.h"
#include "game/util/SingletonComponent.h"
#include "tests/engine/Probe.h"
#include "tests/UniqueName.h"

namespace game {
namespace {

class TestManager : public SingletonComponent<TestManager> {};

struct SingletonFixture : ::testing::Test {
    SingletonFixture() { SingletonRegistry::ResetAll(); }
    ~SingletonFixture() override { SingletonRegistry::ResetAll(); }
    enginetest::SceneDriver d;
};

TEST_F(SingletonFixture, InstanceCreatesExactlyOneUnderAutoSingletons) {
    engine::LogCapture cap;
    TestManager* a = TestManager::Instance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(TestManager::Instance(), a);
    engine::Node* root = d.scene.FindNode("AutoSingletons");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->Persistent());
    ASSERT_EQ(root->ChildCount(), 1u);
    EXPECT_EQ(root->Child(0).Name(), "TestManager");
    EXPECT_EQ(cap.Count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(cap.Contains(engine::LogLevel::Warning, "Create singleton : TestManager"));
}

TEST_F(SingletonFixture, FirstToWakeIsRegisteredAndASecondOnlyWarns) {
    engine::LogCapture cap;
    auto& first = d.scene.CreateNode("m1").AddComponent<TestManager>();
    auto& second = d.scene.CreateNode("m2").AddComponent<TestManager>();
    EXPECT_EQ(TestManager::InstanceIfExist(), &first);
    EXPECT_EQ(cap.Count(engine::LogLevel::Warning), 1);
    EXPECT_EQ(SingletonCore<TestManager>::globalInstanceCount, 2);

    d.scene.Destroy(second.GetNode());
    d.Frames(1);
    EXPECT_EQ(SingletonCore<TestManager>::globalInstanceCount, 1);
    EXPECT_EQ(TestManager::InstanceIfExist(), &first) << "the first stays registered";
}

// Regression: destroying the registered copy while a second lives must not
// leave Instance pointing at freed memory.
TEST_F(SingletonFixture, RegisteredCopyDestroyedFirstIsForgotten) {
    engine::LogCapture cap;
    auto& first = d.scene.CreateNode("m1").AddComponent<TestManager>();
    d.scene.CreateNode("m2").AddComponent<TestManager>();
    d.scene.Destroy(first.GetNode());
    d.Frames(1);
    EXPECT_EQ(TestManager::InstanceIfExist(), nullptr);
}

TEST_F(SingletonFixture, AfterTheLastInstanceIsDestroyedNothingIsCreated) {
    auto& only = d.scene.CreateNode("m").AddComponent<TestManager>();
    d.scene.Destroy(only.GetNode());
    d.Frames(1);
    EXPECT_TRUE(SingletonCore<TestManager>::destroySingletonCalled);
    EXPECT_EQ(TestManager::Instance(), nullptr);
    EXPECT_EQ(d.scene.FindNode("AutoSingletons"), nullptr);
}

TEST_F(SingletonFixture, InstanceIfExistNeverCreates) {
    EXPECT_EQ(TestManager::InstanceIfExist(), nullptr);
    EXPECT_EQ(d.scene.RootCount(), 0u);
}

struct TestAsset {
    int value = 5;
};
const settings::Table<TestAsset>& SettingsFields(settings::Tag<TestAsset>) {
    static const settings::Table<TestAsset> table{{settings::Bounded("value", &TestAsset::value)}};
    return table;
}

TEST(AssetSingleton, LoadsByTypeNameOrFallsBackToDefaultsWithAWarning) {
    const auto dir = std::filesystem::temp_directory_path() / upsling_test::UniqueName("upsling-asset-");
    std::filesystem::create_directories(dir / "resources");
    const std::string oldAssets = engine::Paths::AssetsPath();
    engine::Paths::SetAssetsPath(dir.string());

    AssetSingleton<TestAsset>::ResetForTests();
    {
        engine::LogCapture cap;
        EXPECT_FALSE(AssetSingleton<TestAsset>::DoesInstanceExist());
        EXPECT_EQ(AssetSingleton<TestAsset>::Instance().value, 5);
        EXPECT_TRUE(cap.Contains(engine::LogLevel::Warning, "No instance of TestAsset found, using default values"));
    }
    AssetSingleton<TestAsset>::ResetForTests();
    {
        std::ofstream(dir / "resources" / "TestAsset.json") << R"({"value": 9})";
        EXPECT_TRUE(AssetSingleton<TestAsset>::DoesInstanceExist());
        EXPECT_EQ(AssetSingleton<TestAsset>::Instance().value, 9);
    }
    AssetSingleton<TestAsset>::ResetForTests();
    {
        engine::LogCapture cap;
        std::ofstream(dir / "resources" / "TestAsset.json") << R"({"value": "nine"})";
        std::string error;
        EXPECT_FALSE(AssetSingleton<TestAsset>::Load(error));
        EXPECT_EQ(error, (dir / "resources" / "TestAsset.json").string() + ": value: expected an integer, got string");
        EXPECT_EQ(AssetSingleton<TestAsset>::Instance().value, 5);
        EXPECT_TRUE(cap.Contains(engine::LogLevel::Error, "TestAsset.json: value: expected an integer"));
    }
    AssetSingleton<TestAsset>::ResetForTests();
    engine::Paths::SetAssetsPath(oldAssets);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace game
