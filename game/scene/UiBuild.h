#pragma once
// Small builders the screen prefabs share: a child node, a rect placed at an
// anchor or stretched over its parent, a label that fits its box, a top
// control group, and the palette the screens are drawn in. Main thread; scene assembly only.

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Text.h"
#include "game/ui/IphoneXOffset.h"

namespace game::ui_build {

inline const engine::Color WHITE(1.0f);
inline const engine::Color INK(0.13f, 0.14f, 0.2f, 1.0f);
inline const engine::Color ACCENT(1.0f, 0.76f, 0.18f, 1.0f);

inline engine::Node& Child(engine::Node& parent, std::string_view name) {
    return parent.GetScene().CreateNode(std::string(name), &parent);
}

inline engine::RectTransform& Place(engine::Node& node, engine::Vec2 anchor, engine::Vec2 position,
                                    engine::Vec2 size) {
    auto* rt = node.GetComponent<engine::RectTransform>();
    if (!rt) rt = &node.AddComponent<engine::RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = anchor;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return *rt;
}

inline engine::RectTransform& Fill(engine::Node& node) {
    auto* rt = node.GetComponent<engine::RectTransform>();
    if (!rt) rt = &node.AddComponent<engine::RectTransform>();
    rt->Stretch();
    return *rt;
}

// Shrinks to fit down to 40% of its size, so longer texts stay in their box.
inline engine::Text& Label(engine::Node& parent, std::string_view name, engine::Vec2 anchor, engine::Vec2 position,
                           engine::Vec2 size, float fontSize, std::string_view text, engine::Color color = WHITE,
                           engine::TextAnchor align = engine::TextAnchor::MiddleCenter, bool bold = true) {
    engine::Node& node = Child(parent, name);
    Place(node, anchor, position, size);
    auto& label = node.AddComponent<engine::Text>();
    label.text.reserve(24);
    label.text = text;
    label.fontSize = fontSize;
    label.bold = bold;
    label.color = color;
    label.alignment = align;
    label.shrinkToFit = true;
    label.minFontSize = fontSize * 0.4f;
    return label;
}

// Whether an entry of the display-face list ("MenuCanvas/Title") names this
// node: its last name is the node's, and the names before it are those of
// some of its ancestors, nearest last.
inline bool NamesNode(std::string_view entry, const engine::Node& node) {
    const engine::Node* at = &node;
    std::size_t end = entry.size();
    bool own = true;
    while (true) {
        const std::size_t slash = entry.rfind('/', end == 0 ? 0 : end - 1);
        const std::size_t begin = slash == std::string_view::npos ? 0 : slash + 1;
        const std::string_view name = entry.substr(begin, end - begin);
        while (at && at->Name() != name) {
            if (own) return false;
            at = at->Parent();
        }
        if (!at) return false;
        if (begin == 0) return true;
        own = false;
        at = at->Parent();
        end = slash;
    }
}

// Sets every label the list names in the display face, the others in the
// body face: those of the built scene, or those of a node made later (a pooled
// shop tile, named where its pool makes it).
inline void SetDisplayFaces(const std::vector<engine::Text*>& labels, const std::vector<std::string>& display) {
    for (engine::Text* label : labels) {
        label->display = false;
        for (const std::string& entry : display)
            if (NamesNode(entry, label->GetNode())) label->display = true;
    }
}
inline void SetDisplayFaces(engine::Scene& scene, const std::vector<std::string>& display) {
    std::vector<engine::Text*> labels;
    scene.FindComponents(labels, true);
    SetDisplayFaces(labels, display);
}
inline void SetDisplayFaces(engine::Node& node, const std::vector<std::string>& display) {
    std::vector<engine::Text*> labels;
    node.GetComponentsInChildren(labels, true);
    SetDisplayFaces(labels, display);
}

// The group of a screen's top controls: inside the safe area, following the notch offset.
inline engine::Node& TopGroup(engine::Node& parent) {
    engine::Node& safe = Child(parent, "SafeArea");
    safe.AddComponent<engine::RectTransform>();
    safe.AddComponent<engine::SafeArea>();
    engine::Node& top = Child(safe, "TopGroup");
    Fill(top);
    top.AddComponent<TopOffset>();
    return top;
}

}  // namespace game::ui_build
