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

// Where the HUD covers the top of the screen: world texts (bonus labels, gem
// images, the tutorial hint) fade out there. Zero clearance: they never do.
struct HudLine {
    float clearance = 0.0f;  // canvas units from the top
    float fade = 0.0f;       // canvas units below it over which they fade back in
};

GameFX& MakeGameFX(engine::Scene& scene, const EffectSettings& settings, HudLine hud = {});

}  // namespace game
