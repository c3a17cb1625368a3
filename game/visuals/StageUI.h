#pragma once
// The stage bar: the current and the next stage number and a fill bar that
// grows as the floors of the stage are passed. Follows the stage counter's
// static events while enabled. Main thread.

#include "engine/core/Event.h"
#include "engine/scene/Component.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class StageUI : public engine::Component {
public:
    engine::Text* currentStageLabel = nullptr;  // may be null
    engine::Text* nextStageLabel = nullptr;     // may be null
    int minFillWidth = 0;                       // canvas units at no progress
    int maxFillWidth = 551;                     // canvas units at full progress
    engine::RectTransform* fillRt = nullptr;    // only its width is set; may be null

    void OnEnable() override;
    void OnDisable() override;

    void UpdateStageUI();
    void UpdateProgressUI();

private:
    engine::EventToken stageToken, progressToken;
};

}  // namespace game
