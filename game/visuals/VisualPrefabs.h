#pragma once
// Prefabs of the look and feel: the theme's shared materials, the backdrop
// with its pulse images and fog, the overlay, the score view, the floor
// labels and the stage bar. Each takes its values from the settings structs
// of VisualSettings.h (the camera's and the audio's are applied by the
// scene's prefabs: game/scene/PlayPrefabs.h, game/scene/AudioPrefabs.h).
//
// Canvas sorting orders used here: BACK_CANVAS_ORDER for the pulse frame and
// fog (above the 3D scene, below the HUD), LABEL_CANVAS_ORDER for floor
// labels, HUD_CANVAS_ORDER for the score and the stage bar.

#include <memory>

#include "game/visuals/VisualSettings.h"

namespace engine {
struct PixelImage;
class Material;
class Node;
class Scene;
}  // namespace engine

namespace game {

class Background;
class ColorTheme;
class LevelIndicator;
class Overlay;
class Score;
class StageUI;
struct StageCounters;

inline constexpr int BACK_CANVAS_ORDER = -10;
inline constexpr int LABEL_CANVAS_ORDER = -5;
inline constexpr int HUD_CANVAS_ORDER = 10;

// The gem counter's corner on the menu and in the HUD, from the top right of
// the top group: the same spot on both, so the menu-to-play crossfade shows one.
inline constexpr float GEM_COUNTER_RIGHT = -210.0f;
inline constexpr float GEM_COUNTER_TOP = -82.0f;

// The ten materials the theme paints; hand each to the renderers that draw
// with it (obstacle views take `obstacle` as their shared material).
struct ThemeMaterials {
    std::shared_ptr<engine::Material> trail, ball, ballMirror, obstacle, sphereMirror, cubeMirror, obstaclesShine,
        background, scoreBonus, swipeLabel;
};
ThemeMaterials MakeThemeMaterials();

// The pulse frame's picture: white, opaque along the edges and fading to
// nothing `edgeWidth` canvas units in, corners as bright as the sides.
engine::PixelImage EdgeVignette(float edgeWidth);

// A screen-space canvas scaled from the 1080x1920 reference (matching width).
engine::Node& MakeCanvas(engine::Scene& scene, engine::Node* parent, const char* name, int sortingOrder);

// Fills a theme (the scene's singleton) with its settings, presets and materials.
void ConfigureColorTheme(ColorTheme& theme, const ThemeSettings& settings, const ThemePresets& presets,
                         const ThemeMaterials& materials, engine::Image* fogImg);

// The gradient quad as a child of the camera (so it climbs with it), the
// new-floor frame of pulse images and the fog on backCanvas.
Background& MakeBackground(engine::Node& cameraNode, engine::Node& backCanvas, const BackgroundSettings& settings,
                           std::shared_ptr<engine::Material> gradient);

// A full-view quad just in front of the camera, invisible at rest.
Overlay& MakeOverlay(engine::Node& cameraNode, const BackgroundSettings& settings);

// The score label (top centre) and the gem counter (top right) on a HUD canvas.
void AttachScoreUi(Score& score, engine::Node& hudCanvas, const ScoreSettings& settings);

// The stage bar (top, under the score), following `counters`.
StageUI& MakeStageUi(engine::Node& hudCanvas, const StageBarSettings& settings, const StageCounters& counters);

// Hands the score, the gem counter and the stage bar to the theme, which
// paints them with each preset's hudText at the opacities of `settings`.
void PaintHudWithTheme(ColorTheme& theme, const Score& score, const StageUI& stage, const StageBarSettings& settings);

// Gives a floor's indicator its text on the shared label canvas.
void AttachLevelLabel(LevelIndicator& indicator, engine::Node& labelCanvas, const LevelIndicatorSettings& settings);

}  // namespace game
