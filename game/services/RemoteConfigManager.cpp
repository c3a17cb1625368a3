/*
 * Registers the default values with the service, asks it for fetches, and turns each finished
 * fetch into log lines, an event and analytics labels on the main thread. Start hands over the
 * defaults and begins the first fetch; FetchComplete sets the shared flag when a fetch ends, and
 * Update polls that flag and runs HandOver. The values stay in the service, so the static getters
 * look up the scene's manager and read through it. The last announced experiment name and version
 * live in CustomPrefs, and a label is announced only when it differs from the stored one.
 */
#include "game/services/RemoteConfigManager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <thread>

#include <fmt/format.h>

#include "game/services/AnalyticsKeys.h"
#include "game/services/AnalyticsManager.h"
#include "game/storage/CustomPrefs.h"

namespace game {

namespace {
constexpr std::string_view PREFIX = "---RemoteConfigManager : ";
constexpr std::string_view REMOTE_VERSION_DEFAULT = "Default";
constexpr std::string_view TEST_NAME_DEFAULT = "None";

// Runs on the service's worker through FetchComplete, hence gmtime_r, which fills the caller's
// struct rather than a shared static one. With a four-digit year the text is 23 characters, so it
// fits the buffer with its terminator.
std::string FormatTime(engine::Clock::WallTime t) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S UTC", &utc);
    return text;
}
}  // namespace

// For the main thread. FetchComplete adds the same prefix itself and queues its lines instead.
void RemoteConfigManager::LogLine(engine::LogLevel level, std::string_view text) {
    engine::Log::Write(level, fmt::format("{}{}", PREFIX, text));
}

void RemoteConfigManager::Start() {
    if (!service) return;
    // 1-2. The service's dependency check answers at once on this platform.
    dependencyStatus = service->CheckAndFixDependencies();
    // Leaving here keeps isConfigInitialized false, so a later focus change does not fetch either.
    if (dependencyStatus != DependencyStatus::Available) {
        LogLine(engine::LogLevel::Error,
                fmt::format("Could not resolve all dependencies: {}", static_cast<int>(dependencyStatus)));
        return;
    }
    // 3. Defaults, the first fetch.
    std::vector<RemoteValue> defaults;
    // The defaults go in before the fetch because the service checks fetched values against the
    // type and range of the default with the same key.
    if (TryGetDefaultsRemoteValues(defaults)) {
        std::vector<std::string> warnings;
        service->SetDefaults(defaults, warnings);
        for (const std::string& w : warnings) LogLine(engine::LogLevel::Warning, w);
        FetchDataAsync();
        LogLine(engine::LogLevel::Info, "RemoteConfig configured and ready!");
    } else {
        LogLine(engine::LogLevel::Error, "RemoteConfig initialization failed: a remote value has an unknown type");
    }
    isConfigInitialized = true;
}

bool RemoteConfigManager::TryGetDefaultsRemoteValues(std::vector<RemoteValue>& out) const {
    out.clear();
    for (const RemoteValue& v : remoteValues) {
        // An enum can hold a number outside its named values, so the raw integer is tested: 0 to 5
        // pass, while 6 or -1 empties the list and fails it as a whole.
        const int type = static_cast<int>(v.type);
        if (type < 0 || type > 5) {
            engine::LogError("Error RemoteValue type");
            out.clear();
            return false;
        }
        out.push_back(v);
    }
    return true;
}

void RemoteConfigManager::FetchDataAsync() {
    if (!service) return;
    // Cleared before the request, not after: the browser build can run the callback inside
    // FetchAsync, and a later clear would wipe out that completion.
    shared->isTaskComplete.store(false, std::memory_order_release);
    fetchInFlight = true;
    LogLine(engine::LogLevel::Info, "Fetching data...");
    // A local copy, so the callback captures the shared state and not this. The service pointer
    // stays plain because the service runs callbacks only while it exists.
    std::shared_ptr<Shared> state = shared;
    RemoteConfigService* s = service;
    service->FetchAsync(0.0, [state, s](FetchTaskState taskState) { FetchComplete(*state, *s, taskState); });
}

