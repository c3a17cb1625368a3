#pragma once
// Sends the analytics lines to a collector over HTTP(S), as the services'
// SDKs upload their events. Every line is queued on disk first (one file,
// one line per event, the event's service named in it) by the analytics
// writer's thread; the uploader's own thread takes up to batchSize lines from
// the head of the queue, POSTs them as one batch and removes them only when
// the collector has answered 2xx. A failure (no connection, a time-out, 5xx,
// 408, 429) keeps the lines and retries the same batch later, the wait
// doubling from periodSeconds up to maxBackoffSeconds; a 4xx refusal drops
// the batch (it would be refused for ever) and counts it. Each line keeps
// its id, so a batch sent again after a lost answer is counted once by a
// collector that keeps the first line of each id.
//
// The queue is bounded on disk: past maxQueueBytes the oldest lines go
// (down to three quarters of the bound) and are counted; the next batch
// carries the count. What is queued at exit stays for the next start.
//
// Batch (POST <url>, Content-Type: application/json):
//   {"schema":1,"batch":"<session>-<n>","sent_at":<wall s>,"dropped":<n>,
//    "events":[{"service":"social","v":1,"id":…,"t":…,"mono":…,"kind":…,…},…]}
//
// Never on the main thread: Take runs on the writer's thread, requests on
// the uploader's. The destructor stops a request in flight and joins. The
// browser build has no threads and uploads nothing.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "game/services/AnalyticsWriter.h"

namespace engine {
class HttpClient;
}

namespace game {

struct UploaderSettings {
    std::string url;                  // http(s)://host[:port]/path
    std::string queuePath;            // the queue file
    int batchSize = 50;               // lines per batch
    double periodSeconds = 10.0;      // between batches while every batch goes through
    double maxBackoffSeconds = 300.0; // the longest wait after failures
    double timeoutSeconds = 10.0;     // connect and each read or write
    std::size_t maxQueueBytes = 2 * 1024 * 1024;
};

class AnalyticsUploader final : public AnalyticsSink {
public:
    explicit AnalyticsUploader(UploaderSettings settings);
    ~AnalyticsUploader() override;
    AnalyticsUploader(const AnalyticsUploader&) = delete;
    AnalyticsUploader& operator=(const AnalyticsUploader&) = delete;

    void Take(std::string_view service, std::string_view lines) override;
    // Try now instead of at the end of the wait.
    void Kick();

    std::uint64_t Sent() const { return sent; }          // lines the collector took
    std::uint64_t Dropped() const { return dropped; }    // oldest lines dropped for the bound
    std::uint64_t Refused() const { return refused; }    // lines of batches answered 4xx
    std::uint64_t Failures() const { return failures; }  // batches that will be sent again
    std::size_t QueuedBytes() const;
    const UploaderSettings& Settings() const { return settings; }

private:
    enum class Answer { Nothing, Taken, Refused, Failed };
    void Loop();
    Answer SendBatch();
    // With queueMutex held.
    std::vector<std::string> ReadQueue() const;
    void WriteQueue(const std::vector<std::string>& lines, std::size_t from);
    void Bound();
    int Post(const std::string& body, std::string& error);

    UploaderSettings settings;
    std::uint64_t session = 0;
    std::uint64_t batches = 0;
    mutable std::mutex queueMutex;
    std::size_t queueBytes = 0;
    std::uint64_t droppedUnreported = 0;  // guarded by queueMutex

    std::mutex mutex;  // the wait, stopping, the request in flight
    std::condition_variable wake;
    bool stopping = false;
    bool kicked = false;
#ifndef __EMSCRIPTEN__
    engine::HttpClient* inFlight = nullptr;
#endif
    std::atomic<std::uint64_t> sent{0}, dropped{0}, refused{0}, failures{0};
    std::thread worker;
};

}  // namespace game
