/*
 * Runs the remote configuration from a real HTTP server on the loopback address to the values the
 * game reads. A service fetches on its own worker, and the manager takes the result over during a
 * scene update and raises a static completion event, which the tests count while they run frames.
 * The tests follow good answers, broken ones, throttling, hanging requests, kept values and labels
 * sent to analytics. The last part checks the settings file that supplies the defaults. A scene
 * has to go before the service its manager points to.
 */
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
#include "tests/game/services/ServicesFixture.h"

namespace game {
namespace {

// A configuration server on 127.0.0.1: serves /cfg.json with the body the
// test sets, and the ways a real one goes wrong.
class ConfigServer {
public:
    // The handlers are registered before the thread starts. Binding to a free port comes before
    // listening, so the port is known for Url, and the constructor returns once the server runs,
    // so the first request finds it.
    ConfigServer() {
        server.Get("/cfg.json", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            // The body is read on a server thread while the test may be setting it.
            std::lock_guard lock(mutex);
            res.set_content(body, "application/json");
        });
        server.Get("/fail", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
        server.Get("/garbage", [](const httplib::Request&, httplib::Response& res) {
            // The text starts like a usable object and then breaks at the double comma. Nothing of
            // it may be taken over, not even the key that came before the error.
            res.set_content("{\"SecondsBetweenInterstitial\": 1,, <html>", "application/json");
        });
        server.Get("/array", [](const httplib::Request&, httplib::Response& res) {
            // Valid JSON, but a list has no keys to look up, so parsing without an error is not
            // enough.
            res.set_content("[1, 2, 3]", "application/json");
        });
        server.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
            // Valid JSON with a text of 2097152 characters. Its form is correct, so it is the size
            // that has to make the fetch fail.
            std::string big = "{\"k\": \"" + std::string(2 * 1024 * 1024, 'x') + "\"}";
            res.set_content(big, "application/json");
        });
        server.Get("/throttle", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            // Status 429 means too many requests, and Retry-After gives the wait in seconds, here
            // two minutes, far longer than the test runs.
            res.status = 429;
            res.set_header("Retry-After", "120");
        });
        // Holds the request until the test lets it go (or the server stops).
        server.Get("/hang", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            std::unique_lock lock(mutex);
            // Waiting gives the mutex back, so Release can take it. The condition covers early
            // wake-ups and a release that came before the request; once released, later requests
            // are answered at once.
            released.wait(lock, [this] { return release; });
            res.set_content("{\"SecondsBetweenInterstitial\": \"9\"}", "application/json");
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::yield();
    }
    // The order matters: a handler still waiting in /hang would keep the server from finishing, so
    // it is released first, then the server stops, and then its thread can be joined.
    ~ConfigServer() {
        Release();
        server.stop();
        thread.join();
    }
    void SetBody(std::string text) {
        std::lock_guard lock(mutex);
        body = std::move(text);
    }
    void Release() {
        {
            // Changed under the mutex so that a handler between its check and its wait cannot miss
            // the notification.
            std::lock_guard lock(mutex);
            release = true;
        }
        released.notify_all();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    // Counts requests to /cfg.json, /throttle and /hang, the addresses where a test needs to know
    // whether the server was asked. It is atomic because server threads raise it while the test
    // reads it.
    std::atomic<int> hits{0};

private:
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    std::string body = "{}";
};

// The defaults as text with their types. Tests rely on the numbers: SecondsBetweenInterstitial
// reading 60 means that the default is still active. The shipped settings file is compared with
// these keys and types too, though not with the default texts.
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

class RemoteConfigTest : public upsling_test::ServicesFixture {
protected:
    // The completion event is static and its handler holds this fixture, so the handler goes
    // first. The scene follows, because its manager points to the service, and the service goes
    // before the fixture's platform, which it was built with.
    void TearDown() override {
        RemoteConfigManager::OnRemoteFetchComplete.Unsubscribe(completeToken);
        scene.reset();
        service.reset();
        ServicesFixture::TearDown();
    }

