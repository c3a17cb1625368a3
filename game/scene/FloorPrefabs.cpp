/*
 * Reads the floor settings, gathers the settings of the whole game into one PrefabSettings, and
 * builds floors, their pools, the floor provider and the floor editor from it. Loading goes file
 * by file and gives up at the first problem, so the builders work from a complete set. Each floor
 * is made asleep by MakeFloorNode, given its sling and then woken. The provider and the editor own
 * pools whose factories call these same builders later, with their own copies of the settings.
 */
#include "game/scene/FloorPrefabs.h"

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "game/floors/CompoundFloor.h"
#include "game/floors/FloorProvider.h"
#include "game/floors/PackJson.h"
#include "game/floors/PackRules.h"
#include "game/floors/TransitionFloor.h"
#include "game/floors/TutorialFloor.h"
#include "game/play/LineSling.h"
#include "game/play/TransitSling.h"
#include "game/tools/DesignerFloor.h"
#include "game/tools/FloorEditor.h"
#include "game/util/ObjectContainer.h"
#include "game/visuals/LevelIndicator.h"
#include "game/visuals/VisualPrefabs.h"

namespace game {

using namespace settings;

namespace {

// The part common to all floor types: an inactive node with the floor and its level label. The
// caller must set the sling and any data of its own, then activate the node.
template <typename FloorT>
FloorT& MakeFloorNode(engine::Node& parent, const char* name, const PrefabSettings& settings) {
    engine::Node& node = parent.CreateChild(name);
    node.SetActive(false);  // woken by the caller once its sling is set: the floor checks its links then
    FloorT& floor = node.AddComponent<FloorT>();
    engine::Node& label = node.CreateChild("LevelLabel");
    floor.levelLabel = &label.AddComponent<LevelIndicator>();
    floor.LabelOffset = settings.floors.labelOffset;
    // Without a canvas the label component still exists, so levelLabel is never null; it just has
    // nothing to be drawn on.
    if (settings.labelCanvas) AttachLevelLabel(*floor.levelLabel, *settings.labelCanvas, settings.visuals.levelIndicator);
    return floor;
}

// The factory is moved into the container, which calls it whenever it needs a new object, so
// whatever it captures has to stay valid for the container's life.
ObjectContainer& MakePool(engine::Node& parent, const char* name, ObjectContainer::Prefab prefab) {
    engine::Node& node = parent.CreateChild(name);
    return node.AddComponent<ObjectContainer>(std::move(prefab));
}
}  // namespace

namespace {

// Read as a one-floor pack so the record follows the pack format exactly.
bool ReadTutorialObstacle(Reader& r, const Json& value, FloorPrefabSettings& out, const std::string& key) {
    // Wraps the value as {"floors":[{"obst":[value]}]}, so the pack reader applies its own rules
    // and no second parser has to be kept in step with it.
    const Json pack = {{"floors", Json::array({Json{{"obst", Json::array({value})}}})}};
    const PackReadResult result = PackJson::Read(pack.dump());
    if (!result.problems.empty()) {
        const PackProblem& p = result.problems.front();
        // Turns a place in the wrapper into one in the settings file: a problem at "obst[0].path"
        // under the key "tutorialObstacle" is reported at "tutorialObstacle.path". A field that
        // does not start with "obst[0]" belongs to the wrapper, so the key alone is named.
        const std::string_view inner = std::string_view(p.field).starts_with("obst[0]")
                                           ? std::string_view(p.field).substr(std::string_view("obst[0]").size())
                                           : std::string_view();
        return r.Fail(key + std::string(inner), p.reason);
    }
    // A read without problems can still end with no obstacle, so the list, its first entry and
    // that entry's obstacles are each checked before indexing.
    const auto& floors = *result.pack->floors;
    if (floors.empty() || !floors[0] || floors[0]->obst.empty())
        return r.Fail(key, "an obstacle needs a path of 2 or more waypoints and a view");
    // The second check, on the rules for a parsed obstacle. It is given the key, so its field
    // names need no rewriting. The output is written only after both checks pass.
    const std::vector<PackProblem> problems = PackRules::CheckObstacle(floors[0]->obst[0], key);
    if (!problems.empty()) return r.Fail(problems.front().field, problems.front().reason);
    out.tutorialObstacle = floors[0]->obst[0];
    return true;
}

}  // namespace

// One row per setting holds its name in the file, its member, its default and its allowed range,
// so a new setting needs a member and a row here. The table is static and built on first use. The
// tutorial obstacle has a custom row because it is a nested record; its default is an empty
// ObstacleData.
const Table<FloorPrefabSettings>& SettingsFields(Tag<FloorPrefabSettings>) {
    using S = FloorPrefabSettings;
    const Range prefill = Between(0, 10000);
    static const Table<S> table{{
        Row("randomFloorHeight", &S::randomFloorHeight, 5.5f, AboveUpTo(0, 100)),
        Row("poolParking", &S::poolParking, engine::Vec3(-100.0f, 0.0f, 0.0f), Between(-100000, 100000)),
        Row("prefillFloors", &S::prefillFloors, 8, prefill),
        Row("prefillMovers", &S::prefillMovers, 48, prefill),
        Row("prefillViews", &S::prefillViews, 64, prefill),
        Row("prefillSpawners", &S::prefillSpawners, 12, prefill),
        Custom<S>("tutorialObstacle", ReadTutorialObstacle, [](S& s) { s.tutorialObstacle = ObstacleData{}; }),
        Row("labelOffset", &S::labelOffset, engine::Vec3(1.0f, 1.0f, 2.0f), Between(-50, 50)),
    }};
    return table;
}

// Takes the defaults from the table, so a freshly made object and the rows cannot drift apart.
FloorPrefabSettings::FloorPrefabSettings() { SettingsFields(Tag<FloorPrefabSettings>{}).Defaults(*this); }

std::optional<FloorPrefabSettings> ReadFloorPrefabSettings(std::string_view text, const std::string& file,
                                                           std::string& error) {
    return ReadText<FloorPrefabSettings>(text, file, error);
}

std::optional<FloorPrefabSettings> LoadFloorPrefabSettings(std::string& error) {
    return LoadSceneFile<FloorPrefabSettings>(FloorPrefabSettings::FILE_NAME, error);
}

// Loads each group in turn and returns nothing at the first failure, with the reason in `error`.
// Where two groups must agree they are checked once both are known: the theme setup after visuals
// and themes, the shop after the number of themes. The label canvas and the obstacle material are
// not loaded here; the caller has to set them.
std::optional<PrefabSettings> LoadPrefabSettings(std::string& error) {
    PrefabSettings settings;
    const auto play = LoadPlayPrefabSettings(error);
    if (!play) return std::nullopt;
    settings.play = *play;
    const auto obstacles = LoadObstaclePrefabSettings(error);
    if (!obstacles) return std::nullopt;
    settings.obstacles = *obstacles;
    // The layer has one source, the play settings. This must follow the assignment of the
    // obstacles above, which would otherwise overwrite it.
    settings.obstacles.obstacleLayer = settings.play.obstacleLayer;
    const auto floors = LoadFloorPrefabSettings(error);
    if (!floors) return std::nullopt;
    settings.floors = *floors;
    const auto visuals = LoadVisualSettings(error);
    if (!visuals) return std::nullopt;
    settings.visuals = *visuals;
    const auto themes = LoadThemePresets(error);
    if (!themes) return std::nullopt;
    settings.themes = *themes;
    if (!CheckThemeSetup(settings.visuals.theme, settings.themes, VisualSettings::FILE_NAME, error)) return std::nullopt;
    const auto audio = LoadAudioSettings(error);
    if (!audio) return std::nullopt;
    settings.audio = *audio;
    const auto effects = LoadEffectSettings(error);
    if (!effects) return std::nullopt;
    settings.effects = *effects;
    const auto shop = LoadShopSettings(error);
    if (!shop) return std::nullopt;
    // The shop is checked against the number of presets loaded, so the themes have to be read
    // before it.
    if (!CheckShopSetup(*shop, static_cast<int>(settings.themes.presets.size()), ShopSettings::FILE_NAME, error))
        return std::nullopt;
    settings.shop = *shop;
    const auto shell = LoadShellSettings(error);
    if (!shell) return std::nullopt;
    settings.shell = *shell;
    return settings;
}

CompoundFloor& MakeCompoundFloor(engine::Node& parent, const PrefabSettings& settings) {
    CompoundFloor& floor = MakeFloorNode<CompoundFloor>(parent, "CompoundFloor", settings);
    floor.sling = &MakeLineSling(floor.GetNode(), settings.play);
    floor.GetNode().SetActive(true);
    return floor;
}

TransitionFloor& MakeTransitionFloor(engine::Node& parent, const PrefabSettings& settings) {
    TransitionFloor& floor = MakeFloorNode<TransitionFloor>(parent, "TransitionFloor", settings);
    // The one floor type here with a TransitSling, which fires by itself; the others get a line
    // sling for the player.
    floor.sling = &MakeTransitSling(floor.GetNode(), settings.play);
    floor.GetNode().SetActive(true);
    return floor;
}

TutorialFloor& MakeTutorialFloor(engine::Node& parent, const PrefabSettings& settings) {
    TutorialFloor& floor = MakeFloorNode<TutorialFloor>(parent, "TutorialFloor", settings);
    floor.sling = &MakeLineSling(floor.GetNode(), settings.play);
    // Set before the node wakes, like the sling, so the floor has its obstacle from the start.
    floor.data = settings.floors.tutorialObstacle;
    floor.GetNode().SetActive(true);
    return floor;
}

// Builds the provider with a pool for each kind of object a floor is put together from, fills the
// pools, and adds the single tutorial floor, which is not pooled.
FloorProvider& MakeFloorProvider(engine::Node& parent, const PrefabSettings& settings, FloorPicker* picker,
                                 ColorTheme* theme) {
    engine::Node& node = parent.CreateChild("FloorProvider");
    FloorProvider& provider = node.AddComponent<FloorProvider>();
    provider.floorPicker = picker;
    provider.theme = theme;
    provider.floorHeight = settings.floors.randomFloorHeight;

    engine::Node& pools = node.CreateChild("Pools");
    // Pooled objects are created under this node and so start at its offset, by default 100 to the
    // left of the provider.
    pools.SetPosition(settings.floors.poolParking);
    // Prefabs capture the settings by value: the pools outlive this call.
    const PrefabSettings s = settings;
    // Each factory that captures `s` holds its own copy. A pointer inside it, such as the label
    // canvas, is copied as a pointer, so what it points at must live as long as the pool makes
    // floors.
    provider.compoundFloorContainer = &MakePool(pools, "CompoundFloors", [s](engine::Node& p) -> engine::Node& {
        return MakeCompoundFloor(p, s).GetNode();
    });
    provider.transitFloorContainer = &MakePool(pools, "TransitFloors", [s](engine::Node& p) -> engine::Node& {
        return MakeTransitionFloor(p, s).GetNode();
    });
    provider.spawnerContainer =
        &MakePool(pools, "Spawners", [](engine::Node& p) -> engine::Node& { return MakeObstacleSpawner(p); });
    provider.patrolMoveContainer =
        &MakePool(pools, "PatrolMoves", [](engine::Node& p) -> engine::Node& { return MakePatrolMove(p); });
    provider.slaveMoveContainer =
        &MakePool(pools, "SlaveMoves", [](engine::Node& p) -> engine::Node& { return MakeSlaveMove(p); });
    provider.sphereViewContainer = &MakePool(pools, "SphereViews", [s](engine::Node& p) -> engine::Node& {
        return MakeSphereView(p, s.obstacles, s.obstacleMaterial);
    });
    provider.cubeViewContainer = &MakePool(pools, "CubeViews", [s](engine::Node& p) -> engine::Node& {
        return MakeCubeView(p, s.obstacles, s.obstacleMaterial);
    });
    // Objects are made ahead so that play does not have to build them. With the defaults that is 8
    // compound floors, 48 of each mover, 64 of each view and 12 spawners; zero leaves a pool empty
    // until something is asked of it.
    provider.compoundFloorContainer->Prefill(settings.floors.prefillFloors);
    // Two are enough to start with, whatever the setting; a setting of 0 turns this off too, so no
    // pooled floor is made up front.
    provider.transitFloorContainer->Prefill(settings.floors.prefillFloors > 0 ? 2 : 0);
    provider.patrolMoveContainer->Prefill(settings.floors.prefillMovers);
    provider.slaveMoveContainer->Prefill(settings.floors.prefillMovers);
    provider.sphereViewContainer->Prefill(settings.floors.prefillViews);
    provider.cubeViewContainer->Prefill(settings.floors.prefillViews);
    provider.spawnerContainer->Prefill(settings.floors.prefillSpawners);

    provider.tutorialFloor = &MakeTutorialFloor(node, settings);
    // Set aside at x = 200, on the other side from the default parking place of the pools, so the
    // two do not overlap.
    provider.tutorialFloor->GetNode().SetPosition(engine::Vec3(200.0f, 0.0f, 0.0f));
    return provider;
}

DesignerFloor& MakeDesignerFloor(engine::Node& parent, const PrefabSettings& settings) {
    DesignerFloor& floor = MakeFloorNode<DesignerFloor>(parent, "DesignerFloor", settings);
    floor.sling = &MakeLineSling(floor.GetNode(), settings.play);
    floor.GetNode().SetActive(true);
    return floor;
}

FloorEditor& MakeFloorEditor(engine::Node& parent, const PrefabSettings& settings, ColorTheme* theme,
                             const ScreenConfig& screen) {
    // Kept asleep while the pools and fields are wired, unlike the provider, which is built on an
    // active node. These pools belong to the editor alone and are not prefilled.
    engine::Node& node = parent.CreateChild("FloorEditor");
    node.SetActive(false);
    FloorEditor& editor = node.AddComponent<FloorEditor>();
    engine::Node& pools = node.CreateChild("Pools");
    pools.SetPosition(settings.floors.poolParking);
    const PrefabSettings s = settings;
    editor.compoundFloorContainer = &MakePool(pools, "DesignerFloors", [s](engine::Node& p) -> engine::Node& {
        return MakeDesignerFloor(p, s).GetNode();
    });
    editor.spawnerContainer =
        &MakePool(pools, "Spawners", [](engine::Node& p) -> engine::Node& { return MakeObstacleSpawner(p); });
    editor.patrolMoveContainer =
        &MakePool(pools, "PatrolMoves", [](engine::Node& p) -> engine::Node& { return MakePatrolMove(p); });
    editor.slaveMoveContainer =
        &MakePool(pools, "SlaveMoves", [](engine::Node& p) -> engine::Node& { return MakeSlaveMove(p); });
    editor.sphereViewContainer = &MakePool(pools, "SphereViews", [s](engine::Node& p) -> engine::Node& {
        return MakeSphereView(p, s.obstacles, s.obstacleMaterial);
    });
    editor.cubeViewContainer = &MakePool(pools, "CubeViews", [s](engine::Node& p) -> engine::Node& {
        return MakeCubeView(p, s.obstacles, s.obstacleMaterial);
    });
    editor.colorTheme = theme;
    editor.screenConfig = screen;
    node.SetActive(true);
    // Comes last because by now the containers, the theme and the screen setup are in place and
    // the node is awake.
    editor.Initialize();
    return editor;
}

}  // namespace game
