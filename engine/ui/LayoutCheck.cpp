/*
 * Flattens the active canvases into one list in paint order, then judges each text by its place in
 * that list: images later in it can hide the text, images earlier in it make up the colour behind
 * it. VisibleTexts does this and yields one pixel box with a contrast per text that still shows.
 * CheckLayout takes those boxes and turns geometry and contrast failures into readable lines. Both
 * work on the scene as it stands at the call and keep nothing between calls.
 */
#include "engine/ui/LayoutCheck.h"

#include <algorithm>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Contrast.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// The topmost node's name is left out, since the loop ends at a node without a parent: Play under
// Menu under the root gives "Menu/Play". The root itself gives its own name.
std::string PathOf(const Node& node) {
    std::string path = node.Name();
    for (const Node* n = node.Parent(); n && n->Parent(); n = n->Parent()) path = n->Name() + "/" + path;
    return path;
}

// The node itself counts as inside, so listing a text's own node exempts it too.
bool Within(const Node& node, const std::vector<const Node*>& roots) {
    for (const Node* n = &node; n; n = n->Parent()) {
        if (std::find(roots.begin(), roots.end(), n) != roots.end()) return true;
    }
    return false;
}

// Shared area, or 0 unless the boxes share more than slack on both axes. With slack 3, a shared
// strip 2 wide and 50 high gives 0, while 4 by 50 gives 200. Separated boxes have a negative w or
// h and also give 0.
float Overlap(const Rect& a, const Rect& b, float slack) {
    const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return (w > slack && h > slack) ? w * h : 0.0f;
}

// Every graphic of the active UI in the order it is drawn: canvases by their
// order (ties as found), inside each its tree depth first.
std::vector<const Graphic*> DrawOrder(const Scene& scene) {
    std::vector<Canvas*> canvases;
    scene.FindComponents(canvases);
    std::vector<Canvas*> roots;
    for (Canvas* c : canvases) {
        const Node* parent = c->GetNode().Parent();
        bool nested = false;
        // A canvas below another is reached by the outer canvas's walk, so starting from it as
        // well would list its graphics twice. Its own sortingOrder therefore plays no part here.
        for (const Node* n = parent; n; n = n->Parent()) nested = nested || n->GetComponent<Canvas>();
        if (!nested) roots.push_back(c);
    }
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<const Graphic*> out;
    std::vector<const Node*> stack;
    for (const Canvas* c : roots) {
        stack.assign(1, &c->GetNode());
        while (!stack.empty()) {
            const Node* n = stack.back();
            stack.pop_back();
            // Skipping before the children are pushed drops the whole subtree.
            if (!n->ActiveInHierarchy()) continue;
            std::vector<Graphic*> own;
            n->GetComponents(own);
            for (const Graphic* g : own) {
                if (g->Enabled()) out.push_back(g);
            }
            // Pushed last to first, so that child 0 is popped first and siblings come out in their
            // tree order.
            for (std::size_t i = n->ChildCount(); i-- > 0;) stack.push_back(&n->Child(i));
        }
    }
    return out;
}

// The text is measured in canvas units at its fitted size, then scaled to pixels to match screen,
// the text's rectangle in pixels.
Rect TextBlock(const Text& text, const Rect& screen, float scale) {
    const RectTransform* rt = text.GetRectTransform();
    const Rect local = rt ? rt->LocalRect() : Rect{};
    const float size = text.FittedSize(local);
    const Vec2 block = MeasureText(text.GetFont(), text.text, size, text.lineSpacing) * scale;
    const int a = static_cast<int>(text.alignment);
    // The alignment value counts along rows of three: 5 gives column 2 and row 1, so right and
    // vertically centred.
    const int col = a % 3, row = a / 3;  // 0 left/upper, 1 centre, 2 right/lower
    Rect r;
    r.width = std::min(block.x, std::max(block.x, screen.width));
    r.height = block.y;
    r.x = col == 0 ? screen.x : (col == 1 ? screen.x + (screen.width - r.width) * 0.5f : screen.x + screen.width - r.width);
    // Screen y grows upward: an upper-aligned block sits at the rectangle's top.
    r.y = row == 0 ? screen.y + screen.height - r.height
                   : (row == 1 ? screen.y + (screen.height - r.height) * 0.5f : screen.y);
    // The line box is taller than the ink: trim a little so touching lines are not an overlap.
    const float trim = r.height * 0.12f;
    // Taken off both ends, so the block stays centred: a height of 50 loses 6 below and 6 above,
    // leaving 38.
    r.y += trim;
    r.height -= 2.0f * trim;
    return r;
}

}  // namespace

