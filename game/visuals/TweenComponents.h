#pragma once
// The tween components: each drives one property of one target from a start
// value to an end value with the factor its TweenBase hands it (0 at the
// begin state, 1 at the end state). Values are clamped to the end where a
// property has no sense beyond it (sizes, rotations, colours, pictures) and
// follow an overshooting ease where it has (scale, opacity).
//
// The static helpers attach the component to an object if it has none and
// start it at once. Main thread.

#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Render.h"
#include "engine/ui/Sprite.h"
#include "game/visuals/TweenBase.h"

namespace engine {
class CanvasGroup;
class Image;
class Node;
class RectTransform;
}  // namespace engine

namespace game {

// Moves `target` along a quadratic (3 points) or cubic (4 points) Bézier curve, in world space.
class TweenBezierCurve : public TweenBase {
public:
    std::vector<engine::Vec3> bezierPoints;
    engine::Node* target = nullptr;

    void UpdateTweenWithFactor(float factor) override;
    // Attaches (or reuses) the tween on `object` and starts it with its own delay.
    static TweenBezierCurve& Move(engine::Node& object, const std::vector<engine::Vec3>& points, float duration);

private:
    bool warned = false;  // the point-count warning is logged once
};

class TweenGroupAlpha : public TweenBase {
public:
    float startAlpha = 0.0f;
    float endAlpha = 1.0f;
    engine::CanvasGroup* target = nullptr;

    void UpdateTweenWithFactor(float factor) override;
};

// Drives the rectangle's size (its sizeDelta, the size when its anchors meet).
class TweenRectSize : public TweenBase {
public:
    engine::Vec2 startSize{0.0f};
    engine::Vec2 endSize{0.0f};
    engine::RectTransform* target = nullptr;  // its own rectangle when none is set

    void OnCreate() override;
    void UpdateTweenWithFactor(float factor) override;
};

class TweenRotation : public TweenBase {
public:
    engine::Vec3 startRotation{0.0f};  // Euler angles, degrees
    engine::Vec3 endRotation{0.0f};
    engine::Node* target = nullptr;  // its own node when none is set

    void OnCreate() override;
    void UpdateTweenWithFactor(float factor) override;
    static TweenRotation& RotateTo(engine::Node& target, engine::Vec3 rotation, float duration);
};

class TweenScale : public TweenBase {
public:
    engine::Vec3 startScale{1.0f};
    engine::Vec3 endScale{1.0f};
    engine::Node* target = nullptr;
    engine::RectTransform* uiTarget = nullptr;

    void OnCreate() override;
    void UpdateTweenWithFactor(float factor) override;
    // The driven local scale: of target, else of uiTarget's node, else (0, 0, 0) and writes ignored.
    engine::Vec3 Scale() const;
    void SetScale(engine::Vec3 value);

    // Starts from the target's present scale. Reuses a scale tween already on
    // the object and drops the listeners wired to its events.
    static TweenScale& ScaleTo(engine::Node& target, engine::Vec3 scale, float duration);
    static TweenScale& ScaleTo(engine::Node& target, engine::Vec3 scale, float duration, float delay);
};

// The renderers and colour property a shader tween writes through per-renderer property blocks.
class TweenShader : public TweenBase {
public:
    std::vector<engine::Renderer*> renderers;
    std::string propertyName = "_Color";

protected:
    engine::MaterialPropertyBlock block;  // reused for every renderer, every frame
};

class TweenShaderColor : public TweenShader {
public:
    engine::Color startColor{1.0f};
    engine::Color endColor{1.0f};

    void UpdateTweenWithFactor(float factor) override;
};

// Flip-book: factor 0 shows the first picture, factor 1 the last.
class TweenSpriteAnimation : public TweenBase {
public:
    engine::Image* targetImage = nullptr;
    std::vector<engine::Sprite> sprites;

    void UpdateTweenWithFactor(float factor) override;
    // The picture index a factor shows (0 for an empty list).
    static std::size_t SpriteIndex(float factor, std::size_t count);
};

}  // namespace game
