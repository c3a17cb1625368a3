#pragma once
// Interfaces a Component implements to receive the pointer from the
// EventSystem. A component may implement any of them; the EventSystem finds
// them on the node that was hit or its nearest ancestor that has one, and
// only calls components that are active and enabled.

#include "engine/math/Math.h"

namespace engine {

struct PointerEventData {
    Vec2 position{0.0f};       // screen pixels, bottom-left origin
    Vec2 pressPosition{0.0f};  // where the gesture began
    Vec2 delta{0.0f};          // since the previous event of the gesture
    int pointerId = 0;
};

// Common base, so the EventSystem forgets a handler that is destroyed in the
// middle of a gesture instead of calling into freed memory.
class PointerHandler {
public:
    virtual ~PointerHandler();
};

class IPointerDownHandler : public virtual PointerHandler {
public:
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};

class IDragHandler : public virtual PointerHandler {
public:
    virtual void OnDrag(const PointerEventData& e) = 0;
};

class IPointerUpHandler : public virtual PointerHandler {
public:
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};

// Down and up on the same target.
class IPointerClickHandler : public virtual PointerHandler {
public:
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};

}  // namespace engine
