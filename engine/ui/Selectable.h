#pragma once
// Base of the UI controls (Button, Toggle): takes the pointer, shows a pressed
// and a disabled look, and answers only while interactable (its own flag and
// every CanvasGroup above it).
//
// Looks: the target graphic (by default the Graphic on the same node, looked
// up when first needed) and, with tintChildren, every graphic below it (the
// icon and the label of a button) are tinted with normalColor, pressedColor
// or disabledColor; while pressed the node is also scaled by pressedScale
// around its pivot, and its scale is put back on release.

#include <cstdint>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {

class CanvasGroup;
class Graphic;

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
public:
    bool interactable = true;
    Graphic* targetGraphic = nullptr;
    bool tintChildren = true;
    Color normalColor{1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float pressedScale = 1.0f;  // x and y while pressed; 1 = no change

    // Room for the icon and label and the groups above: the first tint in play allocates nothing.
    Selectable() {
        tinted.reserve(8);
        groupsAbove.reserve(8);
    }

    bool IsInteractable() const;
    bool IsPressed() const { return pressed; }

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;
    void LateUpdate() override;  // keeps the tint in step with interactable
    void OnDisable() override;

    // What a click does, without the pointer: the keyboard's Enter on a
    // focused control and scripted presses go through here. Ignored while not
    // interactable; true when it clicked.
    bool Press();

protected:
    virtual void Clicked() = 0;
    void ApplyTint();

private:
    Graphic* Target();
    void SetPressed(bool value);
    bool pressed = false;
    Vec3 restScale{1.0f};
    // The graphics below, as found at Node::ShapeChanges() == tintedShape.
    std::vector<Graphic*> tinted;
    std::uint64_t tintedShape = 0;
    // The groups on the way up, as found at Node::ShapeChanges() == groupsShape:
    // asked every frame, walked again only when a tree changed shape.
    mutable std::vector<const CanvasGroup*> groupsAbove;
    mutable std::uint64_t groupsShape = 0;
    mutable bool groupsFound = false;
    bool tintedFound = false;
    Color lastTint{-1.0f};
};

}  // namespace engine
