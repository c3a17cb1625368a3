#pragma once
// The one walk over a canvas that drawing and raycasting share, so both agree
// on order and layout: depth first, children in sibling order (later ones on
// top), skipping inactive nodes. Each node's layout comes from its parent's in
// one step, so a walk costs O(nodes).

#include "engine/scene/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui_detail {

struct WalkState {
    RectLayout layout;
    bool hasRect = false;  // the node has a RectTransform of its own
    float alpha = 1.0f;
    bool blocksRaycasts = true;
    bool interactable = true;
};

template <typename Visit>
void WalkNode(Node& node, const WalkState& parent, bool isCanvasRoot, const Vec2& canvasSize, Visit& visit) {
    if (!node.ActiveInHierarchy()) return;
    WalkState state = parent;
    const auto* rt = node.GetComponent<RectTransform>();
    state.hasRect = rt != nullptr;
    if (isCanvasRoot) {
        state.layout = RectTransform::CanvasRootLayout(canvasSize, rt ? rt->pivot : Vec2(0.0f));
    } else if (rt) {
        state.layout = rt->LayoutIn(parent.layout);
    }
    if (const auto* g = node.GetComponent<CanvasGroup>(); g && g->Enabled()) {
        state.alpha *= g->alpha;
        state.blocksRaycasts = state.blocksRaycasts && g->blocksRaycasts;
        state.interactable = state.interactable && g->interactable;
    }
    if (!visit(node, state)) return;
    for (std::size_t i = 0; i < node.ChildCount(); ++i) WalkNode(node.Child(i), state, false, canvasSize, visit);
}

// visit(Node&, const WalkState&) -> bool: false skips the node's children.
template <typename Visit>
void WalkCanvas(Canvas& canvas, Visit& visit) {
    WalkState root;
    WalkNode(canvas.GetNode(), root, true, canvas.Size(), visit);
}

}  // namespace engine::ui_detail
