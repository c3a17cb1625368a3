/*
 * Carries game calls to the platform services of the caller's scene: the rating page's address,
 * opening a page, and vibration. Nothing is kept between calls. The platform pointer is fetched
 * from the scene and tested for null on each call, so a scene without one gives an empty address,
 * false or no vibration. The vibration methods differ only in strength and meet in one helper,
 * which asks the player's setting first.
 */
#include "game/services/SystemUtils.h"

#include "engine/core/Log.h"
#include "engine/platform/PlatformServices.h"
#include "engine/scene/Scene.h"
#include "game/storage/GeneralSettings.h"

namespace game {

namespace {
// Only while the player has vibration on (the pause popup's toggle).
void Vibrate(const engine::Scene& scene, engine::VibrationStrength strength) {
    // Asked on each call, so a changed toggle counts from the next vibration on.
    if (!GeneralSettings::VibrationEnabled(scene)) return;
    if (engine::PlatformServices* platform = scene.Platform()) platform->Vibrate(strength);
}
}  // namespace

std::string SystemUtils::AppRateAddress(const engine::Scene& scene) {
    const engine::PlatformServices* platform = scene.Platform();
    return platform ? "market://details?id=" + platform->ApplicationIdentifier() : std::string();
}

bool SystemUtils::OpenAppRate(const engine::Scene& scene, std::string_view page) {
    engine::PlatformServices* platform = scene.Platform();
    if (!platform) {
        engine::LogWarning("OpenAppRate: no platform services");
        return false;
    }
    // Tested before the opener is called, so an unset page is logged as such and not as a page
    // that failed to open.
    if (page.empty()) {
        engine::LogWarning("OpenAppRate: no rating page is set");
        return false;
    }
    if (platform->OpenURL(page)) return true;
    engine::LogWarning("OpenAppRate: the rating page did not open: {}", page);
    return false;
}

void SystemUtils::LightVibro(const engine::Scene& scene) { Vibrate(scene, engine::VibrationStrength::Light); }
void SystemUtils::MediumVibro(const engine::Scene& scene) { Vibrate(scene, engine::VibrationStrength::Medium); }
void SystemUtils::HeavyVibro(const engine::Scene& scene) { Vibrate(scene, engine::VibrationStrength::Heavy); }
void SystemUtils::FeelVibro(const engine::Scene& scene) { Vibrate(scene, engine::VibrationStrength::Feel); }

}  // namespace game
