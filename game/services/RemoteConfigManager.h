#pragma once
// Remote configuration: registers the typed defaults with the service,
// fetches at start and each time the application regains focus, activates,
// and tells the game on the main thread that a fetch attempt has finished
// (OnRemoteFetchComplete, raised from Update). Readers ask for a value by key
// at the moment they need it; before defaults exist every read is the zero
// value of its type.
//
// The fetch completion runs on the service's worker: it only activates the
// service's values, queues its log lines and sets the hand-over flag (an
// atomic); everything else happens in Update on the main thread. The state
// the worker touches is shared with the callback, so a manager destroyed
// while a fetch is in flight leaves nothing dangling.
//
// Experiment name and configuration version come from outside and become an
// event name and a stored value: text longer than MAX_LABEL_LENGTH or with
// other characters than letters, digits, '_', '-', '.' and ' ' is refused
// with a warning.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "game/services/RemoteConfigService.h"
#include "game/services/RemoteValue.h"
#include "game/util/SingletonComponent.h"

namespace game {

class RemoteConfigManager : public SingletonComponent<RemoteConfigManager> {
public:
    static inline engine::Event<> OnRemoteFetchComplete;
    static constexpr std::string_view TEST_NAME_KEY = "TestName";
    static constexpr std::string_view REMOTE_VERSION_KEY = "RemoteVersion";
    static constexpr std::size_t MAX_LABEL_LENGTH = 64;

    std::vector<RemoteValue> remoteValues;    // scene-set: the keys the game knows
    RemoteConfigService* service = nullptr;   // scene-set; optional (null: defaults never exist, reads are 0)
    // Scene-set. Above 0, the first Update with a fetch in flight waits up to
    // this many seconds for it (once; then it is 0), so the values land in a
    // known frame: a headless run with the same seed and script then plays
    // the same whatever the worker's timing.
    double settleSeconds = 0.0;

    void Start() override;
    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnDestroy() override;

    bool IsConfigInitialized() const { return isConfigInitialized; }
    DependencyStatus DependencyStatusValue() const { return dependencyStatus; }

    // Reads through the scene's registered manager; zero values when there is none.
    static std::int32_t GetInt(const engine::Scene& scene, std::string_view key);  // clamped to the 32-bit range
    static std::int64_t GetLong(const engine::Scene& scene, std::string_view key);
    static float GetFloat(const engine::Scene& scene, std::string_view key);  // clamped to the float range
    static double GetDouble(const engine::Scene& scene, std::string_view key);
    static std::string GetString(const engine::Scene& scene, std::string_view key);

    // The persisted labels ("remote_version", default "Default"; "TestName", default "None").
    static std::string RemoteVersion(const engine::Scene& scene);
    static void SetRemoteVersion(const engine::Scene& scene, std::string_view value);
    static std::string TestName(const engine::Scene& scene);
    static void SetTestName(const engine::Scene& scene, std::string_view value);

    static bool CheckTest(const engine::Scene& scene, std::string_view newTest);
    static bool CheckRemoteVersion(const engine::Scene& scene, std::string_view newVersion);
    static bool IsAcceptableLabel(std::string_view text);

    // Builds the defaults map; false (and "Error RemoteValue type") when an
    // entry's type is not one of the six.
    bool TryGetDefaultsRemoteValues(std::vector<RemoteValue>& out) const;
    void FetchDataAsync();

private:
    // What the fetch completion (worker) and the main thread share.
    struct Shared {
        std::atomic<bool> isTaskComplete{false};
        std::mutex mutex;
        std::vector<std::pair<engine::LogLevel, std::string>> lines;  // written by the main thread
        void Log(engine::LogLevel level, std::string text) {
            std::lock_guard lock(mutex);
            lines.emplace_back(level, std::move(text));
        }
    };
    static void FetchComplete(Shared& shared, RemoteConfigService& service, FetchTaskState state);
    void WritePendingLines();
    void HandOver();
    ConfigValue Value(std::string_view key) const;
    static void LogLine(engine::LogLevel level, std::string_view text);

    std::shared_ptr<Shared> shared = std::make_shared<Shared>();
    bool fetchInFlight = false;
    bool isConfigInitialized = false;
    DependencyStatus dependencyStatus = DependencyStatus::UnavailableOther;
};

}  // namespace game
