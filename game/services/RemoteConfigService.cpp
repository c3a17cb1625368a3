/*
 * Fetches a JSON object of keys and values, checks each value against the type and range of its
 * default, and answers reads by key. FetchAsync queues a callback; a worker thread, or the event
 * loop in a browser page, makes one request for all callbacks queued so far, Record stores the
 * outcome, and the callbacks then run without the mutex. Fetched values wait in fetched until
 * Activate moves the accepted ones to active and writes the cache file, which SetDefaults reads
 * back. SetDefaults has to come before Activate, since the checks use the defaults. Reads prefer
 * active, then the default, then empty text.
 */
#include "game/services/RemoteConfigService.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <mutex>
#include <thread>

#include <fmt/format.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/fetch.h>
#endif
#include <nlohmann/json.hpp>

#include "engine/io/FileIO.h"
#include "engine/io/Http.h"
#include "engine/io/JsonLimits.h"
#include "engine/platform/PlatformServices.h"
#include "game/services/HttpClient.h"

namespace game {

namespace {

using Json = nlohmann::json;

// The text form of a fetched JSON value; nothing for objects, arrays and null.
std::optional<std::string> TextOf(const Json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_boolean()) return std::string(v.get<bool>() ? "true" : "false");
    // is_number_integer is true for signed and unsigned numbers alike. Taking the unsigned branch
    // where it applies keeps values above the signed 64-bit maximum from turning negative.
    if (v.is_number_integer()) return v.is_number_unsigned() ? std::to_string(v.get<std::uint64_t>())
                                                              : std::to_string(v.get<std::int64_t>());
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (!std::isfinite(d)) return std::nullopt;  // nlohmann reads 1e400 as infinity
        // dump writes text that reads back as the same double, where std::to_string would cut it
        // to six decimals.
        return Json(d).dump();
    }
    return std::nullopt;
}

// rfind with position 0 tests only the start of the text, without searching the rest. The
// comparison is case-sensitive.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

#ifdef __EMSCRIPTEN__
// Only a page has the browser's fetch; node has no XMLHttpRequest.
EM_JS(int, BrowserCanFetch, (), { return typeof XMLHttpRequest === "function" ? 1 : 0; });
#endif

}  // namespace

std::int64_t ConfigValue::LongValue() const { return LongOf(text); }

std::int64_t ConfigValue::LongOf(std::string_view text) {
    // The integer parse comes first because a double holds whole numbers exactly only up to 2^53;
    // larger ones would lose their last digits on the way.
    if (const auto i = ParseRemoteInteger(text, std::numeric_limits<std::int64_t>::min(),
                                          std::numeric_limits<std::int64_t>::max())) {
        return *i;
    }
    const auto d = ParseRemoteDouble(text);
    if (!d) return 0;
    constexpr double LIMIT = 9.2e18;  // inside the 64-bit range
    // Rounds toward zero, so a parsed 2.7 gives 2 and -2.7 gives -2. The clamp comes before the
    // cast because casting a double outside the 64-bit range is undefined; 1e30 becomes 9.2e18.
    return static_cast<std::int64_t>(std::clamp(std::trunc(*d), -LIMIT, LIMIT));
}

double ConfigValue::DoubleValue() const { return DoubleOf(text); }

double ConfigValue::DoubleOf(std::string_view text) { return ParseRemoteDouble(text).value_or(0.0); }

bool ConfigValue::BooleanValue() const { return ParseRemoteBool(text).value_or(false); }

RemoteConfigService::RemoteConfigService(RemoteConfigSettings s, const engine::PlatformServices& p)
    : settings(std::move(s)), platform(&p) {
#ifdef __EMSCRIPTEN__
    // Delayed browser calls hold the link, not the service. They test its service pointer, so one
    // that comes back after the destructor does nothing.
    link = std::make_shared<Link>();
    link->service = this;
#else
    worker = std::thread([this] { Loop(); });
#endif
}

