#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include <httplib.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/io/FileIO.h"
#include "engine/io/Paths.h"
#include "engine/scene/Node.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/RemoteConfigManager.h"
#include "game/services/ServicesSettings.h"
#include "tests/game/services/DripServer.h"
#include "tests/game/services/ServicesFixture.h"

namespace game {
namespace {

// A configuration server on 127.0.0.1: serves /cfg.json with the body the
// test sets, and the ways a real one goes wrong.
class ConfigServer {
public:
    // Registers the handlers, binds, and only then starts the listening thread, so the port is
    // known before any test builds an address. It returns once the server reports that it runs:
    // stop() acts on a running server, and a very short test could otherwise call it too early and
    // then wait in join.
    ConfigServer() {
        // Runs on one of httplib's threads while the test may be calling SetBody, hence the lock
        // around the read of body.
        server.Get("/cfg.json", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            std::lock_guard lock(mutex);
            res.set_content(body, "application/json");
        });
        server.Get("/fail", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
        // Status 200 and a JSON content type, but the doubled comma breaks the syntax: only
        // parsing the body can reveal this failure.
        server.Get("/garbage", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("{\"SecondsBetweenInterstitial\": 1,, <html>", "application/json");
        });
        // Well-formed JSON whose top level is an array, so a parser accepts it and the check for
        // an object has to refuse it.
        server.Get("/array", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("[1, 2, 3]", "application/json");
        });
        // A valid object of a little over 2 MiB (2 * 1024 * 1024 characters in one string), so its
        // size is the one thing there is to object to.
        server.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
            std::string big = "{\"k\": \"" + std::string(2 * 1024 * 1024, 'x') + "\"}";
            res.set_content(big, "application/json");
        });
        // Asks the client to stay away for 120 seconds. The hit count lets a test prove that a
        // later fetch sent no request.
        server.Get("/throttle", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            res.status = 429;
            res.set_header("Retry-After", "120");
        });
        // Holds the request until the test lets it go (or the server stops).
        server.Get("/hang", [this](const httplib::Request&, httplib::Response& res) {
            // Counted before the wait, so a test can see that the request has arrived while it is
            // still being held.
            ++hits;
            std::unique_lock lock(mutex);
            // Waiting gives the mutex up, so SetBody and Release can still take it. The predicate
            // also covers a Release that came before the request: the handler then answers at
            // once.
            released.wait(lock, [this] { return release; });
            res.set_content("{\"SecondsBetweenInterstitial\": \"9\"}", "application/json");
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::yield();
    }
    // Release comes first, because a handler still waiting in /hang would keep the server's
    // threads busy and the join below would not return. The join comes before the members go,
    // since the handlers use the mutex, the body and the counter.
    ~ConfigServer() {
        Release();
        server.stop();
        thread.join();
    }
    void SetBody(std::string text) {
        std::lock_guard lock(mutex);
        body = std::move(text);
    }
    // One way: nothing sets the flag back, so every later /hang request is answered at once. The
    // flag changes under the mutex so that a handler between its test of the flag and its sleep
    // cannot miss the wake-up.
    void Release() {
        {
            std::lock_guard lock(mutex);
            release = true;
        }
        released.notify_all();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    // Counts requests to /cfg.json, /throttle and /hang; the other paths leave it alone. Atomic
    // because server threads write it while the test reads it.
    std::atomic<int> hits{0};

private:
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::mutex mutex;
    std::condition_variable released;
    // Guarded by the mutex, as is body.
    bool release = false;
    // An object without keys: until SetBody is called, a fetch succeeds and brings no values.
    std::string body = "{}";
};

// Keys with their types and defaults but without ranges, so tests that use this table see how
// values are converted and clamped, with no range check in the way. ShippedKeys is the table with
// ranges.
std::vector<RemoteValue> GameKeys() {
    return {
        {"MinFloorsToRevivePercent", RemoteValueType::Int, "30"},
        {"RestartButtonDelay", RemoteValueType::Float, "2.5"},
        {"SecondsBetweenInterstitial", RemoteValueType::Int, "60"},
        {"FloorsBetweenInterstitial", RemoteValueType::Int, "10"},
        {"FirstInterstitialAfterStageCount", RemoteValueType::Int, "2"},
        {"InterstitialAfterDeathCount", RemoteValueType::Int, "3"},
        {"Difficulties", RemoteValueType::String, ""},
        {"TestName", RemoteValueType::String, "None"},
        {"RemoteVersion", RemoteValueType::String, "Default"},
    };
}

// Each test gets its own server, service and scene. The parameterised suites below derive from it
// to reuse StartManager and FramesUntilHandedOver.
class RemoteConfigTest : public upsling_test::ServicesFixture {
protected:
    // The order matters. The event is static and outlives the test, and its handler captures this
    // fixture, so it is unsubscribed first. The scene then takes the manager with it before the
    // service it points to goes, and the base fixture's own clean-up comes last.
    void TearDown() override {
        RemoteConfigManager::OnRemoteFetchComplete.Unsubscribe(completeToken);
        scene.reset();
        service.reset();
        ServicesFixture::TearDown();
    }

    // Creates the service without starting a manager. Both the cache and the folder for relative
    // file addresses are the temporary folder, so calling this again in the same test finds the
    // cache of the earlier service.
    void MakeService(const std::string& url, double timeout = 5.0) {
        RemoteConfigSettings s;
        s.url = url;
        s.timeoutSeconds = timeout;
        s.cachePath = (temp.Dir() / "remote_config_cache.json").string();
        s.baseFolder = temp.Dir().string();
        service = std::make_unique<RemoteConfigService>(s, platform);
    }
    // The manager started as the scene starts it: defaults, then the first fetch.
    RemoteConfigManager& StartManager(const std::string& url, double timeout = 5.0) {
        MakeService(url, timeout);
        engine::Node& node = scene->CreateNode("RemoteConfigManager");
        // Inactive while its fields are filled in, so that the component does not come alive
        // before it has its keys and its service.
        node.SetActive(false);
        manager = &node.AddComponent<RemoteConfigManager>();
        manager->remoteValues = GameKeys();
        manager->service = service.get();
        // A test may start a manager twice. Without this the old handler would stay subscribed and
        // each completion would be counted twice.
        RemoteConfigManager::OnRemoteFetchComplete.Unsubscribe(completeToken);
        completeToken = RemoteConfigManager::OnRemoteFetchComplete.Subscribe([this] { ++completions; });
        node.SetActive(true);
        // Runs Start without running a frame, so a caller can still look at the values that hold
        // before the first hand-over.
        scene->RunPendingStarts();
        return *manager;
    }
    // Frames until the fetch attempt has been handed over (the worker is real).
    void FramesUntilHandedOver(int expected = 1) {
        // Here expected is the total since completions was last zero, not the number still to
        // come: after a second fetch a test passes 2. The 20 seconds only bound a broken run; a
        // good one leaves the loop as soon as the count is reached.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (completions < expected && std::chrono::steady_clock::now() < giveUp) {
            // Hand-over happens in a frame, so sleeping alone would never raise the count. The
            // short sleep between frames leaves the worker time to run.
            scene->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Tests for equality, so a time-out fails and so does one completion too many.
        ASSERT_EQ(completions, expected) << "the fetch was never handed over";
    }

    // Declared before the service and therefore destroyed after it, so the server outlives
    // whatever may still be talking to it.
    ConfigServer server;
    std::unique_ptr<RemoteConfigService> service;
    // Owned by its node in the scene: not to be used after scene.reset() until StartManager has
    // set it again.
    RemoteConfigManager* manager = nullptr;
    engine::EventToken completeToken;
    // Goes up by one for each completion event, whether the fetch succeeded or failed. A test that
    // restarts the manager sets it back to 0 itself.
    int completions = 0;
};

TEST_F(RemoteConfigTest, FetchedValuesBecomeActiveOnTheMainThreadWithTheirLogLines) {
    // Mixes the forms a value may take: a whole number, a fraction, text, and a number written as
    // text, where "4" has to read as the integer 4.
    server.SetBody(R"({"SecondsBetweenInterstitial": 7, "RestartButtonDelay": 1.25, "Difficulties": "hard",
                      "FloorsBetweenInterstitial": "4"})");
    engine::LogCapture log;
    StartManager(server.Url("/cfg.json"));
    EXPECT_TRUE(manager->IsConfigInitialized());
    EXPECT_EQ(RemoteConfigManager::GetInt(*scene, "SecondsBetweenInterstitial"), 60);  // defaults until handed over
    FramesUntilHandedOver();

    EXPECT_EQ(RemoteConfigManager::GetInt(*scene, "SecondsBetweenInterstitial"), 7);
    EXPECT_EQ(RemoteConfigManager::GetInt(*scene, "FloorsBetweenInterstitial"), 4);
    EXPECT_FLOAT_EQ(RemoteConfigManager::GetFloat(*scene, "RestartButtonDelay"), 1.25f);
    EXPECT_EQ(RemoteConfigManager::GetString(*scene, "Difficulties"), "hard");
    EXPECT_EQ(RemoteConfigManager::GetInt(*scene, "MinFloorsToRevivePercent"), 30);  // not fetched: the default
    // A key found neither in the answer nor among the defaults reads as 0.
    EXPECT_EQ(RemoteConfigManager::GetInt(*scene, "NoSuchKey"), 0);
    // These are parts of lines, not whole ones: the fetch time differs from run to run and is cut
    // off, and "RestartButtonDelay 1" matches the start of 1.25 however many digits are printed.
    for (const char* line : {"---RemoteConfigManager : RemoteConfig configured and ready!",
                             "---RemoteConfigManager : Fetching data...",
                             "---RemoteConfigManager : Fetch completed successfully!",
                             "---RemoteConfigManager : Remote data loaded and ready (last fetch time ",
                             "---RemoteConfigManager : SecondsBetweenInterstitial 7",
                             "---RemoteConfigManager : RestartButtonDelay 1", "---newTestName : None",
                             "---remoteVersion : Default"}) {
        EXPECT_TRUE(log.Contains(line)) << line;
    }
    EXPECT_EQ(service->Info().lastFetchStatus, LastFetchStatus::Success);
}

