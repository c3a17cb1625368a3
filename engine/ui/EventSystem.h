#pragma once
// Routes the pointer to the UI. Put one EventSystem on a node of the scene;
// while it is enabled it takes engine::PointerInput::OnPointer events (the
// application dispatches them at the start of the frame) and delivers them:
//
//   Down  raycast at the point: the topmost raycast-target Graphic under it
//         (higher canvases first, then later siblings and deeper children),
//         skipping inactive nodes, disabled graphics and subtrees under a
//         CanvasGroup that does not block raycasts. Unless that graphic
//         belongs to a control (a node with an IPointerClickHandler), the
//         nearest control graphic drawn above it within hitSlop canvas units
//         of the point takes the press instead: a finger that lands just
//         beside a button presses it. From the graphic's node
//         up, the first node with an IPointerDownHandler (else with an
//         IPointerClickHandler) is pressed; the first with an IDragHandler
//         will get the drags.
//   Drag  to the drag handlers found at Down.
//   Up    to the pressed node's IPointerUpHandlers, then, if the raycast at
//         the release finds the same pressed node, a click to its
//         IPointerClickHandlers.
//
// One pointer at a time: events of other pointers are ignored while a gesture
// runs; a second Down of the same pointer first ends the running gesture.
// Main thread. Nothing allocates per event once the scratch lists have grown.

#include <vector>

#include "engine/core/Event.h"
#include "engine/input/Pointer.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {

class Graphic;

class EventSystem : public Component {
public:
    float hitSlop = 0.0f;  // canvas units around a control's rectangle that still hit it

    void OnEnable() override;
    void OnDisable() override;

    // What OnPointer calls; tests may call it directly.
    void HandlePointer(const PointerEvent& e);
    // The topmost raycast target under a screen point (or the nearest
    // control's within hitSlop, as above), or null.
    Graphic* Raycast(const Vec2& screenPoint) const;
    bool IsPointerOverUi(const Vec2& screenPoint) const { return Raycast(screenPoint) != nullptr; }
    bool GestureActive() const { return pressed; }

    // Called by ~PointerHandler.
    static void Forget(PointerHandler* handler);

private:
    struct Target {
        Component* component;
        PointerHandler* base;
    };
    void Press(const PointerEvent& e);
    void Drag(const PointerEvent& e);
    void Release(const PointerEvent& e);
    void Cancel();

    // Enabled systems, so a handler going away leaves no gesture pointing at it.
    static inline std::vector<EventSystem*> enabled;
    EventToken token;
    bool pressed = false;
    int pointerId = 0;
    PointerEventData data;
    std::vector<Target> downTargets, dragTargets, upTargets, clickTargets;
};

}  // namespace engine
