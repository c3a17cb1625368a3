#pragma once
// The rectangle of a UI element, laid out inside the rectangle of its parent.
//
// Coordinates: a Canvas measures its area in canvas units with the origin at
// the bottom-left and y up; screen pixels = canvas units x the canvas scale
// factor. An element's local coordinates are relative to its own pivot.
//
// Layout (the usual anchor model): the anchors are fractions of the parent's
// rectangle. The element's size is (anchorMax - anchorMin) x parent size +
// sizeDelta; its pivot sits at the anchor point interpolated by pivot, moved
// by anchoredPosition. The node's local scale (x, y) and rotation about z
// apply around the pivot. The parent is the RectTransform of the nearest
// ancestor that has one; the RectTransform on a root Canvas node always covers
// the whole canvas.
//
// Everything is computed on demand from the fields, so a change shows at once
// and nothing needs marking dirty. Main thread.

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class Canvas;

struct Rect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;  // x, y = minimum corner

    static Rect MinMax(const Vec2& min, const Vec2& max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }
    Vec2 Min() const { return {x, y}; }
    Vec2 Max() const { return {x + width, y + height}; }
    Vec2 Size() const { return {width, height}; }
    Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges included.
    bool Contains(const Vec2& p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

// A 2D affine transform as a 3x3 matrix (column vectors, as GLM).
using Mat3 = glm::mat3;
inline Vec2 TransformPoint2D(const Mat3& m, const Vec2& p) { return Vec2(m * Vec3(p, 1.0f)); }

// What a parent hands to its children: the transform from the element's local
// space to canvas units, and its local rectangle.
struct RectLayout {
    Mat3 toCanvas{1.0f};
    Rect rect;
};

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 anchoredPosition{0.0f};  // canvas units, pivot from the anchor point
    Vec2 sizeDelta{100.0f};       // canvas units added to the anchored size

    // Anchors at the parent's corners, no offsets: fills the parent.
    void Stretch();

    // The rectangle in local coordinates (relative to the pivot).
    Rect LocalRect() const { return Layout().rect; }
    Vec2 Size() const { return Layout().rect.Size(); }
    // Local space to canvas units.
    Mat3 LocalToCanvasMatrix() const { return Layout().toCanvas; }
    // Axis-aligned bounds of the rectangle, in canvas units and in screen pixels.
    Rect CanvasRect() const;
    Rect ScreenRect() const;
    // The canvas this element is drawn on (nearest root Canvas above), or null.
    Canvas* GetCanvas() const;

    RectLayout Layout() const;
    // This element laid out inside a parent layout (the step the UI walk repeats).
    RectLayout LayoutIn(const RectLayout& parent) const;
    // The layout a root canvas gives its own node.
    static RectLayout CanvasRootLayout(const Vec2& canvasSize, const Vec2& pivot);
};

namespace RectTransformUtility {
// Screen pixels (bottom-left origin) to the rect's local coordinates (relative
// to its pivot), for a screen-space canvas. False when the point is not finite
// or the rect is degenerate (zero scale); localPoint is then left unchanged.
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, const Vec2& screenPoint, Vec2& localPoint);
bool RectangleContainsScreenPoint(const RectTransform& rect, const Vec2& screenPoint);
// Scale factor of the rect's canvas (1 without one).
float CanvasScaleFactor(const RectTransform& rect);
}  // namespace RectTransformUtility

}  // namespace engine