// One way for a fetch to go wrong. The name becomes the end of the test's name, so it must be
// unique in the suite and made of letters and digits.
struct FailingCase {
    const char* name;
    const char* path;  // on the test server; "closed" for a port nobody listens on
    // In seconds. It is short only where the time-out itself is the failure under test.
    double timeout;
};

class RemoteConfigFailureTest : public RemoteConfigTest, public testing::WithParamInterface<FailingCase> {};

// Whatever goes wrong, the game keeps its defaults, hears the attempt ended,
// and the worker survives to fetch again.
TEST_P(RemoteConfigFailureTest, KeepsTheDefaultsAndStillRaisesTheCompletion) {
    engine::LogCapture log;
    std::string url = server.Url(GetParam().path);
    // The word is a marker, not a path. Port 1 on the loopback address stands for a port without a
    // listener, so connecting fails before any HTTP is spoken.
    if (std::string(GetParam().path) == "closed") url = "http://127.0.0.1:1/cfg.json";
    StartManager(url, GetParam().timeout);
    FramesUntilHandedOver();
    EXPECT_EQ(RemoteConfigManager::GetInt(*scene, "SecondsBetweenInterstitial"), 60);
    EXPECT_EQ(service->Info().lastFetchStatus, LastFetchStatus::Failure);
    // Both lines are expected for every case in the table, whatever the cause.
    EXPECT_TRUE(log.Contains("---RemoteConfigManager : Fetch encountered an error."));
    EXPECT_TRUE(log.Contains("---RemoteConfigManager : Fetch failed for unknown reason"));
    // The second attempt fails in the same way; what counts is that it ends and raises the
    // completion again, taking the total to 2.
    scene->BroadcastFocus(true);  // and again: the worker is still there
    FramesUntilHandedOver(2);
}

