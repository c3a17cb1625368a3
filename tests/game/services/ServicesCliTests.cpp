// The services as a player's run sees them: the analytics files of a bot run,
// the tuning from --remote, and a game that stays playable offline and with
// every advert failure.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include <httplib.h>
#include <gtest/gtest.h>

#include "tests/app/RunUpsling.h"
#include "tests/game/services/DripServer.h"
#include "tests/game/services/ServicesFixture.h"

namespace {

namespace fs = std::filesystem;

int CountEvents(const fs::path& file, const std::string& name) {
    int n = 0;
    for (const auto& j : upsling_test::ReadJsonLines(file)) n += j.value("event", "") == name;
    return n;
}

class ServicesCli : public ::testing::Test {
protected:
    ServicesCli() {
        server.Get("/cfg.json", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            res.set_content(body, "application/json");
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::yield();
    }
    ~ServicesCli() override {
        server.stop();
        thread.join();
    }
    upsling_test::Outcome Upsling(const std::string& args) {
        return upsling_test::RunUpsling(args + " --data-dir " + (dir.path / "data").string());
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/cfg.json"; }
    fs::path Analytics(const std::string& service) const { return dir.path / "data" / "analytics" / (service + ".jsonl"); }

    upsling_test::TempDir dir;
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::atomic<int> hits{0};
    std::string body = "{}";
};

// No pacing from the server: every stage end shows an interstitial, which the
// patient bot watches to its close button. With the shipped defaults the
// first minute and ten floors hold every interstitial back.
TEST_F(ServicesCli, RemoteTuningFromTheServerChangesTheAdvertsTheGameShows) {
    body = R"({"FirstInterstitialAfterStageCount": 0, "SecondsBetweenInterstitial": 0, "FloorsBetweenInterstitial": 0,
               "RemoteVersion": "srv-7"})";
    const upsling_test::Outcome r = Upsling("--headless --bot --floors 30 --seed 3 --ads latency=0 --remote " + Url());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_GE(hits, 1);
    EXPECT_NE(r.err.find("---RemoteConfigManager : SecondsBetweenInterstitial 0"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("---send remoteVersion : srv-7"), std::string::npos) << r.err;
    const int shown = CountEvents(Analytics("remote_config"), "interstitial_show");
    EXPECT_GE(shown, 1);
    EXPECT_EQ(CountEvents(Analytics("social"), "interstitial_want"), shown);
    EXPECT_EQ(CountEvents(Analytics("remote_config"), "srv-7"), 1);
    EXPECT_EQ(upsling_test::Summary(r.out)["floors"], 30);

    // The same run with the shipped tuning and no server.
    upsling_test::TempDir other;
    const upsling_test::Outcome base = upsling_test::RunUpsling(
        "--headless --bot --floors 30 --seed 3 --ads latency=0 --offline --data-dir " + (other.path / "d").string());
    ASSERT_EQ(base.exitCode, 0) << base.err;
    EXPECT_EQ(CountEvents(other.path / "d" / "analytics" / "remote_config.jsonl", "interstitial_show"), 0);
}

TEST_F(ServicesCli, BotRunWritesTheStageEventsToAllThreeFiles) {
    const upsling_test::Outcome r = Upsling("--headless --bot --floors 40 --seed 1");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const int stages = upsling_test::Summary(r.out)["stage"].get<int>() - 1;
    ASSERT_GE(stages, 1) << r.out;
    for (const char* service : {"social", "game_analytics", "remote_config"}) {
        EXPECT_GE(CountEvents(Analytics(service), "new_stage"), stages) << service;
    }
}

// The schema in the repository describes every line a real run writes: the
// events, the services' own lines and the user property.
TEST_F(ServicesCli, EveryAnalyticsLineOfARealRunMatchesTheSchema) {
    const fs::path root = fs::path(UPSLING_TEST_ASSETS).parent_path();
    const std::string check = "python3 " + (root / "scripts" / "check-analytics").string();
    ASSERT_EQ(std::system((check + " --help >/dev/null 2>&1; python3 -c 'import jsonschema'").c_str()), 0)
        << "python3-jsonschema is missing (scripts/setup installs it)";
    body = R"({"TestName": "exp_a", "RemoteVersion": "r9", "MinFloorsToRevivePercent": 0})";
    const upsling_test::Outcome r = Upsling("--headless --bot --seconds 120 --seed 2 --ads latency=0 --remote " + Url());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string files;
    int kinds = 0;
    for (const char* service : {"social", "game_analytics", "remote_config"}) {
        files += " " + Analytics(service).string();
        for (const auto& j : upsling_test::ReadJsonLines(Analytics(service))) kinds += j.value("kind", "") == "user_property";
    }
    EXPECT_EQ(kinds, 1);
    EXPECT_EQ(std::system((check + files + " >/dev/null").c_str()), 0) << "run: " << check << files;

    // And the check can fail: the old shape of a line, a NaN, a pseudo-event as an event name.
    const fs::path bad = dir.path / "bad.jsonl";
    std::ofstream(bad) << R"({"t":1.0,"event":"user_property","params":{}})" << "\n"
                       << R"({"v":1,"id":"00000000000000ab-1","t":1.0,"mono":2.0,"kind":"sdk_initialized","event":"x","params":{}})"
                       << "\n";
    EXPECT_NE(std::system((check + " " + bad.string() + " >/dev/null 2>&1").c_str()), 0);
}

// A real run with a collector: every line the files hold reached the
// collector or waits in the queue for the next start, none twice; each
// uploaded event matches the schema.
TEST_F(ServicesCli, RunWithACollectorUploadsEveryLineOrKeepsItQueued) {
    std::mutex mutex;
    std::vector<std::string> bodies;
    int failFirst = 1;  // the collector is down at first
    httplib::Server collector;
    collector.Post("/collect", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex);
        if (failFirst-- > 0) {
            res.status = 503;
            return;
        }
        EXPECT_EQ(req.get_header_value("Content-Type"), "application/json");
        bodies.push_back(req.body);
        res.status = 204;
    });
    const int collectorPort = collector.bind_to_any_port("127.0.0.1");
    std::thread collectorThread([&] { collector.listen_after_bind(); });
    while (!collector.is_running()) std::this_thread::yield();
    struct Stop {
        httplib::Server& server;
        std::thread& thread;
        ~Stop() {
            server.stop();
            thread.join();
        }
    } stop{collector, collectorThread};
    const fs::path assets = dir.path / "assets";
    fs::copy(UPSLING_TEST_ASSETS, assets, fs::copy_options::recursive);
    {
        nlohmann::json services = nlohmann::json::parse(std::ifstream(assets / "scene" / "services.json"));
        services["analyticsCollectorUrl"] = "http://127.0.0.1:" + std::to_string(collectorPort) + "/collect";
        services["analyticsUploadSeconds"] = 0.05;
        services["analyticsUploadMaxBackoffSeconds"] = 0.1;
        services["analyticsBatchSize"] = 20;
        std::ofstream(assets / "scene" / "services.json", std::ios::trunc) << services.dump(2);
    }
    // A headless run is over in a fraction of a second: the first leaves its
    // lines queued, the next start sends them while it plays.
    for (const char* floors : {"30", "1500"}) {
        const upsling_test::Outcome r =
            Upsling(std::string("--headless --bot --seed 1 --floors ") + floors + " --assets " + assets.string());
        ASSERT_EQ(r.exitCode, 0) << r.err;
    }
    std::set<std::string> written, received, queued;
    for (const char* service : {"social", "game_analytics", "remote_config"}) {
        for (const auto& j : upsling_test::ReadJsonLines(Analytics(service))) written.insert(j["id"].get<std::string>());
    }
    std::vector<fs::path> batchFiles;
    std::map<std::string, nlohmann::json> firstCopy;
    {
        std::lock_guard lock(mutex);
        for (const std::string& body : bodies) {
            const auto batch = nlohmann::json::parse(body);
            for (const auto& e : batch["events"]) {
                // A batch cut off by an exit goes again at the next start: as the same line.
                const auto [at, fresh] = firstCopy.emplace(e["id"].get<std::string>(), e);
                if (!fresh) {
                    EXPECT_EQ(at->second, e) << "an id reused for another line";
                }
                received.insert(e["id"].get<std::string>());
            }
            batchFiles.push_back(dir.path / ("batch" + std::to_string(batchFiles.size()) + ".json"));
            std::ofstream(batchFiles.back()) << body;
        }
    }
    for (const auto& j : upsling_test::ReadJsonLines(dir.path / "data" / "analytics" / "upload-queue.jsonl")) {
        queued.insert(j["id"].get<std::string>());
    }
    std::set<std::string> accounted = received;
    accounted.insert(queued.begin(), queued.end());
    EXPECT_EQ(accounted, written) << received.size() << " received, " << queued.size() << " queued, "
                                  << written.size() << " written";
    EXPECT_FALSE(received.empty());
    const fs::path root = fs::path(UPSLING_TEST_ASSETS).parent_path();
    std::string check = "python3 " + (root / "scripts" / "check-analytics").string();
    for (const fs::path& f : batchFiles) check += " " + f.string();
    if (!batchFiles.empty()) {
        EXPECT_EQ(std::system((check + " >/dev/null").c_str()), 0) << check;
    }
}

