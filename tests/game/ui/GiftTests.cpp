// The daily gift and the reward popup, on a small scene with a settable wall
// clock and a fresh store.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/FakePlatform.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/GameConfig.h"
#include "game/storage/CustomPrefs.h"
#include "game/storage/GeneralSettings.h"
#include "game/ui/GiftButton.h"
#include "game/ui/RewardCollectPopup.h"
#include "game/visuals/EffectPrefabs.h"
#include "game/visuals/GameFX.h"
#include "tests/engine/Probe.h"
#include "tests/game/core/TuningFixture.h"
#include "tests/game/storage/StorageFixture.h"

namespace game {
namespace {

using namespace std::chrono_literals;

// Two scenes share one store: the tests read and write settings through the fixture's scene, while
// the gift lives in driver.scene and gets the store from its services. Time has two sources as
// well. driver.Frames moves the countdown on screen, SetWall moves the wall clock, and neither
// moves the other.
struct GiftScene : upsling_test::StorageFixture {
    enginetest::SceneDriver driver;
    upsling_test::TuningStatics statics;
    engine::FakePlatformServices platform;  // its ManualClock is the wall clock the gift reads
    engine::Node* node = nullptr;
    GiftButton* gift = nullptr;
    engine::Button* button = nullptr;
    engine::Text* timer = nullptr;
    engine::Text* collect = nullptr;
    int fxRewards = 0;
    std::vector<int> rewards;

