#pragma once
// The look of a button that needs a rewarded video: full alpha and
// interactable while a video is available, dimmed to disableAlpha and deaf
// otherwise. With trackAvailability it follows the advertising facade each
// frame. The canvas group and the button are found on its node on first use.

#include "engine/scene/Component.h"

namespace engine {
class Button;
class CanvasGroup;
}  // namespace engine

namespace game {

class RewardedButton : public engine::Component {
public:
    float disableAlpha = 0.6f;
    bool trackAvailability = true;

    bool Enabled() const { return enabled; }
    void IsActive(bool isActive);

    void OnEnable() override;
    void Update() override;

private:
    void Find();
    engine::CanvasGroup* canvas = nullptr;
    engine::Button* button = nullptr;
    bool enabled = true;
    bool found = false;
};

}  // namespace game
