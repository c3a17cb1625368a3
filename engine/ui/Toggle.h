#pragma once
// An on/off switch. A click flips it; SetIsOn changes it from code. Either way
// onValueChanged(isOn) is raised when the value changes, and graphic (the
// check mark) is enabled exactly while on. SetIsOnWithoutNotify changes the
// value and the look but raises nothing.

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Toggle : public Selectable {
public:
    Graphic* graphic = nullptr;
    Event<bool> onValueChanged;

    bool IsOn() const { return isOn; }
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);

    void OnEnable() override { ShowState(); }

protected:
    void Clicked() override { SetIsOn(!isOn); }

private:
    void ShowState();
    bool isOn = true;
};

}  // namespace engine
