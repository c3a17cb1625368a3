/*
 * Stores the value and updates the check mark before raising the event, so listeners read the new
 * state; setting an equal value raises nothing.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"

namespace engine {

void Toggle::SetIsOn(bool value) {
    if (value == isOn) return;
    isOn = value;
    ShowState();
    onValueChanged.Raise(isOn);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    isOn = value;
    ShowState();
}

void Toggle::ShowState() {
    if (graphic) graphic->SetEnabled(isOn);
}

}  // namespace engine
