/*
 * Reduces booleans and dates to the integers and strings the scene's preference store holds, and
 * restores them on reading. Every access reaches the store through Store(), which picks the
 * scene's own or a shared in-memory one. A value that is set can be read back at once, but it is
 * flushed only by Save, which the setters call on request and the deletions call themselves.
 */
#include "game/storage/CustomPrefs.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/storage/PreferenceStore.h"

namespace game {

engine::PreferenceStore& CustomPrefs::Store(const engine::Scene& scene) {
    if (engine::PreferenceStore* store = scene.Prefs()) return *store;
    // Keeps a missing set-up from crashing the game; nothing is persisted.
    static std::unique_ptr<engine::PreferenceStore> standIn;
    if (!standIn) {
        engine::LogWarning("The scene has no preference store; preferences are kept in memory only");
        standIn = std::make_unique<engine::PreferenceStore>(engine::PreferenceStore::IN_MEMORY_PATH);
    }
    return *standIn;
}

void CustomPrefs::SetInt(const engine::Scene& scene, std::string_view key, int value, bool saveImmediately) {
    Store(scene).SetInt(key, value);
    if (saveImmediately) Save(scene);
}

void CustomPrefs::SetFloat(const engine::Scene& scene, std::string_view key, float value, bool saveImmediately) {
    Store(scene).SetFloat(key, value);
    if (saveImmediately) Save(scene);
}

void CustomPrefs::SetString(const engine::Scene& scene, std::string_view key, std::string_view value,
                            bool saveImmediately) {
    Store(scene).SetString(key, value);
    if (saveImmediately) Save(scene);
}

void CustomPrefs::SetBool(const engine::Scene& scene, std::string_view key, bool value, bool saveImmediately) {
    SetInt(scene, key, value ? TRUE_INT_VALUE : FALSE_INT_VALUE, saveImmediately);
}

void CustomPrefs::SetDate(const engine::Scene& scene, std::string_view key, const DateTime& value,
                          bool saveImmediately) {
    // The binary form is a 64-bit number, too wide for SetInt, so it travels as text.
    SetString(scene, key, value.ToBinaryText(), saveImmediately);
}

int CustomPrefs::GetInt(const engine::Scene& scene, std::string_view key, int defaultValue) {
    return Store(scene).GetInt(key, defaultValue);
}

float CustomPrefs::GetFloat(const engine::Scene& scene, std::string_view key, float defaultValue) {
    return Store(scene).GetFloat(key, defaultValue);
}

std::string CustomPrefs::GetString(const engine::Scene& scene, std::string_view key, std::string_view defaultValue) {
    return Store(scene).GetString(key, defaultValue);
}

bool CustomPrefs::GetBool(const engine::Scene& scene, std::string_view key, bool defaultValue) {
    // One read tells both whether the key exists and what it holds. SetBool writes only 1 or 0, so
    // it can't produce the undefined value by itself.
    const int stored = GetInt(scene, key, BOOL_UNDEF_INT_VALUE);
    if (stored == BOOL_UNDEF_INT_VALUE) return defaultValue;
    return stored == BOOL_TRUE_INT_VALUE;
}

DateTime CustomPrefs::GetDate(const engine::Scene& scene, std::string_view key, const DateTime& defaultValue) {
    const std::string text = GetString(scene, key, "");
    // Tested before parsing, so that a date never stored gives the default without the warning
    // below.
    if (text.empty()) return defaultValue;
    if (const auto date = DateTime::FromBinaryText(text)) return *date;
    engine::LogWarning("Preference '{}' holds '{}', which is not a date; using the default", key, text);
    return defaultValue;
}

bool CustomPrefs::HasKey(const engine::Scene& scene, std::string_view key) { return Store(scene).HasKey(key); }

void CustomPrefs::DeleteKey(const engine::Scene& scene, std::string_view key) {
    Store(scene).DeleteKey(key);
    // Save works on the whole store, so setter writes still buffered are flushed along with the
    // deletion.
    Save(scene);
}

void CustomPrefs::DeleteAll(const engine::Scene& scene) {
    Store(scene).DeleteAll();
    Save(scene);
}

bool CustomPrefs::Save(const engine::Scene& scene) { return Store(scene).Save(); }

}  // namespace game
