// The uploader against a collector on 127.0.0.1 that fails, stalls and comes
// back: within the queue's bound nothing is lost, and what is sent twice (a
// batch whose answer never arrived) carries the same ids, so the collector
// counts it once.
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <httplib.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/services/AnalyticsUploader.h"
#include "game/services/AnalyticsWriter.h"
#include "tests/engine/storage/TempPrefsDir.h"

namespace game {
namespace {

using nlohmann::json;

enum class Mode { Fail, Stall, Ok, Refuse };

// A collector: POST /collect takes a batch. Fail answers 500, Refuse 400,
// Stall answers 200 only after the client has given up, Ok answers 200.
class Collector {
public:
    Collector() {
        server.Post("/collect", [this](const httplib::Request& req, httplib::Response& res) {
            const json batch = json::parse(req.body, nullptr, false);
            const Mode m = mode;
            ++requests;
            if (m == Mode::Fail || m == Mode::Refuse) {
                res.status = m == Mode::Fail ? 500 : 400;
                return;
            }
            if (m == Mode::Stall) {
                mode = Mode::Ok;  // one stall, then it is back
                std::this_thread::sleep_for(std::chrono::milliseconds(800));
            }
            std::lock_guard lock(mutex);
            batches.push_back(batch);
            res.status = 200;
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::yield();
    }
    ~Collector() {
        server.stop();
        thread.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/collect"; }
    // id -> every copy received
    std::map<std::string, std::vector<json>> Received() {
        std::lock_guard lock(mutex);
        std::map<std::string, std::vector<json>> byId;
        for (const json& b : batches)
            for (const json& e : b["events"]) byId[e["id"].get<std::string>()].push_back(e);
        return byId;
    }
    std::vector<json> Batches() {
        std::lock_guard lock(mutex);
        return batches;
    }
    bool WaitFor(std::size_t distinct, double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            if (Received().size() >= distinct) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return Received().size() >= distinct;
    }

    std::atomic<Mode> mode{Mode::Ok};
    std::atomic<int> requests{0};

private:
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::mutex mutex;
    std::vector<json> batches;
};

class AnalyticsUpload : public testing::Test {
protected:
    UploaderSettings Settings(std::size_t maxQueueBytes = 1 << 20) const {
        UploaderSettings s;
        s.url = collector.Url();
        s.queuePath = (dir.Dir() / "upload-queue.jsonl").string();
        s.batchSize = 40;
        s.periodSeconds = 0.02;
        s.maxBackoffSeconds = 0.2;
        s.timeoutSeconds = 0.3;
        s.maxQueueBytes = maxQueueBytes;
        return s;
    }
    // count lines through a writer into the uploader's queue; their ids in order.
    std::vector<std::string> Write(AnalyticsUploader& uploader, int count, int from = 0) {
        AnalyticsWriter writer(dir.Dir().string());
        writer.SetSink(&uploader);
        const int service = writer.AddService("social");
        JsonLineBuilder line;
        std::vector<std::string> ids;
        for (int i = from; i < from + count; ++i) {
            const EventId id = writer.NextId();
            ids.push_back(fmt::format("{:016x}-{}", id.session, id.seq));
            writer.Append(service, line.Begin(id, 1.7e9 + i, i, "e").BeginParams().Param("i", i).End());
            if (i % 50 == 0) writer.Flush();
        }
        return ids;  // the writer's destructor flushes the rest
    }

    upsling_test::TempPrefsDir dir{"upload"};
    Collector collector;
};

TEST_F(AnalyticsUpload, CollectorThatFailsStallsAndComesBackGetsEveryEventOnceById) {
    collector.mode = Mode::Fail;
    std::vector<std::string> sent;
    {
        AnalyticsUploader uploader(Settings());
        sent = Write(uploader, 150);
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (uploader.Failures() < 3 && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_GE(uploader.Failures(), 3u);
        EXPECT_EQ(uploader.Sent(), 0u);
    }  // the game quits while the collector is down: the queue stays on disk
    collector.mode = Mode::Stall;
    AnalyticsUploader next(Settings());  // the next start
    const std::vector<std::string> more = Write(next, 150, 150);
    sent.insert(sent.end(), more.begin(), more.end());
    ASSERT_TRUE(collector.WaitFor(sent.size(), 20.0)) << collector.Received().size() << " of " << sent.size();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (next.QueuedBytes() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));

    const auto received = collector.Received();
    EXPECT_EQ(received.size(), sent.size());
    for (const std::string& id : sent) {
        ASSERT_TRUE(received.count(id)) << id << " lost";
        // Sent again only as the same line: the collector keeps one.
        for (const json& copy : received.at(id)) EXPECT_EQ(copy, received.at(id).front()) << id;
        EXPECT_EQ(received.at(id).front()["service"], "social");
    }
    EXPECT_EQ(next.QueuedBytes(), 0u);
    EXPECT_GE(next.Failures(), 1u);  // the stalled batch, answered after the client gave up
}

TEST_F(AnalyticsUpload, QueueBoundDropsTheOldestAndTheNextBatchSaysHowMany) {
    // Sends only on the kick: a batch read before the bound dropped its lines,
    // still in flight when the collector comes back, would arrive too.
    UploaderSettings settings = Settings(16 * 1024);
    settings.periodSeconds = 1000;
    settings.maxBackoffSeconds = 1000;
    collector.mode = Mode::Fail;
    AnalyticsUploader uploader(settings);
    const std::vector<std::string> sent = Write(uploader, 600);
    EXPECT_LE(uploader.QueuedBytes(), 16u * 1024u);
    const std::uint64_t dropped = uploader.Dropped();
    ASSERT_GT(dropped, 0u);
    collector.mode = Mode::Ok;
    uploader.Kick();
    const std::size_t kept = sent.size() - dropped;
    ASSERT_TRUE(collector.WaitFor(kept, 20.0));
    const auto received = collector.Received();
    EXPECT_EQ(received.size(), kept);
    // The newest are the ones kept, each once.
    for (std::size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(received.count(sent[i]), i >= dropped ? 1u : 0u) << i;
        if (received.count(sent[i])) {
            EXPECT_EQ(received.at(sent[i]).size(), 1u);
        }
    }
    const auto batches = collector.Batches();
    ASSERT_FALSE(batches.empty());
    EXPECT_EQ(batches.front()["dropped"], dropped);
    EXPECT_EQ(batches.back()["dropped"], 0);
    EXPECT_EQ(batches.front()["schema"], 1);
}

// A batch the collector refuses as such would be refused for ever: it is
// dropped and counted instead of holding up the queue behind it.
TEST_F(AnalyticsUpload, BatchRefusedWithA4xxIsDroppedAndCountedNotRetriedForEver) {
    collector.mode = Mode::Refuse;
    AnalyticsUploader uploader(Settings());
    const std::vector<std::string> sent = Write(uploader, 100);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (uploader.Refused() < sent.size() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(uploader.Refused(), sent.size());
    EXPECT_EQ(uploader.QueuedBytes(), 0u);
    EXPECT_EQ(uploader.Failures(), 0u);
    const int requests = collector.requests;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // ten periods
    EXPECT_EQ(collector.requests, requests) << "a refused batch is not sent again";
}

}  // namespace
}  // namespace game
