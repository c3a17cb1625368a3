#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/debug/DebugOverlay.h"
#include "engine/input/Pointer.h"
#include "engine/scene/Node.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/services/AdsManager.h"
#include "game/services/AdvertisingManager.h"
#include "game/services/DebugMediation.h"
#include "game/services/HouseAdverts.h"
#include "game/services/NetworkMediation.h"
#include "game/services/SimulatedMediationSdk.h"
#include "game/tools/CustomGUI.h"
#include "tests/game/services/ServicesFixture.h"

namespace game {
namespace {

MediationSettings AllModules() {
    MediationSettings m;
    m.modules = 7;
    return m;
}

// The facade over NetworkMediation over the simulated network, on a fake
// platform whose clock the test moves. Loads answer at once unless a test
// sets a latency.
class AdvertisingTest : public upsling_test::ServicesFixture {
protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        engine::Time::Reset();
        settings.loadLatencySeconds = 0.0f;
        settings.rewardedSeconds = 5.0f;
        settings.interstitialCloseDelaySeconds = 3.0f;
    }
    void TearDown() override {
        scene.reset();
        sdk.reset();
        engine::Time::Reset();
        ServicesFixture::TearDown();
    }
    AdvertisingManager& Make(bool withMediation = true) {
        sdk = std::make_unique<SimulatedMediationSdk>(settings, &platform);
        engine::Node& node = scene->CreateNode("AdvertisingManager");
        node.SetActive(false);
        ads = &node.AddComponent<AdvertisingManager>();
        ads->platform = &platform;
        if (withMediation) {
            ads->makeMediation = [this]() -> std::unique_ptr<AdvertisingMediation> {
                return std::make_unique<NetworkMediation>(*sdk, AllModules(), timings, &platform);
            };
        }
        node.SetActive(true);
        return *ads;
    }
    // Real time passes: the SDK's cards and the adapter's timers.
    void Pass(double seconds) {
        for (double t = 0.0; t < seconds - 1e-9; t += 0.1) {
            sdk->Advance(0.1);
            ads->Mediation()->Tick(0.1);
            platform.clock.Advance(0.1);
        }
    }

