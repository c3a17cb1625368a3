#pragma once
// The root of a UI tree drawn over the 3D scene in screen space.
//
// A Canvas on a node makes that node's subtree one UI layer. Canvases draw in
// sortingOrder (higher on top; equal orders in the order they were enabled);
// inside a canvas, later siblings and deeper children are on top. A Canvas
// below another Canvas adds nothing: its subtree belongs to the outer one.
//
// CanvasScaler, on the same node, sets the scale factor from the screen size:
// the reference resolution is what the layout was designed for, and
// matchWidthOrHeight blends, in log2 space, between fitting the width (0) and
// the height (1). Without a scaler one canvas unit is one pixel.
//
// The canvas area in canvas units is Screen::width/height / ScaleFactor().
// Main thread; each scene lists its enabled canvases (Scene::Canvases()).

#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class CanvasScaler : public Component {
public:
    Vec2 referenceResolution{1080.0f, 1920.0f};
    float matchWidthOrHeight = 0.0f;  // 0 = width, 1 = height

    float ScaleFactor() const;
    static float ScaleFactorFor(const Vec2& screenSize, const Vec2& referenceResolution, float match);

private:
    // The last factor and what it was computed from: asked many times a frame.
    mutable Vec4 lastInputs{-1.0f};  // screen size, reference resolution
    mutable float lastMatch = -1.0f;
    mutable float lastFactor = 1.0f;
};

class Canvas : public Component {
public:
    int sortingOrder = 0;

    float ScaleFactor() const;
    Vec2 Size() const;            // canvas units
    bool IsRootCanvas() const;    // no enabled Canvas above it

    ~Canvas() override;
    void OnEnable() override;
    void OnDisable() override;

    // The scene's enabled root canvases in drawing order (bottom first). The
    // vector is the scene's scratch: valid until the next call.
    static const std::vector<Canvas*>& InDrawOrder(const Scene& scene);

private:
    const CanvasScaler* Scaler() const;
    void Unregister();
    // Only a hint: checked against the node's live components before use.
    mutable const Component* knownScaler = nullptr;
    static inline unsigned nextSerial = 0;  // enable order, for equal sorting orders
    unsigned serial = 0;
    Scene* registeredIn = nullptr;
};

}  // namespace engine
