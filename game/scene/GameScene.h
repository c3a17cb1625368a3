#pragma once
// Builds and owns the game scene for one process: the preference store, the
// scene tree and its wiring. The application loop drives its Scene().

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"

namespace engine {
class Application;
class Camera;
class AudioDevice;
class DebugOverlay;
struct PointerEvent;
class PhysicsWorld;
class PlatformServices;
class PreferenceStore;
}

#ifndef UPSLING_VERSION_TEXT
#define UPSLING_VERSION_TEXT "0.1.0"
#endif

namespace game {

class ColorTheme;
class SaveNotice;
class DebugGamePanel;
class DebugMediation;
class FloorConfigEditor;
class FloorEditor;
class FloorEditorPanel;
class RunCounters;
class HouseAdverts;
class RemoteConfigService;
class SimulatedMediationSdk;
class Tower;
struct EconomyParts;
struct ShellParts;
class RecordsScreen;

struct SceneOptions {
    int floorsLimit = -1;  // stop after this many landings; -1: never
    bool audio = false;    // open the sound device (windowed runs)
    // Editing: -1 plays; 0..2 runs the in-game floor editor on that pack.
    int editPack = -1;
    bool design = false;          // the design-time floor tool instead of the tower
    std::string playtestProgram;  // the executable the editor's playtest runs
    bool offline = false;  // reachability forced off (--offline)
    std::string remoteUrl; // overrides the settings' remote configuration address when set (--remote)
    std::string adOptions; // "fill=F,latency=S,fail=show|load|none" over the settings (--ads)
    // Headless: remote values arrive in a known frame (the run waits for the
    // fetch), so a seed and a script replay the same however busy the machine.
    bool settleRemoteFetch = false;
    std::string version = UPSLING_VERSION_TEXT;
    // Platform services to use instead of the desktop's (tests); owned by the caller.
    engine::PlatformServices* platform = nullptr;
};

struct RunSummary {
    long long frames = 0;
    double seconds = 0.0;  // game time
    int runs = 0;
    int score = 0;  // of the last run
    int best = 0;
    int floors = 0;  // landings in this process
    int level = 0;   // highest floor level reached
    int deaths = 0;
    int revives = 0;
    int popups = 0;  // opened
    int stage = 0;
    int gems = 0;
    std::string exit;
};

std::string SummaryJson(const RunSummary& s);

class GameScene {
public:
    GameScene();
    ~GameScene();

    // 0 when the game can run; 3 when data it needs is missing or damaged
    // (the message has gone to the error log).
    int Build(const SceneOptions& options = {});
    engine::Scene& Scene() const { return *scene; }
    bool QuitRequested() const;
    // The player asked to leave (Back on the menu), as opposed to a floor limit.
    bool QuitAsked() const { return quitRequested; }
    Tower* GetTower() const { return tower; }
    FloorConfigEditor* Editor() const { return editor; }
    FloorEditor* Designer() const { return designer; }
    FloorEditorPanel* EditorPanel() const { return editorPanel.get(); }
    DebugGamePanel* GamePanel() const { return gamePanel.get(); }
    RunCounters* Counters() const { return counters; }
    // Null in the design tool, which has no shell.
    const ShellParts* Shell() const { return shell.get(); }
    // The reward popup, the gift and the shop; null in the design tool.
    const EconomyParts* Economy() const { return economy.get(); }
    // Why the last Build failed: the file (when one is to blame) and the reason.
    const std::string& ErrorFile() const { return errorFile; }
    const std::string& ErrorReason() const { return errorReason; }
    engine::PlatformServices* Platform() const { return platform; }
    SimulatedMediationSdk* AdSdk() const { return adSdk.get(); }
    HouseAdverts* GetHouseAdverts() const { return houseAdverts; }
    RecordsScreen* GetRecordsScreen() const { return recordsScreen; }
    RunSummary Summary() const;
    // The last stdout line of every run: the summary with the loop's frame
    // count, game time so far and why the loop stopped.
    std::string SummaryLine(long long frames, const std::string& exit) const;
    // The game's debug callbacks draw inside the overlay's pass.
    void AttachOverlay(engine::DebugOverlay& overlay);
    // Before the overlay goes (the window closes).
    void DetachOverlay();
    // The scene's share of the pointer filter: false when a debug advert took the event.
    bool PassPointer(const engine::PointerEvent& e);
    // The player's store (null before Build); the desktop window keeps its
    // size and place there.
    engine::PreferenceStore* Preferences() const { return prefs.get(); }
    // Makes buffered preference writes durable (the window lost focus).
    void SavePreferences();
    // Orderly exit: the quit notification, then the store is saved.
    void Shutdown();
    // After Shutdown: the last save failed, so changes of this run never reached the disk.
    bool ProgressLost() const;
    SaveNotice* GetSaveNotice() const { return saveNotice; }

private:
    std::unique_ptr<engine::PlatformServices> ownPlatform;
    engine::PlatformServices* platform = nullptr;
    std::unique_ptr<RemoteConfigService> remoteService;  // outlives the scene: its worker may still answer
    std::unique_ptr<SimulatedMediationSdk> adSdk;         // outlives the scene's adapters
    HouseAdverts* houseAdverts = nullptr;
    DebugMediation* debugAdverts = nullptr;  // the advert adapter when it is the debug one
    std::unique_ptr<engine::PreferenceStore> prefs;
    std::unique_ptr<engine::PhysicsWorld> physics;
    std::unique_ptr<engine::AudioDevice> audio;
    std::unique_ptr<engine::Scene> scene;
    Tower* tower = nullptr;
    ColorTheme* theme = nullptr;
    engine::Camera* camera = nullptr;
    FloorConfigEditor* editor = nullptr;
    FloorEditor* designer = nullptr;
    std::unique_ptr<FloorEditorPanel> editorPanel;
    std::unique_ptr<DebugGamePanel> gamePanel;
    RunCounters* counters = nullptr;
    RecordsScreen* recordsScreen = nullptr;
    SaveNotice* saveNotice = nullptr;
    std::unique_ptr<ShellParts> shell;
    std::unique_ptr<EconomyParts> economy;
    std::string errorFile, errorReason;
    bool quitRequested = false;
    bool shutDown = false;
    int DataError(const std::string& message);
};

// The designers' pack check with the game's transition height.
int RunValidatePacks(const std::vector<std::string>& files, std::ostream& out);

}  // namespace game
