/*
 * Turns pointer events into calls on UI handlers. A Down raycasts once and stores the handlers it
 * finds in four target lists; the Drag and Up of the same pointer are delivered from those lists,
 * so a drag keeps its target after leaving the graphic. The release raycasts again just to decide
 * whether a click happened. Handlers may be disabled or destroyed in the middle of a gesture:
 * delivery tests for the first, and Forget removes the second from the lists of the enabled
 * systems.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/scene/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiWalk.h"

namespace engine {

PointerHandler::~PointerHandler() { EventSystem::Forget(this); }

namespace {

template <typename T>
bool HasLiveHandler(const Node& n) {
    for (std::size_t i = 0; i < n.ComponentCount(); ++i) {
        Component& c = n.ComponentAt(i);
        if (dynamic_cast<T*>(&c) && c.IsActiveAndEnabled()) return true;
    }
    return false;
}

// The search starts at the given node itself and climbs to the root; a null start gives null,
// which is how a missed raycast passes through.
template <typename T>
const Node* FirstWith(const Node* from) {
    for (const Node* n = from; n; n = n->Parent()) {
        if (HasLiveHandler<T>(*n)) return n;
    }
    return nullptr;
}

// The node a press lands on: the nearest down handler, else the nearest click handler.
const Node* PressableFrom(const Node* hit) {
    if (const Node* n = FirstWith<IPointerDownHandler>(hit)) return n;
    return FirstWith<IPointerClickHandler>(hit);
}

// Buttons and toggles take clicks; a full-screen gesture catcher does not.
bool IsControl(const Node* n) {
    const Node* pressable = PressableFrom(n);
    return pressable && HasLiveHandler<IPointerClickHandler>(*pressable);
}

// Keeps two pointers for a handler: the component, to test and call it, and its PointerHandler
// base, the address Forget compares. A null node leaves the list empty.
template <typename T, typename TargetVec>
void Collect(const Node* n, TargetVec& out) {
    out.clear();
    if (!n) return;
    for (std::size_t i = 0; i < n->ComponentCount(); ++i) {
        Component& c = n->ComponentAt(i);
        if (auto* h = dynamic_cast<T*>(&c); h && c.IsActiveAndEnabled()) {
            out.push_back({&c, static_cast<PointerHandler*>(h)});
        }
    }
}

// A target disabled since the press is skipped but stays listed, so it receives later events if it
// is enabled again before the release.
template <typename T, typename TargetVec, typename Call>
void Deliver(const TargetVec& targets, Call call) {
    // Index loop: a handler may end the gesture (Forget) while we deliver.
    for (std::size_t i = 0; i < targets.size(); ++i) {
        Component* c = targets[i].component;
        if (c->IsActiveAndEnabled()) call(*dynamic_cast<T*>(c));
    }
}

}  // namespace

void EventSystem::OnEnable() {
    enabled.push_back(this);
    token = PointerInput::OnPointer.Subscribe([this](const PointerEvent& e) { HandlePointer(e); });
}

void EventSystem::OnDisable() {
    PointerInput::OnPointer.Unsubscribe(token);
    token = {};
    // Disabling ends a running gesture silently: the lists are emptied without an up or click
    // call.
    Cancel();
    std::erase(enabled, this);
}

// Runs inside the handler's destructor, when its derived parts are already gone, so it compares
// addresses and calls nothing on it.
void EventSystem::Forget(PointerHandler* handler) {
    for (EventSystem* es : enabled) {
        for (auto* list : {&es->downTargets, &es->dragTargets, &es->upTargets, &es->clickTargets}) {
            std::erase_if(*list, [handler](const Target& t) { return t.base == handler; });
        }
    }
}

// Canvases and nodes are visited from bottom to top, so the last graphic that contains the point
// wins, and a near miss counts only if nothing visited later covers the point.
Graphic* EventSystem::Raycast(const Vec2& screenPoint) const {
    Graphic* top = nullptr;
    Graphic* near = nullptr;  // a control's graphic within hitSlop, drawn above `top`
    float nearDistance = 0.0f;
    if (!IsFinite(screenPoint)) return nullptr;
    for (Canvas* canvas : Canvas::InDrawOrder(GetNode().GetScene())) {
        const Vec2 point = screenPoint / canvas->ScaleFactor();
        auto visit = [&](Node& n, const ui_detail::WalkState& s) {
            if (!s.blocksRaycasts) return false;
            if (!s.hasRect) return true;
            for (std::size_t i = 0; i < n.ComponentCount(); ++i) {
                auto* g = dynamic_cast<Graphic*>(&n.ComponentAt(i));
                if (!g || !g->raycastTarget || !g->IsActiveAndEnabled()) continue;
                const Mat3& m = s.layout.toCanvas;
                const float det = m[0][0] * m[1][1] - m[1][0] * m[0][1];
                // A transform squashed to nothing, such as scale 0, has no inverse; written as a
                // negation, the test also skips a NaN determinant.
                if (!(std::abs(det) > 1e-12f)) continue;
                const Vec2 local = TransformPoint2D(glm::inverse(m), point);
                if (s.layout.rect.Contains(local)) {
                    top = g;
                    near = nullptr;  // covered where the finger is
                    continue;
                }
                if (!(hitSlop > 0.0f)) continue;
                // Measured in canvas units, so a scaled control gets the same margin.
                const Vec2 edge = glm::clamp(local, s.layout.rect.Min(), s.layout.rect.Max());
                const float distance = glm::distance(point, TransformPoint2D(m, edge));
                // IsControl climbs the tree, so it comes after the cheap distance tests. On equal
                // distances the control found first is kept.
                if (distance <= hitSlop && (!near || distance < nearDistance) && IsControl(&n)) {
                    near = g;
                    nearDistance = distance;
                }
            }
            return true;
        };
        ui_detail::WalkCanvas(*canvas, visit);
    }
    if (near && !(top && IsControl(&top->GetNode()))) return near;
    return top;
}

void EventSystem::HandlePointer(const PointerEvent& e) {
    switch (e.phase) {
        case PointerPhase::Down:
            if (pressed && e.pointerId != pointerId) return;
            // A repeated Down closes the old gesture at the new position, so its up and possibly
            // its click arrive before the new press.
            if (pressed) Release(e);
            Press(e);
            break;
        case PointerPhase::Drag:
            if (pressed && e.pointerId == pointerId) Drag(e);
            break;
        case PointerPhase::Up:
            if (pressed && e.pointerId == pointerId) Release(e);
            break;
    }
}

void EventSystem::Press(const PointerEvent& e) {
    pressed = true;
    pointerId = e.pointerId;
    data = PointerEventData{e.position, e.position, Vec2(0.0f), e.pointerId};
    const Graphic* hit = Raycast(e.position);
    const Node* hitNode = hit ? &hit->GetNode() : nullptr;
    const Node* pressNode = PressableFrom(hitNode);
    Collect<IPointerDownHandler>(pressNode, downTargets);
    Collect<IPointerUpHandler>(pressNode, upTargets);
    Collect<IPointerClickHandler>(pressNode, clickTargets);
    Collect<IDragHandler>(FirstWith<IDragHandler>(hitNode), dragTargets);
    Deliver<IPointerDownHandler>(downTargets, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
}

void EventSystem::Drag(const PointerEvent& e) {
    // The difference must be taken before the stored position is overwritten.
    data.delta = e.position - data.position;
    data.position = e.position;
    Deliver<IDragHandler>(dragTargets, [&](IDragHandler& h) { h.OnDrag(data); });
}

void EventSystem::Release(const PointerEvent& e) {
    data.delta = e.position - data.position;
    data.position = e.position;
    // Cleared before the handlers run, so GestureActive() is already false inside OnPointerUp.
    pressed = false;
    Deliver<IPointerUpHandler>(upTargets, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    if (!clickTargets.empty()) {
        const Graphic* hit = Raycast(e.position);
        const Node* releaseNode = PressableFrom(hit ? &hit->GetNode() : nullptr);
        // Tested again because an up handler may have destroyed the click targets, which empties
        // the list through Forget and leaves no front().
        if (!clickTargets.empty() && releaseNode == &clickTargets.front().component->GetNode()) {
            Deliver<IPointerClickHandler>(clickTargets, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
        }
    }
    downTargets.clear();
    dragTargets.clear();
    upTargets.clear();
    clickTargets.clear();
}

void EventSystem::Cancel() {
    pressed = false;
    downTargets.clear();
    dragTargets.clear();
    upTargets.clear();
    clickTargets.clear();
}

}  // namespace engine
