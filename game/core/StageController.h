#pragma once
// Stage and level counting. A level is a landing; a stage ends on its
// transition floor. The counters are static, shared by the scene and reset by
// Init at every tower creation; the stage number itself is persisted through
// GeneralSettings. The stage bar listens to ProgressUpdated and StageUpdated.
//
// With a stage length of 1 or less from the picker LevelsInStage is 0 or
// negative: Progress stays 0 and NewLevel never advances the stage.

#include <string_view>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"

namespace game {

class FloorPicker;

class StageController : public engine::Component {
public:
    static constexpr std::string_view RESET_BUTTON_LABEL = "reset stage + hs";

    static inline int LevelsInStage = 0;  // levels to count in the current stage
    static inline int CurrentLevel = 0;   // levels counted so far in it
    static inline engine::Event<> ProgressUpdated;
    static inline engine::Event<> StageUpdated;  // a stage began, or its display must be refreshed

    // The persisted stage, counted from 1.
    static int CurrentStage(const engine::Scene& scene);
    static void SetCurrentStage(const engine::Scene& scene, int value);
    // Percent of the stage done, 0..100, truncated; 0 when LevelsInStage <= 0.
    static int Progress();

    StageController() = default;
    explicit StageController(FloorPicker* picker) : floorPicker(picker) {}

    FloorPicker* floorPicker = nullptr;  // scene reference

    // Start of a run: the picker's offset for the stored stage, counters reset.
    void Init();
    // A landing on an ordinary or a transition floor.
    void NewLevel();
    // A landing on the floor after a transition floor.
    void NewStage();

    void Start() override;
    void OnDestroy() override;

    // What the debug button does: stage and best score back to 1.
    static void ResetStageAndHighScore(const engine::Scene& scene);

private:
    // Landings counted in the stored stage: the first landing after a
    // transition floor starts the stage and is not one of them.
    int GetLevelsInStage() const;
    void CustomGUI_OnDebugGUI();

    engine::EventToken debugGuiToken;
};

}  // namespace game
