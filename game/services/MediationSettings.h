#pragma once
// The mediation SDK's build settings, loaded from the MediationSettings
// resource (assets/resources/MediationSettings.json).

#include <string>

#include "game/services/MediationSdk.h"
#include "game/util/Settings.h"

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
};

// Read through the one settings reader: a wrong value refuses the file with
// "<file>: <key>: <reason>", as every other data file does.
const settings::Table<BannerSettings>& SettingsFields(settings::Tag<BannerSettings>);
const settings::Table<MediationSettings>& SettingsFields(settings::Tag<MediationSettings>);

}  // namespace game
