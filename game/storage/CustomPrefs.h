#pragma once
// Typed wrapper over the caller's scene's preference store (scene.Prefs()):
// booleans, dates and strings with defaults. All static; main thread only.
// Setters buffer the write and flush the store only when saveImmediately is
// true; DeleteKey and DeleteAll always flush. With a scene without a store (a
// test that forgot to give one) a temporary in-memory store is used and a
// warning is logged once.

#include <cstdint>
#include <string>
#include <string_view>

#include "game/storage/DateTime.h"

namespace engine {
class PreferenceStore;
class Scene;
}  // namespace engine

namespace game {

class CustomPrefs {
public:
    CustomPrefs() = delete;

    static constexpr int BOOL_TRUE_INT_VALUE = 1;
    static constexpr int BOOL_UNDEF_INT_VALUE = 1010;
    static constexpr int TRUE_INT_VALUE = 1;
    static constexpr int FALSE_INT_VALUE = 0;
    static constexpr int DEFAULT_INT_VALUE = 0;
    static constexpr float DEFAULT_FLOAT_VALUE = 0.0f;
    static constexpr bool DEFAULT_BOOL = false;
    static constexpr std::string_view DefaultStringValue = "";

    static void SetInt(const engine::Scene& scene, std::string_view key, int value, bool saveImmediately = false);
    static void SetFloat(const engine::Scene& scene, std::string_view key, float value, bool saveImmediately = false);
    static void SetString(const engine::Scene& scene, std::string_view key, std::string_view value,
                          bool saveImmediately = false);
    // Written as the integer 1 or 0.
    static void SetBool(const engine::Scene& scene, std::string_view key, bool value, bool saveImmediately = false);
    // Written as the decimal text of the date's binary form.
    static void SetDate(const engine::Scene& scene, std::string_view key, const DateTime& value,
                        bool saveImmediately = false);

    static int GetInt(const engine::Scene& scene, std::string_view key) {
        return GetInt(scene, key, DEFAULT_INT_VALUE);
    }
    static int GetInt(const engine::Scene& scene, std::string_view key, int defaultValue);
    static float GetFloat(const engine::Scene& scene, std::string_view key) {
        return GetFloat(scene, key, DEFAULT_FLOAT_VALUE);
    }
    static float GetFloat(const engine::Scene& scene, std::string_view key, float defaultValue);
    static std::string GetString(const engine::Scene& scene, std::string_view key) {
        return GetString(scene, key, DefaultStringValue);
    }
    static std::string GetString(const engine::Scene& scene, std::string_view key, std::string_view defaultValue);
    // Reads the integer with default 1010: 1010 gives defaultValue, 1 true,
    // anything else false; so an absent key gives defaultValue.
    static bool GetBool(const engine::Scene& scene, std::string_view key) { return GetBool(scene, key, DEFAULT_BOOL); }
    static bool GetBool(const engine::Scene& scene, std::string_view key, bool defaultValue);
    // An empty (or absent) string gives defaultValue. Text that is not a
    // binary-form date (a damaged store) also gives defaultValue, with a
    // warning naming the key.
    static DateTime GetDate(const engine::Scene& scene, std::string_view key, const DateTime& defaultValue);

    static bool HasKey(const engine::Scene& scene, std::string_view key);
    static void DeleteKey(const engine::Scene& scene, std::string_view key);
    static void DeleteAll(const engine::Scene& scene);
    // Flushes the store; false when the write did not become durable.
    static bool Save(const engine::Scene& scene);

    // The scene's store, or the in-memory stand-in.
    static engine::PreferenceStore& Store(const engine::Scene& scene);
};

}  // namespace game
