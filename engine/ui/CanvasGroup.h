#pragma once
// Shared opacity and input switches for a subtree of UI.
//
// alpha multiplies down the tree (a group at 0.5 inside a group at 0.5 draws
// its graphics at 0.25); interactable false makes every Selectable below
// ignore input (they still block the pointer); blocksRaycasts false makes the
// subtree invisible to the pointer. A disabled group has no effect.

#include "engine/scene/Component.h"

namespace engine {

class Node;

class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    // Products and conjunctions of the enabled groups on node and its ancestors.
    static float AlphaAt(const Node& node);
    static bool InteractableAt(const Node& node);
    static bool BlocksRaycastsAt(const Node& node);
};

}  // namespace engine
