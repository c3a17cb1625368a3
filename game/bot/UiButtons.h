#pragma once
// Pressing the game's buttons by name through the real pointer path: a
// press is a pointer down and up at the centre of the button's rectangle,
// pushed into engine::PointerInput, so whatever lies on top at that point
// (a popup's backdrop, another button) takes it, as it would a finger.
// Used by the auto-player and by `press <name>` lines of input scripts.

#include <string_view>

#include "engine/math/Math.h"

namespace engine {
class Scene;
class Selectable;
}

namespace game {

// The topmost button (or toggle) of that name on an enabled canvas of the scene whose
// node is active and that takes input now (interactable, and its groups
// visible and interactable); null when there is none.
engine::Selectable* FindPressableButton(const engine::Scene& scene, std::string_view name);
// The button's centre in screen pixels.
engine::Vec2 ButtonScreenCentre(const engine::Selectable& button);
// Pushes a down and an up at the button's centre; false when no such button
// can be pressed now.
bool PushButtonPress(const engine::Scene& scene, std::string_view name);

}  // namespace game
