#pragma once
// The remote configuration service of this platform: typed defaults, a fetch
// of a JSON object of key → value from an address (http://, https:// with
// cpp-httplib, or file:// for designers without a server) on the service's
// own worker thread, activation, reads by key, and the last fetch's status,
// failure reason, throttle end and time.
//
// Values are kept as text, as remote configuration services do, and
// converted when read. Activation checks every fetched value against the
// type of its key's default: a value that does not convert keeps the default
// (a warning names the key). The last good activated values are written to
// the cache file and activated again when the next process starts, so an
// offline start plays with the last tuning.
//
// A fetch never throws past the worker: network errors, time-outs (the whole
// request, not only each read), bodies over MAX_BODY_BYTES, answers that are
// not a JSON object all end as a faulted task. The answer 429 or 503 with a
// Retry-After header throttles: until then fetches fail at once, throttled.
// An unreachable network (the platform's reachability) fails at once too.
//
// Thread: every public operation may be called from any thread; the fetch's
// completion callback runs on the worker. The destructor stops a request in
// flight and joins the worker.
//
// The browser build has no threads: http(s) goes through the browser's fetch
// (the page's own origin by default), started and answered on the browser's
// event loop, on the main thread; a file address is read, and its callback
// run, inside FetchAsync. A service destroyed mid-request lets the browser
// finish it unheard.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/Clock.h"
#include "game/services/RemoteValue.h"

namespace engine {
class HttpClient;
class PlatformServices;
}
struct emscripten_fetch_t;

namespace game {

enum class DependencyStatus : int { Available = 0, UnavailableOther = 1 };
enum class LastFetchStatus : int { Success = 0, Failure = 1, Pending = 2 };
enum class FetchFailureReason : int { Invalid = 0, Throttled = 1, Error = 2 };
enum class FetchTaskState : int { Completed = 0, Faulted = 1, Canceled = 2 };

struct ConfigInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
    engine::Clock::WallTime throttledEndTime{};
    engine::Clock::WallTime fetchTime{};  // of the last successful fetch; epoch when none
    std::string failureText;              // why the last fetch failed, for the log
};

struct ConfigValue {
    std::string text;
    bool found = false;  // a default or an activated value exists
    std::int64_t LongValue() const;   // clamped; decimal text truncated toward zero; 0 when not a number
    static std::int64_t LongOf(std::string_view text);
    static double DoubleOf(std::string_view text);
    double DoubleValue() const;       // 0 when not a number
    bool BooleanValue() const;
};

struct RemoteConfigSettings {
    std::string url;                // http(s)://…, file://path (relative: to baseFolder); empty: every fetch fails
    std::string baseFolder;         // where relative file:// paths start
    double timeoutSeconds = 5.0;    // the whole request
    std::string cachePath;          // last good values; empty: none kept
};

// The values of a fetched body: a JSON object whose strings, booleans and
// finite numbers become texts; nothing when the body is not such an object.
// Other members (arrays, objects, null) are left out; dropped, when given,
// gets each one's key and then what it was ("an array", "null", ...).
std::optional<std::map<std::string, std::string>> ParseRemoteConfigBody(const std::string& body,
                                                                       std::vector<std::string>* dropped = nullptr);

class RemoteConfigService {
public:
    static constexpr std::size_t MAX_BODY_BYTES = 256 * 1024;
    static constexpr std::size_t MAX_TEXT_LENGTH = 4096;

    // The platform gives reachability and the wall clock; it outlives the service.
    RemoteConfigService(RemoteConfigSettings settings, const engine::PlatformServices& platform);
    ~RemoteConfigService();
    RemoteConfigService(const RemoteConfigService&) = delete;
    RemoteConfigService& operator=(const RemoteConfigService&) = delete;

    DependencyStatus CheckAndFixDependencies() const { return DependencyStatus::Available; }
    // Registers the defaults, then activates the cached values over them.
    // Lines worth logging (rejected cached values) go to warnings.
    void SetDefaults(const std::vector<RemoteValue>& defaults, std::vector<std::string>& warnings);
    // Queues a fetch; done(state) runs on the worker when it has ended. A
    // fetch queued while one waits replaces the waiting one's request, and
    // both callbacks run.
    void FetchAsync(double cacheExpirationSeconds, std::function<void(FetchTaskState)> done);
    // Makes the fetched values active; false when there was nothing new.
    // Values that do not fit their default's type are dropped with a warning.
    bool Activate(std::vector<std::string>& warnings);
    ConfigValue GetValue(std::string_view key) const;
    // The value's number read in place: nothing is copied, so the frame
    // loop's reads allocate nothing. 0 for a key with no value.
    std::int64_t GetLong(std::string_view key) const;
    double GetDouble(std::string_view key) const;
    ConfigInfo Info() const;
    const RemoteConfigSettings& Settings() const { return settings; }

private:
    struct Outcome {
        Outcome() = default;
        Outcome(FetchTaskState state, std::optional<std::map<std::string, std::string>> values,
                FetchFailureReason reason, double retryAfterSeconds, std::string failureText,
                std::vector<std::string> dropped = {})
            : state(state), values(std::move(values)), reason(reason), retryAfterSeconds(retryAfterSeconds),
              failureText(std::move(failureText)), dropped(std::move(dropped)) {}
        FetchTaskState state = FetchTaskState::Faulted;
        std::optional<std::map<std::string, std::string>> values;
        FetchFailureReason reason = FetchFailureReason::Error;
        double retryAfterSeconds = 0.0;
        std::string failureText;
        std::vector<std::string> dropped;  // key, kind, key, kind...: members that are no value
    };
    void Loop();
    Outcome FetchGuarded();
    void Record(Outcome& outcome);  // with mutex held
#ifdef __EMSCRIPTEN__
    struct Link {
        RemoteConfigService* service = nullptr;  // null once the service is gone
        bool busy = false;                       // a start is queued or a request is in flight
    };
    bool UsesBrowserFetch() const;
    void Kick();
    void ScheduleStart();
    void StartQueued();
    void StartBrowserFetch(std::vector<std::function<void(FetchTaskState)>> callbacks);
    void Finish(Outcome& outcome, std::vector<std::function<void(FetchTaskState)>> callbacks);
    Outcome FromBrowser(const emscripten_fetch_t& fetch) const;
    std::shared_ptr<Link> link;
#endif
    Outcome FetchNow();
    Outcome FetchHttp();
    Outcome FetchFile();
    Outcome FromBody(const std::string& body) const;
    // A value that may become active for the key; the reason otherwise.
    bool Accept(const std::string& key, const std::string& text, std::string& reason) const;
    void SaveCache(const std::map<std::string, std::string, std::less<>>& values) const;

    RemoteConfigSettings settings;
    const engine::PlatformServices* platform;

    mutable std::mutex mutex;
    std::map<std::string, RemoteValue, std::less<>> defaults;
    std::map<std::string, std::string, std::less<>> active;
    std::optional<std::map<std::string, std::string>> fetched;
    std::vector<std::string> fetchedDropped;
    ConfigInfo info;

    std::condition_variable wake;
    std::vector<std::function<void(FetchTaskState)>> waiting;
    bool stopping = false;
    std::atomic<bool> cancel{false};
#ifndef __EMSCRIPTEN__
    engine::HttpClient* inFlight = nullptr;  // guarded by mutex
#endif
    std::thread worker;
};

}  // namespace game
