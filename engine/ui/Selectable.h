#pragma once
// Base of the UI controls (Button, Toggle): takes the pointer, tints its
// target graphic while pressed or disabled, and answers only while
// interactable (its own flag and every CanvasGroup above it). targetGraphic
// defaults to the Graphic on the same node, looked up when first needed.

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {

class Graphic;

class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
public:
    bool interactable = true;
    Graphic* targetGraphic = nullptr;
    Color normalColor{1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    bool IsInteractable() const;
    bool IsPressed() const { return pressed; }

    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;
    void LateUpdate() override;  // keeps the tint in step with interactable
    void OnDisable() override;

protected:
    virtual void Clicked() = 0;
    void ApplyTint();

private:
    Graphic* Target();
    bool pressed = false;
};

}  // namespace engine
