#pragma once
// Settings assets: one object of type T loaded on first use from the JSON
// resource named after the type (assets/resources/<TypeName>.json), or made
// from its defaults with a warning when there is none. T is read by the one
// settings reader: it provides
//   const settings::Table<T>& SettingsFields(settings::Tag<T>);
// Kept for the life of the process. Main thread only.

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "game/util/Settings.h"
#include "game/util/TypeName.h"

namespace game {

template <typename T>
class AssetSingleton {
public:
    static const std::string& FileName() { return SimpleTypeName<T>(); }

    static T& Instance() {
        if (!cachedInstance) {
            std::string error;
            if (!Load(error)) engine::LogError("{}", error);
        }
        if (!cachedInstance) {
            engine::LogWarning("No instance of {} found, using default values", FileName());
            cachedInstance = std::make_unique<T>();
        }
        return *cachedInstance;
    }

    static bool DoesInstanceExist() {
        std::string error;
        if (!cachedInstance) Load(error);
        return cachedInstance != nullptr;
    }

    // Reads resources/<type name> through the settings reader. False, with
    // "<file>: <key>: <reason>" in error, when the file is there but wrong;
    // true when it was read or is not there (Instance then gives defaults).
    // The scene calls it where it is built, so a wrong file stops the start.
    static bool Load(std::string& error) {
        if (cachedInstance) return true;
        const auto text = engine::Resources::LoadText(FileName());
        if (!text) return true;
        const std::string path = engine::Resources::Find(FileName());
        const std::string file = path.empty() ? FileName() : path;
        auto loaded = settings::ReadText<T>(*text, file, error);
        if (!loaded) return false;
        cachedInstance = std::make_unique<T>(std::move(*loaded));
        return true;
    }

    static void ResetForTests() { cachedInstance.reset(); }

private:
    static inline std::unique_ptr<T> cachedInstance;
};

}  // namespace game
