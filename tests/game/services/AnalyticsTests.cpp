/*
 * Drives the game's services and checks what they leave behind: JSON-lines files, captured log
 * text, and the calls recorded by the fixture's platform. Analytics tests build a manager inside
 * the fixture's scene, send events, then force the buffered lines out before parsing the files
 * back. The writer tests skip the scene and stress the file layer directly, once with a concurrent
 * flusher and once across restarts with a small size bound. The remaining tests cover scene-scoped
 * platform hooks, rating page validation, single registration of the notification controller, and
 * attribution logging. A file is read only after a flush, a pause or the writer's destruction,
 * since appended lines may otherwise still be in memory.
 */
#include <filesystem>
#include <limits>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "game/services/AnalyticsKeys.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/AttributionManager.h"
#include "game/services/LocalNotificationController.h"
#include "game/services/ServicesSettings.h"
#include "game/services/SystemUtils.h"
#include "game/storage/GeneralSettings.h"
#include "tests/game/services/ServicesFixture.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class AnalyticsTest : public upsling_test::ServicesFixture {
protected:
    // Brings up a manager on a node of the fixture's scene; the returned reference belongs to that
    // node, so it must not outlive the scene. Passing true makes the social service fail its
    // start.
    AnalyticsManager& MakeAnalytics(bool socialFails = false) {
        engine::Node& node = scene->CreateNode("AnalyticsManager");
        // The node is switched off before the component is added, so the folder, clock and failure
        // flag are in place by the time activation and the pending starts run. Setting them on an
        // active node could let startup run with the defaults.
        node.SetActive(false);
        AnalyticsManager& a = node.AddComponent<AnalyticsManager>();
        a.analyticsFolder = AnalyticsDir().string();
        a.clock = &platform.clock;
        a.socialUnavailable = socialFails;
        node.SetActive(true);
        scene->RunPendingStarts();
        return a;
    }
};

TEST_F(AnalyticsTest, EveryEventReachesAllThreeServicesEachInItsOwnForm) {
    AnalyticsManager& analytics = MakeAnalytics();
    // One integer and one numeric string, so the checks below can tell a kept type from a
    // converted one: 3 stays 3 in the social file but becomes "3" in the remote one, while "12" is
    // text in both.
    const AnalyticsParameters params{{"stage_", 3}, {"slings_count", std::string("12")}};
    analytics.SendEvent(AnalyticsKeys::NEW_STAGE, std::nullopt, &params);
    analytics.SendEvent(AnalyticsKeys::REVIVE_SHOW, std::nullopt, nullptr);
    analytics.SendDesignEvent("player_death", 17);
    analytics.Flush();

    const auto social = upsling_test::ReadJsonLines(AnalyticsFile("social"));
    const auto design = upsling_test::ReadJsonLines(AnalyticsFile("game_analytics"));
    const auto remote = upsling_test::ReadJsonLines(AnalyticsFile("remote_config"));
    EXPECT_EQ(upsling_test::EventNames(social), (std::vector<std::string>{"new_stage", "revive_show"}));
    // The design file has one name more than the others because SendDesignEvent writes to that
    // service alone, whereas SendEvent fans out to all three.
    EXPECT_EQ(upsling_test::EventNames(design),
              (std::vector<std::string>{"new_stage", "revive_show", "player_death"}));
    EXPECT_EQ(upsling_test::EventNames(remote), (std::vector<std::string>{"new_stage", "revive_show"}));

    // Returns the first line with that event name. The default in value() covers lines without an
    // event key, and a missing event yields a null JSON value, so the comparisons below fail
    // instead of throwing.
    const auto find = [](const std::vector<json>& lines, const std::string& name) {
        for (const json& j : lines)
            if (j.value("event", "") == name) return j;
        return json();
    };
    // Types kept for the social service; text for the remote configuration's analytics.
    EXPECT_EQ(find(social, "new_stage")["params"], (json{{"stage_", 3}, {"slings_count", "12"}}));
    EXPECT_EQ(find(remote, "new_stage")["params"], (json{{"stage_", "3"}, {"slings_count", "12"}}));
    // Design events carry no parameters; a bare event is a bare name everywhere.
    EXPECT_EQ(find(design, "new_stage")["params"], json::object());
    EXPECT_EQ(find(remote, "revive_show")["params"], json::object());
    EXPECT_EQ(find(design, "player_death")["value"], 17);
    // Stamped with the platform's wall clock and its monotonic one.
    const double wall = std::chrono::duration<double>(platform.clock.WallNow().time_since_epoch()).count();
    // The clock is read again here, after the events were sent, so this holds only while the
    // fixture's clock has moved by less than a millisecond in between.
    EXPECT_NEAR(find(social, "new_stage")["t"].get<double>(), wall, 0.001);
    EXPECT_NEAR(find(social, "new_stage")["mono"].get<double>(), platform.clock.MonotonicSeconds(), 0.001);
    // Every line has its own id, across the three files.
    std::set<std::string> ids;
    std::size_t lines = 0;
    for (const auto* file : {&social, &design, &remote}) {
        for (const json& j : *file) {
            ids.insert(j["id"].get<std::string>());
            ++lines;
        }
    }
    // A repeated id would collapse in the set and leave it smaller than the line count. One
    // SendEvent call therefore needs a separate id for each file it reaches.
    EXPECT_EQ(ids.size(), lines);
}