RemoteConfigService::~RemoteConfigService() {
#ifdef __EMSCRIPTEN__
    // A request in flight, or a start already queued, finds no service when it
    // comes back; the browser finishes the request on its own.
    link->service = nullptr;
#else
    {
        std::lock_guard lock(mutex);
        // All three steps happen under the mutex. FetchHttp publishes and clears inFlight under
        // the same mutex, so the client is still alive when Stop is called on it.
        stopping = true;
        cancel = true;
        if (inFlight) inFlight->Stop();
    }
    wake.notify_all();
    // The join has to finish before the members go away. Callbacks of the running request are
    // still called, with Canceled; those still waiting in the queue are dropped uncalled.
    if (worker.joinable()) worker.join();
#endif
}

void RemoteConfigService::SetDefaults(const std::vector<RemoteValue>& list, std::vector<std::string>& warnings) {
    std::map<std::string, std::string> cached;
    if (!settings.cachePath.empty()) {
        // The file is read and parsed before the mutex is taken, so reads from other threads do
        // not wait for the disk.
        if (const auto text = engine::FileIO::ReadText(settings.cachePath)) {
            const bool bounded = !engine::json_limits::Check(*text, MAX_BODY_BYTES);
            const Json j = bounded ? Json::parse(*text, nullptr, false) : Json();
            if (j.is_object()) {
                for (const auto& [key, value] : j.items()) {
                    // SaveCache writes strings only, so an entry of another kind is skipped
                    // without a warning.
                    if (value.is_string()) cached[key] = value.get<std::string>();
                }
            } else {
                warnings.push_back("the kept remote values in " + settings.cachePath + " are damaged; ignored");
            }
        }
    }
    std::lock_guard lock(mutex);
    defaults.clear();
    // A key listed twice keeps its last entry.
    for (const RemoteValue& v : list) defaults[v.key] = v;
    active.clear();
    for (const auto& [key, text] : cached) {
        std::string reason;
        // Kept values are checked again because the defaults may have changed since they were
        // saved: text kept for a key that is now a Bool has to parse as one. The defaults are
        // therefore filled in before this loop.
        if (Accept(key, text, reason)) active[key] = text;
        else warnings.push_back("kept value of " + LogSafe(key, 64) + " " + reason + "; the default stays");
    }
}

// The caller holds the mutex, since this reads defaults. On refusal, reason is a phrase that
// continues the caller's sentence after the key, such as "is longer than ...".
bool RemoteConfigService::Accept(const std::string& key, const std::string& text, std::string& reason) const {
    if (text.size() > MAX_TEXT_LENGTH) {
        reason = "is longer than " + std::to_string(MAX_TEXT_LENGTH) + " characters";
        return false;
    }
    const auto it = defaults.find(key);
    // A key without a default has no type to check, so any text within the length limit is
    // accepted.
    if (it == defaults.end()) return true;
    bool ok = true;
    switch (it->second.type) {
        case RemoteValueType::String: break;
        case RemoteValueType::Long:
        case RemoteValueType::Int:
            // Int is parsed with the 64-bit range as well; the narrowing to 32 bits happens in the
            // manager's GetInt.
            ok = ParseRemoteInteger(text, std::numeric_limits<std::int64_t>::min(),
                                    std::numeric_limits<std::int64_t>::max())
                     .has_value();
            break;
        case RemoteValueType::Double:
        case RemoteValueType::Float: ok = ParseRemoteDouble(text).has_value(); break;
        case RemoteValueType::Bool: ok = ParseRemoteBool(text).has_value(); break;
    }
    if (!ok) {
        reason = "\"" + LogSafe(text, 64) + "\" is not a " + std::string(RemoteValueTypeName(it->second.type));
        return false;
    }
    // Reached only when the text parses as its type, so the range check can rely on a readable
    // value.
    return InRange(it->second, text, reason);
}

void RemoteConfigService::FetchAsync(double /*cacheExpirationSeconds*/, std::function<void(FetchTaskState)> done) {
    {
        std::lock_guard lock(mutex);
        // The expiry argument is unused: each call leads to a request or joins one that has not
        // started yet. The callback and the Pending status are set under one lock, before the
        // worker is woken.
        waiting.push_back(std::move(done));
        info.lastFetchStatus = LastFetchStatus::Pending;
    }
#ifdef __EMSCRIPTEN__
    // When the browser's fetch is not used, the request and its callbacks can finish inside this
    // call. The mutex is already released here, as they lock it again.
    Kick();
#else
    wake.notify_one();
#endif
}