// "/nothing-here" has no handler, so httplib answers 404. "Hangs" gets 0.3 seconds because the
// server never answers it by itself: with 5 seconds the test would pass too, only more slowly, and
// twice over.
INSTANTIATE_TEST_SUITE_P(Answers, RemoteConfigFailureTest,
                         testing::Values(FailingCase{"ServerError", "/fail", 5.0},
                                         FailingCase{"Garbage", "/garbage", 5.0},
                                         FailingCase{"NotAnObject", "/array", 5.0},
                                         FailingCase{"HugeBody", "/huge", 5.0},
                                         FailingCase{"Missing", "/nothing-here", 5.0},
                                         FailingCase{"NobodyListens", "closed", 5.0},
                                         FailingCase{"Hangs", "/hang", 0.3}),
                         [](const testing::TestParamInfo<FailingCase>& info) { return info.param.name; });

// Waits for the hit first, so that the request is really in the server's hands before the frames
// run; otherwise they might all pass before the worker had connected.
TEST_F(RemoteConfigTest, HangingFetchLeavesFramesRunningAndShutdownDoesNotWaitForIt) {
    StartManager(server.Url("/hang"), 30.0);
    while (server.hits == 0) std::this_thread::yield();
    // The request is held by the server: frames go on, nothing is handed over.
    for (int i = 0; i < 100; ++i) scene->Update();
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(RemoteConfigManager::GetInt(*scene, "SecondsBetweenInterstitial"), 60);
    // Leaving stops the request instead of waiting up to its 30 s time-out.
    const auto begin = std::chrono::steady_clock::now();
    // The server lets the request go only in its destructor, after this test, so a quick return
    // can only come from the client's side giving up. The limit of 10 seconds lies well below the
    // 30 second time-out and leaves room for a slow machine.
    scene.reset();
    service.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(10));
}