// Whatever the network does, the run reaches its floors.
TEST_F(ServicesCli, OfflineAndEveryInjectedAdvertFailureLeaveTheGamePlayable) {
    body = R"({"FirstInterstitialAfterStageCount": 0, "SecondsBetweenInterstitial": 0, "FloorsBetweenInterstitial": 0})";
    for (const std::string extra : {"--offline", "--ads fail=show,latency=0", "--ads fail=load,latency=0",
                                    "--ads fill=0", "--ads latency=30"}) {
        upsling_test::TempDir data;
        const upsling_test::Outcome r = upsling_test::RunUpsling("--headless --bot --floors 20 --seed 5 --remote " + Url() +
                                                                 " " + extra + " --data-dir " + data.path.string());
        ASSERT_EQ(r.exitCode, 0) << extra << "\n" << r.err;
        EXPECT_EQ(upsling_test::Summary(r.out)["floors"], 20) << extra;
    }
}

// Headless and scripted: a miss, the revive offer, the rewarded card. Only a
// card whose countdown ran out before the close revives; script times are real
// seconds, so they run on while the card holds game time still.
TEST_F(ServicesCli, ScriptedReviveNeedsTheRewardedCardWatchedToItsEnd) {
    const fs::path tuning = dir.path / "tuning.json";
    std::ofstream(tuning) << R"({"MinFloorsToRevivePercent": 0})";
    struct Case {
        const char* name;
        double closeAt;  // the card opens at 6 s and pays 5 s later
        int revives;
    };
    for (const Case c : {Case{"watched", 11.5, 1}, Case{"closedEarly", 8.0, 0}}) {
        SCOPED_TRACE(c.name);
        const fs::path script = dir.path / (std::string(c.name) + ".txt");
        std::ofstream(script) << "3.00 down 540 1000\n3.10 drag 700 900\n3.20 drag 900 750\n3.30 up 900 750\n"
                              << "6.00 press revive\n"
                              << c.closeAt << " press advert_close\n";
        upsling_test::TempDir data;
        const upsling_test::Outcome r = upsling_test::RunUpsling(
            "--headless --seconds 14 --seed 11 --ads latency=0 --remote file://" + tuning.string() + " --script " +
            script.string() + " --data-dir " + data.path.string());
        ASSERT_EQ(r.exitCode, 0) << r.err;
        ASSERT_NE(r.err.find("---RemoteConfigManager : MinFloorsToRevivePercent 0"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("Script: no button"), std::string::npos) << r.err;
        const auto summary = upsling_test::Summary(r.out);
        EXPECT_EQ(summary["deaths"], 1) << r.out;
        EXPECT_EQ(summary["revives"], c.revives) << r.out;
        EXPECT_EQ(CountEvents(data.path / "analytics" / "social.jsonl", "rewarded_video_want"), 1);
    }
}

// A configuration host that is down is one server's outage, not the
// network's: the adverts, the revive offer and the run are those of a game
// whose fetch never happened, and the log names the host and why.
TEST_F(ServicesCli, DownConfigurationHostLeavesTheAdvertsAsTheyAre) {
    const std::string run = "--headless --bot --seconds 120 --seed 2 --ads latency=0";
    const upsling_test::Outcome down = Upsling(run + " --remote http://127.0.0.1:1/x");
    ASSERT_EQ(down.exitCode, 0) << down.err;
    EXPECT_NE(down.err.find("Fetch failed for unknown reason (127.0.0.1:1: request failed"), std::string::npos)
        << down.err;
    EXPECT_EQ(down.err.find("not reachable"), std::string::npos) << down.err;
    upsling_test::TempDir other;
    const upsling_test::Outcome shipped =
        upsling_test::RunUpsling(run + " --data-dir " + (other.path / "d").string());
    ASSERT_EQ(shipped.exitCode, 0) << shipped.err;
    const auto a = upsling_test::Summary(down.out), b = upsling_test::Summary(shipped.out);
    ASSERT_GE(b["revives"].get<int>(), 1) << shipped.out;  // the seed meets a revive offer
    for (const char* key : {"revives", "deaths", "floors", "popups"}) EXPECT_EQ(a[key], b[key]) << key;
}

// One header byte every 2 s: each read is within the client's read time-out,
// the whole never comes. The run still ends when asked, the reason logged.
TEST_F(ServicesCli, ServerDrippingItsHeadersCannotHoldAHeadlessRun) {
    upsling_test::DripServer drip("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n{}",
                                  std::chrono::seconds(2));
    const auto begin = std::chrono::steady_clock::now();
    const upsling_test::Outcome r = Upsling("--headless --bot --seconds 10 --seed 1 --remote " + drip.Url());
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(upsling_test::Summary(r.out)["exit"], "seconds");
    EXPECT_LT(wall, 30.0);  // the 5 s deadline and the run; the drip alone lasts over 100 s
    EXPECT_NE(r.err.find("no whole answer within 5 s"), std::string::npos) << r.err;
}

// The debug advert adapter in the game as shipped, headless: the bot's and a
// script's touches press its full-screen buttons, so a revive goes through.
TEST_F(ServicesCli, DebugAdvertsPlayThroughARevive) {
    const fs::path assets = dir.path / "assets";
    fs::copy(UPSLING_TEST_ASSETS, assets, fs::copy_options::recursive);
    {
        nlohmann::json services = nlohmann::json::parse(std::ifstream(assets / "scene" / "services.json"));
        services["debugMediation"] = true;
        for (auto& v : services["remoteValues"]) {
            if (v["key"] == "MinFloorsToRevivePercent") v["defaultValue"] = "0";  // revive offered at once
        }
        std::ofstream(assets / "scene" / "services.json", std::ios::trunc) << services.dump(2);
    }
    // No pacing: the stage ends show interstitials too.
    const fs::path tuning = dir.path / "no-pacing.json";
    std::ofstream(tuning) << R"({"FirstInterstitialAfterStageCount": 0, "SecondsBetweenInterstitial": 0,
                                 "FloorsBetweenInterstitial": 0})";
    const upsling_test::Outcome bot = Upsling("--headless --bot --seconds 120 --seed 2 --assets " + assets.string() +
                                              " --remote file://" + tuning.string());
    ASSERT_EQ(bot.exitCode, 0) << bot.err;
    const auto botSummary = upsling_test::Summary(bot.out);
    EXPECT_GE(botSummary["revives"].get<int>(), 1) << bot.out;
    EXPECT_GE(CountEvents(Analytics("social"), "interstitial_want"), 1);
    EXPECT_GT(botSummary["seconds"].get<double>(), 100.0) << bot.out;  // game time never stood still for long

    const fs::path script = dir.path / "revive.txt";
    std::ofstream(script) << "3.00 down 540 1000\n3.10 drag 700 900\n3.20 drag 900 750\n3.30 up 900 750\n"
                          << "6.00 press revive\n9.00 down 540 960\n9.10 up 540 960\n";
    upsling_test::TempDir data;
    const upsling_test::Outcome scripted = upsling_test::RunUpsling(
        "--headless --seconds 12 --seed 11 --assets " + assets.string() + " --script " + script.string() +
        " --data-dir " + data.path.string());
    ASSERT_EQ(scripted.exitCode, 0) << scripted.err;
    const auto summary = upsling_test::Summary(scripted.out);
    EXPECT_EQ(summary["deaths"], 1) << scripted.out;
    EXPECT_EQ(summary["revives"], 1) << scripted.out;
}

TEST_F(ServicesCli, BadAdOptionsAreBadUsage) {
    for (const char* bad : {"fill=2", "fail=sometimes", "latency=-1", "colour=red", "fill"}) {
        const upsling_test::Outcome r = Upsling(std::string("--headless --frames 1 --ads ") + bad);
        EXPECT_EQ(r.exitCode, 2) << bad << "\n" << r.err;
    }
}

}  // namespace
