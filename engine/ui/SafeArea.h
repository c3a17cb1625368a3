#pragma once
// Keeps a UI element inside the screen's safe area (Screen::safeArea): put it
// on a RectTransform directly under a root canvas and lay the screen's
// controls out inside it. Each frame it stretches the element over the canvas
// less the insets, converted to canvas units, so a resize, a rotation or a
// change of insets shows in the next frame. Main thread.

#include "engine/scene/Component.h"

namespace engine {

class SafeArea : public Component {
public:
    void OnEnable() override { Apply(); }
    void Update() override { Apply(); }
    void Apply();
};

}  // namespace engine
