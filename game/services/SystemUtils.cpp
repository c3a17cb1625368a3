#include "game/services/SystemUtils.h"

#include "engine/core/Log.h"
#include "engine/platform/PlatformServices.h"

namespace game {

namespace {
void Vibrate(engine::VibrationStrength strength) {
    if (SystemUtils::platform) SystemUtils::platform->Vibrate(strength);
}
}  // namespace

std::string SystemUtils::AppRateAddress() {
    return platform ? "market://details?id=" + platform->ApplicationIdentifier() : std::string();
}

void SystemUtils::OpenAppRate() {
    if (!platform) {
        engine::LogWarning("OpenAppRate: no platform services");
        return;
    }
    platform->OpenURL(AppRateAddress());
}

void SystemUtils::LightVibro() { Vibrate(engine::VibrationStrength::Light); }
void SystemUtils::MediumVibro() { Vibrate(engine::VibrationStrength::Medium); }
void SystemUtils::HeavyVibro() { Vibrate(engine::VibrationStrength::Heavy); }
void SystemUtils::FeelVibro() { Vibrate(engine::VibrationStrength::Feel); }

}  // namespace game
