#pragma once
// The mediation SDK's build settings, loaded from the MediationSettings
// resource (assets/resources/MediationSettings.json).

#include <string>

#include <nlohmann/json.hpp>

#include "game/services/MediationSdk.h"

namespace game {

enum class MediationModule : int { RewardedVideo = 1, Interstitial = 2, Banner = 4, Offerwall = 8 };

struct BannerSettings {
    BannerSize size = BannerSize::BANNER;
    BannerPosition position = BannerPosition::BOTTOM;
};

struct MediationSettings {
    std::string androidAppKey;
    std::string iosAppKey;  // not used by the game
    bool checkValidate = false;
    bool setAdaptersDebug = false;
    int modules = 3;  // MediationModule flags
    BannerSettings bannerSettings;

    bool Has(MediationModule m) const { return (modules & static_cast<int>(m)) != 0; }
    static bool FromJson(const nlohmann::json& j, MediationSettings& out, std::string& error);
};

}  // namespace game
