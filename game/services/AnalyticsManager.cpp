/*
 * Builds the analytics pipeline, passes events into it and takes it down in order. The three
 * services write their lines to one shared writer, which also feeds the uploader when one is
 * configured. OnCreate therefore makes writer, uploader and services in that order, and OnDestroy
 * starts with the services. Pausing or quitting flushes the writer, and resuming reports another
 * activation of the social service.
 */
#include "game/services/AnalyticsManager.h"

#include <filesystem>

#include "engine/core/Log.h"

namespace game {

void AnalyticsManager::OnCreate() {
    SingletonComponent<AnalyticsManager>::OnCreate();
    const engine::Clock& c = clock ? *clock : systemClock;
    writer = std::make_unique<AnalyticsWriter>(analyticsFolder, analyticsFileBytes);
    // The upload queue is a file in the analytics folder, so with either setting empty no uploader
    // is made and the writer gets no sink.
    if (!upload.url.empty() && !analyticsFolder.empty()) {
        UploaderSettings u = upload;
        u.queuePath = (std::filesystem::path(analyticsFolder) / UPLOAD_QUEUE_FILE).string();
        uploader = std::make_unique<AnalyticsUploader>(u);
        writer->SetSink(uploader.get());
    }
    social = std::make_unique<SocialAnalytics>(*writer, c);
    social->failInit = socialUnavailable;
    gameAnalytics = std::make_unique<GameAnalytics>(*writer, c);
    remoteAnalytics = std::make_unique<RemoteConfigAnalytics>(*writer, c);
    SocialStep();
    gameAnalytics->Initialize();
}

void AnalyticsManager::OnDestroy() {
    SingletonComponent<AnalyticsManager>::OnDestroy();
    // The services go first because they hold a pointer to the writer. The uploader is the
    // writer's sink and must still exist during the last flush; logging after that flush lets the
    // totals include its lines.
    remoteAnalytics.reset();
    gameAnalytics.reset();
    social.reset();
    writer.reset();  // flushes
    if (uploader) {
        engine::LogInfo("Analytics upload to {}: {} events taken by the collector, {} bytes left queued for the next "
                        "start, {} dropped for the queue's bound, {} refused, {} failed attempts",
                        uploader->Settings().url, uploader->Sent(), uploader->QueuedBytes(), uploader->Dropped(),
                        uploader->Refused(), uploader->Failures());
        uploader.reset();
    }
}

void AnalyticsManager::SocialStep() {
    if (social->IsInitialized()) {
        social->ActivateApp();
        return;
    }
    // The callback runs whether or not initialisation worked, so it has to test the state itself.
    // After a failure, the next resume tries again through this same path.
    social->Init([this] {
        if (social->IsInitialized()) social->ActivateApp();
        else engine::LogWarning("Failed to Initialize the social SDK");
    });
}

void AnalyticsManager::OnApplicationPause(bool paused) {
    if (!social) return;
    if (paused) Flush();
    else SocialStep();
}

void AnalyticsManager::OnApplicationQuit() { Flush(); }

void AnalyticsManager::SendEvent(std::string_view eventName, std::optional<float> valueToSum,
                                 const AnalyticsParameters* parameters) {
    // The social pointer stands for all three services: OnCreate makes them together and OnDestroy
    // resets them together, so the other two are used below without a test of their own.
    if (!social) return;  // not created yet, or gone
    // 1. The social service, when it is up, gets the event as given.
    if (social->IsInitialized()) social->LogAppEvent(eventName, valueToSum, parameters);
    // 2. A design event by name; parameters are not sent there.
    gameAnalytics->NewDesignEvent(eventName);
    // 3. The remote configuration's analytics: a bare name, or every parameter as text.
    if (parameters) remoteAnalytics->LogEvent(eventName, *parameters);
    else remoteAnalytics->LogEvent(eventName);
}

void AnalyticsManager::SendDesignEvent(std::string_view eventName, float value) {
    if (gameAnalytics) gameAnalytics->NewDesignEvent(eventName, value);
}

void AnalyticsManager::SetUserProperty(std::string_view name, std::string_view value) {
    if (remoteAnalytics) remoteAnalytics->SetUserProperty(name, value);
}

void AnalyticsManager::Flush() {
    if (writer) writer->Flush();
}

}  // namespace game
