#pragma once
// Keeps a screen-space UI element over a world position: every LateUpdate it
// projects `position` through the camera into its rectangle's anchored
// position (anchors at the canvas's bottom-left). Effects move `position`;
// the element follows the camera's climb on its own. Main thread.

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Camera;
}

namespace game {

class WorldAnchor : public engine::Component {
public:
    engine::Vec3 position{0.0f};      // world units
    engine::Camera* camera = nullptr;  // the main camera when null

    void LateUpdate() override { Place(); }
    void Place();
};

}  // namespace game
