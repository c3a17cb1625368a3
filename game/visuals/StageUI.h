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
    // Required links, checked when the bar wakes.
    engine::Text* currentStageLabel = nullptr;
    engine::Text* nextStageLabel = nullptr;
    engine::RectTransform* fillRt = nullptr;    // only its width is set
    int minFillWidth = 0;                       // canvas units at no progress
    int maxFillWidth = 551;                     // canvas units at full progress

    void DeclareLinks(engine::Links& links) const override;
    void OnEnable() override;
    void OnDisable() override;

    void UpdateStageUI();
    void UpdateProgressUI();

private:
    engine::EventToken stageToken, progressToken;
};

}  // namespace game
