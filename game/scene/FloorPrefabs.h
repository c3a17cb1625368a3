#pragma once
// Prefabs of the floors and the floor provider with its pools, as a scene
// file would lay them out: a floor node carries its Floor component, its
// sling (with anchors and arrow) and its level label; the provider owns one
// pool per reusable kind, parked out of view.

#include <optional>
#include <string>

#include "game/floors/LevelData.h"
#include "game/play/ScreenConfig.h"
#include "game/scene/ObstaclePrefabs.h"
#include "game/scene/PlayPrefabs.h"
#include "game/ui/ShellSettings.h"
#include "game/ui/ShopSettings.h"
#include "game/util/Settings.h"
#include "game/visuals/EffectSettings.h"
#include "game/visuals/VisualSettings.h"

namespace engine {
class Node;
}

namespace game {

class ColorTheme;
class CompoundFloor;
class DesignerFloor;
class FloorEditor;
class FloorPicker;
class FloorProvider;
class TransitionFloor;
class TutorialFloor;

// Defaults and ranges: the rows of floors.json's table (FloorPrefabs.cpp).
struct FloorPrefabSettings {
    FloorPrefabSettings();
    float randomFloorHeight{};     // development random floors
    engine::Vec3 poolParking{};    // where pooled objects wait, out of view
    // Built up front so that play never grows a pool: the stack holds six
    // floors, and a busy floor uses a handful of movers, views and streams.
    int prefillFloors{};    // compound floors
    int prefillMovers{};    // of each mover kind
    int prefillViews{};     // of each view shape
    int prefillSpawners{};
    ObstacleData tutorialObstacle;  // the tutorial floor's demonstration obstacle
    engine::Vec3 labelOffset{};     // every floor's LabelOffset: its number from the right screen edge

    static constexpr const char* FILE_NAME = "floors.json";
};

const settings::Table<FloorPrefabSettings>& SettingsFields(settings::Tag<FloorPrefabSettings>);

// Strict like the other scene loaders; the tutorial obstacle is a pack-format
// obstacle record under "tutorialObstacle", held to the pack rules.
std::optional<FloorPrefabSettings> ReadFloorPrefabSettings(std::string_view text, const std::string& file,
                                                           std::string& error);
std::optional<FloorPrefabSettings> LoadFloorPrefabSettings(std::string& error);

struct PrefabSettings {
    PlayPrefabSettings play;
    ObstaclePrefabSettings obstacles;
    FloorPrefabSettings floors;
    VisualSettings visuals;
    ThemePresets themes;      // empty: the theme keeps its defaults
    AudioSettings audio;
    EffectSettings effects;
    ShopSettings shop;
    ShellSettings shell;
    // Set by the scene assembly once the look exists.
    std::shared_ptr<engine::Material> obstacleMaterial;  // shared by obstacle views
    engine::Node* labelCanvas = nullptr;                 // floor labels draw here
};

// Every scene settings file of assets/scene/; nothing and the reason when one
// is missing or wrong.
std::optional<PrefabSettings> LoadPrefabSettings(std::string& error);

CompoundFloor& MakeCompoundFloor(engine::Node& parent, const PrefabSettings& settings);
TransitionFloor& MakeTransitionFloor(engine::Node& parent, const PrefabSettings& settings);
TutorialFloor& MakeTutorialFloor(engine::Node& parent, const PrefabSettings& settings);

// The provider under parent, with its pools and the tutorial floor; Init is
// left to the floor stack.
FloorProvider& MakeFloorProvider(engine::Node& parent, const PrefabSettings& settings, FloorPicker* picker,
                                 ColorTheme* theme);

// The design-time floor tool with its own pools of designer floors and
// obstacle parts; the floors it shows get `screen` as their frame.
DesignerFloor& MakeDesignerFloor(engine::Node& parent, const PrefabSettings& settings);
FloorEditor& MakeFloorEditor(engine::Node& parent, const PrefabSettings& settings, ColorTheme* theme,
                             const ScreenConfig& screen);

}  // namespace game
