/*
 * Computes a UI element's transform and rectangle by walking up the node tree, and converts
 * between screen, canvas and local space. Layout finds the parent's layout, recursing up to a root
 * canvas or the screen, and LayoutIn applies one level of anchors, scale and rotation to it. The
 * bounds and the hit tests build on that result. No layout is kept, so a query repeats the walk to
 * the root.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/input/Pointer.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {

Mat3 Translate2D(const Vec2& t) {
    Mat3 m(1.0f);
    m[2] = Vec3(t, 1.0f);
    return m;
}

// Rotation about z taken from where the local x axis points, so any
// quaternion (even one with x/y tilt) gives a usable 2D angle.
Mat3 RotateScale2D(const Quat& q, const Vec2& s) {
    Mat3 m(1.0f);
    // Most UI is not rotated: skip the trigonometry the walk would repeat per node.
    if (q.x == 0.0f && q.y == 0.0f && q.z == 0.0f) {
        m[0] = Vec3(s.x, 0.0f, 0.0f);
        m[1] = Vec3(0.0f, s.y, 0.0f);
        return m;
    }
    const Vec3 ax = q * Vec3(1.0f, 0.0f, 0.0f);
    const float angle = std::atan2(ax.y, ax.x);
    const float c = std::cos(angle), sn = std::sin(angle);
    // The columns are the scaled local axes, so scale applies before rotation: 90 degrees with
    // scale (2, 1) sends the x axis to (0, 2).
    m[0] = Vec3(c * s.x, sn * s.x, 0.0f);
    m[1] = Vec3(-sn * s.y, c * s.y, 0.0f);
    return m;
}

Rect Bounds(const Mat3& m, const Rect& r) {
    // All four corners are needed, since under rotation any of them can be the extreme one.
    const Vec2 corners[4] = {TransformPoint2D(m, r.Min()), TransformPoint2D(m, {r.x + r.width, r.y}),
                             TransformPoint2D(m, r.Max()), TransformPoint2D(m, {r.x, r.y + r.height})};
    Vec2 lo = corners[0], hi = corners[0];
    for (const Vec2& c : corners) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    return Rect::MinMax(lo, hi);
}

}  // namespace

void RectTransform::Stretch() {
    anchorMin = Vec2(0.0f);
    anchorMax = Vec2(1.0f);
    anchoredPosition = Vec2(0.0f);
    sizeDelta = Vec2(0.0f);
}

RectLayout RectTransform::CanvasRootLayout(const Vec2& canvasSize, const Vec2& pivotFraction) {
    RectLayout out;
    // Shifting by the pivot cancels the rectangle's negative minimum, so the canvas corner lands
    // on (0, 0): 800 x 600 with pivot 0.5 has minimum (-400, -300) and shift (400, 300).
    out.toCanvas = Translate2D(canvasSize * pivotFraction);
    out.rect = Rect{-pivotFraction.x * canvasSize.x, -pivotFraction.y * canvasSize.y, canvasSize.x, canvasSize.y};
    return out;
}

RectLayout RectTransform::LayoutIn(const RectLayout& parent) const {
    const Vec2 parentSize = parent.rect.Size();
    // In an 800 x 600 parent, anchors at 0.5 leave just sizeDelta, such as 100 x 100; anchors 0 to
    // 1 with sizeDelta (-20, -10) give 780 x 590.
    const Vec2 size = parentSize * (anchorMax - anchorMin) + sizeDelta;
    const Vec2 anchorRef = parent.rect.Min() + parentSize * (anchorMin + (anchorMax - anchorMin) * pivot);
    const Node& n = GetNode();
    RectLayout out;
    // Read right to left: scale and rotate around the pivot, move the pivot to its place in the
    // parent, then apply the parent's transform.
    out.toCanvas = parent.toCanvas * Translate2D(anchorRef + anchoredPosition) *
                   RotateScale2D(n.LocalRotation(), Vec2(n.LocalScale()));
    out.rect = Rect{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    return out;
}

RectLayout RectTransform::Layout() const {
    const Node& n = GetNode();
    // On a root canvas node the anchors, offsets, scale and rotation are ignored; just the pivot
    // matters.
    if (const Canvas* c = n.GetComponent<Canvas>(); c && c->Enabled() && c->IsRootCanvas()) {
        return CanvasRootLayout(c->Size(), pivot);
    }
    // Ancestors without a RectTransform or root canvas are passed over, so their own scale and
    // rotation do not affect the layout.
    for (const Node* a = n.Parent(); a; a = a->Parent()) {
        if (const auto* rt = a->GetComponent<RectTransform>()) return LayoutIn(rt->Layout());
        if (const Canvas* c = a->GetComponent<Canvas>(); c && c->Enabled() && c->IsRootCanvas()) {
            return LayoutIn(CanvasRootLayout(c->Size(), Vec2(0.0f)));
        }
    }
    // Outside any canvas: lay out against the screen in pixels.
    return LayoutIn(CanvasRootLayout(Vec2(static_cast<float>(Screen::width), static_cast<float>(Screen::height)),
                                     Vec2(0.0f)));
}

Rect RectTransform::CanvasRect() const {
    const RectLayout l = Layout();
    return Bounds(l.toCanvas, l.rect);
}

Rect RectTransform::ScreenRect() const {
    const Rect r = CanvasRect();
    const float s = RectTransformUtility::CanvasScaleFactor(*this);
    return Rect{r.x * s, r.y * s, r.width * s, r.height * s};
}

Canvas* RectTransform::GetCanvas() const {
    Canvas* found = nullptr;
    for (const Node* a = &GetNode(); a; a = a->Parent()) {
        // The search goes on after a match, so the outermost enabled canvas wins, and its scale
        // factor is the one used for screen conversion.
        if (Canvas* c = a->GetComponent<Canvas>(); c && c->Enabled()) found = c;
    }
    return found;
}

namespace RectTransformUtility {

float CanvasScaleFactor(const RectTransform& rect) {
    const Canvas* c = rect.GetCanvas();
    return c ? c->ScaleFactor() : 1.0f;
}

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, const Vec2& screenPoint, Vec2& localPoint) {
    if (!IsFinite(screenPoint)) return false;
    const float s = CanvasScaleFactor(rect);
    const Mat3 m = rect.LocalToCanvasMatrix();
    const float det = m[0][0] * m[1][1] - m[1][0] * m[0][1];
    // Written as negated comparisons so that NaN is rejected too, along with a matrix that cannot
    // be inverted.
    if (!(std::abs(det) > 1e-12f) || !(s > 0.0f)) return false;
    // Pixels become canvas units first, because the matrix maps local space to canvas units, not
    // to pixels.
    const Vec2 local = TransformPoint2D(glm::inverse(m), screenPoint / s);
    if (!IsFinite(local)) return false;
    localPoint = local;
    return true;
}

bool RectangleContainsScreenPoint(const RectTransform& rect, const Vec2& screenPoint) {
    Vec2 local;
    return ScreenPointToLocalPointInRectangle(rect, screenPoint, local) && rect.LocalRect().Contains(local);
}

}  // namespace RectTransformUtility

}  // namespace engine
