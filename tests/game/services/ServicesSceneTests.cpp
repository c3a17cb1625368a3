// The services in the scene the game builds, in the game's own order (the
// scene first, the overlay attached afterwards): the debug advert adapter and
// the shell's reachability.
#include <filesystem>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Time.h"
#include "engine/debug/DebugOverlay.h"
#include "engine/input/Pointer.h"
#include "engine/platform/FakePlatform.h"
#include "game/core/AppManager.h"
#include "game/services/AdvertisingManager.h"
#include "game/services/DebugMediation.h"
#include "game/tools/CustomGUI.h"
#include "tests/engine/storage/TempPrefsDir.h"
#include "tests/game/bot/GameRun.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Runs the game on a private copy of the shipped assets, because the debug adapter is chosen in
// services.json and that has to be edited before the scene is built. The run owns the scene; ads
// and debug only point into it, so they are stale once TearDown resets the run.
class DebugAdvertsScene : public testing::Test {
protected:
    void SetUp() override {
        fs::copy(UPSLING_TEST_ASSETS, assets.Dir() / "a", fs::copy_options::recursive);
        const fs::path file = assets.Dir() / "a" / "scene" / "services.json";
        nlohmann::json services = nlohmann::json::parse(std::ifstream(file));
        services["debugMediation"] = true;
        // The temporary stream closes at the end of this statement, so the whole file is on disk
        // before GameRun is given the folder.
        std::ofstream(file, std::ios::trunc) << services.dump(2);
        run = std::make_unique<upsling_test::GameRun>(1, SceneOptions{}, (assets.Dir() / "a").string());
        ASSERT_TRUE(run->built);
        ads = AdvertisingManager::InstanceIfExist(run->game.Scene());
        ASSERT_NE(ads, nullptr);
        // The cast gives null for any other adapter, so the assert below proves that the edited
        // setting took effect. A fatal failure here in SetUp also keeps the test body from
        // running.
        debug = dynamic_cast<DebugMediation*>(ads->Mediation());
        ASSERT_NE(debug, nullptr);
    }
    void TearDown() override {
        // TearDown runs even when SetUp stopped early, for example on a failed copy, and then
        // there is no run to detach from.
        if (run) run->game.DetachOverlay();
        run.reset();
    }
    // A click takes three passes at one point: pointer there with the button up, button down,
    // button up again. Each state gets its own Render, so the button sees both the press and the
    // release.
    void Press(engine::DebugOverlay& overlay, engine::Vec2 at) {
        for (bool down : {false, true, false}) {
            overlay.SetHeadlessMouse(at.x, at.y, down);
            overlay.Render(run->game.Scene());
        }
    }

    upsling_test::TempPrefsDir assets{"debug-adverts"};
    std::unique_ptr<upsling_test::GameRun> run;
    AdvertisingManager* ads = nullptr;
    DebugMediation* debug = nullptr;
    // One entry per callback, so comparing with a one-element list also proves that the callback
    // came exactly once.
    std::vector<ShowAdStatus> results;
};

