#pragma once
// The game effects as the scene builds them: a canvas of their own (above
// the floor labels, below the HUD) with the banners, the hurry label, the
// pooled bonus labels and gem images and the tutorial hint; the particle
// bursts parked off-screen in the world. Every value comes from
// EffectSettings. Pools and bursts are filled up front, so no effect
// allocates in play.

#include "game/visuals/EffectSettings.h"

namespace engine {
class Scene;
}

namespace game {

class GameFX;

inline constexpr int FX_CANVAS_ORDER = 5;

GameFX& MakeGameFX(engine::Scene& scene, const EffectSettings& settings);

}  // namespace game
