#pragma once
// Adapts the UI to the screen's shape. On a wide screen (height / width below
// 1.4) the canvases' scalers match the height, so a layout made for the tall
// reference still fits; otherwise they match the width. The notch offset is
// the distance the top control groups keep from the top edge: 5 % of the
// canvas height, or the screen's safe-area top inset if that is larger.
//
// Both are computed when the component wakes and again whenever the screen
// size (or its safe area) changes, since the window can be resized at will.
// One instance, on the root canvas. Main thread.

#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "game/util/SingletonComponent.h"

namespace engine {
class CanvasScaler;
class RectTransform;
}  // namespace engine

namespace game {

class IphoneXOffset : public engine::Component {
public:
    static constexpr float WIDE_SCREEN_RATIO = 1.4f;  // height / width below this is wide
    static constexpr float OFFSET_FRACTION = 0.05f;   // of the canvas height

    static IphoneXOffset* Instance(const engine::Scene& scene) {
        return SingletonCore<IphoneXOffset>::Registered(scene);
    }

    engine::RectTransform* canvs = nullptr;             // scene-set: the canvas rectangle
    std::vector<engine::CanvasScaler*> scalers;         // scene-set: every UI canvas's scaler

    int Offset() const { return offset; }
    int CalcOffset();
    // Whether the last check found a wide screen.
    bool WideScreen() const { return wide; }

    void OnCreate() override;
    void Start() override { Check(); }
    void OnDestroy() override;
    void Update() override;

private:
    void Check();

    int offset = -1;
    bool wide = false;
    int seenWidth = -1, seenHeight = -1;
    float seenTopInset = -1.0f;
};

// Keeps a top control group `Offset` units below where the scene placed it,
// following the offset as it changes. Inside a SafeArea (every top group of
// the game is) the notch is already cleared by the safe area: only what the
// offset asks beyond the top inset is added, so a notch is not counted twice.
class TopOffset : public engine::Component {
public:
    void OnCreate() override;
    void Update() override;

private:
    engine::Vec2 basePosition{0.0f};
    bool based = false;
};

}  // namespace game