std::vector<TextBox> VisibleTexts(const Scene& scene, const LayoutCheckOptions& o) {
    const std::vector<const Graphic*> order = DrawOrder(scene);
    std::vector<TextBox> out;
    for (std::size_t i = 0; i < order.size(); ++i) {
        // The kind tag is what makes the static_cast valid, with no dynamic cast for each graphic.
        const auto* text = order[i]->GetKind() == Graphic::Kind::Text ? static_cast<const Text*>(order[i]) : nullptr;
        if (!text || text->text.empty() || Within(text->GetNode(), o.exempt)) continue;
        const Color drawn = text->DrawColor();
        if (drawn.a < o.minAlpha) continue;
        const RectTransform* rt = text->GetRectTransform();
        const Canvas* canvas = rt ? rt->GetCanvas() : nullptr;
        if (!rt || !canvas) continue;
        TextBox box;
        box.node = &text->GetNode();
        box.text = text->text;
        box.fontSize = text->fontSize;
        box.box = TextBlock(*text, rt->ScreenRect(), canvas->ScaleFactor());
        // Wholly off the screen (a pooled label parked away) is not shown.
        if (Overlap(box.box, o.screen, 0.0f) <= 0.0f) continue;
        const Vec2 centre = box.box.Center();
        // Under the images drawn after it (a popup's backdrop, a screen over the
        // menu) only what shows through counts.
        float through = drawn.a;
        // Each covering image lets through 1 minus its alpha. An opaque text under a 0.9 backdrop
        // keeps 0.1 and is dropped at the default minAlpha of 0.15; under a 0.6 one it keeps 0.4
        // and stays. These later images decide only whether the text is listed, not its contrast.
        for (std::size_t j = i + 1; j < order.size() && through >= o.minAlpha; ++j) {
            if (order[j]->GetKind() != Graphic::Kind::Image) continue;
            const RectTransform* irt = order[j]->GetRectTransform();
            if (irt && irt->ScreenRect().Contains(centre)) through *= 1.0f - std::clamp(order[j]->DrawColor().a, 0.0f, 1.0f);
        }
        if (through < o.minAlpha) continue;
        // What lies under its centre: the backdrop, then each image drawn before it there.
        Color under = o.backdrop ? o.backdrop(centre) : Color(0, 0, 0, 1);
        // The blends below start from an opaque base whatever alpha the callback returned.
        under.a = 1.0f;
        for (std::size_t j = 0; j < i; ++j) {
            if (order[j]->GetKind() != Graphic::Kind::Image) continue;
            const RectTransform* irt = order[j]->GetRectTransform();
            if (!irt || !irt->ScreenRect().Contains(centre)) continue;
            under = BlendOver(order[j]->DrawColor(), under);
        }
        // The text is blended over its background first, so a half-transparent text is measured by
        // the mixed colour, not by its full one.
        box.contrast = ContrastRatio(BlendOver(drawn, under), under);
        out.push_back(std::move(box));
    }
    return out;
}

// One text can give several lines: one for each overlapping partner, one for each covered strip it
// lies under, and one each for safe area and contrast.
std::vector<std::string> CheckLayout(const Scene& scene, const LayoutCheckOptions& o) {
    const std::vector<TextBox> texts = VisibleTexts(scene, o);
    std::vector<std::string> problems;
    const auto name = [](const TextBox& t) { return PathOf(*t.node) + " \"" + t.text + "\""; };
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const TextBox& a = texts[i];
        // Starting after i reports each pair once and keeps a text from being compared with
        // itself.
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            if (Overlap(a.box, texts[j].box, o.slack) > 0.0f) problems.push_back("overlap: " + name(a) + " / " + name(texts[j]));
        }
        for (const Rect& c : o.covered) {
            if (Overlap(a.box, c, o.slack) > 0.0f) problems.push_back("under the banner: " + name(a));
        }
        const Rect& s = o.safeArea;
        // A safe area of zero width, the default, switches this test off.
        if (s.width > 0.0f && (a.box.x < s.x - o.slack || a.box.y < s.y - o.slack ||
                               a.box.x + a.box.width > s.x + s.width + o.slack ||
                               a.box.y + a.box.height > s.y + s.height + o.slack)) {
            problems.push_back("outside the safe area: " + name(a));
        }
        if (a.contrast < RequiredContrast(a.fontSize)) {
            // Four characters are kept, cut rather than rounded: 3.456789 reads 3.45 and 12.345678
            // reads 12.3.
            problems.push_back("contrast " + std::to_string(a.contrast).substr(0, 4) + ":1: " + name(a));
        }
    }
    return problems;
}

}  // namespace engine
