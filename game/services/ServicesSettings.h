#pragma once
// Scene settings of the services (assets/scene/services.json): who the
// application is, where remote values come from, the analytics stages and
// the simulated advertising network. Read once at start by the scene.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/services/RemoteValue.h"
#include "game/util/Settings.h"

namespace game {

// How the simulated advertising network behaves (also --ads and the debug overlay).
enum class AdFailure : int { None = 0, Load = 1, Show = 2 };

struct SimulatedAdSettings {
    float fillRate = 1.0f;             // chance that a load finds an advert, 0 to 1
    float loadLatencySeconds = 1.0f;   // real seconds from a load request to its answer
    AdFailure fail = AdFailure::None;
    float interstitialCloseDelaySeconds = 3.0f;  // the close button appears after this
    float rewardedSeconds = 5.0f;               // the countdown a rewarded card must run out
    bool rewardedAfterClose = false;             // report "rewarded" after "closed", as some networks do
};

// Parses "fill=F,latency=S,fail=show|load|none" (any subset, any order) over
// the given settings; false with the reason in error.
bool ParseAdOptions(std::string_view text, SimulatedAdSettings& settings, std::string& error);

struct ServicesSettings {
    static constexpr const char* FILE_NAME = "services.json";

    std::string applicationIdentifier = "com.upsling.game";
    // The page "rate" opens (http, https, mailto or a store address); empty:
    // the menu shows no rate button.
    std::string ratePage;
    // Where reachability is asked: empty, the system's own answer (a default
    // route); else an http(s) address whose host must take a connection.
    // Never the remote configuration's host: its outage is not the network's.
    std::string reachabilityProbeAddress;
    float reachabilityProbeSeconds = 10.0f;
    float reachabilityTimeoutSeconds = 1.0f;

    std::vector<int> stagesForDeathCountPerStageEvents;
    int analyticsFileBytes = 1024 * 1024;        // each analytics file rotated past this
    std::string analyticsCollectorUrl;           // empty: nothing is uploaded
    int analyticsBatchSize = 50;
    float analyticsUploadSeconds = 10.0f;        // between batches
    float analyticsUploadMaxBackoffSeconds = 300.0f;
    int analyticsQueueBytes = 2 * 1024 * 1024;   // the upload queue's bound on disk

    std::string remoteConfigUrl;              // http(s)://…, file://…; empty: no fetch
    float fetchTimeoutSeconds = 5.0f;
    std::vector<RemoteValue> remoteValues;    // each key once; defaults checked when read

    SimulatedAdSettings ads;
    bool debugMediation = false;               // the overlay's buttons instead of house adverts
    float interstitialRetrySeconds = 2.0f;     // first retry after a failed interstitial load
    float interstitialRetryMaxSeconds = 60.0f; // the retry delay doubles up to this
    float rewardGraceSeconds = 1.0f;           // a "closed" waits this long for a late "rewarded"
};

// What the shipped file:// address serves (assets/scene/remote_config.json):
// the game's remote keys, each a text, a number or true/false, as a server
// would answer. Nothing is kept; the file is read as a fetch reads it.
struct RemoteConfigDocument {
    static constexpr const char* FILE_NAME = "remote_config.json";
};

const settings::Table<RemoteValue>& SettingsFields(settings::Tag<RemoteValue>);
const settings::Table<SimulatedAdSettings>& SettingsFields(settings::Tag<SimulatedAdSettings>);
const settings::Table<ServicesSettings>& SettingsFields(settings::Tag<ServicesSettings>);
const settings::Table<RemoteConfigDocument>& SettingsFields(settings::Tag<RemoteConfigDocument>);

std::optional<ServicesSettings> ReadServicesSettings(std::string_view text, const std::string& file,
                                                     std::string& error);
std::optional<ServicesSettings> LoadServicesSettings(std::string& error);

}  // namespace game
