/*
 * Scales a rectangle's height by the ratio of its parent rectangle to a reference height, and
 * leaves it alone when either rectangle is missing.
 */
#include "game/visuals/Fog.h"

#include "engine/scene/Node.h"
#include "engine/ui/RectTransform.h"

namespace game {

void Fog::Start() {
    auto* rect = GetComponent<engine::RectTransform>();
    engine::Node* parentNode = GetNode().Parent();
    auto* parent = parentNode ? parentNode->GetComponentInParent<engine::RectTransform>() : nullptr;
    if (!rect || !parent) return;
    const float height = rect->Size().y;
    // An image 480 high under a parent 2400 high becomes 480 / 1920 * 2400 = 600. A second run
    // would scale the result again.
    const float wanted = height / REFERENCE_HEIGHT * parent->Size().y;
    rect->sizeDelta.y += wanted - height;  // whatever the anchors, only the height changes
}

}  // namespace game