bool RemoteConfigService::Activate(std::vector<std::string>& warnings) {
    std::map<std::string, std::string, std::less<>> accepted;
    {
        std::lock_guard lock(mutex);
        // No new result since the last activation, for example when a second callback of the same
        // request gets here.
        if (!fetched) return false;
        // accepted starts empty, so a key the answer no longer contains leaves active and falls
        // back to its default. A refused key is carried over from active instead.
        for (const auto& [key, text] : *fetched) {
            std::string reason;
            if (Accept(key, text, reason)) {
                accepted[key] = text;
            } else if (const auto kept = active.find(key); kept != active.end()) {
                // A refused value never replaces a good one, nor reaches the cache.
                accepted[key] = kept->second;
                warnings.push_back("fetched value of " + LogSafe(key, 64) + " " + reason + "; the last good value " +
                                   LogSafe(kept->second, 64) + " stays");
            } else {
                warnings.push_back("fetched value of " + LogSafe(key, 64) + " " + reason + "; the default stays");
            }
        }
        // fetchedDropped holds pairs of key and kind. With "Delay", "an array", "Mode", "null", i
        // = 0 handles Delay and i = 2 handles Mode.
        for (std::size_t i = 0; i + 1 < fetchedDropped.size(); i += 2) {
            const std::string& key = fetchedDropped[i];
            const std::string line = "fetched value of " + LogSafe(key, 64) + " is " + fetchedDropped[i + 1];
            if (const auto kept = active.find(key); kept != active.end()) {
                accepted[key] = kept->second;
                warnings.push_back(line + "; the last good value stays");
            } else {
                warnings.push_back(line + "; the default stays");
            }
        }
        fetchedDropped.clear();
        fetched.reset();
        // Copied, not moved, because SaveCache still needs the map after the lock is released.
        // Reads see either the whole old set or the whole new one.
        active = accepted;
    }
    SaveCache(accepted);
    return true;
}

void RemoteConfigService::SaveCache(const std::map<std::string, std::string, std::less<>>& values) const {
    if (settings.cachePath.empty()) return;
    Json j = Json::object();
    for (const auto& [key, text] : values) j[key] = text;
    // The atomic write is there so that an interrupted save does not leave a half-written file for
    // SetDefaults to find.
    engine::FileIO::WriteTextAtomic(settings.cachePath, j.dump(2));
}

ConfigValue RemoteConfigService::GetValue(std::string_view key) const {
    std::lock_guard lock(mutex);
    // The order of the two lookups makes an activated value win over the default. An unknown key
    // gives an empty ConfigValue.
    if (const auto it = active.find(key); it != active.end()) return {it->second, true};
    if (const auto it = defaults.find(key); it != defaults.end()) return {it->second.defaultValue, true};
    return {};
}

namespace {
// Hands read a view into the stored text and so avoids a string copy for each numeric read. The
// caller has to hold the mutex throughout, and read must return a value, not the view. An unknown
// key is read as empty text.
template <class Read>
auto ReadInPlace(const std::map<std::string, std::string, std::less<>>& active,
                 const std::map<std::string, RemoteValue, std::less<>>& defaults, std::string_view key, Read read) {
    if (const auto it = active.find(key); it != active.end()) return read(it->second);
    if (const auto it = defaults.find(key); it != defaults.end()) return read(it->second.defaultValue);
    return read(std::string_view());
}
}  // namespace

std::int64_t RemoteConfigService::GetLong(std::string_view key) const {
    std::lock_guard lock(mutex);
    return ReadInPlace(active, defaults, key, [](std::string_view text) { return ConfigValue::LongOf(text); });
}

