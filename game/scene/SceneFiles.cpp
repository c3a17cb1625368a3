/*
 * Lists the settings files of the scene, each paired with its row names and a function that parses
 * it. File<T> builds one entry from the settings type alone, and SceneSettingsFiles gathers the
 * entries into a list that every caller shares.
 */
#include "game/scene/SceneFiles.h"

#include "game/core/GameConfig.h"
#include "game/scene/FloorPrefabs.h"
#include "game/scene/ObstaclePrefabs.h"
#include "game/scene/PlayPrefabs.h"
#include "game/services/ServicesSettings.h"
#include "game/ui/ShellSettings.h"
#include "game/ui/ShopSettings.h"
#include "game/visuals/EffectSettings.h"
#include "game/visuals/VisualSettings.h"

namespace game {
namespace {

// Walks the field table of T with an empty prefix, so top-level rows enter keys under their bare
// names.
template <class T>
SceneSettingsFile File(const char* name) {
    SceneSettingsFile f{name, {}, nullptr};
    SettingsFields(settings::Tag<T>{}).Keys({}, f.keys);
    // Captures nothing, so it converts to the plain function pointer in the entry; T is fixed by
    // the template. The parsed value is dropped and only success is reported.
    f.read = [](std::string_view text, const std::string& file, std::string& error) {
        return settings::ReadText<T>(text, file, error).has_value();
    };
    return f;
}

}  // namespace

const std::vector<SceneSettingsFile>& SceneSettingsFiles() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<SceneSettingsFile> files = {
        File<GameConfigValues>("game_config.json"),
        File<DifficultyTableFile>("difficulties.json"),
        File<FloorPrefabSettings>(FloorPrefabSettings::FILE_NAME),
        File<ObstaclePrefabSettings>(ObstaclePrefabSettings::FILE_NAME),
        File<PlayPrefabSettings>(PlayPrefabSettings::FILE_NAME),
        File<VisualSettings>(VisualSettings::FILE_NAME),
        File<ThemePresets>(ThemePresets::FILE_NAME),
        File<AudioSettings>(AudioSettings::FILE_NAME),
        File<EffectSettings>(EffectSettings::FILE_NAME),
        File<ServicesSettings>(ServicesSettings::FILE_NAME),
        File<RemoteConfigDocument>(RemoteConfigDocument::FILE_NAME),
        File<ShopSettings>(ShopSettings::FILE_NAME),
        File<ShellSettings>(ShellSettings::FILE_NAME),
    };
    return files;
}

}  // namespace game
