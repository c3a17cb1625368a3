#pragma once
// The one place where the game's tuning values are set. The scene fills a
// GameConfigValues from assets/scene/game_config.json and the difficulty
// table from assets/scene/difficulties.json, then creates the component with
// it; on creation the component copies the values into the static values the
// rest of the code reads (code reads the statics, never the component).
//
// Order matters: the component must be created before the floor picker and
// before anything reads the copied statics, which hold zero or their own
// initial values until then.
//
// The loaders are strict: a wrong type, a non-finite number, a value out of
// range or text that is not JSON rejects the whole file with a message naming
// the file, the field and the reason; a missing key keeps its default; an
// unknown key is logged as a warning and ignored. Nothing here throws.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "game/floors/Difficulties.h"
#include "game/floors/LevelData.h"

namespace engine {
class Text;
}

namespace game {

// Everything a designer tunes on GameConfig, with the values it has when the
// scene sets nothing.
struct GameConfigValues {
    std::vector<DifficultyLevel> diffuclties;  // the difficulty table (difficulties.json)
    int MinFloorsToRevive = 15;
    int MinFloorsToRevivePercent = 0;
    int interstitialAfterDeathCount = 0;
    int firstInterstitialAfterStageCount = 0;
    float AimRadius = 2.2f;        // world units: longest pull
    float MinShootForce = 15.0f;   // impulse of the weakest shot
    float MaxShootForce = 35.0f;   // impulse at full tension
    float SpeedStep = 1.05f;       // obstacle speed factor per stage
    float MaxSpeed = 1.05f;        // cap of the obstacle speed factor
    float TransitFloorHeight = 0.0f;  // world units; transition floors are never lower than 16
    float TransitRotationSpeed = 400.0f;  // degrees per second
    engine::Vec3 TransitAxesRotation{0.0f, 1.0f, 0.0f};
    float NormalMinRotationSpeed = 180.0f;  // degrees per second at tension 0
    float NormalMaxRotationSpeed = 400.0f;  // degrees per second at tension 1
    engine::Vec3 NormalRotationAxes{0.0f, 0.0f, 1.0f};
    float MinShootTension = 0.3f;   // a release below this tension cancels the pull
    float SlingDempferTime = 0.3f;  // seconds of the cancel animation
    EaseType SlingDempEaseType = EaseType::Linear;
    int RewardedGemsAmount = 50;
    int GiftGemsAmount = 50;
    int GemBonus = 5;
    float GemPlacementChance = 0.5f;  // 0..1
    float maxIdleTime = 5.0f;         // seconds resting in a sling before the ball explodes
    float pulseIdleTime = 2.5f;       // seconds resting before the death warning
    std::vector<float> deathPulseIntervals{1.0f, 0.6f, 0.4f, 0.2f, 0.2f, 0.2f};  // seconds
};

class GameConfig : public engine::Component, public GameConfigValues {
public:
    static constexpr float MIN_TRANSIT_FLOOR_HEIGHT = 16.0f;

    // Valid once a GameConfig has been created.
    static inline float GEM_CHANCE = 0.0f;
    static inline int GIFT_GEMS = 0;
    static inline float MAX_BALL_IDLE_TIME = 0.0f;
    static inline float PULSE_AFTER_IDLE_TIME = 0.0f;
    static inline std::vector<float> PULSE_INTERVALS;

    GameConfig() = default;
    explicit GameConfig(const GameConfigValues& values) : GameConfigValues(values) {}

    // Scene references: labels that show the rewarded gem amount. Null
    // entries are skipped.
    std::vector<engine::Text*> rewardedTextLabels;

    // The table the floor picker reads; set from diffuclties on creation.
    Difficulties difficulties;

    // False when the table is absent (null) or any row has no packs.
    static bool CheckDifficulties(const Difficulties* table);

    void OnCreate() override;
    void OnDestroy() override;

    // Strict readers. `file` names the source in messages. On failure they
    // give nothing and set error to "<file>: <field>: <reason>".
    static std::optional<GameConfigValues> ReadValues(std::string_view text, std::string_view file,
                                                      std::string& error);
    // {"diffuclties": [{"startFloor": 0, "packs": [{"pack": 0, "weight": 3}, ...]}, ...]}.
    // Beyond types, the table must be usable by the picker: at least two
    // rows, strictly increasing starts, the first at 0 or 1, packs Easy,
    // Medium or Hard only, and a positive weight in every row.
    static std::optional<std::vector<DifficultyLevel>> ReadDifficulties(std::string_view text, std::string_view file,
                                                                        std::string& error);
    // Reads <assets>/scene/game_config.json and <assets>/scene/difficulties.json
    // into one set of values. Either file missing, unreadable or rejected is
    // an error: the game cannot start without them.
    static std::optional<GameConfigValues> LoadSceneValues(std::string& error);

private:
    void CopyTuningValues();
    engine::EventToken remoteFetchToken;
};

}  // namespace game