double RemoteConfigService::GetDouble(std::string_view key) const {
    std::lock_guard lock(mutex);
    return ReadInPlace(active, defaults, key, [](std::string_view text) { return ConfigValue::DoubleOf(text); });
}

ConfigInfo RemoteConfigService::Info() const {
    std::lock_guard lock(mutex);
    // Returns a copy, so the caller can use it without the mutex while a later fetch changes the
    // original.
    return info;
}

RemoteConfigService::Outcome RemoteConfigService::FetchGuarded() {
    // An exception leaving a thread's function would end the whole program. Here it becomes a
    // Faulted outcome without values, which Record stores as a failure with the exception's text.
    try {
        return FetchNow();
    } catch (const std::exception& e) {  // nothing from a request ends the worker
        return Outcome{FetchTaskState::Faulted, std::nullopt, FetchFailureReason::Error, 0.0, e.what()};
    } catch (...) {
        return Outcome{FetchTaskState::Faulted, std::nullopt, FetchFailureReason::Error, 0.0, "unknown error"};
    }
}

// The caller holds the mutex. An outcome with values counts as a success and replaces an earlier
// result that was not activated; any other leaves fetched as it was.
void RemoteConfigService::Record(Outcome& outcome) {
    const auto now = platform->GetClock().WallNow();
    if (outcome.values) {
        fetched = std::move(outcome.values);
        fetchedDropped = std::move(outcome.dropped);
        info.lastFetchStatus = LastFetchStatus::Success;
        info.lastFetchFailureReason = FetchFailureReason::Invalid;
        info.fetchTime = now;
        info.failureText.clear();
    } else {
        info.lastFetchStatus = LastFetchStatus::Failure;
        info.lastFetchFailureReason = outcome.reason;
        info.failureText = outcome.failureText;
        // A refusal made on this side carries 0 and so does not move the end time. After a server
        // asks for 120 s, a fetch tried 60 s later is refused and the remaining 60 s stay as they
        // are.
        if (outcome.retryAfterSeconds > 0.0) {
            info.throttledEndTime =
                now + std::chrono::duration_cast<engine::Clock::WallTime::duration>(
                          std::chrono::duration<double>(outcome.retryAfterSeconds));
        }
    }
    // During shutdown the callbacks hear Canceled, however the request itself ended.
    if (stopping) outcome.state = FetchTaskState::Canceled;
}

#ifndef __EMSCRIPTEN__
void RemoteConfigService::Loop() {
    std::unique_lock lock(mutex);
    while (true) {
        // The predicate looks at the queue itself, so a notify sent while the worker was busy with
        // a fetch is not lost.
        wake.wait(lock, [this] { return stopping || !waiting.empty(); });
        if (stopping) break;
        std::vector<std::function<void(FetchTaskState)>> callbacks;
        // Takes the whole queue at once: three FetchAsync calls made before this point share one
        // request and get the same state. Calls made during the fetch wait for the next round.
        callbacks.swap(waiting);
        // Unlocked for the request, which takes the mutex itself and may last until the time-out;
        // reads and new FetchAsync calls go on meanwhile.
        lock.unlock();
        Outcome outcome = FetchGuarded();
        lock.lock();
        Record(outcome);
        lock.unlock();
        // Called without the mutex, because a callback may call Info and Activate, and both lock
        // it.
        for (auto& done : callbacks) {
            if (done) done(outcome.state);
        }
        lock.lock();
    }
}
#else
// No threads in the browser build. A browser fetch starts from the browser's
// event loop (not inside FetchAsync, whose caller may hold its own locks) and
// ends there when the browser answers; anything else (a file, or the error
// of an address this build cannot fetch) ends at once on the calling thread,
// which a caller that never returns to the event loop (a test) relies on.
bool RemoteConfigService::UsesBrowserFetch() const {
    return (StartsWith(settings.url, "http://") || StartsWith(settings.url, "https://")) && BrowserCanFetch();
}

void RemoteConfigService::Kick() {
    if (UsesBrowserFetch()) ScheduleStart();
    else if (!link->busy) StartQueued();
}