// Every read of the headers is quick, the whole never comes: the request's
// own deadline ends it, with the host and the reason in the log.
TEST_F(RemoteConfigTest, ServerSendingItsHeadersSlowlyEndsAtTheWholeRequestDeadline) {
    // The text is 72 bytes, so at 100 ms a byte it needs about 7.2 seconds. Each gap is a fifth of
    // the 0.5 second time-out, so a limit on single reads would never end this request.
    upsling_test::DripServer drip("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}",
                                  std::chrono::milliseconds(100));
    engine::LogCapture log;
    const auto begin = std::chrono::steady_clock::now();
    StartManager(drip.Url(), 0.5);
    FramesUntilHandedOver();
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(4));  // the drip alone takes 7 s
    EXPECT_EQ(service->Info().lastFetchStatus, LastFetchStatus::Failure);
    // The text stops at the colon because the port is chosen afresh on each run.
    EXPECT_TRUE(log.Contains("Fetch failed for unknown reason (127.0.0.1:")) << service->Info().failureText;
    EXPECT_NE(service->Info().failureText.find("no whole answer within 0.5 s"), std::string::npos)
        << service->Info().failureText;
    EXPECT_EQ(RemoteConfigManager::GetInt(*scene, "SecondsBetweenInterstitial"), 60);
}

// The headless settle wait is spent once: later frames go on at their pace
// while the fetch hangs.
TEST_F(RemoteConfigTest, SettleWaitIsSpentOnceWhateverTheFetchDoes) {
    StartManager(server.Url("/hang"), 30.0);
    // Set after the start but before the first frame, so the first Update is the earliest that can
    // wait.
    manager->settleSeconds = 0.2;
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < 30; ++i) scene->Update();  // 6 s if every frame waited
    // One wait of 0.2 seconds fits easily under 3 seconds, while 30 of them would take 6.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(3));
    EXPECT_EQ(completions, 0);
}

// The second attempt still raises its completion, so the count reaches 2 although the server has
// seen a single request. Callers waiting for the event are thus not left hanging while the
// throttle lasts.
TEST_F(RemoteConfigTest, ThrottledFetchLogsTheEndTimeAndLaterFetchesDoNotAskUntilThen) {
    engine::LogCapture log;
    StartManager(server.Url("/throttle"));
    FramesUntilHandedOver();
    EXPECT_TRUE(log.Contains("---RemoteConfigManager : Fetch throttled until "));
    EXPECT_EQ(service->Info().lastFetchFailureReason, FetchFailureReason::Throttled);
    scene->BroadcastFocus(true);
    FramesUntilHandedOver(2);
    EXPECT_EQ(server.hits, 1);
    EXPECT_TRUE(log.Contains("isPaused true"));
}

TEST_F(RemoteConfigTest, FetchedValuesThatDoNotFitTheirTypeKeepTheDefaultAndIntegersClamp) {
    // The first three do not fit an integer: a word, a fraction and an object. The next two are
    // whole numbers beyond 32 bits, and "1e300" fits a double but not a float. GameKeys has no
    // ranges, so the large ones are kept and limited only when read.
    server.SetBody(R"({"SecondsBetweenInterstitial": "abc", "FloorsBetweenInterstitial": 3.5,
                      "InterstitialAfterDeathCount": {"nested": 1}, "MinFloorsToRevivePercent": 99999999999,
                      "FirstInterstitialAfterStageCount": -99999999999, "RestartButtonDelay": "1e300"})");
    engine::LogCapture log;
    StartManager(server.Url("/cfg.json"));
    FramesUntilHandedOver();
    EXPECT_EQ(RemoteConfigManager::GetInt(*scene, "SecondsBetweenInterstitial"), 60);
    EXPECT_EQ(RemoteConfigManager::GetInt(*scene, "FloorsBetweenInterstitial"), 10);
    EXPECT_EQ(RemoteConfigManager::GetInt(*scene, "InterstitialAfterDeathCount"), 3);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "fetched value of SecondsBetweenInterstitial"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "fetched value of FloorsBetweenInterstitial"));
    // A 64-bit value read as 32 bits clamps instead of wrapping.
    EXPECT_EQ(RemoteConfigManager::GetLong(*scene, "MinFloorsToRevivePercent"), 99999999999LL);
    EXPECT_EQ(RemoteConfigManager::GetInt(*scene, "MinFloorsToRevivePercent"),
              std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(RemoteConfigManager::GetInt(*scene, "FirstInterstitialAfterStageCount"),
              std::numeric_limits<std::int32_t>::min());
    // Compared exactly: the value must stop at the largest finite float and not turn into
    // infinity.
    EXPECT_EQ(RemoteConfigManager::GetFloat(*scene, "RestartButtonDelay"), std::numeric_limits<float>::max());
}