    SimulatedAdSettings settings;
    NetworkMediationTimings timings{2.0, 60.0, 1.0};
    std::unique_ptr<SimulatedMediationSdk> sdk;
    AdvertisingManager* ads = nullptr;
    std::vector<ShowAdStatus> results;
    AdvertisingManager::ResultCallback Record() {
        return [this](ShowAdStatus s) { results.push_back(s); };
    }
};

TEST_F(AdvertisingTest, WatchedVideoSucceedsOnceRestoresTheTimeScaleItFoundAndResetsPacing) {
    Make();
    ads->SetFloorsCountWithoutInterstitial(7);
    engine::Time::timeScale = 0.5f;  // whatever the game had
    ads->ShowVideo(Record());
    EXPECT_TRUE(ads->IsAdsActive());
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    EXPECT_EQ(sdk->Showing(), SimulatedMediationSdk::Card::Rewarded);
    Pass(5.0);  // the countdown runs out: "ended", then "rewarded"
    Pass(3.0);
    // The card is still up: the game waits under it until the player closes it.
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    sdk->UserClose();
    EXPECT_EQ(results, (std::vector<ShowAdStatus>{ShowAdStatus::Success}));
    Pass(2.0);
    EXPECT_EQ(results, (std::vector<ShowAdStatus>{ShowAdStatus::Success}));
    EXPECT_EQ(engine::Time::timeScale, 0.5f);
    EXPECT_EQ(ads->FloorsCountWithoutInterstitial(), 0);
    EXPECT_NEAR(ads->SecondsSinceLastInterstitial(), 2.0, 0.15);  // from the close on
    EXPECT_FALSE(ads->IsAdsActive());
}

struct StatusCase {
    const char* name;
    float fill;
    AdFailure fail;
    bool offline;
    bool initialised;
    bool interstitial;
    ShowAdStatus expected;
};

class AdvertisingStatusTest : public AdvertisingTest, public testing::WithParamInterface<StatusCase> {};

// Each way a request can end: answered once, time running again, pacing reset.
TEST_P(AdvertisingStatusTest, AnswersOnceAndPutsTimeAndPacingBack) {
    const StatusCase& c = GetParam();
    settings.fillRate = c.fill;
    settings.fail = c.fail;
    Make(c.initialised);
    platform.SetReachabilityOverride(c.offline ? std::optional(engine::NetworkReachability::NotReachable) : std::nullopt);
    ads->SetFloorsCountWithoutInterstitial(3);
    engine::LogCapture log;
    if (c.interstitial) {
        // Readiness comes from the network; the pacing limits are 0 here.
        ads->ShowInterstitial(Record());
    } else {
        ads->ShowVideo(Record());
    }
    // A show that started is watched or closed as the case needs.
    if (sdk->Showing() != SimulatedMediationSdk::Card::None) {
        Pass(0.5);
        if (sdk->Showing() == SimulatedMediationSdk::Card::Interstitial) Pass(3.0);
        sdk->UserClose();
        Pass(2.0);
    }
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], c.expected) << ToString(results[0]);
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_EQ(ads->FloorsCountWithoutInterstitial(), c.expected == ShowAdStatus::NoAvailable && c.interstitial ? 3 : 0);
    if (c.fail == AdFailure::Show) {
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "code: 520, description: Show failed (injected)"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Statuses, AdvertisingStatusTest,
    testing::Values(
        StatusCase{"VideoClosedEarly", 1.0f, AdFailure::None, false, true, false, ShowAdStatus::Cancelled},
        StatusCase{"VideoOffline", 1.0f, AdFailure::None, true, true, false, ShowAdStatus::NoInternetAvailable},
        StatusCase{"VideoNoFill", 0.0f, AdFailure::None, false, true, false, ShowAdStatus::NoAvailable},
        StatusCase{"VideoLoadsFail", 1.0f, AdFailure::Load, false, true, false, ShowAdStatus::NoAvailable},
        StatusCase{"VideoShowFails", 1.0f, AdFailure::Show, false, true, false, ShowAdStatus::Cancelled},
        StatusCase{"VideoNoAdapter", 1.0f, AdFailure::None, false, false, false, ShowAdStatus::InitializeFailed},
        StatusCase{"InterstitialClosed", 1.0f, AdFailure::None, false, true, true, ShowAdStatus::Success},
        StatusCase{"InterstitialOffline", 1.0f, AdFailure::None, true, true, true, ShowAdStatus::NoInternetAvailable},
        StatusCase{"InterstitialShowFails", 1.0f, AdFailure::Show, false, true, true, ShowAdStatus::Cancelled},
        StatusCase{"InterstitialNoFill", 0.0f, AdFailure::None, false, true, true, ShowAdStatus::NoAvailable}),
    [](const testing::TestParamInfo<StatusCase>& info) { return info.param.name; });

TEST_F(AdvertisingTest, RequestWhileAnAdvertIsUpIsAnsweredBusyAtOnce) {
    Make();
    ads->ShowInterstitial(Record());
    ASSERT_EQ(sdk->Showing(), SimulatedMediationSdk::Card::Interstitial);
    std::vector<ShowAdStatus> second;
    ads->ShowVideo([&](ShowAdStatus s) { second.push_back(s); });
    EXPECT_EQ(second, (std::vector<ShowAdStatus>{ShowAdStatus::Busy}));
    EXPECT_EQ(engine::Time::timeScale, 0.0f);  // the interstitial still holds the game
    Pass(3.0);
    sdk->UserClose();
    EXPECT_EQ(results, (std::vector<ShowAdStatus>{ShowAdStatus::Success}));
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
}

// Some networks report the reward just after the close: the video was watched.
TEST_F(AdvertisingTest, RewardArrivingJustAfterTheCloseStillCountsAndALateOneDoesNot) {
    settings.rewardedAfterClose = true;
    Make();
    ads->ShowVideo(Record());
    Pass(5.0);
    sdk->UserClose();  // "closed" then "rewarded" within the same call
    Pass(1.5);
    EXPECT_EQ(results, (std::vector<ShowAdStatus>{ShowAdStatus::Success}));

    results.clear();
    Pass(6.0);  // the SDK loads the next video
    ads->ShowVideo(Record());
    Pass(1.0);
    sdk->UserClose();  // closed early: nothing comes after
    EXPECT_TRUE(results.empty());  // waiting for a late reward
    Pass(1.5);
    EXPECT_EQ(results, (std::vector<ShowAdStatus>{ShowAdStatus::Cancelled}));
}