void RemoteConfigService::ScheduleStart() {
    if (link->busy) return;
    // Set when the start is scheduled, not when it runs, so further calls in between only join the
    // queue. Finish clears it.
    link->busy = true;
    emscripten_async_call(
        [](void* arg) {
            // Takes ownership of the heap copy made below, which carries the shared link through
            // the C callback's void pointer and is freed when this call ends.
            std::unique_ptr<std::shared_ptr<Link>> held(static_cast<std::shared_ptr<Link>*>(arg));
            if (RemoteConfigService* service = (*held)->service) service->StartQueued();
        },
        new std::shared_ptr<Link>(link), 0);
}

void RemoteConfigService::StartQueued() {
    std::vector<std::function<void(FetchTaskState)>> callbacks;
    {
        std::lock_guard lock(mutex);
        callbacks.swap(waiting);
    }
    // The browser path does not pass through FetchNow, so the throttle and network checks are made
    // here. Other addresses, an empty one included, go to FetchGuarded below.
    if (UsesBrowserFetch()) {
        Outcome early;
        bool refused = false;
        {
            std::lock_guard lock(mutex);
            if (platform->GetClock().WallNow() < info.throttledEndTime) {
                early = {FetchTaskState::Faulted, std::nullopt, FetchFailureReason::Throttled, 0.0, "throttled"};
                refused = true;
            }
        }
        if (!refused && !platform->IsInternetReachable()) {
            early = {FetchTaskState::Faulted, std::nullopt, FetchFailureReason::Error, 0.0,
                     "the internet is not reachable"};
            refused = true;
        }
        if (!refused) {
            StartBrowserFetch(std::move(callbacks));
            return;
        }
        // A refused start still goes through Finish, so the failure is recorded, busy is cleared
        // and the callbacks are called.
        Finish(early, std::move(callbacks));
        return;
    }
    Outcome outcome = FetchGuarded();
    Finish(outcome, std::move(callbacks));
}

void RemoteConfigService::Finish(Outcome& outcome, std::vector<std::function<void(FetchTaskState)>> callbacks) {
    {
        std::lock_guard lock(mutex);
        Record(outcome);
    }
    // Cleared before the callbacks run, so a callback that calls FetchAsync can start the next
    // request.
    link->busy = false;
    for (auto& done : callbacks) {
        if (done) done(outcome.state);
    }
    bool more = false;
    {
        std::lock_guard lock(mutex);
        more = !waiting.empty();
    }
    // Picks up callbacks queued while the request was running, when Kick had nothing it could
    // start.
    if (more) Kick();
}

namespace {
struct BrowserRequest {
    // The void pointer type hides Link from this struct, yet still deletes it correctly: a
    // shared_ptr keeps the deleter it was made with.
    std::shared_ptr<void> link;  // keeps the service's link alive while the browser works
    std::vector<std::function<void(FetchTaskState)>> callbacks;
};
}  // namespace

void RemoteConfigService::StartBrowserFetch(std::vector<std::function<void(FetchTaskState)>> callbacks) {
    // Owned by the fetch from here on; the ended handler takes it back through userData and frees
    // it.
    auto* request = new BrowserRequest{link, std::move(callbacks)};
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    // The setting is in seconds and has a floor of 0.1 s: 10 gives 10000 ms, and 0 gives 100 ms.
    attr.timeoutMSecs = static_cast<unsigned long>(std::max(0.1, settings.timeoutSeconds) * 1000.0);
    attr.userData = request;
    const auto ended = [](emscripten_fetch_t* fetch) {
        std::unique_ptr<BrowserRequest> held(static_cast<BrowserRequest*>(fetch->userData));
        auto* l = static_cast<Link*>(held->link.get());
        // With the service gone the answer is discarded, and the callbacks are freed without being
        // called.
        if (RemoteConfigService* service = l->service) {
            Outcome outcome = service->FromBrowser(*fetch);
            service->Finish(outcome, std::move(held->callbacks));
        }
        // Closing frees the fetch and its data, so it comes after FromBrowser has copied what it
        // needs.
        emscripten_fetch_close(fetch);
    };
    attr.onsuccess = ended;
    // One handler serves both results, because the browser fetch also reports HTTP error statuses
    // through onerror. FromBrowser tells them apart by status.
    attr.onerror = ended;
    emscripten_fetch(&attr, settings.url.c_str());
}

