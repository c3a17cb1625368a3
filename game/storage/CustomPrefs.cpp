/*
 * Routes typed reads and writes to the preference store of the current scene. Integers, floats and
 * strings go straight to the store; booleans travel as integers and dates as text, so they share
 * those paths. Setters write first and flush second, so the flush includes the value just set.
 */
#include "game/storage/CustomPrefs.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/storage/PreferenceStore.h"

namespace game {

// Looked up on every call, so a change of current scene can change the store that the next read or
// write reaches.
engine::PreferenceStore& CustomPrefs::Store() {
    if (engine::Scene* scene = engine::Scene::Current())
        if (engine::PreferenceStore* store = scene->Prefs()) return *store;
    // Keeps a missing set-up from crashing the game; nothing is persisted.
    static std::unique_ptr<engine::PreferenceStore> standIn;
    // Created on the first call that finds no store and then reused until the process ends, which
    // is why the warning appears once. Values put here are not copied to a real store that turns
    // up later.
    if (!standIn) {
        engine::LogWarning("The scene has no preference store; preferences are kept in memory only");
        standIn = std::make_unique<engine::PreferenceStore>(engine::PreferenceStore::IN_MEMORY_PATH);
    }
    return *standIn;
}

void CustomPrefs::SetInt(std::string_view key, int value, bool saveImmediately) {
    Store().SetInt(key, value);
    if (saveImmediately) Save();
}

void CustomPrefs::SetFloat(std::string_view key, float value, bool saveImmediately) {
    Store().SetFloat(key, value);
    if (saveImmediately) Save();
}

void CustomPrefs::SetString(std::string_view key, std::string_view value, bool saveImmediately) {
    Store().SetString(key, value);
    if (saveImmediately) Save();
}

void CustomPrefs::SetBool(std::string_view key, bool value, bool saveImmediately) {
    SetInt(key, value ? TRUE_INT_VALUE : FALSE_INT_VALUE, saveImmediately);
}

void CustomPrefs::SetDate(std::string_view key, const DateTime& value, bool saveImmediately) {
    SetString(key, value.ToBinaryText(), saveImmediately);
}

int CustomPrefs::GetInt(std::string_view key, int defaultValue) { return Store().GetInt(key, defaultValue); }

float CustomPrefs::GetFloat(std::string_view key, float defaultValue) { return Store().GetFloat(key, defaultValue); }

std::string CustomPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Store().GetString(key, defaultValue);
}

bool CustomPrefs::GetBool(std::string_view key, bool defaultValue) {
    // The marker 1010 stands for "no value", so it must differ from both 1 and 0. With a default
    // of true, an absent key gives true, while a stored 0 or 2 gives false.
    const int stored = GetInt(key, BOOL_UNDEF_INT_VALUE);
    if (stored == BOOL_UNDEF_INT_VALUE) return defaultValue;
    return stored == BOOL_TRUE_INT_VALUE;
}

DateTime CustomPrefs::GetDate(std::string_view key, const DateTime& defaultValue) {
    const std::string text = GetString(key, "");
    if (text.empty()) return defaultValue;
    if (const auto date = DateTime::FromBinaryText(text)) return *date;
    engine::LogWarning("Preference '{}' holds '{}', which is not a date; using the default", key, text);
    return defaultValue;
}

bool CustomPrefs::HasKey(std::string_view key) { return Store().HasKey(key); }

void CustomPrefs::DeleteKey(std::string_view key) {
    Store().DeleteKey(key);
    // Flushes the whole store, so setter writes still buffered go out together with the deletion.
    Save();
}

void CustomPrefs::DeleteAll() {
    Store().DeleteAll();
    Save();
}

bool CustomPrefs::Save() { return Store().Save(); }

}  // namespace game
