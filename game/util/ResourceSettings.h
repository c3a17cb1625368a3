#pragma once
// Settings files among the packaged resources (assets/resources/<TypeName>.json),
// read through the one settings reader. T provides
//   const settings::Table<T>& SettingsFields(settings::Tag<T>);
// The scene build reads them and hands them to what uses them.

#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "game/util/Settings.h"
#include "game/util/TypeName.h"

namespace game {

template <typename T>
const std::string& ResourceFileName() {
    return SimpleTypeName<T>();
}

// The file's values; T's defaults, with a warning, when there is none.
// Nullopt, with "<file>: <key>: <reason>" in error, when it is there but wrong.
template <typename T>
std::optional<T> ReadResourceSettings(std::string& error) {
    const std::string& name = ResourceFileName<T>();
    const auto text = engine::Resources::LoadText(name);
    if (!text) {
        engine::LogWarning("No instance of {} found, using default values", name);
        return T{};
    }
    const std::string path = engine::Resources::Find(name);
    return settings::ReadText<T>(*text, path.empty() ? name : path, error);
}

}  // namespace game