// The game's own table of keys, defaults and ranges.
std::vector<RemoteValue> ShippedKeys() {
    // Points the loader at the shipped assets, so the ranges used here are the ones the game runs
    // with.
    engine::Paths::SetAssetsPath(UPSLING_TEST_ASSETS);
    std::string error;
    const auto settings = LoadServicesSettings(error);
    EXPECT_TRUE(settings) << error;
    // On failure the expectation above has already failed the test; the empty table keeps this
    // from reading a missing result. ASSERT_TRUE cannot be used in a function that returns a
    // value.
    return settings ? settings->remoteValues : std::vector<RemoteValue>{};
}

// Counts lines, not occurrences: each line adds 0 or 1, even if the text stands in it twice.
int LinesContaining(const engine::LogCapture& log, std::string_view text) {
    int n = 0;
    for (const engine::LogLine& line : log.Lines()) n += line.message.find(text) != std::string::npos;
    return n;
}

// A value outside its range would leave the result popup without a button
// (RestartButtonDelay 100000) or play an advert at every stage end (a negative
// interval): it keeps the default, or the last good value, with one warning,
// and never reaches the cache an offline start plays with.
TEST_F(RemoteConfigTest, ValuesOutsideTheirRangeKeepTheLastGoodValueAndNeverReachTheCache) {
    // Three values lie outside their ranges (100000, -5 and 0), two inside (4 and 40): a bad value
    // must not cost the good ones in the same answer.
    server.SetBody(R"({"RestartButtonDelay": 100000, "SecondsBetweenInterstitial": -5, "FloorsBetweenInterstitial": 4,
                      "InterstitialAfterDeathCount": 0, "MinFloorsToRevivePercent": 40})");
    engine::LogCapture log;
    // Does the steps of StartManager by hand, because that installs GameKeys, which has no ranges
    // to refuse anything.
    MakeService(server.Url("/cfg.json"));
    engine::Node& node = scene->CreateNode("RemoteConfigManager");
    node.SetActive(false);
    manager = &node.AddComponent<RemoteConfigManager>();
    manager->remoteValues = ShippedKeys();
    manager->service = service.get();
    completeToken = RemoteConfigManager::OnRemoteFetchComplete.Subscribe([this] { ++completions; });
    node.SetActive(true);
    scene->RunPendingStarts();
    FramesUntilHandedOver();
    EXPECT_FLOAT_EQ(RemoteConfigManager::GetFloat(*scene, "RestartButtonDelay"), 2.5f);
    EXPECT_EQ(RemoteConfigManager::GetInt(*scene, "SecondsBetweenInterstitial"), 60);
    EXPECT_EQ(RemoteConfigManager::GetInt(*scene, "InterstitialAfterDeathCount"), 3);
    EXPECT_EQ(RemoteConfigManager::GetInt(*scene, "FloorsBetweenInterstitial"), 4);
    for (const char* key : {"RestartButtonDelay", "SecondsBetweenInterstitial", "InterstitialAfterDeathCount"}) {
        // Exactly one warning for each refused key, not one for each later use of the value.
        EXPECT_EQ(LinesContaining(log, std::string("fetched value of ") + key), 1) << key;
    }
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "RestartButtonDelay 100000 is outside 0 to 10; the default stays"));

    // A good value, then a bad one: the good one stays, and only it is kept.
    server.SetBody(R"({"SecondsBetweenInterstitial": 30, "MinFloorsToRevivePercent": 40})");
    scene->BroadcastFocus(true);
    FramesUntilHandedOver(2);
    // One value out of range and one of the wrong type. Both keys now have a good value from the
    // fetch before, so 30 and 40 have to stay, not the defaults.
    server.SetBody(R"({"SecondsBetweenInterstitial": 99999, "MinFloorsToRevivePercent": [1]})");
    scene->BroadcastFocus(true);
    FramesUntilHandedOver(3);
    EXPECT_EQ(RemoteConfigManager::GetInt(*scene, "SecondsBetweenInterstitial"), 30);
    EXPECT_EQ(RemoteConfigManager::GetInt(*scene, "MinFloorsToRevivePercent"), 40);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "the last good value 30 stays"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "fetched value of MinFloorsToRevivePercent is an array"));
    // Reads the file itself, since the values in memory would not show what was written.
    const auto cache = nlohmann::json::parse(*engine::FileIO::ReadText((temp.Dir() / "remote_config_cache.json").string()));
    // Values are kept as text, so 30 is found as "30".
    EXPECT_EQ(cache.value("SecondsBetweenInterstitial", ""), "30");
    // This key never had a good fetched value, so the cache has no entry for it: neither the
    // refused 100000 nor the default is written.
    EXPECT_FALSE(cache.contains("RestartButtonDelay"));
}

