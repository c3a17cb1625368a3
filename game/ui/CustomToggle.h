#pragma once
// The look of a two-state toggle: one image for on, one for off (scene
// objects, e.g. the sound-on and sound-off icons). UpdateState shows the
// state and sets the toggle control's own value only when it differs, so no
// extra change notification is raised.

#include "engine/scene/Component.h"

namespace engine {
class Node;
class Toggle;
}  // namespace engine

namespace game {

class CustomToggle : public engine::Component {
public:
    engine::Node* onImage = nullptr;   // scene-set
    engine::Node* offImage = nullptr;  // scene-set

    void DeclareLinks(engine::Links& links) const override;
    void UpdateState(bool isOn);
};

}  // namespace game
