#pragma once
// Fits the fog image, authored for a 1920-unit-tall reference screen, to the
// height of its parent rectangle once at start; its width is kept.

#include "engine/scene/Component.h"

namespace game {

class Fog : public engine::Component {
public:
    static constexpr float REFERENCE_HEIGHT = 1920.0f;
    void Start() override;
};

}  // namespace game
