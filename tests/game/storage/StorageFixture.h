#pragma once
// A preference store in a temp folder made current for the test, with the
// purchases cache cleared, so every test starts as a fresh install.

#include <memory>

#include <gtest/gtest.h>

#include "engine/storage/PreferenceStore.h"
#include "game/storage/GeneralSettings.h"
#include "tests/engine/storage/TempPrefsDir.h"

namespace upsling_test {

class StorageFixture : public ::testing::Test {
protected:
    void SetUp() override { Reopen(); }
    void TearDown() override {
        engine::PreferenceStore::SetCurrent(nullptr);
        store.reset();
        game::GeneralSettings::ResetCacheForTests();
    }

    // As after a relaunch: drops whatever was not flushed.
    void Reopen() {
        engine::PreferenceStore::SetCurrent(nullptr);
        store.reset();
        store = std::make_unique<engine::PreferenceStore>(temp.PrefsPath());
        engine::PreferenceStore::SetCurrent(store.get());
        game::GeneralSettings::ResetCacheForTests();
    }

    TempPrefsDir temp{"settings"};
    std::unique_ptr<engine::PreferenceStore> store;
};

}  // namespace upsling_test
