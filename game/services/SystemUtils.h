#pragma once
// Platform hooks the game calls from its components: the store's rating page
// and the vibration feel points. They go through the platform services of the
// caller's scene; a scene built without any (most tests) makes them do
// nothing. Main thread.

#include <string>
#include <string_view>

namespace engine {
class Scene;
}

namespace game {

class SystemUtils {
public:
    // The store page of this application ("market://details?id=" + identifier);
    // the platform turns it into what it can open. Empty without a platform.
    static std::string AppRateAddress(const engine::Scene& scene);
    // Opens the rating page (an address the platform accepts). False, with a
    // warning, when there is none, no platform, or the opener failed.
    static bool OpenAppRate(const engine::Scene& scene, std::string_view page);

    static void LightVibro(const engine::Scene& scene);
    static void MediumVibro(const engine::Scene& scene);
    static void HeavyVibro(const engine::Scene& scene);
    static void FeelVibro(const engine::Scene& scene);
};

}  // namespace game
