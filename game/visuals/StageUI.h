#pragma once
// The stage bar: the current and the next stage number and a fill bar that
// grows as the floors of the stage are passed. Follows the stage counter's
// events while enabled, reading the counters it is given. Main thread.

#include "engine/core/Event.h"
#include "engine/scene/Component.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

namespace game {

// The stage counting the bar follows (the stage controller's), set by the
// scene before the bar wakes.
struct StageCounters {
    const int* currentLevel = nullptr;   // levels counted in the current stage
    const int* levelsInStage = nullptr;  // levels to count in it; none when 0 or below
    engine::Event<>* progressUpdated = nullptr;
    engine::Event<>* stageUpdated = nullptr;  // a stage began, or its display must be refreshed
};

class StageUI : public engine::Component {
public:
    // Required links, checked when the bar wakes.
    StageCounters counters;
    engine::Text* currentStageLabel = nullptr;
    engine::Text* nextStageLabel = nullptr;
    engine::RectTransform* fillRt = nullptr;    // only its width is set
    int minFillWidth = 0;                       // canvas units at no progress
    int maxFillWidth = 551;                     // canvas units at full progress

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    void UpdateStageUI();
    void UpdateProgressUI();

private:
    engine::EventToken stageToken, progressToken;
};

}  // namespace game
