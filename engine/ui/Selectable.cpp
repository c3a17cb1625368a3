/*
 * Turns pointer events and the interactable flags into a tint, a pressed scale and calls to
 * Clicked. Pointer down, pointer up and disabling update the look at once, and LateUpdate repeats
 * the tint so that a changed flag shows without an event. The tree walks for groups and graphics
 * are cached against Node::ShapeChanges().
 */
#include "engine/ui/Selectable.h"

#include "engine/scene/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

// Only the list of groups is cached; their flags are read on each call, so toggling one takes
// effect without a new walk. A group on this node counts too.
bool Selectable::IsInteractable() const {
    if (!interactable) return false;
    if (!groupsFound || groupsShape != Node::ShapeChanges()) {
        groupsAbove.clear();
        for (const Node* n = &GetNode(); n; n = n->Parent()) {
            if (const auto* g = n->GetComponent<CanvasGroup>()) groupsAbove.push_back(g);
        }
        groupsShape = Node::ShapeChanges();
        groupsFound = true;
    }
    // As CanvasGroup::InteractableAt answers.
    for (const CanvasGroup* g : groupsAbove) {
        if (g->Enabled() && !g->interactable) return false;
    }
    return true;
}

Graphic* Selectable::Target() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
    return targetGraphic;
}

void Selectable::ApplyTint() {
    Color tint = normalColor;
    // Disabled wins over pressed.
    if (!IsInteractable()) tint = disabledColor;
    else if (pressed) tint = pressedColor;
    // Set before the early returns, so the target is tinted on every call, even when it lies
    // outside this subtree.
    if (Graphic* g = Target()) g->tint = tint;
    if (!tintChildren) return;
    // The walk below is the cost: done again only when the tree changed shape.
    const bool shapeKept = tintedFound && tintedShape == Node::ShapeChanges();
    if (shapeKept && tint == lastTint) return;
    if (!shapeKept) {
        tinted.clear();
        GetNode().GetComponentsInChildren<Graphic>(tinted);
        tintedShape = Node::ShapeChanges();
        tintedFound = true;
    }
    lastTint = tint;
    for (Graphic* g : tinted) g->tint = tint;
}

void Selectable::SetPressed(bool value) {
    // A repeated press must not reach the lines below: at pressedScale 0.9 it would store 0.9 as
    // the rest scale and shrink the node to 0.81.
    if (value == pressed) return;
    pressed = value;
    Node& n = GetNode();
    if (pressed) {
        restScale = n.LocalScale();
        n.SetLocalScale(Vec3(restScale.x * pressedScale, restScale.y * pressedScale, restScale.z));
    } else if (pressedScale != 1.0f) {
        n.SetLocalScale(restScale);
    }
}

void Selectable::OnPointerDown(const PointerEventData&) {
    SetPressed(IsInteractable());
    ApplyTint();
}

void Selectable::OnPointerUp(const PointerEventData&) {
    // Released without asking IsInteractable, so a control disabled while held still gets its
    // scale back.
    SetPressed(false);
    ApplyTint();
}

void Selectable::OnPointerClick(const PointerEventData&) {
    // Asked again here because the answer may have changed since the pointer went down.
    if (IsInteractable()) Clicked();
}

bool Selectable::Press() {
    if (!IsActiveAndEnabled() || !IsInteractable()) return false;
    Clicked();
    return true;
}

void Selectable::LateUpdate() { ApplyTint(); }

void Selectable::OnDisable() {
    SetPressed(false);
    ApplyTint();
}

}  // namespace engine