// Worker thread: only the service, the queued lines and the flag.
void RemoteConfigManager::FetchComplete(Shared& shared, RemoteConfigService& service, FetchTaskState state) {
    // WritePendingLines writes queued text as it stands, so the prefix has to be added here.
    const auto line = [&](engine::LogLevel level, std::string text) {
        shared.Log(level, std::string(PREFIX) + std::move(text));
    };
    switch (state) {
        case FetchTaskState::Canceled: line(engine::LogLevel::Info, "Fetch canceled."); break;
        case FetchTaskState::Faulted: line(engine::LogLevel::Info, "Fetch encountered an error."); break;
        case FetchTaskState::Completed: line(engine::LogLevel::Info, "Fetch completed successfully!"); break;
    }
    const ConfigInfo info = service.Info();
    // The first switch reports this request, this one the service's current record. Pending
    // appears when another FetchAsync was queued after the result was recorded; nothing is
    // activated then, and the later request's callback decides.
    switch (info.lastFetchStatus) {
        case LastFetchStatus::Pending: line(engine::LogLevel::Info, "Latest Fetch call still pending."); break;
        case LastFetchStatus::Failure:
            if (info.lastFetchFailureReason == FetchFailureReason::Throttled) {
                line(engine::LogLevel::Warning, "Fetch throttled until " + FormatTime(info.throttledEndTime));
            } else {
                line(engine::LogLevel::Warning, "Fetch failed for unknown reason (" + info.failureText + ")");
            }
            break;
        case LastFetchStatus::Success: {
            std::vector<std::string> warnings;
            // When several callbacks share one request, the first activates the values and the
            // others find nothing left to activate.
            service.Activate(warnings);
            for (std::string& w : warnings) line(engine::LogLevel::Warning, std::move(w));
            line(engine::LogLevel::Info,
                 "Remote data loaded and ready (last fetch time " + FormatTime(info.fetchTime) + ").");
            break;
        }
    }
    // Has to stay last. The release store pairs with the acquire load in Update, so the activated
    // values and queued lines are visible before the hand-over starts. A failed or canceled fetch
    // sets it too.
    shared.isTaskComplete.store(true, std::memory_order_release);
}

void RemoteConfigManager::WritePendingLines() {
    std::vector<std::pair<engine::LogLevel, std::string>> lines;
    {
        std::lock_guard lock(shared->mutex);
        // The swap keeps the lock short: the worker can queue more lines while these are being
        // written.
        lines.swap(shared->lines);
    }
    for (const auto& [level, text] : lines) engine::Log::Write(level, text);
}

