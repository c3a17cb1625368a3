#pragma once
// Install attribution: connects the attribution service at start and on every
// resume and logs what its deferred deep link reports. The service of this
// platform is AttributionSdk below, one per manager: it keeps its
// first-session mark in the scene's preference store and answers the deep
// link request at once. Main thread.

#include <functional>
#include <map>
#include <string>

#include "game/util/Settings.h"
#include "game/util/SingletonComponent.h"

namespace engine {
class Scene;
}

namespace game {

struct AttributionSettings {
    std::string apiKey;  // a build setting; empty is passed on as it is
};
const settings::Table<AttributionSettings>& SettingsFields(settings::Tag<AttributionSettings>);

class AttributionSdk {
public:
    using DeepLinkData = std::map<std::string, std::string>;
    static constexpr const char* CLICKED_LINK_KEY = "+clicked_link";
    explicit AttributionSdk(std::string apiKey = {}) : apiKey(std::move(apiKey)) {}
    void Connect(const engine::Scene& scene);
    void RequestDeferredDeepLink(const std::function<void(const DeepLinkData&)>& callback);
    int Connections() const { return connections; }
    const std::string& ApiKey() const { return apiKey; }

private:
    std::string apiKey;
    int connections = 0;
    bool firstSession = false;
};

class AttributionManager : public SingletonComponent<AttributionManager> {
public:
    AttributionSettings settings;  // scene-set, from AttributionSettings.json

    void Start() override;
    void OnApplicationPause(bool paused) override;

    static void DeferredDeeplinkCallback(const AttributionSdk::DeepLinkData& data);

private:
    AttributionSdk sdk;
};

}  // namespace game
