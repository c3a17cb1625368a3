#pragma once
// A frame-time label: smoothed frame time and rate, blue at 30 fps and above,
// red below. Writes to the Text on its own node (found when the scene
// starts); shows only while the debug overlay is switched on.

#include <string>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Text;
}

namespace game {

class FPSDisplay : public engine::Component {
public:
    static inline const engine::Color FAST_COLOR{0.3f, 0.55f, 1.0f, 1.0f};
    static inline const engine::Color SLOW_COLOR{1.0f, 0.25f, 0.25f, 1.0f};

    float deltaTime = 1.0f / 60.0f;  // smoothed seconds per frame
    engine::Text* text = nullptr;

    void Start() override;
    void Update() override;

    static engine::Color ColorFor(float fps);
    // "16.7 ms (60 fps)"
    static std::string Format(float deltaTime);
};

}  // namespace game
