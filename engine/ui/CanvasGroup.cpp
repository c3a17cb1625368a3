/*
 * Answers each query by walking from the node itself up to the root on every call, with nothing
 * cached.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/scene/Node.h"

namespace engine {

float CanvasGroup::AlphaAt(const Node& node) {
    float a = 1.0f;
    for (const Node* n = &node; n; n = n->Parent()) {
        if (const auto* g = n->GetComponent<CanvasGroup>(); g && g->Enabled()) a *= g->alpha;
    }
    return a;
}

bool CanvasGroup::InteractableAt(const Node& node) {
    for (const Node* n = &node; n; n = n->Parent()) {
        // One enabled group that refuses settles the answer, so an inner group cannot switch input
        // back on.
        if (const auto* g = n->GetComponent<CanvasGroup>(); g && g->Enabled() && !g->interactable) return false;
    }
    return true;
}

bool CanvasGroup::BlocksRaycastsAt(const Node& node) {
    for (const Node* n = &node; n; n = n->Parent()) {
        if (const auto* g = n->GetComponent<CanvasGroup>(); g && g->Enabled() && !g->blocksRaycasts) return false;
    }
    return true;
}

}  // namespace engine