RemoteConfigService::Outcome RemoteConfigService::FromBrowser(const emscripten_fetch_t& fetch) const {
    const auto status = static_cast<int>(fetch.status);
    // Status 0 means that no HTTP answer arrived, as with a network error or a time-out.
    if (status == 0) {
        return {FetchTaskState::Faulted, std::nullopt, FetchFailureReason::Error, 0.0,
                "request failed: " + std::string(fetch.statusText)};
    }
    if (fetch.numBytes > MAX_BODY_BYTES) {
        return {FetchTaskState::Faulted, std::nullopt, FetchFailureReason::Error, 0.0,
                "the answer is larger than " + std::to_string(MAX_BODY_BYTES) + " bytes"};
    }
    if (status == 429 || status == 503) {
        std::string headers(emscripten_fetch_get_response_headers_length(const_cast<emscripten_fetch_t*>(&fetch)),
                            '\0');
        emscripten_fetch_get_response_headers(const_cast<emscripten_fetch_t*>(&fetch), headers.data(),
                                              headers.size() + 1);
        // Header names may come in any case, so the whole block is lowered before the search.
        for (char& c : headers) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (const auto at = headers.find("retry-after:"); at != std::string::npos) {
            // "retry-after:" is 12 characters long. From "retry-after: 120" this takes " 120", the
            // next line drops the blank, and the parse gives 120 s. Without a line end after it,
            // the rest of the text is taken.
            std::string value = headers.substr(at + 12, headers.find_first_of("\r\n", at) - at - 12);
            value.erase(0, value.find_first_not_of(' '));
            // Accepts whole seconds from 1 up to one day. Anything else, such as a date, falls
            // through and is reported as a plain server status without a throttle.
            if (const auto seconds = ParseRemoteInteger(value, 1, 86400)) {
                return {FetchTaskState::Faulted, std::nullopt, FetchFailureReason::Throttled,
                        static_cast<double>(*seconds), "throttled by the server"};
            }
        }
    }
    if (status != 200) {
        return {FetchTaskState::Faulted, std::nullopt, FetchFailureReason::Error, 0.0,
                "the server answered " + std::to_string(status)};
    }
    return FromBody(std::string(fetch.data, static_cast<std::size_t>(fetch.numBytes)));
}
#endif

RemoteConfigService::Outcome RemoteConfigService::FetchNow() {
    {
        // Only this check holds the lock: FetchHttp locks the same mutex later, so the scope has
        // to end first.
        std::lock_guard lock(mutex);
        if (platform->GetClock().WallNow() < info.throttledEndTime) {
            return {FetchTaskState::Faulted, std::nullopt, FetchFailureReason::Throttled, 0.0, "throttled"};
        }
    }
    if (settings.url.empty()) {
        return {FetchTaskState::Faulted, std::nullopt, FetchFailureReason::Error, 0.0, "no address is set"};
    }
    if (StartsWith(settings.url, "file://")) return FetchFile();
    if (!StartsWith(settings.url, "http://") && !StartsWith(settings.url, "https://")) {
        return {FetchTaskState::Faulted, std::nullopt, FetchFailureReason::Error, 0.0,
                "the address is not http, https or file"};
    }
    // The host goes with every reason: an outage of one server reads apart from no network.
    const std::size_t hostStart = settings.url.find("://") + 3;
    // Cuts from behind "://" to the first slash, question mark or hash; a port stays part of the
    // host. If none follows, the rest of the address is taken.
    const std::string host = settings.url.substr(hostStart, settings.url.find_first_of("/?#", hostStart) - hostStart);
    if (!platform->IsInternetReachable()) {
        return {FetchTaskState::Faulted, std::nullopt, FetchFailureReason::Error, 0.0,
                host + ": the internet is not reachable"};
    }
    Outcome outcome = FetchHttp();
    // Only faults get the host in front; a canceled request keeps its short text.
    if (!outcome.values && outcome.state == FetchTaskState::Faulted) outcome.failureText = host + ": " + outcome.failureText;
    return outcome;
}

