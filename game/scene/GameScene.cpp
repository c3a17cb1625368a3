#include "game/scene/GameScene.h"

#include <algorithm>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/ExitCode.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/io/FileIO.h"
#include "engine/io/Paths.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/audio/AudioDevice.h"
#include "engine/physics/Physics.h"
#include "engine/platform/DesktopPlatform.h"
#include "game/core/GameConfig.h"
#include "game/floors/FloorPicker.h"
#include "game/floors/FloorProvider.h"
#include "game/scene/FloorPrefabs.h"
#include "game/core/AppManager.h"
#include "game/core/GameScreen.h"
#include "game/scene/EconomyPrefabs.h"
#include "game/core/MenuScreen.h"
#include "game/scene/RecordsPrefabs.h"
#include "game/services/HouseAdverts.h"
#include "game/scene/NoticePrefabs.h"
#include "game/scene/RunCounters.h"
#include "game/scene/ShellPrefabs.h"
#include "game/scene/UiBuild.h"
#include "game/scene/SceneAssembly.h"
#include "game/scene/ServicesAssembly.h"
#include "game/services/AttributionManager.h"
#include "game/services/MediationSettings.h"
#include "game/services/RemoteConfigManager.h"
#include "game/services/RemoteConfigService.h"
#include "game/services/SimulatedMediationSdk.h"
#include "game/services/ServicesSettings.h"
#include "game/storage/GeneralSettings.h"
#include "game/core/Tower.h"
#include "game/tools/CustomGUI.h"
#include "game/services/DebugMediation.h"
#include "game/services/AdvertisingManager.h"
#include "engine/input/Pointer.h"
#include "game/tools/DebugGamePanel.h"
#include "game/tools/FloorConfigEditor.h"
#include "game/tools/FloorEditor.h"
#include "game/tools/FloorEditorPanel.h"
#include "game/visuals/ColorTheme.h"
#include "game/visuals/CoverFade.h"
#include "game/ui/GamePopupManager.h"
#include "game/ui/RecordsScreen.h"
#include "game/ui/RewardCollectPopup.h"
#include "game/ui/Shop.h"
#include "engine/ui/CanvasGroup.h"
#include "game/tools/PackValidator.h"
#include "engine/debug/DebugOverlay.h"
#include "game/visuals/Score.h"

