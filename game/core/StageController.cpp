#include "game/core/StageController.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "game/floors/FloorPicker.h"
#include "game/services/AnalyticsKeys.h"
#include "game/services/AnalyticsManager.h"
#include "game/storage/CustomPrefs.h"
#include "game/storage/GeneralSettings.h"
#include "game/util/DebugControls.h"

namespace game {

int StageController::CurrentStage(const engine::Scene& scene) { return GeneralSettings::CurrentStage(scene); }

void StageController::SetCurrentStage(const engine::Scene& scene, int value) {
    GeneralSettings::SetCurrentStage(scene, value);
}

int StageController::Progress() {
    if (LevelsInStage <= 0) return 0;
    // Integer arithmetic truncates exactly; a float product can land just below a whole percent.
    const std::int64_t percent = static_cast<std::int64_t>(CurrentLevel) * 100 / LevelsInStage;
    // Level 3 of 7 gives 300 / 7 = 42. Widening before the multiplication keeps it from
    // overflowing int, and the clamp holds the result at 100 if more landings are counted than the
    // stage has.
    return static_cast<int>(std::clamp<std::int64_t>(percent, 0, 100));
}

int StageController::GetLevelsInStage() const {
    if (!floorPicker) {
        engine::LogError("StageController has no floor picker: set floorPicker in the scene");
        return 0;
    }
    return floorPicker->GetLevelsInStage(GeneralSettings::CurrentStage(GetScene())) - 1;
}

void StageController::Init() {
    if (floorPicker) floorPicker->SetStage(GeneralSettings::CurrentStage(GetScene()));
    LevelsInStage = GetLevelsInStage();
    CurrentLevel = 0;
    if (ProgressUpdated.HasListeners()) ProgressUpdated.Raise();
    if (StageUpdated.HasListeners()) StageUpdated.Raise();
}

void StageController::NewLevel() {
    CurrentLevel += 1;
    if (CurrentLevel == LevelsInStage) {
        GeneralSettings::SetCurrentStage(GetScene(), GeneralSettings::CurrentStage(GetScene()) + 1);
        // Saved at once: a stage reached is progress a crash must not take back.
        // The line comes after the save and reaches the file at once, so the
        // log never names a stage the store does not hold.
        CustomPrefs::Save(GetScene());
        engine::LogInfo("Stage {} reached", GeneralSettings::CurrentStage(GetScene()));
        engine::Log::Flush();
    }
    ProgressUpdated.Raise();
}

void StageController::NewStage() {
    LevelsInStage = GetLevelsInStage();
    CurrentLevel = 0;
    ProgressUpdated.Raise();
    StageUpdated.Raise();

    const int stage = GeneralSettings::CurrentStage(GetScene());
    if (AnalyticsManager* analytics = AnalyticsManager::Instance(GetScene())) {
        const AnalyticsParameters stageParams{{std::string(AnalyticsKeys::ParametersKeys::STAGE), stage}};
        analytics->SendEvent(AnalyticsKeys::NEW_STAGE, std::nullopt, &stageParams);
        // The stage number was raised when the last floor was reached, and the
        // count still holds the deaths of the stage just finished: report them
        // under that stage's number.
        const int finishedStage = stage - 1;
        const auto& stages = analytics->StagesForDeathCountPerStageEvents();
        if (finishedStage >= 1 && std::find(stages.begin(), stages.end(), finishedStage) != stages.end()) {
            const AnalyticsParameters deathParams{{std::string(AnalyticsKeys::ParametersKeys::DEATH_COUNT),
                                                   std::to_string(GeneralSettings::DeathCountPerStage(GetScene()))}};
            analytics->SendEvent(
                std::string(AnalyticsKeys::DEATH_COUNT_PER_STAGE_PREFIX) + std::to_string(finishedStage),
                std::nullopt, &deathParams);
        }
    }
    GeneralSettings::SetDeathCountPerStage(GetScene(), 0);
}

void StageController::Start() {
    debugGuiToken = DebugControls::AddOnDebugGUI(GetScene(), [this] { CustomGUI_OnDebugGUI(); });
}

void StageController::OnDestroy() {
    DebugControls::RemoveOnDebugGUI(GetScene(), debugGuiToken);
    debugGuiToken = {};
}

void StageController::CustomGUI_OnDebugGUI() {
    if (DebugControls::Button(engine::Rect{0.0f, 0.0f, 200.0f, 200.0f}, RESET_BUTTON_LABEL))
        ResetStageAndHighScore(GetScene());
}

void StageController::ResetStageAndHighScore(const engine::Scene& scene) {
    GeneralSettings::SetCurrentStage(scene, 1);
    GeneralSettings::SetHighScore(scene, 1);
}

}  // namespace game
