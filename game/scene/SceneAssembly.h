#pragma once
// The game scene as a scene file would hold it: managers, camera, tower with
// its floor stack, provider, ball, death zones and input panel, all wired.
// The only place that knows the whole wiring. Tests build the real scene with
// it; GameScene adds the preference store and the session.

#include <string>

#include "game/core/GameConfig.h"
#include "game/scene/FloorPrefabs.h"
#include "game/scene/ShellPrefabs.h"

namespace engine {
class AudioDevice;
class Camera;
class Node;
class PhysicsWorld;
class Scene;
}  // namespace engine

namespace game {

class CoverFade;

class Ball;
class ColorTheme;
class CrystalController;
class FloorManager;
class FloorPicker;
class FloorProvider;
class GamePopupManager;
class Score;
class StageController;
class Tower;
class TouchInput;

struct SceneParts {
    engine::Camera* camera = nullptr;
    GameConfig* config = nullptr;
    FloorPicker* picker = nullptr;
    StageController* stageController = nullptr;
    Score* score = nullptr;
    CrystalController* crystals = nullptr;
    Tower* tower = nullptr;
    FloorManager* floorManager = nullptr;
    FloorProvider* provider = nullptr;
    Ball* ball = nullptr;
    TouchInput* touchInput = nullptr;
    engine::Node* canvas = nullptr;  // the UI root
    engine::Node* hud = nullptr;     // the HUD canvas
    ColorTheme* theme = nullptr;
    GamePopupManager* popups = nullptr;  // dormant until the shell wires its popups
    TopControls topControls;             // the game screen's top bar (score, stage bar, pause)
    CoverFade* worldTexts = nullptr;     // hides world texts under popups once told what covers them
};

// audio: the sound device, owned by the caller; null for silence.
// Checks every required link of a scene once its wiring is done: empty when
// each is set, else one message naming every missing link with its component
// and node. The game refuses to start on it like on damaged data. `dormant`:
// a top-level node that this scene never wakes (the design tool's popups).
std::string CheckSceneLinks(const engine::Scene& scene, const engine::Node* dormant = nullptr);

SceneParts BuildGameScene(engine::Scene& scene, const GameConfigValues& config, const PrefabSettings& settings,
                          engine::PhysicsWorld& physics, engine::AudioDevice* audio = nullptr);

}  // namespace game
