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
// The loaders are the scene files' strict reader (game/util/Settings.h): a
// wrong type, a non-finite number, a value out of its range (or a broken
// cross-field rule such as MaxShootForce >= MinShootForce) or text that is
// not JSON rejects the whole file with the file, the key, the range and the
// value; a missing key keeps its default; an unknown key is logged as a
// warning and ignored. Nothing here throws.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "game/floors/Difficulties.h"
#include "game/floors/LevelData.h"
#include "game/util/Settings.h"

namespace engine {
class Text;
}

namespace game {

// Everything a designer tunes on GameConfig. Defaults and valid ranges are
// the rows of GameConfigFields() (GameConfig.cpp); a default-constructed
// value holds the defaults.
struct GameConfigValues {
    GameConfigValues();
    std::vector<DifficultyLevel> diffuclties;  // the difficulty table (difficulties.json)
    int MinFloorsToRevive{};
    int MinFloorsToRevivePercent{};
    int interstitialAfterDeathCount{};
    int firstInterstitialAfterStageCount{};
    float AimRadius{};        // world units: longest pull
    float MinShootForce{};    // impulse of the weakest shot
    float MaxShootForce{};    // impulse at full tension; not below MinShootForce
    float SpeedStep{};        // obstacle speed factor per stage
    float MaxSpeed{};         // cap of the obstacle speed factor
    float TransitFloorHeight{};  // world units; transition floors are never lower than 16
    float TransitRotationSpeed{};  // degrees per second
    engine::Vec3 TransitAxesRotation{};
    float NormalMinRotationSpeed{};  // degrees per second at tension 0
    float NormalMaxRotationSpeed{};  // degrees per second at tension 1
    engine::Vec3 NormalRotationAxes{};
    float MinShootTension{};   // a release below this tension cancels the pull
    float SlingDempferTime{};  // seconds of the cancel animation
    EaseType SlingDempEaseType{};
    int RewardedGemsAmount{};
    int GiftGemsAmount{};
    int GemBonus{};
    float GemPlacementChance{};  // 0..1
    float maxIdleTime{};         // seconds resting in a sling before the ball explodes; above pulseIdleTime
    float pulseIdleTime{};       // seconds resting before the death warning
    std::vector<float> deathPulseIntervals;  // seconds
};

// The rows of game_config.json.
const settings::Table<GameConfigValues>& SettingsFields(settings::Tag<GameConfigValues>);

// difficulties.json: the table as the file holds it.
struct DifficultyTableFile {
    std::vector<DifficultyLevel> diffuclties;
};
const settings::Table<DifficultyTableFile>& SettingsFields(settings::Tag<DifficultyTableFile>);

class GameConfig : public engine::Component, public GameConfigValues, public DifficultySource {
public:
    // Valid once a GameConfig has been created. GEM_CHANCE, GIFT_GEMS and
    // PULSE_INTERVALS are held by the code that reads them (CompoundFloor,
    // GiftButton, Background); these names refer to the same values.
    static float& GEM_CHANCE;
    static int& GIFT_GEMS;
    static inline float MAX_BALL_IDLE_TIME = 0.0f;
    static inline float PULSE_AFTER_IDLE_TIME = 0.0f;
    static std::vector<float>& PULSE_INTERVALS;

    GameConfig() = default;
    explicit GameConfig(const GameConfigValues& values) : GameConfigValues(values) {}

    // Scene references: labels that show the rewarded gem amount. Null
    // entries are skipped.
    std::vector<engine::Text*> rewardedTextLabels;

    // difficulties (DifficultySource): the table the floor picker reads; set
    // from diffuclties on creation.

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