// JSON has no NaN or infinity: such a value refuses its line (with a warning)
// instead of breaking the file for every reader.
TEST_F(AnalyticsTest, ValueThatIsNotAFiniteNumberRefusesItsLine) {
    AnalyticsManager& analytics = MakeAnalytics();
    engine::LogCapture log;
    for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()}) {
        analytics.SendDesignEvent("player_death", bad);
        analytics.SendEvent("summed", bad, nullptr);
    }
    analytics.SendDesignEvent("player_death", 4);
    analytics.Flush();
    const auto design = upsling_test::ReadJsonLines(AnalyticsFile("game_analytics"));
    // The design form of SendEvent leaves the value out, so "summed" still arrives three times
    // there. The three bad "player_death" lines are refused, and the one with value 4 shows that
    // later lines still get through.
    EXPECT_EQ(upsling_test::EventNames(design), (std::vector<std::string>{"summed", "summed", "summed", "player_death"}));
    // The social form does carry the value, so none of its three "summed" lines is written.
    EXPECT_EQ(upsling_test::EventNames(upsling_test::ReadJsonLines(AnalyticsFile("social"))), std::vector<std::string>{});
    // Three bad values, each refused once as a design event and once by the social service, give
    // at least 6 warnings.
    EXPECT_GE(log.Count(engine::LogLevel::Warning), 6);
}

TEST_F(AnalyticsTest, ResumeActivatesTheSocialServiceAgainAndPauseWritesTheFiles) {
    AnalyticsManager& analytics = MakeAnalytics();
    analytics.SendEvent("before_pause", std::nullopt, nullptr);
    scene->BroadcastPause(true);
    // Written at the pause, without waiting for the writer's own round.
    EXPECT_EQ(upsling_test::EventNames(upsling_test::ReadJsonLines(AnalyticsFile("remote_config"))),
              (std::vector<std::string>{"before_pause"}));
    scene->BroadcastPause(false);
    analytics.Flush();
    int activations = 0;
    // The comparison adds 1 or 0 per line. Indexing a const JSON object needs the key to exist, so
    // every line in the social file must carry "kind".
    for (const json& j : upsling_test::ReadJsonLines(AnalyticsFile("social"))) activations += j["kind"] == "app_activated";
    EXPECT_EQ(activations, 2);  // once when it came up at creation, once on the resume
}

TEST_F(AnalyticsTest, SocialServiceThatFailedToStartIsSkippedAndRetriedOnResume) {
    // The capture has to exist before the manager is made, because the warning is logged during
    // startup.
    engine::LogCapture log;
    AnalyticsManager& analytics = MakeAnalytics(true);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Failed to Initialize the social SDK"));
    analytics.SendEvent("while_down", std::nullopt, nullptr);
    // Clearing the flag does not start the service by itself; the retry comes with the resume,
    // hence the pause and resume pair that follows.
    analytics.Social()->failInit = false;
    scene->BroadcastPause(true);
    scene->BroadcastPause(false);
    analytics.SendEvent("after_resume", std::nullopt, nullptr);
    analytics.Flush();
    // "while_down" is absent: events sent while the social service is down are dropped for it, not
    // held back until it recovers. The remote file still gets both.
    EXPECT_EQ(upsling_test::EventNames(upsling_test::ReadJsonLines(AnalyticsFile("social"))),
              (std::vector<std::string>{"after_resume"}));
    EXPECT_EQ(upsling_test::EventNames(upsling_test::ReadJsonLines(AnalyticsFile("remote_config"))),
              (std::vector<std::string>{"while_down", "after_resume"}));
}

TEST_F(AnalyticsTest, NamesAndTextWithQuotesAndControlCharactersStayValidJson) {
    AnalyticsManager& analytics = MakeAnalytics();
    // Holds a backslash followed by the letter n and then a real newline, so an escaper that
    // confuses the two fails the round trip. An unescaped newline would also split the record over
    // two lines of the file.
    const std::string name = "exp \"A\"\\n\n\t\x01";
    const AnalyticsParameters params{{"k\"", std::string("v\n\x02")}};
    analytics.SendEvent(name, std::nullopt, &params);
    analytics.Flush();
    const auto lines = upsling_test::ReadJsonLines(AnalyticsFile("social"));
    ASSERT_FALSE(lines.empty());
    // The last line is the one to check, because the social file starts with the activation line
    // written at startup.
    EXPECT_EQ(lines.back()["event"], name);
    EXPECT_EQ(lines.back()["params"]["k\""], "v\n\x02");
}