TEST_F(AdvertisingTest, InterstitialPacingCountsMonotonicSecondsAndFloors) {
    Make();
    ads->secondsBetweenInterstitial = 30;
    ads->floorsBetweenInterstitial = 5;
    ads->SetFloorsCountWithoutInterstitial(5);
    EXPECT_FALSE(ads->IsInterstitialAvailable());
    // The user sets the system clock a day ahead: the pacing does not jump.
    platform.clock.SetWall(platform.clock.WallNow() + std::chrono::hours(24));
    EXPECT_FALSE(ads->IsInterstitialAvailable());
    Pass(30.0);
    EXPECT_TRUE(ads->IsInterstitialAvailable());
    ads->SetFloorsCountWithoutInterstitial(4);
    EXPECT_FALSE(ads->IsInterstitialAvailable());
    // Held back by the pacing: answered at once, nothing shown.
    ads->ShowInterstitial(Record());
    EXPECT_EQ(results, (std::vector<ShowAdStatus>{ShowAdStatus::NoAvailable}));
    EXPECT_EQ(sdk->Showing(), SimulatedMediationSdk::Card::None);
}

// A network that fails inside the load call used to be asked again at once,
// from inside its own failure: without end.
TEST_F(AdvertisingTest, FailedInterstitialLoadsAreRetriedLaterEachTimeUpToTheCap) {
    settings.fail = AdFailure::Load;
    int failures = 0;
    Make();
    sdk->InterstitialAdLoadFailedEvent.Subscribe([&](const SdkError&) { ++failures; });
    auto* network = static_cast<NetworkMediation*>(ads->Mediation());
    EXPECT_EQ(failures, 0);  // the first failure came during initialisation
    std::vector<int> failuresAt;
    for (int second = 1; second <= 200; ++second) {
        Pass(1.0);
        if (failures > static_cast<int>(failuresAt.size())) failuresAt.push_back(second);
    }
    // Retries after 2, 4, 8, 16, 32, then every 60 s.
    ASSERT_GE(failuresAt.size(), 6u);
    const std::vector<int> expected{2, 6, 14, 30, 62, 122};
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(failuresAt[i], expected[i], 1) << i;
    EXPECT_EQ(network->NextRetryDelay(), 60.0);
    // Once the network fills again, the next load succeeds and the delay starts over.
    sdk->Settings().fail = AdFailure::None;
    Pass(61.0);
    EXPECT_TRUE(sdk->IsInterstitialReady());
    EXPECT_EQ(network->NextRetryDelay(), 2.0);
}

TEST_F(AdvertisingTest, WantedBannerIsShownOnceLoadedAfterTheNextFullScreenAdvert) {
    settings.loadLatencySeconds = 1.0f;
    Make();
    ads->ShowBanner();  // not loaded yet: stays wanted
    EXPECT_TRUE(ads->IsBannerActive());
    EXPECT_FALSE(sdk->BannerVisible());
    Pass(6.0);  // banner, interstitial and video loaded
    EXPECT_FALSE(sdk->BannerVisible());
    ads->ShowVideo(Record());
    EXPECT_FALSE(sdk->BannerVisible());  // hidden under the card
    Pass(5.0);
    sdk->UserClose();
    EXPECT_TRUE(ads->IsBannerActive());
    EXPECT_TRUE(sdk->BannerVisible());
    ads->HideBanner();
    EXPECT_FALSE(sdk->BannerVisible());
}

TEST_F(AdvertisingTest, ShopWrapperCountsItsOwnInterstitialsAndPaysRewardsOnce) {
    sdk = std::make_unique<SimulatedMediationSdk>(settings, &platform);
    engine::Node& node = scene->CreateNode("AdsManager");
    auto& shop = node.AddComponent<AdsManager>();
    shop.sdk = sdk.get();
    scene->RunPendingStarts();
    ASSERT_TRUE(shop.IsEnabled());
    sdk->LoadInterstitial();
    ASSERT_TRUE(sdk->IsInterstitialReady());
    shop.ShowInterstitial();
    sdk->Advance(3.0);
    sdk->UserClose();
    sdk->LoadInterstitial();
    EXPECT_FALSE(shop.HasInterstitial());
    EXPECT_FALSE(shop.HasInterstitial());
    EXPECT_FALSE(shop.HasInterstitial());
    EXPECT_TRUE(shop.HasInterstitial());

    int paid = 0, skipped = 0;
    shop.ShowRewarded([&] { ++paid; }, [&] { ++skipped; });
    sdk->Advance(5.0);
    sdk->Settings().loadLatencySeconds = 1.0f;
    sdk->UserClose();
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(skipped, 0);
    shop.ShowRewarded([&] { ++paid; }, [&] { ++skipped; });  // the next video is not loaded yet
    EXPECT_EQ(skipped, 1);

    engine::LogCapture log;
    auto& second = scene->CreateNode("AdsManager2").AddComponent<AdsManager>();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Something wrong with AdsManager"));
    EXPECT_FALSE(second.IsEnabled());
    EXPECT_EQ(AdsManager::Instance(*scene), &shop);
}

