/*
 * Shows stage progress as two numbers and a fill bar. While enabled, each of two events redraws
 * its own half, with the stage read from the settings and the progress through the counter
 * pointers.
 */
#include "game/visuals/StageUI.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/storage/GeneralSettings.h"
#include "game/visuals/Score.h"

namespace game {

void StageUI::OnCreate() {
    // The handlers dereference these links without null checks.
    RequireWired("StageUI", {{"currentStageLabel", currentStageLabel},
                             {"nextStageLabel", nextStageLabel},
                             {"fillRt", fillRt},
                             {"counters.currentLevel", counters.currentLevel},
                             {"counters.levelsInStage", counters.levelsInStage},
                             {"counters.progressUpdated", counters.progressUpdated},
                             {"counters.stageUpdated", counters.stageUpdated}});
}

void StageUI::OnEnable() {
    stageToken = counters.stageUpdated->Subscribe([this] { UpdateStageUI(); });
    progressToken = counters.progressUpdated->Subscribe([this] { UpdateProgressUI(); });
    // Changes made while the bar was disabled raised no redraw here, so both halves are refreshed
    // at once.
    UpdateStageUI();
    UpdateProgressUI();
}

void StageUI::OnDisable() {
    counters.stageUpdated->Unsubscribe(stageToken);
    counters.progressUpdated->Unsubscribe(progressToken);
}

void StageUI::UpdateStageUI() {
    const int stage = GeneralSettings::CurrentStage(GetScene());
    SetNumber(*currentStageLabel, stage);
    SetNumber(*nextStageLabel, stage + 1);
}

void StageUI::UpdateProgressUI() {
    const int levels = *counters.levelsInStage;
    // Dividing as floats keeps the fraction; a stage without levels shows no progress.
    const float p = levels > 0 ? static_cast<float>(*counters.currentLevel) / static_cast<float>(levels) : 0.0f;
    // With 3 of 10 levels and widths 0 to 551 this is 165.3; a bar now 100 wide gains 65.3.
    const float width = static_cast<float>(minFillWidth) + p * static_cast<float>(maxFillWidth - minFillWidth);
    // Stretched anchors add the parent's width; only the difference is ours to set.
    fillRt->sizeDelta.x += width - fillRt->Size().x;
}

}  // namespace game
