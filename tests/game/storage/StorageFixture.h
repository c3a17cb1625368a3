#pragma once
// A preference store in a temp folder carried by the test's scene, with the
// purchases cache cleared, so every test starts as a fresh install.

#include <memory>

#include <gtest/gtest.h>

#include "engine/scene/Scene.h"
#include "engine/storage/PreferenceStore.h"
#include "game/storage/GeneralSettings.h"
#include "tests/engine/storage/TempPrefsDir.h"

namespace upsling_test {

class StorageFixture : public ::testing::Test {
protected:
    void SetUp() override { Reopen(); }
    void TearDown() override {
        scene.SetServices({});
        store.reset();
        game::GeneralSettings::ResetCacheForTests();
    }

    // As after a relaunch: drops whatever was not flushed.
    void Reopen() {
        scene.SetServices({});
        store.reset();
        store = std::make_unique<engine::PreferenceStore>(temp.PrefsPath());
        scene.SetServices({.prefs = store.get()});
        game::GeneralSettings::ResetCacheForTests();
    }

    TempPrefsDir temp{"settings"};
    std::unique_ptr<engine::PreferenceStore> store;
    engine::Scene scene;  // the one the tests give the preference facades
};

}  // namespace upsling_test
