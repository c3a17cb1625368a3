#include "game/visuals/StageUI.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/StageController.h"
#include "game/storage/GeneralSettings.h"
#include "game/visuals/Score.h"

namespace game {

void StageUI::OnCreate() {
    RequireWired("StageUI",
                 {{"currentStageLabel", currentStageLabel}, {"nextStageLabel", nextStageLabel}, {"fillRt", fillRt}});
}

void StageUI::OnEnable() {
    stageToken = StageController::StageUpdated.Subscribe([this] { UpdateStageUI(); });
    progressToken = StageController::ProgressUpdated.Subscribe([this] { UpdateProgressUI(); });
    UpdateStageUI();
    UpdateProgressUI();
}

void StageUI::OnDisable() {
    StageController::StageUpdated.Unsubscribe(stageToken);
    StageController::ProgressUpdated.Unsubscribe(progressToken);
}

void StageUI::UpdateStageUI() {
    const int stage = GeneralSettings::CurrentStage(GetScene());
    SetNumber(*currentStageLabel, stage);
    SetNumber(*nextStageLabel, stage + 1);
}

void StageUI::UpdateProgressUI() {
    const float p = StageController::LevelsInStage > 0 ? static_cast<float>(StageController::CurrentLevel) /
                                                             static_cast<float>(StageController::LevelsInStage)
                                                       : 0.0f;
    const float width = static_cast<float>(minFillWidth) + p * static_cast<float>(maxFillWidth - minFillWidth);
    // Stretched anchors add the parent's width; only the difference is ours to set.
    fillRt->sizeDelta.x += width - fillRt->Size().x;
}

}  // namespace game
