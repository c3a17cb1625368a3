// The application shell on the real game scene, headless, driven through the
// real UI path: pointer gestures into the play field and presses of the real
// buttons at their places on screen.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "game/core/GameScreen.h"
#include "game/core/MenuScreen.h"
#include "game/core/Tower.h"
#include "game/play/Ball.h"
#include "game/scene/RunCounters.h"
#include "game/scene/ShellPrefabs.h"
#include "game/services/AdvertisingManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/storage/GeneralSettings.h"
#include "game/ui/GamePopupManager.h"
#include "game/ui/ResultPopup.h"
#include "tests/game/bot/GameRun.h"

namespace game {
namespace {

// Rewarded videos on demand; the status each one reports is settable.
class FakeAds : public AdvertisingManager {
public:
    bool video = true;
    ShowAdStatus status = ShowAdStatus::Success;
    int videosShown = 0;
    bool IsVideoAvailable() const override { return video; }
    void ShowVideo(std::function<void(ShowAdStatus)> done) override {
        ++videosShown;
        if (done) done(status);
    }
};

class RecordingAnalytics : public AnalyticsManager {
public:
    std::vector<std::string> events;
    void SendEvent(std::string_view name, std::optional<float>, const AnalyticsParameters*) override {
        events.emplace_back(name);
    }
    void SendDesignEvent(std::string_view name, float) override { events.push_back("design:" + std::string(name)); }
};

struct Shell {
    upsling_test::GameRun run{11};
    FakeAds* ads = nullptr;
    RecordingAnalytics* analytics = nullptr;

    Shell() {
        ads = &run.game.Scene().CreateNode("Ads").AddComponent<FakeAds>();
        analytics = &run.game.Scene().CreateNode("Analytics").AddComponent<RecordingAnalytics>();
    }
    const ShellParts& parts() const { return *run.game.Shell(); }
    Tower& tower() const { return *run.game.GetTower(); }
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
    FMPopup* Active() const { return parts().popups->ActivePopup(); }
    bool EventsInOrder(const std::vector<std::string>& wanted) const {
        auto it = analytics->events.begin();
        for (const std::string& w : wanted) {
            it = std::find(it, analytics->events.end(), w);
            if (it == analytics->events.end()) return false;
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
    EXPECT_EQ(FindPressableButton(s.run.game.Scene(), ButtonNames::SHOP), nullptr) << "shown but not usable yet";
    EXPECT_EQ(FindPressableButton(s.run.game.Scene(), ButtonNames::GIFT), nullptr);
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

    // Revive: the run goes on from the same floor.
    ASSERT_TRUE(s.Press(ButtonNames::REVIVE));
    EXPECT_EQ(s.ads->videosShown, 1);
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

    EXPECT_TRUE(s.EventsInOrder({"first_launch", "revive_show", "slings_count_per_death", "design:player_death",
                                 "first_video_stage", "first_video_death", "revive_button_click",
                                 "design:player_death"}))
        << ::testing::PrintToString(s.analytics->events);
    EXPECT_EQ(std::count(s.analytics->events.begin(), s.analytics->events.end(), "slings_count_per_death"), 1)
        << "only the install's first death";
    EXPECT_EQ(std::count(s.analytics->events.begin(), s.analytics->events.end(), "revive_show"), 1);

    // The death counters are durable at once, without an orderly exit.
    engine::PreferenceStore store((s.run.dir.Dir() / "prefs.sqlite").string());
    EXPECT_EQ(store.GetInt("death_count", -1), 2);
    EXPECT_EQ(store.GetInt("death_count_per_stage", -1), 2);
    EXPECT_EQ(store.GetInt("is_first_death", -1), 0);
}

TEST(ShellScenario, CancelledVideoKeepsTheOfferAndAnyOtherStatusRevives) {
    struct Case {
        ShowAdStatus status;
        bool revived;
    };
    for (const Case c : {Case{ShowAdStatus::Cancelled, false}, Case{ShowAdStatus::NoInternetAvailable, true},
                         Case{ShowAdStatus::NoAvailable, true}}) {
        SCOPED_TRACE(static_cast<int>(c.status));
        Shell s;
        ASSERT_TRUE(s.run.built);
        s.ads->status = c.status;
        s.Wait(0.7);
        s.MissSideways();
        ASSERT_TRUE(s.Until([&] { return s.Active() == s.parts().popups->gameover; }, 5.0));
        s.Wait(0.6);
        ASSERT_TRUE(s.Press(ButtonNames::REVIVE));
        EXPECT_EQ(s.Active() == nullptr, c.revived);
        EXPECT_EQ(s.run.game.Counters()->Revives(), c.revived ? 1 : 0);
        if (!c.revived) {
            EXPECT_NE(FindPressableButton(s.run.game.Scene(), ButtonNames::REVIVE), nullptr) << "the offer stays";
        }
    }
}

TEST(ShellScenario, NoVideoNoOfferAndTheTimeoutEndsAnOffer) {
    Shell s;
    ASSERT_TRUE(s.run.built);
    s.ads->video = false;
    s.Wait(0.7);
    s.MissSideways();
    ASSERT_TRUE(s.Until([&] { return s.Active() == s.parts().popups->gameover; }, 5.0));
    EXPECT_FALSE(s.parts().result->OfferMade());
    EXPECT_TRUE(std::find(s.analytics->events.begin(), s.analytics->events.end(), "revive_show") ==
                s.analytics->events.end());
    s.Wait(0.6);
    ASSERT_TRUE(s.Press(ButtonNames::RESTART));

    // With a video: the ring runs out, the offer goes, restart stays.
    s.ads->video = true;
    s.Wait(0.5);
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

}  // namespace
}  // namespace game
