#pragma once
// The single entry point of analytics events: SendEvent fans every event out
// to the three analytics services (app events of the social service, design
// events, the remote configuration's analytics). Fire and forget for the
// game: the services' files are written off the main thread (AnalyticsWriter)
// and flushed at pause, quit and destruction; with a collector set, every
// line is also queued on disk and uploaded in batches (AnalyticsUploader).
// SendEvent is virtual so a test can stand in for the services and see what
// the game sends. Main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Clock.h"
#include "game/services/AnalyticsServices.h"
#include "game/services/AnalyticsUploader.h"
#include "game/util/SingletonComponent.h"

namespace game {

class AnalyticsManager : public SingletonComponent<AnalyticsManager> {
public:
    static constexpr const char* UPLOAD_QUEUE_FILE = "upload-queue.jsonl";
    // Stages whose death count is reported when the next one begins (scene setting).
    std::vector<std::int32_t> stagesForDeathCountPerStageEvents;
    const std::vector<std::int32_t>& StagesForDeathCountPerStageEvents() const {
        return stagesForDeathCountPerStageEvents;
    }
    // Scene-set: where the services' files go (empty: nowhere) and the clock
    // that stamps them (optional: the system clock).
    std::string analyticsFolder;
    std::size_t analyticsFileBytes = AnalyticsWriter::DEFAULT_FILE_BYTES;  // each file rotated past this
    // Scene-set: the collector the lines are uploaded to (url empty: none);
    // the queue lives in the analytics folder.
    UploaderSettings upload;
    const engine::Clock* clock = nullptr;
    bool socialUnavailable = false;  // tests: the social service fails to initialise

    void OnCreate() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // parameters may be absent (null); the game never passes valueToSum.
    virtual void SendEvent(std::string_view eventName, std::optional<float> valueToSum,
                           const AnalyticsParameters* parameters);
    // A design event with a value, to the game analytics service only.
    virtual void SendDesignEvent(std::string_view eventName, float value);
    // A user property of the remote configuration's analytics.
    void SetUserProperty(std::string_view name, std::string_view value);
    // Writes what the services hold now.
    void Flush();

    SocialAnalytics* Social() { return social.get(); }
    AnalyticsUploader* Uploader() { return uploader.get(); }

private:
    void SocialStep();  // activation, or initialisation when the service is not up yet

    std::unique_ptr<AnalyticsUploader> uploader;  // outlives the writer, whose last flush feeds it
    std::unique_ptr<AnalyticsWriter> writer;
    engine::SystemClock systemClock;
    std::unique_ptr<SocialAnalytics> social;
    std::unique_ptr<GameAnalytics> gameAnalytics;
    std::unique_ptr<RemoteConfigAnalytics> remoteAnalytics;
};

}  // namespace game