    // The cache lies in the test's own folder, so a second service made in the same test finds
    // what the first one kept, and other tests do not. Local file addresses are looked up in that
    // folder as well.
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
        // Inactive until the keys and the service are set, so that the manager does not wake
        // without them.
        node.SetActive(false);
        manager = &node.AddComponent<RemoteConfigManager>();
        manager->remoteValues = GameKeys();
        manager->service = service.get();
        // A test may start the manager twice. Without this the old handler would stay, and one
        // fetch would count as two completions.
        RemoteConfigManager::OnRemoteFetchComplete.Unsubscribe(completeToken);
        completeToken = RemoteConfigManager::OnRemoteFetchComplete.Subscribe([this] { ++completions; });
        node.SetActive(true);
        // Runs the manager's Start, which sets the defaults and begins the first fetch. No frame
        // has run when this returns, so a result has not been handed over yet.
        scene->RunPendingStarts();
        return *manager;
    }
    // Frames until the fetch attempt has been handed over (the worker is real).
    void FramesUntilHandedOver(int expected = 1) {
        // Waits in real time because the fetch does. The limit of 20 seconds turns a lost
        // completion into a failed test instead of an endless loop.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (completions < expected && std::chrono::steady_clock::now() < giveUp) {
            scene->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The expected number is the total since the count began, so a second wait passes 2. A
        // failure here leaves this helper but not the test that called it.
        ASSERT_EQ(completions, expected) << "the fetch was never handed over";
    }

    // Declared before the service, so it is destroyed after it and outlives the requests made to
    // it.
    ConfigServer server;
    std::unique_ptr<RemoteConfigService> service;
    RemoteConfigManager* manager = nullptr;
    engine::EventToken completeToken;
    // A plain int is enough as long as the event is raised by the scene's update on the test's own
    // thread.
    int completions = 0;
};

TEST_F(RemoteConfigTest, FetchedValuesBecomeActiveOnTheMainThreadWithTheirLogLines) {
    // Numbers and texts are mixed on purpose: the integer 4 arrives as the text "4" and must still
    // be read as a number.
    server.SetBody(R"({"SecondsBetweenInterstitial": 7, "RestartButtonDelay": 1.25, "Difficulties": "hard",
                      "FloorsBetweenInterstitial": "4"})");
    engine::LogCapture log;
    StartManager(server.Url("/cfg.json"));
    EXPECT_TRUE(manager->IsConfigInitialized());
    EXPECT_EQ(RemoteConfigManager::GetInt("SecondsBetweenInterstitial"), 60);  // defaults until handed over
    FramesUntilHandedOver();

    EXPECT_EQ(RemoteConfigManager::GetInt("SecondsBetweenInterstitial"), 7);
    EXPECT_EQ(RemoteConfigManager::GetInt("FloorsBetweenInterstitial"), 4);
    EXPECT_FLOAT_EQ(RemoteConfigManager::GetFloat("RestartButtonDelay"), 1.25f);
    EXPECT_EQ(RemoteConfigManager::GetString("Difficulties"), "hard");
    EXPECT_EQ(RemoteConfigManager::GetInt("MinFloorsToRevivePercent"), 30);  // not fetched: the default
    // An unknown key reads as 0 and is not an error.
    EXPECT_EQ(RemoteConfigManager::GetInt("NoSuchKey"), 0);
    // Parts of lines: the fetch time is cut off because it varies, and "RestartButtonDelay 1"
    // matches however many decimals of 1.25 are logged.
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

struct FailingCase {
    const char* name;
    const char* path;  // on the test server; "closed" for a port nobody listens on
    double timeout;
};

class RemoteConfigFailureTest : public RemoteConfigTest, public testing::WithParamInterface<FailingCase> {};