namespace game {

// Logs the message, stores it split into file and reason, and returns the exit code, so Build can
// leave with a single return statement.
int GameScene::DataError(const std::string& message) {
    engine::LogError("The game cannot start: {}", message);
    // Loader messages start with the file they blame: "<file>: <reason>".
    errorReason = message;
    errorFile.clear();
    // Splits at the first colon followed by a space, and only if the text before it is non-empty
    // and has no space. "floors.json: bad value" gives the file floors.json and the reason "bad
    // value"; "cannot read it: bad value" has spaces in front, so the file stays empty and the
    // whole message is the reason.
    if (const std::size_t colon = message.find(": "); colon != std::string::npos && colon > 0 &&
        message.substr(0, colon).find(' ') == std::string::npos) {
        errorFile = message.substr(0, colon);
        errorReason = message.substr(colon + 2);
    }
    return engine::ToInt(engine::ExitCode::Data);
}

// The JSON object sorts its keys by name, so the output order is alphabetical, not the order
// written here. dump() without an indent keeps it on one line, which the summary line depends on.
std::string SummaryJson(const RunSummary& s) {
    nlohmann::json j = {
        {"frames", s.frames}, {"seconds", s.seconds}, {"runs", s.runs},   {"floors", s.floors},
        {"level", s.level},   {"deaths", s.deaths},   {"revives", s.revives}, {"popups", s.popups},
        {"score", s.score},   {"best", s.best},
        {"stage", s.stage},   {"gems", s.gems},       {"exit", s.exit},
    };
    return j.dump();
}

// Defined here, not in the header, because the header only forward-declares several of the types
// its unique_ptr members hold.
GameScene::GameScene() = default;


GameScene::~GameScene() {
    Shutdown();
    if (debugAdverts) engine::PointerInput::SetFilter(nullptr);
    CustomGUI::onHold = nullptr;
    // The scene goes first: its components still reach these while it is torn down.
    scene.reset();
    audio.reset();
    physics.reset();
    prefs.reset();
}

int GameScene::Build(const SceneOptions& options) {
    const auto prefsPath = std::filesystem::path(engine::Paths::PersistentDataPath()) / "prefs.sqlite";
    prefs = std::make_unique<engine::PreferenceStore>(prefsPath.string());
    physics = std::make_unique<engine::PhysicsWorld>();
    scene = std::make_unique<engine::Scene>(engine::SceneServices{.physics = physics.get(), .prefs = prefs.get()});

    // Scene data first: without it there is no game to build.
    std::string error;
    const std::optional<GameConfigValues> config = GameConfig::LoadSceneValues(error);
    if (!config) return DataError(error);
    const std::optional<PrefabSettings> loaded = LoadPrefabSettings(error);
    if (!loaded) return DataError(error);
    const PrefabSettings& settings = *loaded;
    std::optional<ServicesSettings> services = LoadServicesSettings(error);
    if (!services) return DataError(error);
    const std::optional<ResourceFiles> resources = LoadResourceFiles(error);
    if (!resources) return DataError(error);
    if (!options.remoteUrl.empty()) services->remoteConfigUrl = options.remoteUrl;
    if (!options.adOptions.empty() && !ParseAdOptions(options.adOptions, services->ads, error)) {
        return DataError("--ads: " + error);
    }

    if (options.platform) {
        platform = options.platform;
    } else {
        engine::ApplicationInfo info;
        info.identifier = services->applicationIdentifier;
        info.version = options.version;
        auto desktop = std::make_unique<engine::DesktopPlatformServices>(
            info, engine::ReachabilitySettings{services->reachabilityProbeAddress, services->reachabilityProbeSeconds,
                                               services->reachabilityTimeoutSeconds});
        desktop->Start();
        platform = desktop.get();
        ownPlatform = std::move(desktop);
    }
    if (options.offline) platform->SetReachabilityOverride(engine::NetworkReachability::NotReachable);
    {
        engine::SceneServices withPlatform = scene->Services();
        withPlatform.platform = platform;
        scene->SetServices(withPlatform);
    }

    if (options.audio) {
        audio = std::make_unique<engine::AudioDevice>(settings.audio.effectChannels);
        audio->Open();
        engine::SceneServices services = scene->Services();
        services.audio = audio.get();
        scene->SetServices(services);
    }
    ConfigurePhysicsLayers(*physics, settings.play);
    remoteService = MakeRemoteConfigService(*services, *platform, engine::Paths::PersistentDataPath());
    // The debug overlay's registration point exists before any component
    // registers with it (the debug advert adapter does so as it starts).
    if (!CustomGUI::InstanceIfExist(*scene)) scene->CreateNode("CustomGUI").AddComponent<CustomGUI>();
    adSdk = std::make_unique<SimulatedMediationSdk>(services->ads, platform);
    const ServiceParts serviceParts =
        BuildServices(*scene, *services, *resources, *platform, engine::Paths::PersistentDataPath(),
                      remoteService.get(), adSdk.get());
    houseAdverts = serviceParts.houseAdverts;
    debugAdverts = dynamic_cast<DebugMediation*>(serviceParts.advertising->Mediation());
    // A debug advert takes any touch (a player's, a bot's or a script's), headless too;
    // a window puts its overlay in front of this (AttachOverlay).
    if (debugAdverts) engine::PointerInput::SetFilter([this](const engine::PointerEvent& e) { return PassPointer(e); });
    if (options.settleRemoteFetch) serviceParts.remoteConfig->settleSeconds = services->fetchTimeoutSeconds + 1.0;
    const SceneParts parts = BuildGameScene(*scene, *config, settings, *physics, audio.get());
    // The design tool plays no run and is where a broken pack gets mended: it
    // opens anyway and reports the packs it cannot load itself.
    if (!parts.picker->PacksLoaded()) {
        if (!options.design) return DataError(parts.picker->LoadError());
        engine::LogWarning("The packs break the pack rules; no run can start: {}", parts.picker->LoadError());
    }
    tower = parts.tower;
    theme = parts.theme;
    camera = parts.camera;
    gamePanel = std::make_unique<DebugGamePanel>();
    gamePanel->scene = scene.get();
    gamePanel->tower = tower;
    gamePanel->theme = theme;

    // The floor editors show the floor being edited, not adverts over it.
    if (houseAdverts && (options.design || options.editPack >= 0)) houseAdverts->hideBanner = true;
    if (options.design) {
        // One floor at a time on the sling line of the active floor; no run, no tower.
        const ScreenConfig screen = tower->GetScreenConfig();
        engine::Node& root = scene->CreateNode("Designer");
        root.SetPosition(screen.ActiveFloorPosition);
        designer = &MakeFloorEditor(root, settings, theme, screen);
        designer->LoadPacks();
        designer->CreateFloor(LevelPackType::Easy, 0);
        editorPanel = std::make_unique<FloorEditorPanel>();
        editorPanel->designer = designer;
        editorPanel->camera = camera;
        if (theme) theme->StartStep(false);
        // No shell here: the popups stay dormant and unwired for good.
        if (const std::string unwired = CheckSceneLinks(*scene, &parts.popups->GetNode()); !unwired.empty())
            return DataError(unwired);
        return 0;
    }
    if (options.editPack >= 0) {
        engine::Node& editorNode = scene->CreateNode("FloorConfigEditor");
        editorNode.SetActive(false);
        editor = &editorNode.AddComponent<FloorConfigEditor>();
        editor->packId = options.editPack;
        editor->GenerateEmptyFloor = false;  // every floor from the pack being edited
        editor->floorProvider = parts.provider;
        editor->floorManager = parts.floorManager;
        editor->camera = camera;
        editor->playtestProgram = options.playtestProgram;
        editorNode.SetActive(true);  // takes effect now, before the first run builds its floors
        editorPanel = std::make_unique<FloorEditorPanel>();
        editorPanel->editor = editor;
        editorPanel->camera = camera;
    }

    ShellWiring wiring;
    wiring.tower = tower;
    wiring.ball = parts.ball;
    wiring.theme = parts.theme;
    wiring.camera = parts.camera;
    wiring.popups = parts.popups;
    wiring.top = parts.topControls;
    wiring.hudCanvas = parts.hud;
    wiring.settings = &settings.shell;
    wiring.ratePage = services->ratePage;
    shell = std::make_unique<ShellParts>(BuildShell(*scene, wiring));
    shell->app->quit = [this] { quitRequested = true; };
    // The shell hears the reachability the adverts and the fetch go by.
    shell->app->internetReachability = [this] {
        return static_cast<NetworkReachability>(platform->InternetReachability());
    };
    EconomyWiring money;
    money.menu = shell->menu;
    money.giftButton = shell->giftButton;
    money.shopButton = shell->shopButton;
    money.menuTop = shell->menuTop;
    money.tower = tower;
    money.ball = parts.ball;
    money.theme = parts.theme;
    money.presets = &settings.themes;
    money.displayFaces = settings.visuals.faces.display;
    economy = std::make_unique<EconomyParts>(BuildEconomy(*scene, settings.shop, money));
    RecordsWiring records;
    records.tower = tower;
    records.game = shell->game;
    records.score = parts.score;
    records.leaderboardButton = shell->menuTop ? shell->menuTop->Find(ButtonNames::LEADERBOARD) : nullptr;
    recordsScreen = BuildRecords(*scene, records).screen;
    // Escape leaves the shop or the records for the menu rather than quitting from under them.
    shell->app->closeOnBack.push_back([this] {
        if (!recordsScreen || !recordsScreen->IsOpen()) return false;
        recordsScreen->Close();
        return true;
    });
    shell->app->closeOnBack.push_back([menu = shell->menu, shop = economy->shop] {
        if (!shop || !shop->GetNode().ActiveInHierarchy()) return false;
        menu->OnShopCloseClick();
        return true;
    });
    if (parts.worldTexts) {
        // The menu's drag hint sits where the reward's "+ 50" comes: it gives way with the world texts.
        if (shell->menu && shell->menu->dragTip) {
            auto& hint = shell->menu->dragTip->GetNode().AddComponent<engine::CanvasGroup>();
            hint.blocksRaycasts = false;
            parts.worldTexts->groups.push_back(&hint);
        }
        const GamePopupManager* popups = shell->popups;
        const Shop* shop = economy->shop;
        const RewardCollectPopup* reward = economy->reward;
        parts.worldTexts->covered = [this, popups, shop, reward] {
            return (popups && popups->ActivePopup()) || (shop && shop->GetNode().ActiveInHierarchy()) ||
                   (reward && reward->canvasGroup && reward->canvasGroup->GetNode().ActiveInHierarchy()) ||
                   (recordsScreen && recordsScreen->IsOpen());
        };
    }

    engine::Node& countersNode = scene->CreateNode("RunCounters");
    countersNode.SetActive(false);
    counters = &countersNode.AddComponent<RunCounters>();
    counters->tower = tower;
    counters->game = shell->game;
    counters->popups = shell->popups;
    counters->floorsLimit = options.floorsLimit;
    if (editor) {
        // The editor plays the floors at once: no menu over them, the game's top bar instead.
        shell->menu->Close();
        shell->menu->GetNode().SetActive(false);
        shell->game->OpenTopControls();
        shell->game->tutorialOnFirstRun = false;
        editor->game = shell->game;
        tower->idleCountdown = false;
    }
    countersNode.SetActive(true);
    saveNotice = &BuildSaveNotice(*scene);
    ui_build::SetDisplayFaces(*scene, settings.visuals.faces.display);
    // Once, now that everything is wired: code after this uses required links plainly.
    if (const std::string unwired = CheckSceneLinks(*scene); !unwired.empty()) return DataError(unwired);
    scene->ReserveForBuiltComponents();
    return 0;
}

// True after the player's request or once the counters report that they are done. Counters are
// null in the design tool and after a failed Build, so the test comes first.
bool GameScene::QuitRequested() const { return quitRequested || (counters && counters->Done()); }

// Starts from Summary and fills the three fields it leaves at their defaults: frames, seconds and
// exit.
std::string GameScene::SummaryLine(long long frames, const std::string& exit) const {
    RunSummary s = Summary();
    s.frames = frames;
    s.seconds = engine::Time::time;
    s.exit = exit;
    return SummaryJson(s);
}

RunSummary GameScene::Summary() const {
    RunSummary s;
    if (counters) {
        s.runs = counters->Runs();
        s.floors = counters->Landings();
        s.level = counters->HighestLevel();
        s.deaths = counters->Deaths();
        s.revives = counters->Revives();
        s.popups = counters->Popups();
    }
    if (Score* score = Score::Instance(*scene)) s.score = score->ScoreValue();
    s.best = GeneralSettings::HighScore(*scene);
    s.stage = GeneralSettings::CurrentStage(*scene);
    s.gems = GeneralSettings::GemsCount(*scene);
    return s;
}

void GameScene::AttachOverlay(engine::DebugOverlay& overlay) {
    // Under the top controls (the sound and pause buttons), not on them.
    overlay.statsTopFraction = 0.17f;
    // The editors' panels live in the overlay: it is always on for them.
    if (editorPanel) {
        overlay.SetAllowed(true);
        overlay.SetVisible(true);
        overlay.autoToggle = false;
        overlay.AddCallback([this] { editorPanel->Draw(); });
        return;
    }
    overlay.SetAllowed(CustomDebug::Enable);
    if (!CustomGUI::InstanceIfExist(*scene)) scene->CreateNode("CustomGUI").AddComponent<CustomGUI>();
    CustomGUI::SetShown(overlay.Visible());
    overlay.VisibilityChanged.Subscribe([](bool shown) { CustomGUI::SetShown(shown); });
    // A debug advert waits on its overlay button: the overlay is up while it
    // lasts, then goes back to what it was.
    CustomGUI::onHold = [&overlay, allowed = overlay.Allowed(), visible = overlay.Visible()](bool held) mutable {
        if (held) {
            allowed = overlay.Allowed();
            visible = overlay.Visible();
            overlay.SetAllowed(true);
            overlay.SetVisible(true);
        } else {
            overlay.SetVisible(visible);
            overlay.SetAllowed(allowed);
        }
    };
    if (CustomGUI::holds > 0) CustomGUI::onHold(true);
    overlay.AddCallback([this, &overlay] {
        if (gamePanel) gamePanel->Draw(overlay);
    });
}

void GameScene::DetachOverlay() { CustomGUI::onHold = nullptr; }

bool GameScene::PassPointer(const engine::PointerEvent& e) { return !debugAdverts || debugAdverts->TakePointer(e); }

// The store logs its own failures, once for a run of them.
void GameScene::SavePreferences() {
    if (prefs) prefs->Save();
}

void GameScene::Shutdown() {
    if (shutDown || !scene) return;
    shutDown = true;
    scene->BroadcastQuit();
    if (prefs) prefs->Save();
}

bool GameScene::ProgressLost() const {
    return prefs && prefs->Problem() != engine::PreferenceStore::SaveProblem::None && prefs->PendingChangeCount() > 0;
}

int RunValidatePacks(const std::vector<std::string>& files, std::ostream& out) {
    // The transition height the game would use, so a floor that would end a stage is caught.
    std::string error;
    const auto config = GameConfig::LoadSceneValues(error);
    const float transit = FloorProvider::TransitHeightFor(config ? config->TransitFloorHeight : 0.0f);
    return ValidatePacks(files, transit, out);
}

}  // namespace game
