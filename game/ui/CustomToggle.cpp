/*
 * Switches the two images in opposition, each of them optional, then brings the node's own toggle
 * control into line silently.
 */
#include "game/ui/CustomToggle.h"

#include "engine/scene/Node.h"
#include "engine/ui/Toggle.h"

namespace game {

void CustomToggle::UpdateState(bool isOn) {
    if (onImage) onImage->SetActive(isOn);
    if (offImage) offImage->SetActive(!isOn);
    if (auto* toggle = GetComponent<engine::Toggle>(); toggle && toggle->IsOn() != isOn) {
        toggle->SetIsOnWithoutNotify(isOn);
    }
}

}  // namespace game
