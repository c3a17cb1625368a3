#pragma once
// Settings assets: one object of type T loaded on first use from the JSON
// resource named after the type (assets/resources/<TypeName>.json), or made
// from its defaults with a warning when there is none. T provides
//   static bool FromJson(const nlohmann::json& j, T& out, std::string& error);
// Kept for the life of the process. Main thread only.

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "game/util/TypeName.h"

namespace game {

template <typename T>
class AssetSingleton {
public:
    static const std::string& FileName() { return SimpleTypeName<T>(); }

    static T& Instance() {
        if (!cachedInstance) TryLoad();
        if (!cachedInstance) {
            engine::LogWarning("No instance of {} found, using default values", FileName());
            cachedInstance = std::make_unique<T>();
        }
        return *cachedInstance;
    }

    static bool DoesInstanceExist() {
        if (!cachedInstance) TryLoad();
        return cachedInstance != nullptr;
    }

    static void ResetForTests() { cachedInstance.reset(); }

private:
    static void TryLoad() {
        const auto text = engine::Resources::LoadText(FileName());
        if (!text) return;
        const nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
        if (j.is_discarded()) {
            engine::LogError("{}: not valid JSON", FileName());
            return;
        }
        auto loaded = std::make_unique<T>();
        std::string error;
        if (!T::FromJson(j, *loaded, error)) {
            engine::LogError("{}: {}", FileName(), error);
            return;
        }
        cachedInstance = std::move(loaded);
    }

    static inline std::unique_ptr<T> cachedInstance;
};

}  // namespace game
