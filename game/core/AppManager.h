#pragma once
// Starts the application: creates the manager objects, sends the first
// launch event, shows the banner and, 0.1 s after the scene starts, the first
// run behind the main menu. Polls network reachability, reports the first
// game session, and ends runs through the menu button (with an interstitial
// on every N-th one). Also what the desktop's keys mean: Back (Escape) and
// Confirm (Space, Enter). Main thread.

#include <functional>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Routine.h"
#include "game/util/SingletonComponent.h"

namespace engine {
class Node;
class Selectable;
struct KeyEvent;
}  // namespace engine

namespace game {

class GameScreen;
class MenuScreen;

enum class NetworkReachability : int {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};

class AppManager : public SingletonComponent<AppManager> {
public:
    static constexpr float FIRST_RUN_DELAY = 0.1f;  // seconds after the scene starts

    static inline engine::Event<NetworkReachability> OnNetworkReachabilityChange;

    // Scene references (required, checked once in OnCreate) and settings.
    MenuScreen* menu = nullptr;
    GameScreen* game = nullptr;
    std::vector<std::function<engine::Node&(engine::Node&)>> managerTemplates;
    int updateIntervalInternetReachability = 15;  // frames
    // The platform's reachability; null reads as not reachable.
    std::function<NetworkReachability()> internetReachability;
    // Screens over the menu that Escape closes before it would quit (the shop,
    // the records): each closes its screen and answers true when it was open.
    std::vector<std::function<bool()>> closeOnBack;
    // Asked to leave the application (Back on the open menu).
    std::function<void()> quit;
    // What Confirm presses: the first of these that is on screen and takes input.
    std::vector<engine::Selectable*> confirmButtons;

    std::vector<engine::Node*> loadedManagers;
    NetworkReachability currentNetworkReachability = NetworkReachability::NotReachable;
    int deathCount = 0;  // runs ended through the menu button in this launch

    void DeclareLinks(engine::Links& links) const override;
    void OnCreate() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // Button handlers.
    void OnMenuClick();
    void OnGameClick();
    void StartNeLevel();
    engine::Routine DelayedAction(std::function<void()> action, float delay);

    // The application went to the background, or its page cannot be played
    // as it is (a phone turned sideways): a run in play waits behind the
    // pause popup.
    void PauseInBackground();

    // Escape: close the top popup, else pause, else (menu open) quit.
    void OnBack();
    // Space / Enter: the focused button of what is on screen.
    void OnConfirm();
    // The keyboard's share of the shell (it listens to engine::KeyboardInput
    // while it lives): first presses of Escape, Space and Enter with no
    // modifier; repeats of a held key do nothing.
    void OnKey(const engine::KeyEvent& e);

private:
    void ReportFirstGameSession();
    engine::EventToken fetchToken, firstMoveToken, keyToken;
};

}  // namespace game
