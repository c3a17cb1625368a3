#pragma once
// The analytics services' outbox: each service appends whole JSON lines to
// its own file <folder>/<service>.jsonl. Appending only copies the line into
// a memory buffer (no file access, no allocation once the buffer has grown);
// a worker thread writes the buffers out every half second or when one
// passes 64 KiB, and Flush() writes everything now (pause, exit). Lines are
// written whole and in the order appended, so a reader never sees a torn
// line except the last one of a killed process.
//
// Append and Flush may be called from any thread; the game calls them on the
// main thread. An empty folder discards everything (tests that do not look).
// The browser build has no threads: there Append itself writes out when the
// half second has passed or a buffer is full.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace game {

// Who wrote a line and which one it is: the process's random session and a
// count from 1. "<session>-<seq>" is unique across installs in practice, so
// a collector that keeps the first line of each id counts a retry once.
struct EventId {
    std::uint64_t session = 0;
    std::uint64_t seq = 0;
};

// Where written lines go besides their files: the upload queue. Called on
// the writer's thread with the service's name and whole lines.
class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    virtual void Take(std::string_view service, std::string_view lines) = 0;
};

class AnalyticsWriter {
public:
    // maxFileBytes: a file that would grow past it is rotated first
    // (<service>.jsonl becomes <service>.1.jsonl, .1 becomes .2, ..., and the
    // oldest of KEPT_FILES goes), so the folder stays bounded.
    explicit AnalyticsWriter(std::string folder, std::size_t maxFileBytes = DEFAULT_FILE_BYTES);
    ~AnalyticsWriter();  // flushes, then stops the worker
    AnalyticsWriter(const AnalyticsWriter&) = delete;
    AnalyticsWriter& operator=(const AnalyticsWriter&) = delete;

    // Before the first Append. The index names the service in Append.
    int AddService(std::string name);
    const std::string& Folder() const { return folder; }
    std::string PathOf(int service) const;

    // One line, without its newline.
    void Append(int service, std::string_view line);
    // The next line's id (any thread).
    EventId NextId() { return {session, nextSeq.fetch_add(1, std::memory_order_relaxed)}; }
    void Flush();

    // Before the first Append; outlives the writer's flushes (the writer's destructor is the last).
    void SetSink(AnalyticsSink* value) { sink = value; }

    static constexpr std::size_t FLUSH_BYTES = 64 * 1024;
    static constexpr std::size_t DEFAULT_FILE_BYTES = 1024 * 1024;
    static constexpr int KEPT_FILES = 3;  // rotated ones, besides the current
    static constexpr std::chrono::milliseconds WRITE_INTERVAL{500};

private:
    struct Service {
        std::string name;
        std::string pending;   // lines waiting, newline-terminated
        std::string writing;   // swapped out for the file write
        std::FILE* file = nullptr;
        std::size_t fileBytes = 0;
        bool failed = false;
    };
    void WriteOut();  // with fileMutex held
    bool Open(std::size_t index, bool mayRotate = true);
    void Rotate(std::size_t index);
    std::string RotatedPath(std::size_t index, int generation) const;
    void Loop();

    std::string folder;
    std::size_t maxFileBytes;
    AnalyticsSink* sink = nullptr;
    std::uint64_t session = 0;
    std::atomic<std::uint64_t> nextSeq{1};
    std::vector<Service> services;
    std::mutex bufferMutex;  // pending buffers
    std::mutex fileMutex;    // files and the swapped buffers; taken before bufferMutex
    std::condition_variable wake;
    bool stopping = false;
    bool urgent = false;
    std::thread worker;
#ifdef __EMSCRIPTEN__
    std::chrono::steady_clock::time_point lastWrite;
#endif
};

// What a line is (the "kind" field): a game event, or one of the services'
// own lines, which are no events and never share the events' names.
enum class LineKind { Event, SdkInitialized, AppActivated, UserProperty };
std::string_view LineKindName(LineKind kind);

// Builds one line of the analytics schema (game/services/analytics-line.schema.json):
//   {"v":1,"id":"<session>-<seq>","t":<wall s>,"mono":<monotonic s>,"kind":"event","event":…,"value":…,"params":{…}}
// into a buffer kept between lines, so composing allocates nothing once it
// has grown. A value that is not a finite number (JSON has none) refuses the
// line: End() answers empty and Refused() says so.
class JsonLineBuilder {
public:
    static constexpr int SCHEMA_VERSION = 1;
    JsonLineBuilder& Begin(EventId id, double wallSeconds, double monotonicSeconds, std::string_view event);
    JsonLineBuilder& Begin(EventId id, double wallSeconds, double monotonicSeconds, LineKind kind);
    JsonLineBuilder& Value(double value);  // "value":…, before the params
    JsonLineBuilder& BeginParams();
    JsonLineBuilder& Param(std::string_view key, long long value);
    JsonLineBuilder& Param(std::string_view key, std::string_view text);
    std::string_view End();
    bool Refused() const { return refused; }

private:
    void Start(EventId id, double wallSeconds, double monotonicSeconds, LineKind kind);
    void Key(std::string_view key);
    void String(std::string_view text);
    std::string line;
    bool firstParam = true;
    bool paramsOpen = false;
    bool refused = false;
};

}  // namespace game
