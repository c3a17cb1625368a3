#pragma once
// Keeps a screen-space UI element over a world position: every LateUpdate it
// projects `position` through the camera into its rectangle's anchored
// position (anchors at the canvas's bottom-left). Effects move `position`;
// the element follows the camera's climb on its own. Near the top of the
// screen, where the HUD sits, the element fades out (through its graphic's
// tint, so the effects keep their own colour and group alpha). Main thread.

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Camera;
class Graphic;
}  // namespace engine

namespace game {

class WorldAnchor : public engine::Component {
public:
    engine::Vec3 position{0.0f};      // world units
    engine::Camera* camera = nullptr;  // the main camera when null
    float hudClearance = 0.0f;         // canvas units from the top that the HUD covers; 0: never fades
    float hudFade = 0.0f;              // canvas units below that over which it fades back in

    void LateUpdate() override { Place(); }
    void Place();

    // 1 well below the HUD, 0 under it: for an element whose top edge is at `top` canvas units.
    static float HudVisibility(float top, float canvasTop, float clearance, float fade);
    // 1 once `clear` canvas units past a line, 0 short of it, fading over `fade`.
    static float ClearVisibility(float clear, float fade);

private:
    engine::Graphic* graphic = nullptr;
    bool graphicFound = false;
};

}  // namespace game