TEST(AnalyticsWriterTest, TenThousandEventsArriveWholeAndInOrderWhileTheWorkerWrites) {
    upsling_test::TempPrefsDir dir("writer");
    {
        // The bound is 64 MiB, 67,108,864 bytes, far more than 10,000 short lines need.
        AnalyticsWriter writer(dir.Dir().string(), 64 << 20);  // no rotation here
        const int a = writer.AddService("a");
        const int b = writer.AddService("b");
        JsonLineBuilder line;
        // Flushes 50 times from a second thread, so forced writes overlap with the appends below.
        std::thread flusher([&] {
            for (int i = 0; i < 50; ++i) writer.Flush();
        });
        for (int i = 0; i < 10000; ++i) {
            writer.Append(a, line.Begin(writer.NextId(), i, i, "e").BeginParams().Param("i", i).End());
            writer.Append(b, line.Begin(writer.NextId(), i, i, "f").End());
        }
        // The join must come before the block ends: the thread uses the writer by reference, and
        // destroying a joinable std::thread terminates the program.
        flusher.join();
    }  // the destructor writes the rest
    for (const char* service : {"a", "b"}) {
        const auto lines = upsling_test::ReadJsonLines(dir.Dir() / (std::string(service) + ".jsonl"));
        ASSERT_EQ(lines.size(), 10000u) << service;
        // The time stamp was set to the loop index, so line i must read back i; a lost, doubled or
        // swapped line shows up as the first mismatch.
        for (std::size_t i = 0; i < lines.size(); ++i) ASSERT_EQ(lines[i]["t"].get<double>(), i) << service;
    }
}

// A file that would grow past its bound is rotated: a few whole files kept,
// the oldest dropped, the newest lines in the current one.
TEST(AnalyticsWriterTest, FilesAreRotatedBySizeAndAFewAreKept) {
    upsling_test::TempPrefsDir dir("rotate");
    constexpr std::size_t BOUND = 8 * 1024;
    // Counts on across both runs: the first writes 0 to 1499, the second 1500 to 2999, so a gap at
    // the restart would be visible.
    int last = 0;
    for (int run = 0; run < 2; ++run) {  // a second start goes on from the files the first left
        AnalyticsWriter writer(dir.Dir().string(), BOUND);
        const int a = writer.AddService("a");
        JsonLineBuilder line;
        for (int i = 0; i < 1500; ++i, ++last) {
            writer.Append(a, line.Begin(writer.NextId(), last, last, "e").BeginParams().Param("i", last).End());
            // As i restarts at 0, the second writer flushes right after its first line, straight
            // onto the files left by the first.
            if (i % 20 == 0) writer.Flush();
        }
    }
    std::vector<int> seen;
    // Listed from oldest to newest, so the collected numbers should rise by one across file
    // borders too.
    for (const char* name : {"a.3.jsonl", "a.2.jsonl", "a.1.jsonl", "a.jsonl"}) {
        const fs::path file = dir.Dir() / name;
        ASSERT_TRUE(fs::exists(file)) << name;
        EXPECT_LE(fs::file_size(file), BOUND) << name;
        for (const json& j : upsling_test::ReadJsonLines(file)) seen.push_back(j["params"]["i"].get<int>());
    }
    EXPECT_FALSE(fs::exists(dir.Dir() / "a.4.jsonl"));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), last - 1);  // the newest kept
    for (std::size_t i = 1; i < seen.size(); ++i) ASSERT_EQ(seen[i], seen[i - 1] + 1) << "a line lost inside what is kept";
    // Four files of at most 8192 bytes hold 32,768 bytes, under 11 bytes for each of the 3000
    // lines, so the earliest ones cannot all have been kept.
    EXPECT_GT(seen.front(), 0);  // the oldest went
}