RemoteConfigService::Outcome RemoteConfigService::FetchFile() {
    std::filesystem::path path(settings.url.substr(7));
    if (path.is_relative() && !settings.baseFolder.empty()) path = std::filesystem::path(settings.baseFolder) / path;
    std::error_code ec;
    // The error_code form reports a missing file without throwing. The size is tested before the
    // read, so an oversized file is not loaded.
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return {FetchTaskState::Faulted, std::nullopt, FetchFailureReason::Error, 0.0, path.string() + ": cannot be read"};
    if (size > MAX_BODY_BYTES) {
        return {FetchTaskState::Faulted, std::nullopt, FetchFailureReason::Error, 0.0, path.string() + ": too large"};
    }
    const auto text = engine::FileIO::ReadText(path.string());
    // The file can still fail to open after its size was read, for example when it has just been
    // removed.
    if (!text) return {FetchTaskState::Faulted, std::nullopt, FetchFailureReason::Error, 0.0, path.string() + ": cannot be read"};
    return FromBody(*text);
}

RemoteConfigService::Outcome RemoteConfigService::FetchHttp() {
#ifdef __EMSCRIPTEN__
    // The page fetches through the browser (StartBrowserFetch); under node
    // the build has no HTTP client.
    return {FetchTaskState::Faulted, std::nullopt, FetchFailureReason::Error, 0.0,
            "no HTTP client in this build (only the browser page fetches)"};
#else
    const auto [origin, path] = SplitHttpAddress(settings.url);
    engine::HttpOpen open = engine::OpenHttpClient(origin);
    if (!open.client) {
        return {FetchTaskState::Faulted, std::nullopt, FetchFailureReason::Error, 0.0,
                open.invalidAddress ? "the address is not valid" : open.error};
    }
    engine::HttpClient& client = *open.client;
    const double timeout = std::max(0.1, settings.timeoutSeconds);
    client.SetTimeouts(timeout);
    client.SetFollowRedirects(true);
    {
        std::lock_guard lock(mutex);
        // Tested under the same lock that publishes inFlight: either the destructor came first and
        // the request never starts, or it finds the client here and can stop it.
        if (stopping) return {FetchTaskState::Canceled, std::nullopt, FetchFailureReason::Error, 0.0, "stopped"};
        inFlight = &client;
    }
    // The client's own time-outs bound each read, not the request: a server
    // that sends a header byte every second would hold it for ever. A
    // watchdog closes the socket at the deadline, whatever phase the request
    // is in (again every few milliseconds, in case the socket was not open yet).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    std::atomic<bool> late{false};
    std::mutex doneMutex;
    std::condition_variable doneWake;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock lock(doneMutex);
        // Returns at once when the request ends in time. The wait tests done under doneMutex, so a
        // notify sent before this thread began to wait is not missed.
        if (doneWake.wait_until(lock, deadline, [&] { return done; })) return;
        late = true;
        while (!done) {
            {
                // Takes mutex while holding doneMutex. The fetching thread therefore must not lock
                // doneMutex while it holds mutex, or the two could block each other; below it
                // takes them one after the other.
                std::lock_guard clientLock(mutex);
                if (inFlight) inFlight->Stop();
            }
            doneWake.wait_for(lock, std::chrono::milliseconds(20), [&] { return done; });
        }
    });
    std::string body;
    bool tooLarge = false;
    int status = 0;
    std::string retryAfter;
    // Returned from both callbacks, so a shutdown or a passed deadline also ends the transfer at
    // the next piece of the answer.
    const auto keepGoing = [&] { return !cancel && !late; };
    const engine::HttpClient::Result result = client.Get(
        path,
        [&](int answerStatus, const std::string& answerRetryAfter) {
            status = answerStatus;
            retryAfter = answerRetryAfter;
            return keepGoing();
        },
        [&](const char* data, std::size_t length) {
            // Tested before appending, so body never grows beyond MAX_BODY_BYTES, whatever length
            // the server announces.
            if (body.size() + length > MAX_BODY_BYTES) {
                tooLarge = true;
                return false;
            }
            body.append(data, length);
            return keepGoing();
        });
    {
        std::lock_guard lock(doneMutex);
        done = true;
    }
    doneWake.notify_all();
    // The watchdog uses locals by reference and the client through inFlight, so it has to end
    // before inFlight is cleared and this function returns.
    watchdog.join();
    {
        std::lock_guard lock(mutex);
        inFlight = nullptr;
    }
    // Our own reasons for stopping are tested before result.ok, since an interrupted Get may
    // report a general error that hides the real cause.
    if (cancel) return {FetchTaskState::Canceled, std::nullopt, FetchFailureReason::Error, 0.0, "stopped"};
    if (tooLarge) {
        return {FetchTaskState::Faulted, std::nullopt, FetchFailureReason::Error, 0.0,
                "the answer is larger than " + std::to_string(MAX_BODY_BYTES) + " bytes"};
    }
    if (late) {
        return {FetchTaskState::Faulted, std::nullopt, FetchFailureReason::Error, 0.0,
                fmt::format("no whole answer within {:g} s", timeout)};
    }
    // Comes before result.ok, so a throttle answer whose body broke off still sets the waiting
    // time. Without a usable number of seconds, the status is reported further down like any
    // other.
    if ((status == 429 || status == 503) && !retryAfter.empty()) {
        const auto seconds = ParseRemoteInteger(retryAfter, 1, 86400);
        if (seconds) {
            return {FetchTaskState::Faulted, std::nullopt, FetchFailureReason::Throttled,
                    static_cast<double>(*seconds), "throttled by the server"};
        }
    }
    if (!result.ok) {
        return {FetchTaskState::Faulted, std::nullopt, FetchFailureReason::Error, 0.0,
                "request failed: " + result.error};
    }
    if (status != 200) {
        return {FetchTaskState::Faulted, std::nullopt, FetchFailureReason::Error, 0.0,
                "the server answered " + std::to_string(status)};
    }
    return FromBody(body);
