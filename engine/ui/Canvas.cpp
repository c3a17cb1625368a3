/*
 * Computes the scale between screen pixels and canvas units, and gives a scene's root canvases in
 * drawing order. Enabling a canvas puts it in its scene's list, and disabling or destroying it
 * takes it out. InDrawOrder filters and sorts that list, while Size divides the screen by the
 * factor from the scaler on the same node.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/input/Pointer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

float CanvasScaler::ScaleFactorFor(const Vec2& screen, const Vec2& reference, float match) {
    // Written as a negated test so that NaN fails it too; log2 below needs positive ratios.
    if (!(screen.x > 0.0f && screen.y > 0.0f && reference.x > 0.0f && reference.y > 0.0f)) return 1.0f;
    const float logW = std::log2(screen.x / reference.x);
    const float logH = std::log2(screen.y / reference.y);
    // Blending logarithms makes opposite ratios cancel: width ratio 2 and height ratio 0.5 at
    // match 0.5 give 2^0 = 1, where a plain average gives 1.25.
    return std::exp2(Lerp(logW, logH, Clamp01(match)));
}

float CanvasScaler::ScaleFactor() const {
    const Vec4 inputs(static_cast<float>(Screen::width), static_cast<float>(Screen::height), referenceResolution);
    if (inputs != lastInputs || matchWidthOrHeight != lastMatch) {
        lastFactor = ScaleFactorFor(Vec2(inputs.x, inputs.y), referenceResolution, matchWidthOrHeight);
        lastInputs = inputs;
        lastMatch = matchWidthOrHeight;
    }
    return lastFactor;
}

const CanvasScaler* Canvas::Scaler() const {
    // A pointer compare per component and one remembered cast; a scaler
    // destroyed since is not found (or not a scaler any more) and is looked up again.
    const Node& n = GetNode();
    for (std::size_t i = 0; i < n.ComponentCount(); ++i) {
        if (&n.ComponentAt(i) != knownScaler) continue;
        if (const auto* scaler = node_detail::CastComponent<const CanvasScaler>(&n.ComponentAt(i))) return scaler;
        break;
    }
    const auto* scaler = n.GetComponent<CanvasScaler>();
    knownScaler = scaler;
    return scaler;
}

float Canvas::ScaleFactor() const {
    const CanvasScaler* scaler = Scaler();
    return scaler && scaler->Enabled() ? scaler->ScaleFactor() : 1.0f;
}

Vec2 Canvas::Size() const {
    return Vec2(static_cast<float>(Screen::width), static_cast<float>(Screen::height)) / ScaleFactor();
}

// A disabled canvas above does not count, so a nested one becomes a root while its ancestors'
// canvases are off.
bool Canvas::IsRootCanvas() const {
    for (const Node* a = GetNode().Parent(); a; a = a->Parent()) {
        if (const Canvas* c = a->GetComponent<Canvas>(); c && c->Enabled()) return false;
    }
    return true;
}

void Canvas::OnEnable() {
    // A fresh serial on each enable puts a re-enabled canvas after others of equal sortingOrder.
    serial = ++nextSerial;
    registeredIn = &GetNode().GetScene();
    registeredIn->canvases.push_back(this);
}

void Canvas::OnDisable() { Unregister(); }

Canvas::~Canvas() { Unregister(); }

void Canvas::Unregister() {
    // Null after the first call, so destruction following OnDisable does nothing.
    if (!registeredIn) return;
    std::erase(registeredIn->canvases, this);
    registeredIn = nullptr;
}

// The result is the scene's own buffer, refilled by the next call for that scene.
const std::vector<Canvas*>& Canvas::InDrawOrder(const Scene& scene) {
    std::vector<Canvas*>& ordered = scene.canvasDrawOrder;
    ordered.clear();
    for (Canvas* c : scene.canvases) {
        if (c->IsRootCanvas()) ordered.push_back(c);
    }
    // Insertion sort: a handful of canvases, stable, and no temporary buffer
    // (std::stable_sort would allocate every frame).
    const auto before = [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder : a->serial < b->serial;
    };
    for (std::size_t i = 1; i < ordered.size(); ++i) {
        Canvas* c = ordered[i];
        std::size_t j = i;
        for (; j > 0 && before(c, ordered[j - 1]); --j) ordered[j] = ordered[j - 1];
        ordered[j] = c;
    }
    return ordered;
}

}  // namespace engine
