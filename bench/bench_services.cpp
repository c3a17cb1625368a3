// Costs of the services on the main thread: one analytics event (three
// services' lines composed and queued for the writer thread), a frame of the
// service managers with nothing to do (allocations per frame), and a burst
// of 10,000 events in one second read back from the files (torn or missing
// lines counted).

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "bench/AllocationCounter.h"
#include "engine/core/Log.h"
#include "engine/platform/FakePlatform.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "game/services/AdvertisingManager.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/HouseAdverts.h"
#include "game/services/NetworkMediation.h"
#include "game/services/RemoteConfigManager.h"
#include "game/services/SimulatedMediationSdk.h"

namespace {

// The process id in the name keeps two runs at the same time apart. Wiping the folder first
// matters because the analytics files are read back and counted: lines left by an earlier process
// with the same id would be added to the result. The caller removes the folder when it is done.
std::filesystem::path TempFolder(const char* label) {
    const auto dir = std::filesystem::temp_directory_path() /
                     (std::string("upsling-bench-") + label + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// The node is switched off before the component is added and switched on once the folder and clock
// are set, so the manager never becomes active with those fields unset. The clock is kept by
// address, so it must outlive the scene.
game::AnalyticsManager& MakeAnalytics(engine::Scene& scene, const std::filesystem::path& folder,
                                      const engine::Clock& clock) {
    engine::Node& node = scene.CreateNode("AnalyticsManager");
    node.SetActive(false);
    auto& analytics = node.AddComponent<game::AnalyticsManager>();
    analytics.analyticsFolder = folder.string();
    analytics.clock = &clock;
    node.SetActive(true);
    return analytics;
}

// Runs twice: argument 0 passes no parameters, argument 1 passes one, so the gap between the two
// results is the price of composing a parameter.
void BM_SendEvent(benchmark::State& state) {
    const auto folder = TempFolder("send");
    engine::SystemClock clock;
    {
        // The inner block destroys the scene, and the manager with it, while the clock still
        // exists and before the folder is removed.
        engine::Scene scene;
        game::AnalyticsManager& analytics = MakeAnalytics(scene, folder, clock);
        const game::AnalyticsParameters params{{"stage_", 3}};
        const bool withParams = state.range(0) != 0;
        // A thousand sends before the count is taken let buffers grow to their working size, so
        // the figure describes steady sending and not the first few events.
        for (int i = 0; i < 1000; ++i) analytics.SendEvent("new_stage", std::nullopt, withParams ? &params : nullptr);
        const long long before = allocationCount;
        for (auto _ : state) analytics.SendEvent("new_stage", std::nullopt, withParams ? &params : nullptr);
        // An average over the timed sends: 500 allocations in 250 iterations would show as 2.
        state.counters["allocs_per_event"] =
            benchmark::Counter(static_cast<double>(allocationCount - before) / static_cast<double>(state.iterations()));
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SendEvent)->Arg(0)->Arg(1)->ArgNames({"params"});

// A frame of the service managers when no event is sent and no advert is up.
void BM_ServicesIdleFrame(benchmark::State& state) {
    // Messages below Error would add their own time and allocations to the frames. The level is
    // process-wide, so the end of this function sets it to Info again for whatever runs next.
    engine::Log::SetLevel(engine::LogLevel::Error);
    const auto folder = TempFolder("idle");
    engine::FakePlatformServices platform;
    {
        // The settings, SDK and service are declared before the scene because components hold
        // their addresses: locals are destroyed in reverse order, so the scene goes first.
        game::SimulatedAdSettings adSettings;
        adSettings.loadLatencySeconds = 0.0f;
        game::SimulatedMediationSdk sdk(adSettings, &platform);
        game::RemoteConfigService service({}, platform);
        engine::Scene scene;
        MakeAnalytics(scene, folder, platform.clock);
        engine::Node& remoteNode = scene.CreateNode("RemoteConfigManager");
        remoteNode.SetActive(false);
        auto& remote = remoteNode.AddComponent<game::RemoteConfigManager>();
        remote.service = &service;
        remote.remoteValues = {{"SecondsBetweenInterstitial", game::RemoteValueType::Int, "60"}};
        remoteNode.SetActive(true);
        engine::Node& adsNode = scene.CreateNode("AdvertisingManager");
        adsNode.SetActive(false);
        auto& ads = adsNode.AddComponent<game::AdvertisingManager>();
        ads.platform = &platform;
        // The factory captures the SDK and platform by reference, and the mediation it makes uses
        // both, so neither may go out of scope before the scene does.
        ads.makeMediation = [&]() -> std::unique_ptr<game::AdvertisingMediation> {
            game::MediationSettings m;
            m.modules = 7;
            return std::make_unique<game::NetworkMediation>(sdk, m, game::NetworkMediationTimings{}, &platform);
        };
        adsNode.SetActive(true);
        // Wired as the scene wires them, with bare nodes: no card is up in an idle frame.
        engine::Node& houseNode = scene.CreateNode("HouseAdverts");
        houseNode.SetActive(false);
        auto& house = houseNode.AddComponent<game::HouseAdverts>();
        house.sdk = &sdk;
        house.card = &houseNode.CreateChild("Card");
        house.title = &house.card->CreateChild("Title").AddComponent<engine::Text>();
        house.countdown = &house.card->CreateChild("Countdown").AddComponent<engine::Text>();
        house.closeButton = &house.card->CreateChild("Close");
        house.banner = &houseNode.CreateChild("Banner");
        houseNode.SetActive(true);
        // Pending starts run once every manager is wired and active, which keeps this one-off work
        // out of the timed frames.
        scene.RunPendingStarts();
        // Let the first (failing: no address) fetch be handed over.
        for (int i = 0; i < 200; ++i) {
            // Updates alone would finish in far less time than a background thread may need. The
            // sleep gives such threads at least 200 ms of real time over the loop.
            scene.Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const long long before = allocationCount;
        for (auto _ : state) scene.Update();
        state.counters["allocs_per_frame"] =
            benchmark::Counter(static_cast<double>(allocationCount - before) / static_cast<double>(state.iterations()));
    }
    std::filesystem::remove_all(folder);
    engine::Log::SetLevel(engine::LogLevel::Info);
}
BENCHMARK(BM_ServicesIdleFrame);

// 10,000 events spread over one second, the files read back.
void BM_TenThousandEventsInOneSecond(benchmark::State& state) {
    for (auto _ : state) {
        const auto folder = TempFolder("burst");
        engine::SystemClock clock;
        double worstSendMicros = 0.0;
        {
            // The writer has to be finished before the files are opened below, so the scene's life
            // ends with this block.
            engine::Scene scene;
            game::AnalyticsManager& analytics = MakeAnalytics(scene, folder, clock);
            const auto begin = std::chrono::steady_clock::now();
            for (int i = 0; i < 10000; ++i) {
                // Built before the first clock reading, so the time measured is that of SendEvent
                // alone.
                const game::AnalyticsParameters params{{"i", i}};
                const auto t0 = std::chrono::steady_clock::now();
                analytics.SendEvent("burst", std::nullopt, &params);
                const auto t1 = std::chrono::steady_clock::now();
                // The worst send is kept because a mean over 10,000 would hide a single stall of
                // the main thread.
                worstSendMicros = std::max(worstSendMicros, std::chrono::duration<double, std::micro>(t1 - t0).count());
                // Deadlines are counted from the common start, so a late send is caught up instead
                // of delaying all that follow. Event 0 waits until 100 µs and event 9999 until
                // 1,000,000 µs, which is the one second.
                std::this_thread::sleep_until(begin + std::chrono::microseconds(100 * (i + 1)));
            }
        }  // flushed on destruction
        // With nothing lost, 10,000 events in three files give 30,000 lines. Events lost at the
        // very end of a file show only in this total, as no later number reveals the jump.
        long long lines = 0, torn = 0, missing = 0;
        for (const char* service : {"social", "game_analytics", "remote_config"}) {
            std::ifstream in(folder / (std::string(service) + ".jsonl"));
            std::string line;
            int next = 0;
            while (std::getline(in, line)) {
                // The last argument turns exceptions off: a broken line comes back as a discarded
                // value and can be counted.
                const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
                if (j.is_discarded()) {
                    ++torn;
                    continue;
                }
                if (j.value("event", "") != "burst") continue;
                ++lines;
                if (j["params"].contains("i")) {
                    // The number is accepted as text or as an integer, so both ways of writing a
                    // parameter can be checked for order.
                    const int i = j["params"]["i"].is_string() ? std::stoi(j["params"]["i"].get<std::string>())
                                                               : j["params"]["i"].get<int>();
                    // Counts jumps, not lost events: after 0, 1, 3 the expected number was 2, so
                    // one is added and 4 is expected next. A torn line leaves the expected number
                    // as it was, so the following line counts as a jump too.
                    if (i != next) ++missing;
                    next = i + 1;
                }
            }
        }
        state.counters["lines"] = static_cast<double>(lines);
        state.counters["torn"] = static_cast<double>(torn);
        state.counters["out_of_order"] = static_cast<double>(missing);
        state.counters["worst_send_us"] = worstSendMicros;
        std::filesystem::remove_all(folder);
    }
}
// One iteration already takes a second, and the counters are overwritten by each pass, so more
// would report just the last.
BENCHMARK(BM_TenThousandEventsInOneSecond)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