TEST_F(AdvertisingTest, DebugMediationShowsOverlayButtonsThatReportSuccess) {
    engine::Node& guiNode = scene->CreateNode("CustomGUI");
    guiNode.AddComponent<CustomGUI>();
    engine::DebugOverlay overlay;
    overlay.SetAllowed(true);
    overlay.SetVisible(true);
    overlay.AddCallback([this] {
        CustomGUI::columnTop = 80.0f;  // what the game's panel does at the top of each pass
        CustomGUI::InstanceIfExist(*scene)->onDebugGUI.Raise();
    });
    engine::Node& node = scene->CreateNode("AdvertisingManager");
    node.SetActive(false);
    ads = &node.AddComponent<AdvertisingManager>();
    ads->makeMediation = [this]() -> std::unique_ptr<AdvertisingMediation> {
        return std::make_unique<DebugMediation>(&platform);
    };
    node.SetActive(true);
    auto* debug = static_cast<DebugMediation*>(ads->Mediation());
    CustomGUI::lastRects.clear();
    overlay.SetHeadlessMouse(-1.0f, -1.0f, false);
    ads->ShowBanner();
    EXPECT_TRUE(debug->isBannerActive);
    overlay.Render(*scene);
    EXPECT_TRUE(CustomGUI::lastRects.count("BANNER"));
    ads->ShowVideo(Record());
    EXPECT_TRUE(debug->isVideoActive);
    EXPECT_FALSE(debug->isBannerActive);  // hidden under the video
    overlay.Render(*scene);  // lays the buttons out
    ASSERT_TRUE(CustomGUI::lastRects.count("VIDEO"));
    const engine::Rect video = CustomGUI::lastRects["VIDEO"];
    const float x = video.x + video.width * 0.5f, y = video.y + video.height * 0.5f;
    for (bool down : {false, true, false}) {
        overlay.SetHeadlessMouse(x, y, down);
        overlay.Render(*scene);
    }
    EXPECT_EQ(results, (std::vector<ShowAdStatus>{ShowAdStatus::Success}));
    EXPECT_FALSE(debug->isVideoActive);
    EXPECT_TRUE(debug->isBannerActive);  // back after the video
}

TEST_F(AdvertisingTest, PatientPlayerClosesOnlyWhenNothingIsLost) {
    sdk = std::make_unique<SimulatedMediationSdk>(settings, &platform);
    sdk->Init("", {"rewardedvideo", "interstitial"});
    engine::Node& canvas = scene->CreateNode("HouseAdverts");
    auto& view = canvas.AddComponent<HouseAdverts>();
    view.sdk = sdk.get();
    view.card = &canvas.CreateChild("Card");
    view.title = &view.card->CreateChild("Title").AddComponent<engine::Text>();
    view.countdown = &view.card->CreateChild("Countdown").AddComponent<engine::Text>();
    view.banner = &canvas.CreateChild("Banner");
    engine::Node& close = canvas.CreateChild("Close");
    close.AddComponent<engine::RectTransform>();
    view.closeButton = &close;
    engine::Vec2 at;
    sdk->ShowRewardedVideo();
    EXPECT_FALSE(view.PatientClosePoint(at));  // closing now would forfeit the reward
    sdk->Advance(5.0);
    EXPECT_TRUE(view.PatientClosePoint(at));
    view.Close();
    sdk->LoadInterstitial();
    sdk->ShowInterstitial();
    sdk->Advance(1.0);
    EXPECT_FALSE(view.PatientClosePoint(at));  // no close button yet
    sdk->Advance(2.0);
    EXPECT_TRUE(view.PatientClosePoint(at));
}

}  // namespace
}  // namespace game