TEST_F(DebugAdvertsScene, VideoButtonCoversTheScreenHoldsTheOverlayUpAndItsPressRevives) {
    engine::DebugOverlay overlay;  // headless: a real pass that draws nothing
    run->game.AttachOverlay(overlay);
    // Hidden on purpose: when Visible() turns true after ShowVideo, only the advert can have
    // raised it, and the last check on the video can show the hidden state coming back.
    overlay.SetVisible(false);
    ads->ShowVideo([this](ShowAdStatus s) { results.push_back(s); });
    ASSERT_TRUE(debug->isVideoActive);
    // A video stops game time; the scale must be back at 1 after the press.
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    EXPECT_TRUE(overlay.Visible()) << "a video nobody can see holds the game still for ever";

    // The rectangles are static and outlive a pass. Clearing them means that a VIDEO entry can
    // only come from the Render below, and the mouse at -1, -1 keeps that pass from pressing
    // anything.
    CustomGUI::lastRects.clear();
    overlay.SetHeadlessMouse(-1.0f, -1.0f, false);
    overlay.Render(run->game.Scene());
    ASSERT_TRUE(CustomGUI::lastRects.count("VIDEO")) << "the adapter registered before the overlay's registration point";
    const engine::Rect video = CustomGUI::lastRects["VIDEO"];
    EXPECT_FLOAT_EQ(video.width, static_cast<float>(engine::Screen::width));
    EXPECT_FLOAT_EQ(video.height, static_cast<float>(engine::Screen::height));
    Press(overlay, video.Center());
    EXPECT_EQ(results, (std::vector<ShowAdStatus>{ShowAdStatus::Success}));
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_FALSE(overlay.Visible()) << "the overlay goes back to how it was";

    ads->ShowBanner();
    overlay.SetAllowed(true);  // the banner shows only where the overlay is (a debug build, --debug)
    overlay.SetVisible(true);
    overlay.Render(run->game.Scene());
    ASSERT_TRUE(CustomGUI::lastRects.count("BANNER"));
    const engine::Rect banner = CustomGUI::lastRects["BANNER"];
    EXPECT_FLOAT_EQ(banner.width, static_cast<float>(engine::Screen::width));
    EXPECT_FLOAT_EQ(banner.height, DebugMediation::BANNER_HEIGHT);
    // Top plus height equals the screen height, so y grows downwards here.
    EXPECT_FLOAT_EQ(banner.y + banner.height, static_cast<float>(engine::Screen::height));  // at the bottom edge
}

// Headless there is no overlay: a touch anywhere presses the full-screen
// button, and the game under it never hears the touch.
TEST_F(DebugAdvertsScene, TouchAnywherePressesAFullScreenAdvertWithoutAnOverlay) {
    ads->ShowVideo([this](ShowAdStatus s) { results.push_back(s); });
    int heard = 0;
    const engine::EventToken token = engine::PointerInput::OnPointer.Subscribe([&](const engine::PointerEvent&) { ++heard; });
    for (const engine::PointerPhase phase : {engine::PointerPhase::Down, engine::PointerPhase::Up}) {
        engine::PointerEvent e;
        e.phase = phase;
        // A point far from the centre, since any spot on the screen has to count as the button.
        e.position = engine::Vec2(20.0f, 30.0f);
        engine::PointerInput::Push(e);
    }
    // Down and Up both go in ahead of this single frame, and the advert must have answered by its
    // end.
    run->Frame();
    // The event is static while the handler refers to a local counter, so it must not stay
    // subscribed past this test.
    engine::PointerInput::OnPointer.Unsubscribe(token);
    EXPECT_EQ(results, (std::vector<ShowAdStatus>{ShowAdStatus::Success}));
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
}

// The shell hears the reachability the adverts and the fetch go by: the platform's.
TEST(ServicesScene, ShellReachabilityEventFollowsThePlatform) {
    // Declared before the run, which is handed a pointer to it, and so destroyed after it.
    engine::FakePlatformServices platform;
    platform.probed = engine::NetworkReachability::NotReachable;
    SceneOptions options;
    options.platform = &platform;
    upsling_test::GameRun run(1, options);
    ASSERT_TRUE(run.built);
    std::vector<NetworkReachability> heard;
    const engine::EventToken token =
        AppManager::OnNetworkReachabilityChange.Subscribe([&](NetworkReachability r) { heard.push_back(r); });
    // Nothing changes during these frames. The expected list starts with the local network, so the
    // state the game started in must not be announced here.
    for (int i = 0; i < 40; ++i) run.Frame();
    platform.probed = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
    for (int i = 0; i < 40; ++i) run.Frame();
    // The probe still says local network, so the second event shows that the override wins over
    // it.
    platform.SetReachabilityOverride(engine::NetworkReachability::NotReachable);  // --offline, the overlay's switch
    for (int i = 0; i < 40; ++i) run.Frame();
    AppManager::OnNetworkReachabilityChange.Unsubscribe(token);
    EXPECT_EQ(heard, (std::vector<NetworkReachability>{NetworkReachability::ReachableViaLocalAreaNetwork,
                                                       NetworkReachability::NotReachable}));
}

}  // namespace
}  // namespace game