#endif
}

std::optional<std::map<std::string, std::string>> ParseRemoteConfigBody(const std::string& body,
                                                                       std::vector<std::string>* dropped) {
    // Deeper than any set of remote values: refused before the tree is built.
    if (engine::json_limits::Check(body, RemoteConfigService::MAX_BODY_BYTES)) return std::nullopt;
    // With exceptions turned off, bad JSON gives a discarded value, which the next line turns into
    // nullopt.
    const Json j = Json::parse(body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    std::map<std::string, std::string> values;
    // An empty object gives an empty map, not nullopt. It counts as a successful fetch, and
    // activating it returns the keys to their defaults.
    for (const auto& [key, value] : j.items()) {
        if (auto text = TextOf(value)) {
            values[key] = std::move(*text);
        } else if (dropped) {
            const char* kind = value.is_array() ? "an array" : value.is_object() ? "an object"
                               : value.is_null() ? "null" : "not a finite number";
            // Adds key and kind as a pair, the form Activate expects. For {"Delay": 3, "Modes":
            // [1]} the values hold Delay = "3" and dropped holds "Modes", "an array".
            dropped->push_back(key);
            dropped->push_back(kind);
        }
    }
    return values;
}

RemoteConfigService::Outcome RemoteConfigService::FromBody(const std::string& body) const {
    std::vector<std::string> dropped;
    auto values = ParseRemoteConfigBody(body, &dropped);
    if (!values) {
        return {FetchTaskState::Faulted, std::nullopt, FetchFailureReason::Error, 0.0,
                "the answer is not a JSON object of key and value"};
    }
    // One unusable entry does not fail the whole answer: the good values go on, and the dropped
    // keys travel along so that Activate can warn about them and keep their last good value.
    return {FetchTaskState::Completed, std::move(values), FetchFailureReason::Invalid, 0.0, {}, std::move(dropped)};
}

}  // namespace game
