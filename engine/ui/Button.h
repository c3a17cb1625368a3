#pragma once
// A push button: onClick is raised when a press and release land on it while
// it is interactable. The look is its target graphic, tinted while pressed.

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable {
public:
    Event<> onClick;

protected:
    void Clicked() override { onClick.Raise(); }
};

}  // namespace engine
