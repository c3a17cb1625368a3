#pragma once
// The service managers of the game scene: analytics, attribution, local
// notifications (and, as they arrive, remote configuration and advertising),
// created before the game's own managers so that the first events and reads
// find them. Wired to the platform services the scene was built with.

#include <memory>
#include <optional>
#include <string>

#include "game/services/AttributionManager.h"
#include "game/services/MediationSettings.h"
#include "game/services/ServicesSettings.h"

namespace engine {
class PlatformServices;
class Scene;
}  // namespace engine

namespace game {

class AnalyticsManager;
class AttributionManager;
class LocalNotificationController;
class AdsManager;
class AdvertisingManager;
class HouseAdverts;
class RemoteConfigManager;
class RemoteConfigService;
class SimulatedMediationSdk;

struct ServiceParts {
    AnalyticsManager* analytics = nullptr;
    AttributionManager* attribution = nullptr;
    LocalNotificationController* notifications = nullptr;
    RemoteConfigManager* remoteConfig = nullptr;
    AdvertisingManager* advertising = nullptr;
    AdsManager* adsManager = nullptr;
    HouseAdverts* houseAdverts = nullptr;
};

// The advertising and attribution SDKs' build settings, from assets/resources/.
struct ResourceFiles {
    MediationSettings mediation;
    AttributionSettings attribution;
};
// Nullopt, with "<file>: <key>: <reason>" in error, when a file is there but wrong.
std::optional<ResourceFiles> LoadResourceFiles(std::string& error);

// The remote configuration service the settings describe: fetches from their
// address (relative file:// paths start in <assets>/scene) and keeps the last
// good values in <dataDir>/remote_config_cache.json (none when dataDir is empty).
std::unique_ptr<RemoteConfigService> MakeRemoteConfigService(const ServicesSettings& settings,
                                                             const engine::PlatformServices& platform,
                                                             const std::string& dataDir);

// dataDir: the persistent data folder (analytics files go to <dataDir>/analytics); empty: no files.
// remoteService, adSdk: owned by the caller, outlive the scene; null for none.
ServiceParts BuildServices(engine::Scene& scene, const ServicesSettings& settings, const ResourceFiles& resources,
                           engine::PlatformServices& platform, const std::string& dataDir,
                           RemoteConfigService* remoteService = nullptr, SimulatedMediationSdk* adSdk = nullptr);

}  // namespace game
