#pragma once
// Platform hooks. Vibration does nothing on this platform: the calls are
// kept so the game's feel points stay marked where they happen.

#include "engine/core/Log.h"

namespace game {

class SystemUtils {
public:
    static void LightVibro() {}
    static void MediumVibro() {}
    static void HeavyVibro() {}
    static void FeelVibro() {}
    // The store's rating page; there is no store on this platform, so it is logged.
    static void OpenAppRate() { engine::LogInfo("Rate page requested (no store on this platform)"); }
};

}  // namespace game