// The hooks reach the platform of the caller's scene, and only that one.
TEST_F(AnalyticsTest, OpenAppRateAndVibrationGoThroughTheScenesPlatform) {
    // A scene without services: the calls must fail softly here and not fall back on the fixture's
    // platform.
    engine::Scene bare;
    {
        engine::LogCapture log;
        EXPECT_FALSE(SystemUtils::OpenAppRate(bare, SystemUtils::AppRateAddress(*scene)));
        SystemUtils::HeavyVibro(bare);
        EXPECT_TRUE(log.Contains("OpenAppRate: no platform services"));
    }
    EXPECT_TRUE(platform.opened.empty());
    EXPECT_TRUE(platform.vibrations.empty());

    // Changes only the platform in a copy of the scene's services, so the others stay as the
    // fixture set them.
    engine::SceneServices services = scene->Services();
    services.platform = &platform;
    scene->SetServices(services);
    EXPECT_TRUE(SystemUtils::OpenAppRate(*scene, SystemUtils::AppRateAddress(*scene)));
    ASSERT_EQ(platform.opened.size(), 1u);
    EXPECT_EQ(platform.opened[0], "https://play.google.com/store/apps/details?id=com.upsling.game");
    // Vibration follows the player's toggle, off on a fresh install.
    SystemUtils::LightVibro(*scene);
    EXPECT_TRUE(platform.vibrations.empty());
    GeneralSettings::SetVibrationEnabled(*scene, true);
    SystemUtils::LightVibro(*scene);
    SystemUtils::HeavyVibro(*scene);
    EXPECT_EQ(platform.vibrations,
              (std::vector{engine::VibrationStrength::Light, engine::VibrationStrength::Heavy}));
    GeneralSettings::SetVibrationEnabled(*scene, false);
    SystemUtils::LightVibro(*scene);
    // Still the two recorded while the toggle was on; switching it off takes effect on the next
    // call.
    EXPECT_EQ(platform.vibrations.size(), 2u);
}

// The rating page comes from services.json: only an address the platform
// would open is taken; anything else refuses the file at start.
TEST(RatePageSetting, OnlyAddressesThePlatformOpensAreAccepted) {
    struct Row {
        const char* page;
        bool accepted;
    };
    // The accepted rows are an empty page and the https, market and mailto schemes. The refused
    // ones are two other schemes, an https address with a space and an option after it, and an
    // option with no scheme.
    for (const Row& r : std::vector<Row>{{"", true},
                                         {"https://example.org/upsling/rate", true},
                                         {"market://details?id=com.upsling.game", true},
                                         {"mailto:team@example.org", true},
                                         {"javascript:alert(1)", false},
                                         {"file:///etc/passwd", false},
                                         {"https://a.org/ --new-window", false},
                                         {"--help", false}}) {
        std::string error;
        engine::LogCapture log;
        // The page is pasted into the JSON text unescaped, so a row must not contain quotes or
        // backslashes.
        const auto read = ReadServicesSettings(std::string(R"({"ratePage": ")") + r.page + R"("})", "services.json", error);
        EXPECT_EQ(read.has_value(), r.accepted) << r.page << ": " << error;
        if (read) EXPECT_EQ(read->ratePage, r.page);
        else EXPECT_NE(error.find("services.json: ratePage"), std::string::npos) << error;
    }
}

TEST_F(AnalyticsTest, LaterLocalNotificationControllerGoesAndTheFirstStaysRegistered) {
    auto& first = scene->CreateNode("n1").AddComponent<LocalNotificationController>();
    first.platform = &platform;
    engine::LogCapture log;
    scene->CreateNode("n2").AddComponent<LocalNotificationController>();
    // The later controller is removed when pending destroys are flushed, so the checks have to
    // come after this call.
    scene->FlushDestroys();
    EXPECT_EQ(LocalNotificationController::Instance(*scene), &first);
    // Only the component goes; its node stays in the scene and can still be found.
    EXPECT_EQ(scene->FindNode("n2")->GetComponent<LocalNotificationController>(), nullptr);
    LocalNotificationController::Instance(*scene)->ScheduleNotification(3600);
    ASSERT_EQ(platform.notifications.size(), 1u);
    EXPECT_EQ(platform.notifications[0].first, 3600);
}

TEST_F(AnalyticsTest, AttributionLogsTheDeferredLinkAndTheFirstSessionOnlyOnce) {
    engine::LogCapture log;
    scene->CreateNode("attribution").AddComponent<AttributionManager>();
    scene->RunPendingStarts();
    EXPECT_TRUE(log.Contains("===> DeferredDeeplinkCallback ---> is first session: true"));
    EXPECT_TRUE(log.Contains("===> DeferredDeeplinkCallback ---> clicked link: false"));
    // Drops what startup logged, so the checks below can be met only by the direct callback.
    log.Clear();
    AttributionManager::DeferredDeeplinkCallback({{"ad_network", "house"}, {"is_first_session", "TRUE"}});
    EXPECT_TRUE(log.Contains("===> DeferredDeeplinkCallback ---> ad_network: house"));
    EXPECT_TRUE(log.Contains("is first session: false"));  // only the exact text "true" counts
}

}  // namespace
}  // namespace game
