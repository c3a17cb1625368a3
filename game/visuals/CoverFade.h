#pragma once
// Fades canvases of world texts (floor numbers, bonus labels, banners, the
// tutorial hint) out while a popup or the shop covers the play field, so no
// world text ghosts through a popup's backdrop under the popup's own texts.
// Runs on unscaled time: popups hold game time still. Main thread.

#include <functional>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {
class CanvasGroup;
}

namespace game {

class CoverFade : public engine::Component {
public:
    std::vector<engine::CanvasGroup*> groups;  // scene-set
    std::function<bool()> covered;             // scene-set; nothing covers while empty
    float fadeTime = 0.12f;                    // seconds from shown to hidden

    void LateUpdate() override;
    float Alpha() const { return alpha; }

private:
    float alpha = 1.0f;
};

}  // namespace game
