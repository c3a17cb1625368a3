/*
 * Shows one of two images for an on/off state and keeps the toggle control in step with it.
 */
#include "game/ui/CustomToggle.h"

#include "engine/scene/Links.h"
#include "engine/scene/Node.h"
#include "engine/ui/Toggle.h"

namespace game {

// Both links are required because UpdateState dereferences them unchecked.
void CustomToggle::DeclareLinks(engine::Links& links) const { links.Require("onImage", onImage).Require("offImage", offImage); }

void CustomToggle::UpdateState(bool isOn) {
    onImage->SetActive(isOn);
    offImage->SetActive(!isOn);
    if (auto* toggle = GetComponent<engine::Toggle>(); toggle && toggle->IsOn() != isOn) {
        toggle->SetIsOnWithoutNotify(isOn);
    }
}

}  // namespace game