void RemoteConfigManager::Update() {
    if (fetchInFlight && settleSeconds > 0.0) {
        // Once per manager: the service ends every request by its deadline,
        // so one wait of that length settles the first fetch; a later frame
        // never waits again, however the network behaves.
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(settleSeconds);
        settleSeconds = 0.0;
        // Ends early once the flag is set. If the time runs out first, the check below returns and
        // a later frame does the hand-over.
        while (!shared->isTaskComplete.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One atomic read a frame while nothing has finished.
    if (!shared->isTaskComplete.load(std::memory_order_acquire)) return;
    HandOver();
}

void RemoteConfigManager::HandOver() {
    // Both fields are reset before the event is raised, so a listener may call FetchDataAsync and
    // its new state is not overwritten here.
    shared->isTaskComplete.store(false, std::memory_order_release);
    fetchInFlight = false;
    WritePendingLines();
    // 1.
    if (OnRemoteFetchComplete.HasListeners()) OnRemoteFetchComplete.Raise();
    // 2.
    for (const char* key : {"MinFloorsToRevivePercent", "InterstitialAfterDeathCount", "FirstInterstitialAfterStageCount",
                            "Difficulties", "SecondsBetweenInterstitial", "FloorsBetweenInterstitial"}) {
        LogLine(engine::LogLevel::Info, fmt::format("{} {}", key, LogSafe(Value(key).text)));
    }
    LogLine(engine::LogLevel::Info, fmt::format("RestartButtonDelay {}", GetInt(GetScene(), "RestartButtonDelay")));
    // 3. The experiment name.
    // The label checks come first: a refused label is logged escaped, after its refusal.
    const std::string newTestName = GetString(GetScene(), TEST_NAME_KEY);
    // Compares with the stored name, so it has to run before SetTestName; afterwards the two would
    // be equal and nothing would be sent.
    const bool newTest = CheckTest(GetScene(), newTestName);
    engine::LogInfo("---newTestName : {}", LogSafe(newTestName));
    if (newTest) {
        // Stored before the user property is set below, because that line reads the name back
        // through TestName.
        SetTestName(GetScene(), newTestName);
        AnalyticsManager* analytics = AnalyticsManager::InstanceIfExist(GetScene());
        if (analytics) analytics->SendEvent(newTestName, std::nullopt, nullptr);
        engine::LogInfo("---send newTestName : {}", newTestName);
        if (analytics) analytics->SetUserProperty(TEST_NAME_KEY, TestName(GetScene()));
    }
    // 4. The configuration version.
    const std::string newVersion = GetString(GetScene(), REMOTE_VERSION_KEY);
    const bool newRemoteVersion = CheckRemoteVersion(GetScene(), newVersion);
    engine::LogInfo("---remoteVersion : {}", LogSafe(newVersion));
    if (newRemoteVersion) {
        SetRemoteVersion(GetScene(), newVersion);
        if (AnalyticsManager* analytics = AnalyticsManager::InstanceIfExist(GetScene())) {
            analytics->SendEvent(newVersion, std::nullopt, nullptr);
        }
        engine::LogInfo("---send remoteVersion : {}", newVersion);
    }
}

void RemoteConfigManager::OnApplicationFocus(bool hasFocus) {
    if (!isConfigInitialized || !hasFocus) return;
    LogLine(engine::LogLevel::Info, fmt::format("isPaused {}", hasFocus));
    FetchDataAsync();
}

void RemoteConfigManager::OnDestroy() {
    SingletonComponent<RemoteConfigManager>::OnDestroy();
    // Writes what the worker has queued so far. Lines from a fetch that ends later stay in the
    // shared state and go away with it.
    WritePendingLines();
}

ConfigValue RemoteConfigManager::Value(std::string_view key) const {
    if (!service) return {};
    return service->GetValue(key);
}

std::int32_t RemoteConfigManager::GetInt(const engine::Scene& scene, std::string_view key) {
    // Clamping avoids a wrapped number: 3000000000 becomes 2147483647, where a plain cast would
    // give -1294967296.
    const std::int64_t v = GetLong(scene, key);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

std::int64_t RemoteConfigManager::GetLong(const engine::Scene& scene, std::string_view key) {
    const RemoteConfigManager* m = InstanceIfExist(scene);
    // Uses the service's own numeric read, which parses the text in place, where Value would
    // return a copy of it.
    return m && m->service ? m->service->GetLong(key) : 0;
}

float RemoteConfigManager::GetFloat(const engine::Scene& scene, std::string_view key) {
    const double d = GetDouble(scene, key);
    // Converting a double beyond the float range is undefined behaviour, so 1e39 is first brought
    // down to about 3.4e38.
    constexpr double MAX = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(d, -MAX, MAX));
}

double RemoteConfigManager::GetDouble(const engine::Scene& scene, std::string_view key) {
    const RemoteConfigManager* m = InstanceIfExist(scene);
    return m && m->service ? m->service->GetDouble(key) : 0.0;
}

std::string RemoteConfigManager::GetString(const engine::Scene& scene, std::string_view key) {
    const RemoteConfigManager* m = InstanceIfExist(scene);
    return m ? m->Value(key).text : std::string();
}

std::string RemoteConfigManager::RemoteVersion(const engine::Scene& scene) {
    return CustomPrefs::GetString(scene, AnalyticsKeys::REMOTE_VERSION, REMOTE_VERSION_DEFAULT);
}
void RemoteConfigManager::SetRemoteVersion(const engine::Scene& scene, std::string_view value) {
    CustomPrefs::SetString(scene, AnalyticsKeys::REMOTE_VERSION, value);
}
std::string RemoteConfigManager::TestName(const engine::Scene& scene) {
    return CustomPrefs::GetString(scene, TEST_NAME_KEY, TEST_NAME_DEFAULT);
}
void RemoteConfigManager::SetTestName(const engine::Scene& scene, std::string_view value) {
    CustomPrefs::SetString(scene, TEST_NAME_KEY, value);
}

// Empty text passes, so CheckTest and CheckRemoteVersion rule it out first. A label of 64
// characters passes, one of 65 does not.
bool RemoteConfigManager::IsAcceptableLabel(std::string_view text) {
    if (text.size() > MAX_LABEL_LENGTH) return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        // isalnum is undefined for negative values, which a plain char can hold for bytes above
        // 127.
        const auto u = static_cast<unsigned char>(c);
        return std::isalnum(u) || c == '_' || c == '-' || c == '.' || c == ' ';
    });
}

bool RemoteConfigManager::CheckTest(const engine::Scene& scene, std::string_view newTest) {
    // An unchanged name ends here without a warning. A refused name is never stored, so it warns
    // again after each fetch that still delivers it.
    if (newTest.empty() || newTest == TestName(scene)) return false;
    if (!IsAcceptableLabel(newTest)) {
        LogLine(engine::LogLevel::Warning, "TestName refused: too long or with characters other than letters, digits, _ - . and blank");
        return false;
    }
    // The default stands for no experiment and is not announced: with "GroupA" stored, a fetched
    // "None" returns false and "GroupA" stays stored.
    return newTest != TEST_NAME_DEFAULT;
}

bool RemoteConfigManager::CheckRemoteVersion(const engine::Scene& scene, std::string_view newVersion) {
    if (newVersion.empty() || newVersion == RemoteVersion(scene)) return false;
    if (!IsAcceptableLabel(newVersion)) {
        LogLine(engine::LogLevel::Warning, "RemoteVersion refused: too long or with characters other than letters, digits, _ - . and blank");
        return false;
    }
    // Same rule as in CheckTest: a fetched "Default" is neither sent nor stored.
    return newVersion != REMOTE_VERSION_DEFAULT;
}

}  // namespace game