// A cache written by an older build (or by hand) holds a value outside today's range.
TEST_F(RemoteConfigTest, KeptValueOutsideItsRangeIsRefusedAtStart) {
    // Two kept values outside their ranges and one inside, so the check has to work key by key and
    // not throw the whole cache away.
    ASSERT_TRUE(engine::FileIO::WriteTextAtomic((temp.Dir() / "remote_config_cache.json").string(),
                                                R"({"RestartButtonDelay": "100000", "FloorsBetweenInterstitial": "-1",
                                                    "SecondsBetweenInterstitial": "20"})"));
    MakeService("");
    std::vector<std::string> warnings;
    // Called directly, without a manager or a fetch: the kept values are already judged and in
    // force when this returns.
    service->SetDefaults(ShippedKeys(), warnings);
    EXPECT_EQ(service->GetValue("RestartButtonDelay").text, "2.5");
    EXPECT_EQ(service->GetLong("FloorsBetweenInterstitial"), 10);
    EXPECT_EQ(service->GetLong("SecondsBetweenInterstitial"), 20);
    // One for each refused value; the accepted 20 adds none.
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("is outside"), std::string::npos) << warnings[0];
}

// Remote text reaches the log one line per line: a newline in a value would
// forge a line of its own.
TEST_F(RemoteConfigTest, RemoteTextIsEscapedInTheLogAndARefusedLabelIsRefusedBeforeItIsLogged) {
    server.SetBody(R"({"Difficulties": "hard\n[info] forged", "TestName": "a\nb", "RemoteVersion": "v\u0007",
                      "Extra": null})");
    engine::LogCapture log;
    StartManager(server.Url("/cfg.json"));
    FramesUntilHandedOver();
    for (const engine::LogLine& line : log.Lines()) {
        // Checks every captured line, so a message that is not named below cannot let a raw
        // control character through either.
        EXPECT_EQ(line.message.find_first_of("\n\r\x07"), std::string::npos) << line.message;
    }
    EXPECT_TRUE(log.Contains("---RemoteConfigManager : Difficulties hard\\n[info] forged"));
    EXPECT_TRUE(log.Contains("---newTestName : a\\nb"));
    EXPECT_TRUE(log.Contains("---remoteVersion : v\\x07"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "fetched value of Extra is null"));
    // Positions are stored plus one, so that 0 means not found; a match on the very first line
    // would otherwise look like none.
    std::size_t refused = 0, named = 0;
    for (std::size_t i = 0; i < log.Lines().size(); ++i) {
        if (log.Lines()[i].message.find("TestName refused") != std::string::npos) refused = i + 1;
        if (log.Lines()[i].message.find("---newTestName : ") != std::string::npos) named = i + 1;
    }
    EXPECT_TRUE(refused > 0 && refused < named) << refused << " " << named;
    // The label appears in the log in its escaped form, yet it is not taken over: the stored name
    // is still the default.
    EXPECT_EQ(RemoteConfigManager::TestName(*scene), "None");
}

// A pair of labels as the server sends them, and what has to be stored and reported after two
// fetches.
struct LabelCase {
    const char* name;
    const char* testName;
    const char* version;
    const char* storedTestName;  // after two fetches of the same body
    const char* storedVersion;
    int reports;                 // analytics events named after a label
};

class RemoteLabelTest : public RemoteConfigTest, public testing::WithParamInterface<LabelCase> {};

TEST_P(RemoteLabelTest, NewLabelsAreStoredAndReportedOncePlaceholdersAndBadTextNever) {
    const LabelCase& c = GetParam();
    // dump() escapes newlines and quotes, so even the awkward labels travel as valid JSON and are
    // judged as labels, not as a broken answer.
    nlohmann::json body = {{"TestName", c.testName}, {"RemoteVersion", c.version}};
    server.SetBody(body.dump());
    // Set up before the manager starts, so that the first fetch already finds analytics in the
    // scene to report to.
    engine::Node& analyticsNode = scene->CreateNode("AnalyticsManager");
    analyticsNode.SetActive(false);
    auto& analytics = analyticsNode.AddComponent<AnalyticsManager>();
    analytics.analyticsFolder = AnalyticsDir().string();
    analytics.clock = &platform.clock;
    analyticsNode.SetActive(true);
    StartManager(server.Url("/cfg.json"));
    FramesUntilHandedOver();
    // The same body again: labels that are already stored must not be reported a second time.
    scene->BroadcastFocus(true);
    FramesUntilHandedOver(2);

    EXPECT_EQ(RemoteConfigManager::TestName(*scene), c.storedTestName);
    EXPECT_EQ(RemoteConfigManager::RemoteVersion(*scene), c.storedVersion);
    // Events must be in the file before it is read below.
    analytics.Flush();
    const auto names = upsling_test::EventNames(upsling_test::ReadJsonLines(AnalyticsFile("remote_config")));
    EXPECT_EQ(static_cast<int>(names.size()), c.reports);
    int userProperties = 0;
    for (const auto& j : upsling_test::ReadJsonLines(AnalyticsFile("remote_config"))) {
        if (j["kind"] == "user_property") {
            ++userProperties;
            EXPECT_EQ(j["params"]["value"], c.storedTestName);
        }
    }
    // Only the test name becomes a user property. "NewBoth" gives two events and one property;
    // "TooLong" gives one event, for v3, and no property because its test name was refused.
    EXPECT_EQ(userProperties, std::string(c.storedTestName) != "None" ? 1 : 0);
}

