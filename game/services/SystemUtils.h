#pragma once
// Platform hooks. Vibration does nothing on this platform: the calls are
// kept so the game's feel points stay marked where they happen.

namespace game {

class SystemUtils {
public:
    static void LightVibro() {}
    static void MediumVibro() {}
    static void HeavyVibro() {}
    static void FeelVibro() {}
};

}  // namespace game
