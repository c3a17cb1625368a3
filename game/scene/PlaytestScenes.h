#pragma once
// The pack playtest's scenes (tools/PackPlaytest.h): the real headless game
// scene, built by the scene assembly from the scene data under the assets
// path (game_config, play, obstacles, floors), with no floors built ahead.

#include <memory>

#include "game/tools/PackPlaytest.h"

namespace game {

std::shared_ptr<PlaytestSceneBuilder> MakePlaytestScenes();

}  // namespace game