// "ControlCharacters" also covers a double quote, in its version. "TooLong" shows that the two
// labels are judged apart: the name is refused while v3 is stored.
INSTANTIATE_TEST_SUITE_P(
    Labels, RemoteLabelTest,
    testing::Values(LabelCase{"NewBoth", "exp_b", "v2", "exp_b", "v2", 2},
                    LabelCase{"Placeholders", "None", "Default", "None", "Default", 0},
                    LabelCase{"Empty", "", "", "None", "Default", 0},
                    LabelCase{"ControlCharacters", "a\nb", "v\"1", "None", "Default", 0},
                    // A name that is one of the services' own lines is still only an event.
                    LabelCase{"ServiceLineName", "user_property", "sdk_initialized", "user_property", "sdk_initialized", 2},
                    LabelCase{"TooLong", "0123456789012345678901234567890123456789012345678901234567890123456789",
                              "v3", "None", "v3", 1}),
    [](const testing::TestParamInfo<LabelCase>& info) { return info.param.name; });

TEST_F(RemoteConfigTest, LastGoodValuesAreActiveFromTheNextStartEvenOffline) {
    server.SetBody(R"({"SecondsBetweenInterstitial": 12})");
    StartManager(server.Url("/cfg.json"));
    FramesUntilHandedOver();
    // Ends the first run completely, manager before service. Only the cache file in the temporary
    // folder carries over.
    scene.reset();
    service.reset();

    // Next start, no network: the kept values hold before any fetch ends.
    platform.SetReachabilityOverride(engine::NetworkReachability::NotReachable);
    scene = std::make_unique<engine::Scene>();
    // Back to 0, so that waiting for one completion means the first one of the second run.
    completions = 0;
    StartManager(server.Url("/cfg.json"));
    // No frame has run yet, so 12 can only come from the cache; without it this would be the
    // default 60.
    EXPECT_EQ(RemoteConfigManager::GetInt(*scene, "SecondsBetweenInterstitial"), 12);
    FramesUntilHandedOver();
    // The offline attempt has ended by now and must not have put the default back.
    EXPECT_EQ(RemoteConfigManager::GetInt(*scene, "SecondsBetweenInterstitial"), 12);
    EXPECT_EQ(server.hits, 1);  // offline: not asked
}

TEST_F(RemoteConfigTest, FileAddressReadsALocalFileRelativeToTheSceneFolder) {
    // Written to the folder that MakeService passes as baseFolder, which is where the bare name in
    // the address is looked up.
    ASSERT_TRUE(engine::FileIO::WriteTextAtomic((temp.Dir() / "tuning.json").string(),
                                                R"({"FloorsBetweenInterstitial": 2})"));
    StartManager("file://tuning.json");
    FramesUntilHandedOver();
    EXPECT_EQ(RemoteConfigManager::GetInt(*scene, "FloorsBetweenInterstitial"), 2);
}

// Leaves RunPendingStarts out on purpose and calls the focus handler directly, which is why
// StartManager is not used.
TEST_F(RemoteConfigTest, FocusBeforeInitialisationStartsNoFetch) {
    MakeService(server.Url("/cfg.json"));
    engine::Node& node = scene->CreateNode("RemoteConfigManager");
    manager = &node.AddComponent<RemoteConfigManager>();
    manager->remoteValues = GameKeys();
    manager->service = service.get();
    manager->OnApplicationFocus(true);  // Start has not run
    EXPECT_FALSE(manager->IsConfigInitialized());
    // Gives a request sent by mistake time to arrive; checked at once, the count could be 0 merely
    // because the worker had not got that far.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(server.hits, 0);
}

// One faulty entry for the settings file and the part of the error message that has to name its
// fault.
struct DefaultCase {
    const char* name;
    const char* entry;   // one remoteValues entry
    const char* reason;  // in the refusal, after the key
};

