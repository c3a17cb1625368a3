#pragma once
// Platform hooks the game calls from anywhere: the store's rating page and
// the vibration feel points. They go through the platform services the
// scene was built with (wired by the scene; null in tests that build none,
// where the calls do nothing). Main thread.

#include <string>

namespace engine {
class PlatformServices;
}

namespace game {

class SystemUtils {
public:
    static inline engine::PlatformServices* platform = nullptr;  // scene-set; optional

    // The store page of this application ("market://details?id=" + identifier);
    // the platform turns it into what it can open.
    static void OpenAppRate();
    static std::string AppRateAddress();

    static void LightVibro();
    static void MediumVibro();
    static void HeavyVibro();
    static void FeelVibro();
};

}  // namespace game