    // The gift's own scene, the one it reaches the store through.
    void UseStore() { driver.scene.SetServices({.prefs = store.get(), .platform = &platform}); }
    engine::ManualClock::WallTime Wall() const { return platform.clock.WallNow(); }
    void SetWall(engine::ManualClock::WallTime t) { platform.clock.SetWall(t); }
    void SetUp() override {
        StorageFixture::SetUp();
        UseStore();
    }
    void Relaunched() {
        // The services hold a plain pointer taken before the reopening, so UseStore has to follow
        // Reopen. The gift itself is not told; a test that wants it to read again calls Relaunch
        // afterwards.
        Reopen();
        UseStore();
    }
    // What the gift should find at its first start must be stored before this call, because the
    // node becomes active here. One frame has run on return, so a countdown has already lost 1/60
    // s.
    void Build(std::vector<int> intervals) {
        UseStore();
        GameConfig::GIFT_GEMS = 50;
        GameFX& fx = MakeGameFX(driver.scene, EffectSettings{});
        // Takes the popup's place: the value is noted and the callback runs within the same call,
        // so a test sees the refresh straight after Collect. Calling an empty std::function would
        // throw, hence the check.
        fx.rewardCollect = [this](int value, std::function<void()> callback) {
            rewards.push_back(value);
            if (callback) callback();
        };
        node = &driver.scene.CreateNode("Gift");
        // Inactive until the intervals and both labels are set, so the gift does not start with
        // null labels or an empty list.
        node->SetActive(false);
        node->AddComponent<engine::RectTransform>();
        button = &node->AddComponent<engine::Button>();
        gift = &node->AddComponent<GiftButton>();
        gift->GiftItntervals = std::move(intervals);
        // The text sits one level below the node that is shown or hidden, which is why TimerShown
        // and CollectShown ask its parent.
        timer = &node->CreateChild("Timer").CreateChild("Text").AddComponent<engine::Text>();
        collect = &node->CreateChild("Collect").CreateChild("Text").AddComponent<engine::Text>();
        gift->timerLabel = timer;
        gift->collectLabel = collect;
        node->SetActive(true);
        driver.Frames(1);
    }
    bool TimerShown() const { return timer->GetNode().Parent()->ActiveSelf(); }
    bool CollectShown() const { return collect->GetNode().Parent()->ActiveSelf(); }
    // Off and on again makes the gift judge its state anew from the store and the wall clock. The
    // store stays open; Relaunched is the one that reopens it.
    void Relaunch() {
        node->SetActive(false);
        node->SetActive(true);
    }
};

TEST(GiftTime, CountdownShowsTotalHoursMinutesAndSecondsCut) {
    struct Row {
        float seconds;
        const char* text;
    };
    // Fractions are cut, so 59.9 gives 59. Hours are not folded into days: 25 * 3600 + 61 is 90061
    // s and reads 25:01:01. A negative time shows as zero.
    for (const Row& r : std::vector<Row>{{0.0f, "00:00:00"},
                                         {59.0f, "00:00:59"},
                                         {59.9f, "00:00:59"},
                                         {3600.0f, "01:00:00"},
                                         {25 * 3600.0f, "25:00:00"},
                                         {25 * 3600.0f + 61.0f, "25:01:01"},
                                         {-5.0f, "00:00:00"}}) {
        EXPECT_EQ(GiftButton::FormatTime(r.seconds), r.text) << r.seconds;
    }
}

TEST_F(GiftScene, FreshInstallOffersNothingUntilARunHasScored) {
    Build({60, 3600});
    // Without a high score there is neither a gift nor a wait, so both labels are hidden; during a
    // wait the timer would show.
    EXPECT_FALSE(gift->IsAvailable());
    EXPECT_FALSE(button->interactable);
    EXPECT_FALSE(TimerShown());
    EXPECT_FALSE(CollectShown());
    EXPECT_FALSE(gift->Collect(nullptr)) << "nothing to collect yet";
    EXPECT_EQ(GeneralSettings::GemsCount(scene), 0);

    GeneralSettings::SetHighScore(scene, 1);
    Relaunch();
    EXPECT_TRUE(gift->IsAvailable());
    EXPECT_TRUE(button->interactable);
    EXPECT_TRUE(CollectShown());
}

TEST_F(GiftScene, IntervalsIndexByGiftsTakenAndTheLastRepeats) {
    Build({60, 3600});
    struct Row {
        int collected;
        int interval;
    };
    // The index is the number of gifts taken, held at the last entry: 0 gives 60, 1 gives 3600,
    // and 2 and 9 lie past the end and give 3600 too.
    for (const Row& r : std::vector<Row>{{0, 60}, {1, 3600}, {2, 3600}, {9, 3600}}) {
        GeneralSettings::SetGiftsCollected(scene, r.collected);
        EXPECT_EQ(gift->GetActiveInterval(), r.interval) << r.collected << " gifts taken";
    }
    gift->GiftItntervals.clear();
    EXPECT_EQ(gift->GetActiveInterval(), GiftButton::DEFAULT_INTERVAL) << "an empty list means one day";
}

TEST_F(GiftScene, CollectPaysOnceSavesEverythingTogetherAndWaitsTheNextInterval) {
    GeneralSettings::SetHighScore(scene, 3);
    Build({60, 3600});
    int refreshed = 0;
    // The second call is refused before it reaches the reward effect, which is why rewards holds a
    // single 50 and refreshed stays at 1.
    ASSERT_TRUE(gift->Collect([&] { ++refreshed; }));
    EXPECT_FALSE(gift->Collect([&] { ++refreshed; })) << "a double tap pays once";
    EXPECT_EQ(rewards, std::vector<int>{50});
    EXPECT_EQ(refreshed, 1) << "the gem view is refreshed after the very first gift too";
    EXPECT_FALSE(button->interactable);
    EXPECT_TRUE(TimerShown());
    // The gift raised the count from 0 to 1, so the wait is the second entry, not the 60 s of the
    // first. No frame has run since, so the whole of it is left.
    EXPECT_FLOAT_EQ(gift->TimeLeft(), 3600.0f) << "after the first gift, GiftItntervals[1]";

    Relaunched();  // nothing unsaved survives
    EXPECT_EQ(GeneralSettings::GemsCount(scene), 50);
    EXPECT_EQ(GeneralSettings::GiftsCollected(scene), 1);
    EXPECT_EQ(GeneralSettings::GiftCollectTime(scene), DateTime::FromTimePoint(Wall()));
}

TEST_F(GiftScene, TimeAwayCountsAndAClockSetBackIsClampedToTheInterval) {
    GeneralSettings::SetHighScore(scene, 3);
    Build({60, 3600});
    ASSERT_TRUE(gift->Collect(nullptr));
    driver.Frames(60);
    EXPECT_EQ(timer->text, "00:59:59");

    SetWall(Wall() + 1800s);
    // The return works the wait out again from the wall clock, 3600 - 1800 = 1800. The second that
    // the 60 frames took off is not subtracted on top, which the tolerance of 0.01 would show.
    gift->OnApplicationPause(false);  // back from the background
    EXPECT_NEAR(gift->TimeLeft(), 1800.0f, 0.01f);
    EXPECT_EQ(timer->text, "00:30:00");

    // The clock is now 9.5 hours before the collection, which without the clamp would mean a wait
    // of 10.5 hours.
    SetWall(Wall() - 10h);  // the user sets the clock back
    Relaunch();
    EXPECT_FLOAT_EQ(gift->TimeLeft(), 3600.0f) << "never longer than the interval";

    // This is 1.5 hours past the collection and 11 hours past the moment the set-back clock was
    // noticed, so the wait is over counted from either.
    SetWall(Wall() + 10h + 3600s);
    Relaunch();
    EXPECT_TRUE(gift->IsAvailable());
}

// Regression: with the collection time in the future, every start and every
// return to the menu began the wait again at the full interval.
TEST_F(GiftScene, AClockSetBackCountsTheWaitFromTheMomentItIsNoticed) {
    GeneralSettings::SetHighScore(scene, 3);
    Build({60, 3600});
    ASSERT_TRUE(gift->Collect(nullptr));

    SetWall(Wall() - 10h);  // the user sets the clock back
    Relaunch();
    EXPECT_FLOAT_EQ(gift->TimeLeft(), 3600.0f);
    EXPECT_EQ(GeneralSettings::GiftCollectTime(scene), DateTime::FromTimePoint(Wall())) << "now replaces the future";

    SetWall(Wall() + 600s);
    // Reopening shows that the corrected time was saved: 3600 - 600 leaves 3000. Had it lived in
    // memory alone, the future time would be back and the wait would be 3600 again.
    Relaunched();  // a new launch, from what is on disk
    Relaunch();
    EXPECT_NEAR(gift->TimeLeft(), 3000.0f, 0.01f) << "the wait runs on, it does not start over";
    EXPECT_EQ(timer->text, "00:50:00");
    SetWall(Wall() + 60s);
    gift->OnApplicationPause(false);
    EXPECT_NEAR(gift->TimeLeft(), 2940.0f, 0.01f);

    // The hour counted from the moment noticed ends on time.
    SetWall(Wall() + 2939s);
    // 600 + 60 + 2939 makes 3599 s, one short of the interval; the next two make 3601.
    Relaunch();
    EXPECT_FALSE(gift->IsAvailable());
    SetWall(Wall() + 2s);
    Relaunch();
    EXPECT_TRUE(gift->IsAvailable());
}

TEST_F(GiftScene, ACountdownReachingZeroOnScreenMakesTheGiftAvailable) {
    GeneralSettings::SetHighScore(scene, 3);
    GeneralSettings::SetGiftsCollected(scene, 1);
    // Stored before Build, so the first start finds a gift taken 3598 s ago. With one gift counted
    // the interval is 3600, which leaves 2 s, or 120 frames.
    GeneralSettings::SetGiftCollectTime(scene, DateTime::FromTimePoint(Wall() - 3598s));
    Build({60, 3600});
    EXPECT_FALSE(gift->IsAvailable());
    EXPECT_EQ(timer->text, "00:00:01") << "two seconds less one frame, cut";
    // With the frame from Build this makes 101 of 120; the next 21 make 122. The gift then opens
    // without a relaunch and with the wall clock unmoved.
    driver.Frames(100);
    EXPECT_FALSE(gift->IsAvailable());
    driver.Frames(21);
    EXPECT_TRUE(gift->IsAvailable());
    EXPECT_TRUE(CollectShown());
    EXPECT_FALSE(TimerShown());
}

// ---- the reward popup --------------------------------------------------------------

struct RewardScene : enginetest::SceneDriver {
    RewardCollectPopup* popup = nullptr;
    engine::CanvasGroup* body = nullptr;
    engine::Text* label = nullptr;
    RewardScene() {
        engine::Node& root = scene.CreateNode("Reward");
        // Half of this, 500 by 900, is the bound the test holds the gems' positions to.
        root.AddComponent<engine::RectTransform>().sizeDelta = engine::Vec2(1000.0f, 1800.0f);
        popup = &root.AddComponent<RewardCollectPopup>();
        engine::Node& bodyNode = root.CreateChild("Body");
        body = &bodyNode.AddComponent<engine::CanvasGroup>();
        popup->canvasGroup = body;
        engine::Node& flash = root.CreateChild("Flash");
        popup->flashGroup = &flash.AddComponent<engine::CanvasGroup>();
        for (int i = 0; i < 4; ++i) {
            popup->gemsRts.push_back(&bodyNode.CreateChild("Gem").AddComponent<engine::RectTransform>());
        }
        engine::Node& bonus = bodyNode.CreateChild("Bonus");
        popup->bonusRt = &bonus.AddComponent<engine::RectTransform>();
        label = &bonus.AddComponent<engine::Text>();
        popup->bonusLabel = label;
        bodyNode.SetActive(false);
        Frames(1);
    }
};

TEST(RewardPopup, ShowsThePlusLabelPaysTheCallbackAndClosesOnItsTimeline) {
    RewardScene s;
    int called = 0;
    s.popup->SetReward(50, [&] { ++called; });
    s.popup->Open();
    // Flash 0.2 + 0.15, body fade-in 0.3: then the label's 0.5 wait, 0.3 grow, 1.3 pause, 0.3 shrink.
    const int fadedIn = static_cast<int>((0.2f + 0.15f + 0.3f) * 60.0f) + 3;
    s.Frames(fadedIn);
    EXPECT_FLOAT_EQ(s.body->alpha, 1.0f);
    EXPECT_TRUE(s.body->interactable);
    EXPECT_EQ(s.label->text, "+ 50");
    for (engine::RectTransform* gem : s.popup->gemsRts) {
        EXPECT_LE(std::abs(gem->anchoredPosition.x), 500.0f);
        EXPECT_LE(std::abs(gem->anchoredPosition.y), 900.0f);
    }
    // The label's steps add up to 2.4 s, or 144 frames, and start near frame 39, so the callback
    // is due near frame 183. These 138 frames end at about 180, just before it; the next 12 end at
    // about 192, just after.
    s.Frames(static_cast<int>(2.3f * 60.0f));
    EXPECT_EQ(called, 0) << "not before the label has shrunk";
    s.Frames(static_cast<int>(0.2f * 60.0f));
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(s.body->interactable) << "closing at once";
    s.Frames(30);
    EXPECT_FALSE(s.body->GetNode().ActiveSelf());
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(s.popup->IsBusy());
}

}  // namespace
}  // namespace game
