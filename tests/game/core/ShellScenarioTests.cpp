// The application shell on the real game scene, headless, driven through the
// real UI path: pointer gestures into the play field and presses of the real
// buttons at their places on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/input/Pointer.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Button.h"
#include "engine/scene/Node.h"
#include "game/bot/UiButtons.h"
#include "game/core/AppManager.h"
#include "game/core/GameConfig.h"
#include "game/core/GameScreen.h"
#include "game/core/MenuScreen.h"
#include "game/core/Tower.h"
#include "game/core/FloorManager.h"
#include "game/play/Ball.h"
#include "game/scene/RunCounters.h"
#include "game/scene/ShellPrefabs.h"
#include "game/services/AdvertisingManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/RemoteConfigManager.h"
#include "game/services/HouseAdverts.h"
#include "game/services/SimulatedMediationSdk.h"
#include "engine/platform/FakePlatform.h"
#include "tests/game/services/ServicesFixture.h"
#include "game/storage/GeneralSettings.h"
#include "game/ui/GamePopupManager.h"
#include "game/ui/ResultPopup.h"
#include "game/ui/ResurrectPopup.h"
#include "game/ui/FadeView.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/bot/AutoPlayer.h"
#include "game/core/GameConfig.h"
#include "game/scene/EconomyPrefabs.h"
#include "game/ui/RewardCollectPopup.h"
#include "game/ui/RewardedButton.h"
#include "game/ui/Shop.h"
#include "game/ui/ShopItemBtn.h"
#include "game/visuals/Score.h"
#include "engine/core/Log.h"
#include "tests/game/bot/GameRun.h"

namespace game {
namespace {

// The shipped tuning offers a revive from 30 % of a stage; these runs die on
// its first floor, so their tuning comes from a remote file that offers it
// from 0 %.
SceneOptions ShellOptions(engine::FakePlatformServices& platform, const std::string& ads,
                          const upsling_test::TempPrefsDir& tuning, const std::string& remote) {
    const std::filesystem::path file = tuning.Dir() / "tuning.json";
    std::ofstream(file) << remote;
    SceneOptions options;
    options.platform = &platform;
    options.adOptions = ads;
    options.remoteUrl = "file://" + file.string();
    return options;
}

// The game scene with its real advertising facade over the simulated network
// and its real analytics files.
struct Shell {
    // By default a rewarded video is ready whenever one is asked for.
    explicit Shell(const std::string& ads = "fill=1,latency=0",
                   const std::string& remote = R"({"MinFloorsToRevivePercent": 0})")
        : run(11, ShellOptions(platform, ads, tuning, remote)) {
        // The fetch runs on a worker and is handed over in a frame. Values read
        // before it are no sign (no manager yet reads 0), so wait for the hand-over.
        bool fetched = false;
        const engine::EventToken token = RemoteConfigManager::OnRemoteFetchComplete.Subscribe([&] { fetched = true; });
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (run.built && !fetched && std::chrono::steady_clock::now() < give_up) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            run.Frame();
        }
        RemoteConfigManager::OnRemoteFetchComplete.Unsubscribe(token);
        EXPECT_TRUE(fetched) << "the remote tuning arrived";
    }
    engine::FakePlatformServices platform;
    upsling_test::TempPrefsDir tuning{"tuning"};
    upsling_test::GameRun run;

