#include "engine/ui/Selectable.h"

#include "engine/scene/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::InteractableAt(GetNode()); }

Graphic* Selectable::Target() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    return targetGraphic;
}

void Selectable::ApplyTint() {
    Graphic* g = Target();
    if (!g) return;
    if (!IsInteractable()) g->tint = disabledColor;
    else g->tint = pressed ? pressedColor : normalColor;
}

void Selectable::OnPointerDown(const PointerEventData&) {
    pressed = IsInteractable();
    ApplyTint();
}

void Selectable::OnPointerUp(const PointerEventData&) {
    pressed = false;
    ApplyTint();
}

void Selectable::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) Clicked();
}

void Selectable::LateUpdate() { ApplyTint(); }

void Selectable::OnDisable() {
    pressed = false;
    ApplyTint();
}

}  // namespace engine