class RemoteDefaultsTest : public testing::TestWithParam<DefaultCase> {};

// A default that does not parse would silently become 0 (a modulo by zero,
// "revive always offered"): the file is refused at start instead.
TEST_P(RemoteDefaultsTest, MalformedDefaultsRefuseTheSettingsFileNamingFileKeyAndReason) {
    // The first entry is complete and valid, so the refusal must come from the second. It is also
    // the one that the case "Twice" repeats.
    const std::string text = std::string(R"({"remoteValues": [{"key": "Ok", "type": "Int", "defaultValue": "1", "min": 0, "max": 9}, )") +
                             GetParam().entry + "]}";
    std::string error;
    engine::LogCapture log;
    EXPECT_FALSE(ReadServicesSettings(text, "services.json", error).has_value());
    EXPECT_NE(error.find("services.json"), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

// The oversized numbers lie just or far beyond their types: 3000000000 is above 2147483647,
// 9223372036854775808 is one more than a signed 64-bit integer holds, and 1e40 is above the
// largest float, about 3.4e38. Several early cases also lack a range but must report the default,
// so the default is parsed before the range is asked for.
INSTANTIATE_TEST_SUITE_P(
    Defaults, RemoteDefaultsTest,
    testing::Values(DefaultCase{"IntText", R"({"key": "K", "type": "Int", "defaultValue": "abc"})", "K: default"},
                    DefaultCase{"IntTooBig", R"({"key": "K", "type": "Int", "defaultValue": "3000000000"})", "K: default"},
                    DefaultCase{"LongTooBig", R"({"key": "K", "type": "Long", "defaultValue": "9223372036854775808"})",
                                "K: default"},
                    DefaultCase{"FloatTooBig", R"({"key": "K", "type": "Float", "defaultValue": "1e40"})", "K: default"},
                    DefaultCase{"TrailingText", R"({"key": "K", "type": "Double", "defaultValue": "1.5x"})", "K: default"},
                    DefaultCase{"BoolWord", R"({"key": "K", "type": "Bool", "defaultValue": "yes"})", "K: default"},
                    DefaultCase{"UnknownType", R"({"key": "K", "type": "Integer", "defaultValue": "1"})",
                                "Error RemoteValue type"},
                    DefaultCase{"TypeNumber", R"({"key": "K", "type": 6, "defaultValue": "1"})", "Error RemoteValue type"},
                    DefaultCase{"Twice", R"({"key": "Ok", "type": "Int", "defaultValue": "2", "min": 0, "max": 9})",
                                "Ok: listed twice"},
                    DefaultCase{"NoRange", R"({"key": "K", "type": "Int", "defaultValue": "2"})", "K: expected \"min\""},
                    DefaultCase{"HalfARange", R"({"key": "K", "type": "Float", "defaultValue": "2", "max": 3})",
                                "K: expected \"min\""},
                    DefaultCase{"DefaultOutside", R"({"key": "K", "type": "Int", "defaultValue": "20", "min": 0, "max": 9})",
                                "K: default 20 is outside 0 to 9"},
                    DefaultCase{"RangeUpsideDown", R"({"key": "K", "type": "Int", "defaultValue": "5", "min": 9, "max": 0})",
                                "K: min 9 is above max 0"},
                    DefaultCase{"RangeOnText", R"({"key": "K", "type": "String", "defaultValue": "a", "min": 0, "max": 1})",
                                "K: a String has no min or max"},
                    DefaultCase{"BoundNotANumber", R"({"key": "K", "type": "Int", "defaultValue": "1", "min": "0", "max": 9})",
                                "min"}),
    [](const testing::TestParamInfo<DefaultCase>& info) { return info.param.name; });

TEST(ServicesSettingsTest, ShippedFileListsEveryGameKeyWithItsType) {
    engine::Paths::SetAssetsPath(UPSLING_TEST_ASSETS);
    std::string error;
    const auto settings = LoadServicesSettings(error);
    ASSERT_TRUE(settings) << error;
    // Looked up by key, so the order in the file does not matter and keys beyond those in GameKeys
    // are allowed.
    std::map<std::string, RemoteValueType> types;
    for (const RemoteValue& v : settings->remoteValues) types[v.key] = v.type;
    for (const RemoteValue& v : GameKeys()) {
        // Checked before the lookup below, since operator[] would add a missing key with a zero
        // type and hide the real fault.
        ASSERT_TRUE(types.count(v.key)) << v.key;
        // Readers read integers and floats; a key typed otherwise would read 0.
        EXPECT_EQ(types[v.key], v.type) << v.key;
    }
}

}  // namespace
}  // namespace game