// Whatever goes wrong, the game keeps its defaults, hears the attempt ended,
// and the worker survives to fetch again.
TEST_P(RemoteConfigFailureTest, KeepsTheDefaultsAndStillRaisesTheCompletion) {
    engine::LogCapture log;
    std::string url = server.Url(GetParam().path);
    // Replaces the address built from the case, since "closed" is not a path on the server but
    // stands for a refused connection.
    if (std::string(GetParam().path) == "closed") url = "http://127.0.0.1:1/cfg.json";
    StartManager(url, GetParam().timeout);
    FramesUntilHandedOver();
    EXPECT_EQ(RemoteConfigManager::GetInt("SecondsBetweenInterstitial"), 60);
    EXPECT_EQ(service->Info().lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_TRUE(log.Contains("---RemoteConfigManager : Fetch encountered an error."));
    EXPECT_TRUE(log.Contains("---RemoteConfigManager : Fetch failed for unknown reason"));
    // Gaining the focus starts another fetch. It may fail again; what counts is that a second
    // completion arrives.
    scene->BroadcastFocus(true);  // and again: the worker is still there
    FramesUntilHandedOver(2);
}

// With 5 seconds the answer itself decides the outcome. The hanging case has 0.3 seconds, so the
// client gives up first, and both of its attempts fit well within the 20 seconds a test waits.
// "Missing" asks for a path without a handler.
INSTANTIATE_TEST_SUITE_P(Answers, RemoteConfigFailureTest,
                         testing::Values(FailingCase{"ServerError", "/fail", 5.0},
                                         FailingCase{"Garbage", "/garbage", 5.0},
                                         FailingCase{"NotAnObject", "/array", 5.0},
                                         FailingCase{"HugeBody", "/huge", 5.0},
                                         FailingCase{"Missing", "/nothing-here", 5.0},
                                         FailingCase{"NobodyListens", "closed", 5.0},
                                         FailingCase{"Hangs", "/hang", 0.3}),
                         [](const testing::TestParamInfo<FailingCase>& info) { return info.param.name; });

TEST_F(RemoteConfigTest, HangingFetchLeavesFramesRunningAndShutdownDoesNotWaitForIt) {
    // The long time-out keeps the request open for the whole test; with a short one the fetch
    // would end by itself and the shutdown would prove nothing.
    StartManager(server.Url("/hang"), 30.0);
    while (server.hits == 0) std::this_thread::yield();
    // The request is held by the server: frames go on, nothing is handed over.
    for (int i = 0; i < 100; ++i) scene->Update();
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(RemoteConfigManager::GetInt("SecondsBetweenInterstitial"), 60);
    // Leaving stops the request instead of waiting up to its 30 s time-out.
    const auto begin = std::chrono::steady_clock::now();
    scene.reset();
    service.reset();
    // Well below the 30 seconds of the time-out, yet loose enough for a slow machine: passing
    // means that the request was broken off.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(10));
}

TEST_F(RemoteConfigTest, ThrottledFetchLogsTheEndTimeAndLaterFetchesDoNotAskUntilThen) {
    engine::LogCapture log;
    StartManager(server.Url("/throttle"));
    FramesUntilHandedOver();
    EXPECT_TRUE(log.Contains("---RemoteConfigManager : Fetch throttled until "));
    EXPECT_EQ(service->Info().lastFetchFailureReason, FetchFailureReason::Throttled);
    // Asks again within the two minutes. The attempt still ends with a completion, so those
    // waiting for it are not left hanging, but the server's count stays at 1.
    scene->BroadcastFocus(true);
    FramesUntilHandedOver(2);
    EXPECT_EQ(server.hits, 1);
    EXPECT_TRUE(log.Contains("isPaused true"));
}

TEST_F(RemoteConfigTest, FetchedValuesThatDoNotFitTheirTypeKeepTheDefaultAndIntegersClamp) {
    // One misfit for each key: a word, a fraction for an integer, an object, integers beyond 32
    // bits in both directions, and a number too large for a float.
    server.SetBody(R"({"SecondsBetweenInterstitial": "abc", "FloorsBetweenInterstitial": 3.5,
                      "InterstitialAfterDeathCount": {"nested": 1}, "MinFloorsToRevivePercent": 99999999999,
                      "FirstInterstitialAfterStageCount": -99999999999, "RestartButtonDelay": "1e300"})");
    engine::LogCapture log;
    StartManager(server.Url("/cfg.json"));
    FramesUntilHandedOver();
    EXPECT_EQ(RemoteConfigManager::GetInt("SecondsBetweenInterstitial"), 60);
    // 3.5 is refused, not cut to 3, so the default 10 stays.
    EXPECT_EQ(RemoteConfigManager::GetInt("FloorsBetweenInterstitial"), 10);
    EXPECT_EQ(RemoteConfigManager::GetInt("InterstitialAfterDeathCount"), 3);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "fetched value of SecondsBetweenInterstitial"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "fetched value of FloorsBetweenInterstitial"));
    // A 64-bit value read as 32 bits clamps instead of wrapping.
    EXPECT_EQ(RemoteConfigManager::GetLong("MinFloorsToRevivePercent"), 99999999999LL);
    EXPECT_EQ(RemoteConfigManager::GetInt("MinFloorsToRevivePercent"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(RemoteConfigManager::GetInt("FirstInterstitialAfterStageCount"), std::numeric_limits<std::int32_t>::min());
    // 1e300 is far above the largest float, about 3.4e38, and reads as that largest value instead
    // of infinity.
    EXPECT_EQ(RemoteConfigManager::GetFloat("RestartButtonDelay"), std::numeric_limits<float>::max());
}

struct LabelCase {
    const char* name;
    const char* testName;
    const char* version;
    const char* storedTestName;  // after two fetches of the same body
    const char* storedVersion;
    int reports;                 // analytics events named after a label
};

class RemoteLabelTest : public RemoteConfigTest, public testing::WithParamInterface<LabelCase> {};

// Fetches the same labels twice and then looks at what was stored and what reached the analytics
// file. The analytics manager is made first, so that it is there when the first fetch hands over
// its labels.
TEST_P(RemoteLabelTest, NewLabelsAreStoredAndReportedOncePlaceholdersAndBadTextNever) {
    const LabelCase& c = GetParam();
    nlohmann::json body = {{"TestName", c.testName}, {"RemoteVersion", c.version}};
    server.SetBody(body.dump());
    engine::Node& analyticsNode = scene->CreateNode("AnalyticsManager");
    analyticsNode.SetActive(false);
    auto& analytics = analyticsNode.AddComponent<AnalyticsManager>();
    analytics.analyticsFolder = AnalyticsDir().string();
    analytics.clock = &platform.clock;
    analyticsNode.SetActive(true);
    StartManager(server.Url("/cfg.json"));
    FramesUntilHandedOver();
    // The second fetch brings the same body. Labels that are already stored must not be reported
    // again, so the expected counts are those of a single fetch.
    scene->BroadcastFocus(true);
    FramesUntilHandedOver(2);

    EXPECT_EQ(RemoteConfigManager::TestName(), c.storedTestName);
    EXPECT_EQ(RemoteConfigManager::RemoteVersion(), c.storedVersion);
    analytics.Flush();
    const auto names = upsling_test::EventNames(upsling_test::ReadJsonLines(AnalyticsFile("remote_config")));
    // Counts the events named after labels. The user property line lies in the same file but is
    // left out of the names: "NewBoth" expects 2 names and, further down, 1 property.
    EXPECT_EQ(static_cast<int>(names.size()), c.reports);
    int userProperties = 0;
    for (const auto& j : upsling_test::ReadJsonLines(AnalyticsFile("remote_config"))) {
        if (j["event"] == "user_property") {
            ++userProperties;
            EXPECT_EQ(j["params"]["value"], c.storedTestName);
        }
    }
    // The property carries the test name, so it appears once if a name was stored and not at all
    // while the name is still "None".
    EXPECT_EQ(userProperties, std::string(c.storedTestName) != "None" ? 1 : 0);
}

// The two labels are judged separately: in "TooLong" the test name is refused while "v3" is stored
// and reported, which gives one event and no user property. Placeholders equal the defaults and so
// are nothing new.
INSTANTIATE_TEST_SUITE_P(
    Labels, RemoteLabelTest,
    testing::Values(LabelCase{"NewBoth", "exp_b", "v2", "exp_b", "v2", 2},
                    LabelCase{"Placeholders", "None", "Default", "None", "Default", 0},
                    LabelCase{"Empty", "", "", "None", "Default", 0},
                    LabelCase{"ControlCharacters", "a\nb", "v\"1", "None", "Default", 0},
                    LabelCase{"TooLong", "0123456789012345678901234567890123456789012345678901234567890123456789",
                              "v3", "None", "v3", 1}),
    [](const testing::TestParamInfo<LabelCase>& info) { return info.param.name; });

TEST_F(RemoteConfigTest, LastGoodValuesAreActiveFromTheNextStartEvenOffline) {
    server.SetBody(R"({"SecondsBetweenInterstitial": 12})");
    StartManager(server.Url("/cfg.json"));
    FramesUntilHandedOver();
    scene.reset();
    service.reset();
    // Clears what the first run registered, so that the second manager starts as in a new process.
    // The cache file is all that is carried over.
    SingletonRegistry::ResetAll();

    // Next start, no network: the kept values hold before any fetch ends.
    platform.SetReachabilityOverride(engine::NetworkReachability::NotReachable);
    scene = std::make_unique<engine::Scene>();
    // Counts from zero again, so that the wait below is for the second start's fetch and not met
    // by the first one's.
    completions = 0;
    StartManager(server.Url("/cfg.json"));
    // Read before a frame has run, so 12 can come only from the kept values; the default would be
    // 60.
    EXPECT_EQ(RemoteConfigManager::GetInt("SecondsBetweenInterstitial"), 12);
    FramesUntilHandedOver();
    EXPECT_EQ(RemoteConfigManager::GetInt("SecondsBetweenInterstitial"), 12);
    EXPECT_EQ(server.hits, 1);  // offline: not asked
}

TEST_F(RemoteConfigTest, FileAddressReadsALocalFileRelativeToTheSceneFolder) {
    ASSERT_TRUE(engine::FileIO::WriteTextAtomic((temp.Dir() / "tuning.json").string(),
                                                R"({"FloorsBetweenInterstitial": 2})"));
    // The address has no folder, so the file is looked up in the base folder given to the service,
    // where it was just written.
    StartManager("file://tuning.json");
    FramesUntilHandedOver();
    EXPECT_EQ(RemoteConfigManager::GetInt("FloorsBetweenInterstitial"), 2);
}

TEST_F(RemoteConfigTest, FocusBeforeInitialisationStartsNoFetch) {
    // Built by hand instead of with StartManager, which would run the pending starts and so
    // initialise the manager.
    MakeService(server.Url("/cfg.json"));
    engine::Node& node = scene->CreateNode("RemoteConfigManager");
    manager = &node.AddComponent<RemoteConfigManager>();
    manager->remoteValues = GameKeys();
    manager->service = service.get();
    manager->OnApplicationFocus(true);  // Start has not run
    EXPECT_FALSE(manager->IsConfigInitialized());
    // Gives a fetch started by mistake time to reach the server; without the wait the count could
    // be 0 simply because it was read too early.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(server.hits, 0);
}

struct DefaultCase {
    const char* name;
    const char* entry;   // one remoteValues entry
    const char* reason;  // in the refusal, after the key
};

class RemoteDefaultsTest : public testing::TestWithParam<DefaultCase> {};

// A default that does not parse would silently become 0 (a modulo by zero,
// "revive always offered"): the file is refused at start instead.
TEST_P(RemoteDefaultsTest, MalformedDefaultsRefuseTheSettingsFileNamingFileKeyAndReason) {
    // A valid entry comes first, so a refusal is due to the entry under test. It also provides the
    // key "Ok" that the "Twice" case repeats.
    const std::string text = std::string(R"({"remoteValues": [{"key": "Ok", "type": "Int", "defaultValue": "1"}, )") +
                             GetParam().entry + "]}";
    std::string error;
    engine::LogCapture log;
    EXPECT_FALSE(ReadServicesSettings(text, "services.json", error).has_value());
    EXPECT_NE(error.find("services.json"), std::string::npos) << error;
    // The reason names the key too, as in "K: default", so a general parse error would not pass
    // for the right refusal.
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

// The large numbers lie just or far outside their types: 3000000000 is above 2147483647,
// 9223372036854775808 is one more than 64 bits with a sign can hold, and 1e40 is above the largest
// float. Unlike fetched values, which clamp, such defaults are refused.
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
                    DefaultCase{"Twice", R"({"key": "Ok", "type": "Int", "defaultValue": "2"})", "Ok: listed twice"}),
    [](const testing::TestParamInfo<DefaultCase>& info) { return info.param.name; });

TEST(ServicesSettingsTest, ShippedFileListsEveryGameKeyWithItsType) {
    // The loader takes no path, so the assets folder has to be set before it is called.
    engine::Paths::SetAssetsPath(UPSLING_TEST_ASSETS);
    std::string error;
    const auto settings = LoadServicesSettings(error);
    ASSERT_TRUE(settings) << error;
    std::map<std::string, RemoteValueType> types;
    // Collected by key, so the order of the file does not matter, and it may list more keys than
    // the game's.
    for (const RemoteValue& v : settings->remoteValues) types[v.key] = v.type;
    for (const RemoteValue& v : GameKeys()) {
        // Checked first because the lookup below would add a missing key with a default type,
        // which could happen to match.
        ASSERT_TRUE(types.count(v.key)) << v.key;
        // Readers read integers and floats; a key typed otherwise would read 0.
        EXPECT_EQ(types[v.key], v.type) << v.key;
    }
}

}  // namespace
}  // namespace game
