#pragma once
// The game's sounds, made by our own code: short tones, chimes and noise for
// the effects and a seamless loop for the music, mixed additively and scaled
// to a common peak. Runs once at start-up; deterministic (the same settings
// give the same samples).

#include "game/ui/AudioManager.h"
#include "game/visuals/VisualSettings.h"

namespace game {

GameClips SynthesizeGameClips(const AudioSettings& settings);

}  // namespace game
