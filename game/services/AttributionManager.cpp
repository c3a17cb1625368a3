/*
 * Answers and logs a deferred deep link request locally, from a first-session flag kept in
 * CustomPrefs. Start builds the SDK object, connects, then asks for the link; Connect has to come
 * first because it sets the firstSession value that the answer carries.
 */
#include "game/services/AttributionManager.h"

#include "engine/core/Log.h"
#include "game/storage/CustomPrefs.h"

namespace game {

namespace {
constexpr std::string_view FIRST_SESSION_KEY = "attribution_connected";
constexpr std::string_view LOG_PREFIX = "===> DeferredDeeplinkCallback ---> ";
}  // namespace

const settings::Table<AttributionSettings>& SettingsFields(settings::Tag<AttributionSettings>) {
    using S = AttributionSettings;
    static const settings::Table<S> table{{settings::Bounded("apiKey", &S::apiKey)}};
    return table;
}

// Connecting again in the same run, as after a resume, finds the flag already stored and turns
// firstSession false.
void AttributionSdk::Connect(const engine::Scene& scene) {
    ++connections;
    // The first connection of an install is its first session.
    firstSession = !CustomPrefs::GetBool(scene, FIRST_SESSION_KEY);
    if (firstSession) CustomPrefs::SetBool(scene, FIRST_SESSION_KEY, true);
}

// The callback runs before this returns, so nothing is kept for later.
void AttributionSdk::RequestDeferredDeepLink(const std::function<void(const DeepLinkData&)>& callback) {
    if (!callback) return;
    // No link was clicked on this platform; only the session flag is known.
    callback(DeepLinkData{{CLICKED_LINK_KEY, "false"}, {"is_first_session", firstSession ? "true" : "false"}});
}

void AttributionManager::Start() {
    sdk = AttributionSdk(settings.apiKey);
    sdk.Connect(GetScene());
    sdk.RequestDeferredDeepLink(&AttributionManager::DeferredDeeplinkCallback);
}

void AttributionManager::OnApplicationPause(bool paused) {
    // Only the return from a pause connects again.
    if (paused) return;
    sdk.Connect(GetScene());
}

void AttributionManager::DeferredDeeplinkCallback(const AttributionSdk::DeepLinkData& data) {
    // A missing key logs nothing; any text other than exactly "true" is logged as false.
    const auto flag = [&](const char* key, std::string_view label) {
        const auto it = data.find(key);
        if (it == data.end()) return;
        const bool value = it->second == "true";
        engine::LogInfo("{}{}{}", LOG_PREFIX, label, value ? "true" : "false");
    };
    flag(AttributionSdk::CLICKED_LINK_KEY, "clicked link: ");
    flag("is_first_session", "is first session: ");
    // Optional details: those absent from the answer are skipped.
    for (const char* key : {"ad_network", "campaign_id", "advertising_id", "deferred_deeplink_url"}) {
        if (const auto it = data.find(key); it != data.end()) engine::LogInfo("{}{}: {}", LOG_PREFIX, key, it->second);
    }
}

}  // namespace game
