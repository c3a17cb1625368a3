#pragma once
// The pause popup's content: when it is shown, the sound and vibration
// toggles show the current settings and the backdrop takes the current
// theme's colour. Its resume, restart and menu buttons are bound to the game
// screen in the scene.

#include "engine/scene/Component.h"

namespace engine {
class Image;
}

namespace game {

class CustomToggle;

class PausePopup : public engine::Component {
public:
    engine::Image* background = nullptr;     // scene-set
    CustomToggle* soundToggle = nullptr;     // scene-set
    CustomToggle* vibrationToggle = nullptr; // scene-set

    void DeclareLinks(engine::Links& links) const override;
    void OnEnable() override;
    void OnSoundToggleClick(bool isOn);
    void OnVibroToggleClick(bool isOn);
};

// The popups' backdrop: the current preset's top colour at the popup alpha.
void TintPopupBackground(engine::Image& background);

}  // namespace game
