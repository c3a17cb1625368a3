/*
 * Looks a button up by node name across the canvases in draw order, keeps the last match, and
 * presses it by pushing pointer events at the centre of its rectangle.
 */
#include "game/bot/UiButtons.h"

#include "engine/input/Pointer.h"
#include "engine/scene/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace game {

namespace {
// Depth first, overwriting `found` on each match. An inactive node ends its whole branch, while a
// node that has the name but cannot be pressed still has its children searched.
void Search(engine::Node& node, std::string_view name, engine::Selectable*& found) {
    if (!node.ActiveInHierarchy()) return;
    if (node.Name() == name) {
        auto* s = node.GetComponent<engine::Selectable>();
        if (s && s->IsActiveAndEnabled() && s->IsInteractable() && engine::CanvasGroup::AlphaAt(node) > 0.5f &&
            engine::CanvasGroup::BlocksRaycastsAt(node)) {
            found = s;  // later canvases and later siblings are on top
        }
    }
    for (std::size_t i = 0; i < node.ChildCount(); ++i) Search(node.Child(i), name, found);
}
}  // namespace

engine::Selectable* FindPressableButton(const engine::Scene& scene, std::string_view name) {
    engine::Selectable* found = nullptr;
    for (engine::Canvas* canvas : engine::Canvas::InDrawOrder(scene)) Search(canvas->GetNode(), name, found);
    return found;
}

engine::Vec2 ButtonScreenCentre(const engine::Selectable& button) {
    const auto* rt = button.GetComponent<engine::RectTransform>();
    // A button without a RectTransform reports the screen origin.
    return rt ? rt->ScreenRect().Center() : engine::Vec2(0.0f);
}

bool PushButtonPress(const engine::Scene& scene, std::string_view name) {
    const engine::Selectable* button = FindPressableButton(scene, name);
    if (!button) return false;
    const engine::Vec2 at = ButtonScreenCentre(*button);
    // Down must come before up to make a press. True means only that both were pushed; what lies
    // on top may take them.
    engine::PointerInput::Push({engine::PointerPhase::Down, at, 0});
    engine::PointerInput::Push({engine::PointerPhase::Up, at, 0});
    return true;
}

}  // namespace game