    const ShellParts& parts() const { return *run.game.Shell(); }
    Tower& tower() const { return *run.game.GetTower(); }
    SimulatedMediationSdk& network() const { return *run.game.GetHouseAdverts()->sdk; }
    bool Until(const std::function<bool()>& done, double seconds) {
        return run.RunUntil(done, static_cast<long long>(seconds * 60.0));
    }
    void Wait(double seconds) { Until([] { return false; }, seconds); }
    // A pull from the middle of the screen, in reference canvas units.
    void Pull(engine::Vec2 to) {
        const auto at = [](engine::Vec2 c) {
            return engine::Vec2(c.x * engine::Screen::width / 1080.0f, c.y * engine::Screen::height / 1920.0f);
        };
        engine::PointerInput::Push({engine::PointerPhase::Down, at({540, 1000}), 0});
        run.Frame();
        engine::PointerInput::Push({engine::PointerPhase::Drag, at((engine::Vec2(540, 1000) + to) * 0.5f), 0});
        run.Frame();
        engine::PointerInput::Push({engine::PointerPhase::Drag, at(to), 0});
        run.Frame();
        engine::PointerInput::Push({engine::PointerPhase::Up, at(to), 0});
        run.Frame();
    }
    // Down and to the right: the ball leaves the column sideways and the life ends.
    void MissSideways() { Pull({900, 750}); }
    bool Press(std::string_view button) {
        if (!PushButtonPress(run.game.Scene(), button)) return false;
        run.Frame();
        return true;
    }
    // The rewarded card runs its countdown out, then the player closes it.
    bool WatchToTheEnd() {
        if (network().Showing() != SimulatedMediationSdk::Card::Rewarded) return false;
        if (!Until([&] { return network().RewardRemaining() <= 0.0; }, network().Settings().rewardedSeconds + 1.0))
            return false;
        run.Frame();  // the close button shows
        return Press(ButtonNames::ADVERT_CLOSE);
    }
    FMPopup* Active() const { return parts().popups->ActivePopup(); }
    // The game analytics file's events, design events as "design:<name>".
    std::vector<std::string> Events() const {
        AnalyticsManager::InstanceIfExist(run.game.Scene())->Flush();
        std::vector<std::string> names;
        for (const auto& j : upsling_test::ReadJsonLines(run.dir.Dir() / "analytics" / "game_analytics.jsonl")) {
            if (j.value("kind", "") != "event") continue;  // the service's own lines
            const std::string e = j.value("event", "");
            names.push_back((j.contains("value") ? "design:" : "") + e);
        }
        return names;
    }
    bool EventsInOrder(const std::vector<std::string>& events, const std::vector<std::string>& wanted) const {
        auto it = events.begin();
        for (const std::string& w : wanted) {
            it = std::find(it, events.end(), w);
            if (it == events.end()) return false;
            ++it;
        }
        return true;
    }
};

TEST(ShellScenario, MenuPlayDieReviveDieRestartThroughTheRealButtons) {
    Shell s;
    ASSERT_TRUE(s.run.built);
    const ShellParts& p = s.parts();
    // Launch: the first run builds behind the open menu.
    ASSERT_TRUE(s.Until([&] { return p.game->sessionCount == 1; }, 1.0));
    EXPECT_TRUE(p.menu->IsOpened());
    EXPECT_EQ(s.Active(), nullptr);
    EXPECT_EQ(FindPressableButton(s.run.game.Scene(), ButtonNames::PAUSE), nullptr) << "no top controls behind the menu";
    ASSERT_NE(FindPressableButton(s.run.game.Scene(), ButtonNames::PLAY), nullptr);
    EXPECT_NE(FindPressableButton(s.run.game.Scene(), ButtonNames::SHOP), nullptr);
    EXPECT_EQ(FindPressableButton(s.run.game.Scene(), ButtonNames::GIFT), nullptr) << "no gift before a run has scored";
    s.Wait(0.5);

    // The first drag closes the menu and play begins; a life lost sideways.
    s.MissSideways();
    EXPECT_FALSE(p.menu->IsOpened());
    ASSERT_TRUE(s.Until([&] { return s.run.game.Counters()->Deaths() == 1; }, 4.0));
    EXPECT_EQ(s.Active(), nullptr) << "the result waits 0.8 s";
    ASSERT_TRUE(s.Until([&] { return s.Active() == p.popups->gameover; }, 1.5));
    EXPECT_TRUE(p.result->OfferMade());
    EXPECT_EQ(FindPressableButton(s.run.game.Scene(), ButtonNames::RESTART), nullptr) << "restart waits while the offer runs";
    EXPECT_FALSE(s.Press(ButtonNames::REVIVE)) << "the buttons ignore taps for the first moments";
    s.Wait(0.6);

    // Revive: the rewarded card runs to its end, then the run goes on from the same floor.
    ASSERT_TRUE(s.Press(ButtonNames::REVIVE));
    EXPECT_EQ(s.network().Showing(), SimulatedMediationSdk::Card::Rewarded);
    EXPECT_EQ(engine::Time::timeScale, 0.0f) << "game time stands still under the card";
    engine::Vec2 closeAt;
    EXPECT_FALSE(s.run.game.GetHouseAdverts()->PatientClosePoint(closeAt)) << "a patient player waits for the reward";
    EXPECT_EQ(s.run.game.Counters()->Revives(), 0);
    ASSERT_TRUE(s.WatchToTheEnd());
    EXPECT_EQ(s.network().Showing(), SimulatedMediationSdk::Card::None);
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_EQ(s.Active(), nullptr);
    EXPECT_EQ(s.run.game.Counters()->Revives(), 1);
    EXPECT_EQ(GameScreen::rewardedUseCount, 1);
    s.Wait(1.0);

    // Second death: no offer any more, restart at once.
    s.MissSideways();
    ASSERT_TRUE(s.Until([&] { return s.Active() == p.popups->gameover; }, 5.0));
    EXPECT_FALSE(p.result->OfferMade());
    s.Wait(0.6);
    EXPECT_EQ(FindPressableButton(s.run.game.Scene(), ButtonNames::REVIVE), nullptr);
    ASSERT_TRUE(s.Press(ButtonNames::RESTART));
    EXPECT_EQ(s.Active(), nullptr);
    EXPECT_TRUE(p.menu->IsOpened()) << "back to the menu over a fresh run";
    EXPECT_EQ(p.game->sessionCount, 2);
    EXPECT_EQ(p.app->deathCount, 1);
    EXPECT_EQ(GameScreen::rewardedUseCount, 0) << "a new run may revive again";

    const RunSummary summary = s.run.game.Summary();
    EXPECT_EQ(summary.runs, 2);
    EXPECT_EQ(summary.deaths, 2);
    EXPECT_EQ(summary.revives, 1);
    EXPECT_EQ(summary.popups, 2);

    const std::vector<std::string> events = s.Events();
    EXPECT_TRUE(s.EventsInOrder(events, {"first_launch", "revive_show", "slings_count_per_death",
                                         "design:player_death", "first_video_stage", "first_video_death",
                                         "revive_button_click", "rewarded_video_want", "rewarded_video_start_show",
                                         "rewarded_video_finish_show", "design:player_death"}))
        << ::testing::PrintToString(events);
    EXPECT_EQ(std::count(events.begin(), events.end(), "slings_count_per_death"), 1) << "only the install's first death";
    EXPECT_EQ(std::count(events.begin(), events.end(), "revive_show"), 1);

    // The death counters are durable at once, without an orderly exit.
    engine::PreferenceStore store((s.run.dir.Dir() / "prefs.sqlite").string());
    EXPECT_EQ(store.GetInt("death_count", -1), 2);
    EXPECT_EQ(store.GetInt("death_count_per_stage", -1), 2);
    EXPECT_EQ(store.GetInt("is_first_death", -1), 0);
}

// Every answer but a cancelled video revives: a video closed early or one
// that failed on screen keeps the offer, whose countdown then ends the run;
// a video that could not come (no internet) still revives.
TEST(ShellScenario, EveryVideoAnswerButCancelledRevives) {
    struct Case {
        const char* name;
        std::function<void(Shell&)> before;  // ahead of the press on the revive button
        std::function<void(Shell&)> after;   // once the press has gone in
        bool revives;
    };
    const auto nothing = [](Shell&) {};
    const Case cases[] = {
        {"ClosedEarly", nothing,
         [](Shell& s) {
             s.Wait(1.0);
             ASSERT_TRUE(s.Press(ButtonNames::ADVERT_CLOSE)) << "a rewarded card may be closed at any time";
             s.Wait(s.network().Settings().rewardedSeconds);  // a late "rewarded" would still count
         },
         false},
        {"ShowFails", [](Shell& s) { s.network().Settings().fail = AdFailure::Show; }, nothing, false},
        // Regression: these left the player watching the ring run out.
        {"NoInternet", [](Shell& s) { s.platform.probed = engine::NetworkReachability::NotReachable; }, nothing, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shell s;
        ASSERT_TRUE(s.run.built);
        s.Wait(0.7);
        s.MissSideways();
        ASSERT_TRUE(s.Until([&] { return s.Active() == s.parts().popups->gameover; }, 5.0));
        s.Wait(0.6);
        c.before(s);
        s.Wait(0.1);
        ASSERT_TRUE(s.Press(ButtonNames::REVIVE));
        c.after(s);
        s.Wait(0.2);
        EXPECT_EQ(s.network().Showing(), SimulatedMediationSdk::Card::None);
        EXPECT_EQ(engine::Time::timeScale, 1.0f);
        if (c.revives) {
            EXPECT_EQ(s.Active(), nullptr);
            EXPECT_EQ(s.run.game.Counters()->Revives(), 1);
            EXPECT_EQ(GameScreen::rewardedUseCount, 1);
            EXPECT_FALSE(s.tower().ball->IsDead()) << "the ball is back in its sling";
            continue;
        }
        EXPECT_EQ(s.Active(), s.parts().popups->gameover);
        EXPECT_EQ(s.run.game.Counters()->Revives(), 0);
        EXPECT_NE(FindPressableButton(s.run.game.Scene(), ButtonNames::REVIVE), nullptr) << "the offer stays";
        s.Wait(6.0);
        EXPECT_EQ(FindPressableButton(s.run.game.Scene(), ButtonNames::REVIVE), nullptr) << "its countdown ends the run";
        EXPECT_NE(FindPressableButton(s.run.game.Scene(), ButtonNames::RESTART), nullptr);
        EXPECT_EQ(s.run.game.Counters()->Revives(), 0);
    }
}

// A second request while the card is up is answered busy at once; it must
// not revive, and the video on screen still pays once.
TEST(ShellScenario, ARequestWhileTheCardIsUpIsBusyAndDoesNotRevive) {
    Shell s;
    ASSERT_TRUE(s.run.built);
    s.Wait(0.7);
    s.MissSideways();
    ASSERT_TRUE(s.Until([&] { return s.Active() == s.parts().popups->gameover; }, 5.0));
    s.Wait(0.6);
    ASSERT_TRUE(s.Press(ButtonNames::REVIVE));
    ASSERT_EQ(s.network().Showing(), SimulatedMediationSdk::Card::Rewarded);
    s.parts().game->OnGameoverPopupResurectClick();  // a press that was queued behind the card
    EXPECT_EQ(s.run.game.Counters()->Revives(), 0);
    EXPECT_EQ(s.Active(), s.parts().popups->gameover);
    ASSERT_TRUE(s.WatchToTheEnd());
    EXPECT_EQ(s.run.game.Counters()->Revives(), 1);
    EXPECT_EQ(s.Active(), nullptr);
}

TEST(ShellScenario, NoVideoNoOfferAndTheTimeoutEndsAnOffer) {
    Shell s("fill=0,latency=0");
    ASSERT_TRUE(s.run.built);
    s.Wait(0.7);
    s.MissSideways();
    ASSERT_TRUE(s.Until([&] { return s.Active() == s.parts().popups->gameover; }, 5.0));
    EXPECT_FALSE(s.parts().result->OfferMade());
    const std::vector<std::string> events = s.Events();
    EXPECT_TRUE(std::find(events.begin(), events.end(), "revive_show") == events.end());
    s.Wait(0.6);
    ASSERT_TRUE(s.Press(ButtonNames::RESTART));

    // With a video: the ring runs out, the offer goes, restart stays.
    s.network().Settings().fillRate = 1.0f;
    ASSERT_TRUE(
        s.Until([&] { return AdvertisingManager::InstanceIfExist(s.run.game.Scene())->IsVideoAvailable(); }, 8.0))
        << "the network loads again by itself";
    s.MissSideways();
    ASSERT_TRUE(s.Until([&] { return s.Active() == s.parts().popups->gameover; }, 5.0));
    ASSERT_TRUE(s.parts().result->OfferMade());
    s.Wait(6.0);
    EXPECT_EQ(FindPressableButton(s.run.game.Scene(), ButtonNames::REVIVE), nullptr) << "the countdown hid the offer";
    EXPECT_NE(FindPressableButton(s.run.game.Scene(), ButtonNames::RESTART), nullptr);
}

TEST(ShellScenario, PauseResumeRestartAndMenuFromThePausePopup) {
    Shell s;
    ASSERT_TRUE(s.run.built);
    const ShellParts& p = s.parts();
    s.Wait(0.5);
    ASSERT_TRUE(s.Press(ButtonNames::PLAY)) << "the menu's play button starts the game too";
    EXPECT_FALSE(p.menu->IsOpened());
    s.Wait(0.4);
    ASSERT_TRUE(s.Press(ButtonNames::PAUSE));
    EXPECT_EQ(s.Active(), p.popups->pause);
    EXPECT_TRUE(p.popups->AnyPopupOpened()) << "the tower's idle countdown waits";
    s.Wait(0.4);
    ASSERT_TRUE(s.Press(ButtonNames::RESUME));
    EXPECT_EQ(s.Active(), nullptr);
    s.Wait(0.4);

    ASSERT_TRUE(s.Press(ButtonNames::PAUSE));
    s.Wait(0.4);
    ASSERT_TRUE(s.Press(ButtonNames::PAUSE_RESTART));
    EXPECT_EQ(s.Active(), nullptr);
    EXPECT_EQ(p.game->sessionCount, 1) << "a rebuilt tower, not a new run";
    s.Wait(0.4);

    // Regression: the menu button used to reopen the pause popup (and stack pauses).
    ASSERT_TRUE(s.Press(ButtonNames::PAUSE));
    s.Wait(0.4);
    ASSERT_TRUE(s.Press(ButtonNames::PAUSE_MENU));
    EXPECT_EQ(s.Active(), nullptr);
    EXPECT_TRUE(p.popups->QueuedList().empty());
    EXPECT_TRUE(p.menu->IsOpened()) << "the run ended the way the menu button ends it";
    EXPECT_EQ(p.game->sessionCount, 2);
    EXPECT_EQ(p.app->deathCount, 1);
}

// Hidden, minimised or without focus: a run in play stops behind the pause
// popup, and its idle countdown with it; the menu and the result stay as
// they were. No click sound: nobody clicked.
TEST(ShellScenario, GoingToTheBackgroundPausesARunInPlayOnly) {
    struct Case {
        const char* name;
        std::function<void(engine::Scene&)> leave, back;
    };
    const std::vector<Case> cases = {
        {"hidden or minimised", [](engine::Scene& sc) { sc.BroadcastPause(true); },
         [](engine::Scene& sc) { sc.BroadcastPause(false); }},
        {"focus lost", [](engine::Scene& sc) { sc.BroadcastFocus(false); },
         [](engine::Scene& sc) { sc.BroadcastFocus(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shell s;
        ASSERT_TRUE(s.run.built);
        const ShellParts& p = s.parts();
        engine::Scene& scene = s.run.game.Scene();
        s.Wait(0.5);
        c.leave(scene);
        c.back(scene);
        EXPECT_EQ(s.Active(), nullptr) << "the menu has no run to pause";
        EXPECT_TRUE(p.menu->IsOpened());

        // A straight pull lands on the next floor, where the idle countdown starts.
        s.Pull({540, 640});
        ASSERT_TRUE(s.Until([&] { return s.run.game.Counters()->Landings() == 1; }, 3.0));
        s.Wait(0.3);
        ASSERT_TRUE(s.tower().IsDeathCountdown()) << "the ball rests and its idle countdown runs";
        c.leave(scene);
        EXPECT_EQ(s.Active(), p.popups->pause);
        c.back(scene);
        EXPECT_EQ(s.Active(), p.popups->pause) << "back from the background to the pause popup";
        s.Wait(GameConfig::MAX_BALL_IDLE_TIME + 1.0);
        EXPECT_EQ(s.run.game.Counters()->Deaths(), 0) << "the countdown waited behind the popup";
        ASSERT_TRUE(s.Press(ButtonNames::RESUME));
        ASSERT_TRUE(s.Until([&] { return s.run.game.Counters()->Deaths() == 1; }, GameConfig::MAX_BALL_IDLE_TIME + 2.0))
            << "resumed, the countdown runs on";

        ASSERT_TRUE(s.Until([&] { return s.Active() == p.popups->gameover; }, 2.0));
        c.leave(scene);
        c.back(scene);
        EXPECT_EQ(s.Active(), p.popups->gameover) << "the result stays on top";
        EXPECT_TRUE(p.popups->QueuedList().empty()) << "no pause waits behind it";
    }
}

TEST(ShellScenario, BackClosesTheTopPopupElsePausesElseQuitsFromTheMenu) {
    Shell s;
    ASSERT_TRUE(s.run.built);
    const ShellParts& p = s.parts();
    s.Wait(0.5);
    s.Pull({540, 800});  // a straight shot: the menu closes, play goes on
    ASSERT_FALSE(p.menu->IsOpened());
    s.Wait(2.0);
    p.app->OnBack();
    EXPECT_EQ(s.Active(), p.popups->pause) << "playing: Back pauses";
    p.app->OnBack();
    EXPECT_EQ(s.Active(), nullptr) << "Back closes the top popup";
    p.app->OnBack();
    s.Wait(0.4);
    p.app->OnConfirm();
    EXPECT_EQ(s.Active(), nullptr) << "Enter presses the pause popup's resume";
    EXPECT_FALSE(s.run.game.QuitAsked());

    s.MissSideways();
    ASSERT_TRUE(s.Until([&] { return s.Active() == p.popups->gameover; }, 5.0));
    p.app->OnBack();
    EXPECT_TRUE(p.menu->IsOpened()) << "Back on the result leaves it as restart does";
    EXPECT_EQ(s.Active(), nullptr);
    p.app->OnBack();
    EXPECT_TRUE(s.run.game.QuitAsked()) << "Back on the menu quits";
}

// Leaving a finished run through the restart button counts a death; every
// InterstitialAfterDeathCount-th one shows an interstitial, and the next run
// is prepared only once it has been closed.
TEST(ShellScenario, InterstitialAfterTheConfiguredDeathsOnTheWayToTheMenu) {
    Shell s("fill=1,latency=0", R"({"MinFloorsToRevivePercent": 100, "InterstitialAfterDeathCount": 2,
                                    "SecondsBetweenInterstitial": 0, "FloorsBetweenInterstitial": 0})");
    ASSERT_TRUE(s.run.built);
    ASSERT_TRUE(s.Until(
        [&] { return RemoteConfigManager::GetInt(s.run.game.Scene(), "InterstitialAfterDeathCount") == 2; }, 1.0));
    const ShellParts& p = s.parts();
    for (int death = 1; death <= 3; ++death) {
        SCOPED_TRACE(death);
        s.Wait(0.7);
        s.MissSideways();
        ASSERT_TRUE(s.Until([&] { return s.Active() == p.popups->gameover; }, 5.0));
        ASSERT_TRUE(s.Until([&] { return FindPressableButton(s.run.game.Scene(), ButtonNames::RESTART); }, 1.0));
        ASSERT_TRUE(s.Press(ButtonNames::RESTART));
        EXPECT_EQ(p.app->deathCount, death);
        if (death % 2 != 0) {
            EXPECT_EQ(s.network().Showing(), SimulatedMediationSdk::Card::None);
            EXPECT_TRUE(p.menu->IsOpened());
            continue;
        }
        ASSERT_EQ(s.network().Showing(), SimulatedMediationSdk::Card::Interstitial);
        EXPECT_FALSE(p.menu->IsOpened()) << "the next run waits for the interstitial's end";
        const int sessions = p.game->sessionCount;
        EXPECT_FALSE(s.Press(ButtonNames::ADVERT_CLOSE)) << "the close button waits out its countdown";
        ASSERT_TRUE(s.Until([&] { return FindPressableButton(s.run.game.Scene(), ButtonNames::ADVERT_CLOSE); },
                            s.network().Settings().interstitialCloseDelaySeconds + 1.0));
        ASSERT_TRUE(s.Press(ButtonNames::ADVERT_CLOSE));
        EXPECT_EQ(s.network().Showing(), SimulatedMediationSdk::Card::None);
        EXPECT_TRUE(p.menu->IsOpened());
        EXPECT_EQ(p.game->sessionCount, sessions + 1);
        EXPECT_EQ(engine::Time::timeScale, 1.0f);
    }
    const std::vector<std::string> events = s.Events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "interstitial_want"), 1) << ::testing::PrintToString(events);
    EXPECT_EQ(std::count(events.begin(), events.end(), "interstitial_show"), 1);
}

// The pause button does nothing while the ball rides a stage transition.
// The stand-alone revive popup: its countdown, or the deny button, hands
// over to the game-over popup; the revive button pulses while it waits.
TEST(ShellScenario, TheRevivePopupGivesWayToGameOverWhenItsTimeRunsOutOrIsDenied) {
    struct Case {
        const char* name;
        bool deny;
    };
    for (const Case c : {Case{"TimeRunsOut", false}, Case{"Denied", true}}) {
        SCOPED_TRACE(c.name);
        Shell s;
        ASSERT_TRUE(s.run.built);
        GamePopupManager& popups = *s.parts().popups;
        ResurrectPopup& content = *popups.resurectPP;
        s.Wait(0.5);
        popups.OpenResurrect(7, 12);
        s.run.Frame();
        ASSERT_EQ(s.Active(), popups.resurrect);
        EXPECT_EQ(content.scoreLabel->text, "7");
        EXPECT_EQ(content.highScoreLabel->text, "12");

        float largest = 0.0f;
        const engine::Node& revive = content.pulseRt->GetNode();
        const double fadeIn = content.popup->delay + content.popup->duration;
        const double waited = fadeIn + content.delay + content.time - 0.3;
        if (c.deny) {
            s.Wait(fadeIn + 0.3);
            ASSERT_TRUE(s.Press(ButtonNames::RESURRECT_DENY));
        } else {
            s.Until([&] {
                largest = std::max(largest, revive.LocalScale().x);
                return false;
            }, waited);
            EXPECT_EQ(s.Active(), popups.resurrect) << "the countdown has not run out yet";
            EXPECT_GT(largest, 1.1f) << "the revive button pulses";
            s.Wait(0.6);
        }
        EXPECT_EQ(s.Active(), popups.gameover);
        EXPECT_EQ(s.run.game.Counters()->Revives(), 0);
    }
}

TEST(ShellScenario, PauseIsRefusedDuringAStageTransition) {
    Shell s;
    ASSERT_TRUE(s.run.built);
    AddAutoPlayer(s.run.game.Scene(), s.tower());
    ASSERT_TRUE(s.Until([&] { return s.tower().TransitStageRunning(); }, 240.0)) << "the auto-player ended a stage";
    ASSERT_NE(FindPressableButton(s.run.game.Scene(), ButtonNames::PAUSE), nullptr);
    ASSERT_TRUE(s.Press(ButtonNames::PAUSE));
    EXPECT_EQ(s.Active(), nullptr);
    ASSERT_TRUE(s.Until([&] { return !s.tower().TransitStageRunning(); }, 20.0));
    s.Wait(0.2);
    ASSERT_TRUE(s.Press(ButtonNames::PAUSE));
    EXPECT_EQ(s.Active(), s.parts().popups->pause) << "after the transition the pause opens again";
}

// ---- numbers a player can trust ------------------------------------------------------

// Every gem count on screen is the store's: the game's HUD, and with the
// menu up (over the next run) the menu's and the shop's.
void ExpectGemViewsShowTheStore(const Shell& s, const char* step) {
    const std::string gems = std::to_string(GeneralSettings::GemsCount(s.run.game.Scene()));
    EXPECT_EQ(Score::Instance(s.run.game.Scene())->gemLabel->text, gems) << step << ": the HUD";
    if (!s.parts().menu->IsOpened()) return;
    EXPECT_EQ(s.parts().menu->gemsLabel->text, gems) << step << ": the menu";
    EXPECT_EQ(s.run.game.Economy()->shop->gemsLabel->text, gems) << step << ": the shop";
}

// The auto-player plays until the score reaches `points` (without dying), then stands aside.
bool PlayUntilScore(Shell& s, AutoPlayer& bot, int points) {
    const int deaths = s.run.game.Counters()->Deaths();
    bot.GetNode().SetActive(true);
    const bool scored = s.Until(
        [&] {
            return Score::Instance(s.run.game.Scene())->ScoreValue() >= points ||
                   s.run.game.Counters()->Deaths() != deaths;
        },
        120.0);
    bot.GetNode().SetActive(false);
    return scored && s.run.game.Counters()->Deaths() == deaths;
}

void CopyStore(const std::filesystem::path& from, const std::filesystem::path& to) {
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const auto f = from / (std::string("prefs.sqlite") + suffix);
        if (std::filesystem::exists(f))
            std::filesystem::copy_file(f, to / (std::string("prefs.sqlite") + suffix),
                                       std::filesystem::copy_options::overwrite_existing);
    }
}

// menu -> play -> die -> revive -> die -> menu -> gift -> shop -> play -> quit
// -> start again, with the gem counts and the best checked against the store
// at every step. Regressions: the HUD kept the gem count from before the
// gift; a run ended by quitting left no best.
TEST(ShellScenario, AWalkThroughShowsTheStoresGemsAndBestAtEveryStep) {
    upsling_test::TempPrefsDir saved{"walkthrough"};
    int quitScore = 0;
    {
        Shell s;
        ASSERT_TRUE(s.run.built);
        const ShellParts& p = s.parts();
        Score& score = *Score::Instance(s.run.game.Scene());
        s.Wait(0.5);
        ExpectGemViewsShowTheStore(s, "launch");
        EXPECT_EQ(p.menu->bestLabel->text, "BEST 0");
        EXPECT_EQ(score.ScoreValue(), 1) << "the ball's seating in the first sling";

        // Play: a landing or two, then a miss.
        AutoPlayer& bot = AddAutoPlayer(s.run.game.Scene(), s.tower());
        bot.takeRevive = false;
        ASSERT_TRUE(PlayUntilScore(s, bot, score.ScoreValue() + 2));
        EXPECT_FALSE(p.menu->IsOpened());
        s.MissSideways();
        ASSERT_TRUE(s.Until([&] { return s.Active() == p.popups->gameover; }, 5.0));
        const int firstScore = score.ScoreValue();
        EXPECT_GE(firstScore, 3);
        EXPECT_EQ(GeneralSettings::HighScore(s.run.game.Scene()), firstScore);
        EXPECT_EQ(p.result->scoreLabel->text, std::to_string(firstScore));
        ExpectGemViewsShowTheStore(s, "first death");

        // Revive, then die again: the revival's two seatings score.
        s.Wait(0.6);
        ASSERT_TRUE(s.Press(ButtonNames::REVIVE));
        ASSERT_TRUE(s.WatchToTheEnd());
        EXPECT_EQ(s.run.game.Counters()->Revives(), 1);
        EXPECT_EQ(score.ScoreValue(), firstScore + 2);
        ExpectGemViewsShowTheStore(s, "revived");
        s.Wait(1.0);
        s.MissSideways();
        ASSERT_TRUE(s.Until([&] { return s.Active() == p.popups->gameover; }, 5.0));
        const int best = score.ScoreValue();
        EXPECT_EQ(GeneralSettings::HighScore(s.run.game.Scene()), best);
        EXPECT_EQ(p.result->scoreLabel->text, std::to_string(best));
        s.Wait(0.6);
        ASSERT_TRUE(s.Press(ButtonNames::RESTART));
        ASSERT_TRUE(p.menu->IsOpened());
        EXPECT_EQ(p.menu->bestLabel->text, "BEST " + std::to_string(best));

        // The gift, offered now that a run has scored: every view follows it.
        s.Wait(0.5);
        ASSERT_TRUE(s.Press(ButtonNames::GIFT));
        s.Wait(4.0);  // the reward popup plays, then the views refresh
        EXPECT_EQ(GeneralSettings::GemsCount(s.run.game.Scene()), GameConfig::GIFT_GEMS);
        ExpectGemViewsShowTheStore(s, "gift");

        // The shop: a rewarded video pays, a purchase spends.
        ASSERT_TRUE(s.Press(ButtonNames::SHOP));
        s.Wait(0.3);
        ExpectGemViewsShowTheStore(s, "shop open");
        const ShopItemBtn* cheapest = nullptr;
        for (const ShopItemBtn* t : s.run.game.Economy()->shop->SkinBtns()) {
            if (t->IsLocked && t->Price > 0 && (!cheapest || t->Price < cheapest->Price)) cheapest = t;
        }
        ASSERT_NE(cheapest, nullptr);
        for (int attempt = 1; GeneralSettings::GemsCount(s.run.game.Scene()) < cheapest->Price; ++attempt) {
            ASSERT_LE(attempt, 12) << "videos until the cheapest skin is affordable";
            const int had = GeneralSettings::GemsCount(s.run.game.Scene());
            if (!s.Press(EconomyNames::REWARDED) || !s.WatchToTheEnd()) {
                // No video ready yet: the button takes the next one's state when the shop opens again.
                s.Wait(1.0);
                ASSERT_TRUE(s.Press(EconomyNames::CLOSE));
                s.Wait(0.3);
                ASSERT_TRUE(s.Press(ButtonNames::SHOP));
                s.Wait(0.3);
                continue;
            }
            // The reward popup plays over the shop, then closes itself.
            ASSERT_TRUE(s.Until([&] { return !s.run.game.Economy()->reward->IsBusy(); }, 6.0));
            s.Wait(0.5);
            EXPECT_EQ(GeneralSettings::GemsCount(s.run.game.Scene()), had + Shop::REWARDED_GEMS_AMOUNT);
            ExpectGemViewsShowTheStore(s, "rewarded gems");
        }
        const int before = GeneralSettings::GemsCount(s.run.game.Scene());
        ASSERT_TRUE(s.Press(Shop::SkinTileName(cheapest->SkinId)));
        s.Wait(0.5);
        EXPECT_EQ(GeneralSettings::GemsCount(s.run.game.Scene()), before - cheapest->Price);
        ExpectGemViewsShowTheStore(s, "purchase");
        ASSERT_TRUE(s.Press(EconomyNames::CLOSE));
        s.Wait(0.5);
        ExpectGemViewsShowTheStore(s, "shop closed");

        // Play past the best, then quit mid-run.
        ASSERT_TRUE(PlayUntilScore(s, bot, best + 1));
        quitScore = score.ScoreValue();
        ExpectGemViewsShowTheStore(s, "second run");
        s.run.game.Shutdown();  // what Ctrl+Q, the close button and a signal end with
        EXPECT_EQ(GeneralSettings::HighScore(s.run.game.Scene()), quitScore);
        CopyStore(s.run.dir.Dir(), saved.Dir());
    }

    // Start again: the menu shows the best and the gems the last launch left.
    upsling_test::GameRun again(11, {}, UPSLING_TEST_ASSETS,
                                [&](const std::filesystem::path& dir) { CopyStore(saved.Dir(), dir); });
    ASSERT_TRUE(again.built);
    again.RunUntil([] { return false; }, 30);
    EXPECT_EQ(GeneralSettings::HighScore(again.game.Scene()), quitScore);
    EXPECT_EQ(again.game.Shell()->menu->bestLabel->text, "BEST " + std::to_string(quitScore));
    const std::string gems = std::to_string(GeneralSettings::GemsCount(again.game.Scene()));
    EXPECT_EQ(again.game.Shell()->menu->gemsLabel->text, gems);
    EXPECT_EQ(Score::Instance(again.game.Scene())->gemLabel->text, gems);
}

// Regression: only a death stored the best; a run left through the pause
// popup's menu button or by quitting scored for nothing (and on a fresh
// install the gift then stayed hidden).
TEST(ShellScenario, EveryWayOutOfARunKeepsItsBest) {
    struct Case {
        const char* name;
        std::function<void(Shell&)> end;
    };
    const Case cases[] = {
        {"PauseMenu",
         [](Shell& s) {
             ASSERT_TRUE(s.Press(ButtonNames::PAUSE));
             s.Wait(0.4);
             ASSERT_TRUE(s.Press(ButtonNames::PAUSE_MENU));
             s.Wait(0.3);
             ASSERT_TRUE(s.parts().menu->IsOpened());
         }},
        {"Quit", [](Shell& s) { s.run.game.Shutdown(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shell s;
        ASSERT_TRUE(s.run.built);
        s.Wait(0.5);
        AutoPlayer& bot = AddAutoPlayer(s.run.game.Scene(), s.tower());
        ASSERT_TRUE(PlayUntilScore(s, bot, Score::Instance(s.run.game.Scene())->ScoreValue() + 1));
        const int scored = Score::Instance(s.run.game.Scene())->ScoreValue();
        s.Wait(0.3);
        c.end(s);
        EXPECT_EQ(GeneralSettings::HighScore(s.run.game.Scene()), scored);
        if (std::string(c.name) == "PauseMenu") {
            EXPECT_EQ(s.parts().menu->bestLabel->text, "BEST " + std::to_string(scored));
            s.Wait(0.5);
            EXPECT_NE(FindPressableButton(s.run.game.Scene(), ButtonNames::GIFT), nullptr) << "the first gift is offered";
        }
    }
}

// Regression: the vibration toggle waited for the next save (the sound
// toggle did not): a crash lost it.
TEST(ShellScenario, TheVibrationToggleIsOnDiskAtOnce) {
    Shell s;
    ASSERT_TRUE(s.run.built);
    s.Wait(0.5);
    ASSERT_TRUE(s.Press(ButtonNames::PLAY));
    s.Wait(0.4);
    ASSERT_TRUE(s.Press(ButtonNames::PAUSE));
    s.Wait(0.4);
    for (int flip = 0; flip < 2; ++flip) {
        const bool was = GeneralSettings::VibrationEnabled(s.run.game.Scene());
        ASSERT_TRUE(s.Press(ButtonNames::VIBRATION));
        ASSERT_NE(GeneralSettings::VibrationEnabled(s.run.game.Scene()), was);
        engine::PreferenceStore disk((s.run.dir.Dir() / "prefs.sqlite").string());
        EXPECT_EQ(disk.GetInt("vibroKey", -1), was ? 0 : 1) << "flip " << flip;
    }
}

// "rate" opens the page the settings name; with none the button is not
// there, and an opener that fails is a failure, not "Opened".
TEST(ShellScenario, RateOpensTheSetPageIsHiddenWithoutOneAndReportsAFailedOpener) {
    Shell s;
    ASSERT_TRUE(s.run.built);
    s.Wait(0.5);
    MenuScreen& menu = *s.parts().menu;
    EXPECT_TRUE(menu.RatePage().empty()) << "the shipped settings name no page";
    EXPECT_EQ(FindPressableButton(s.run.game.Scene(), ButtonNames::RATE), nullptr);

    menu.SetRatePage("https://example.org/upsling/rate");
    ASSERT_TRUE(s.Press(ButtonNames::RATE));
    EXPECT_EQ(s.platform.opened, std::vector<std::string>{"https://example.org/upsling/rate"});

    s.platform.openerPresent = false;
    engine::LogCapture log;
    EXPECT_FALSE(menu.OnRateClick());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "did not open"));
    EXPECT_FALSE(log.Contains("Opened"));
}

}  // namespace
}  // namespace game
