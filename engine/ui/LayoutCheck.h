#pragma once
// A check of what the UI shows, for tests and tools: every visible text's box
// (the block its glyphs take, placed by its alignment in its rectangle) must
// not overlap another text's, must lie inside the safe area and outside the
// covered strips (a banner), and must stand out from what is drawn under it
// by the contrast its size needs (engine/ui/Contrast.h). What is under a text
// is worked out from the images drawn before it in canvas order that hold its
// centre, over an opaque backdrop colour the caller gives. 3D drawing is not
// seen. Main thread.

#include <functional>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Node;
class Scene;

struct LayoutCheckOptions {
    Rect screen;                                  // screen pixels; texts wholly outside are not shown
    Rect safeArea;                                // screen pixels; every text inside
    std::vector<Rect> covered;                    // screen pixels; no text under these
    std::vector<const Node*> exempt;              // subtrees not checked (the banner's own texts)
    std::function<Color(Vec2 screenPoint)> backdrop;  // opaque, behind every canvas; black when unset
    float minAlpha = 0.15f;                       // fainter texts are fading, not shown
    float slack = 3.0f;                           // pixels two boxes may share (antialiasing, tight layouts)
};

struct TextBox {
    const Node* node = nullptr;
    std::string text;
    Rect box;             // screen pixels
    float fontSize = 0;   // canvas units, as set
    float contrast = 0;   // against what is under its centre
};

// The visible texts in draw order.
std::vector<TextBox> VisibleTexts(const Scene& scene, const LayoutCheckOptions& options);
// Problems, one line each ("overlap: A / B", "under the banner: A", ...); empty when the layout is clean.
std::vector<std::string> CheckLayout(const Scene& scene, const LayoutCheckOptions& options);

}  // namespace engine
