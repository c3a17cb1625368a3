#pragma once
// Creating a GameConfig writes process-wide statics and a FloorPicker reads
// files under the assets path. This keeps both from leaking between tests:
// every static the two touch is saved and put back, the assets path too, and
// singletons start from a clean registry.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/io/Paths.h"
#include "game/core/GameConfig.h"
#include "game/core/GameScreen.h"
#include "game/core/StageController.h"
#include "game/core/Tower.h"
#include "game/floors/Crystal.h"
#include "game/floors/Difficulties.h"
#include "game/floors/FloorProvider.h"
#include "game/play/LineSling.h"
#include "game/play/Sling.h"
#include "game/play/TransitSling.h"
#include "game/util/SingletonComponent.h"

namespace upsling_test {

class TuningStatics {
public:
    TuningStatics() { game::SingletonRegistry::ResetAll(); }
    ~TuningStatics() {
        game::Tower::ObstacleSpeed = obstacleSpeed;
        game::Tower::SpeedStep = speedStep;
        game::Tower::MaxSpeed = maxSpeed;
        game::Sling::MAX_FORCE = maxForce;
        game::Sling::MIN_FORCE = minForce;
        game::Sling::AIM_RADIUS = aimRadius;
        game::Sling::MIN_SLING_TENSION = minTension;
        game::LineSling::DEMP_TIME = dempTime;
        game::LineSling::EASE_TYPE = easeType;
        game::LineSling::MinRotationSpeed = lineMinSpin;
        game::LineSling::MaxRotationSpeed = lineMaxSpin;
        game::LineSling::RotationAxes = lineAxes;
        game::TransitSling::RotationSpeed = transitSpin;
        game::TransitSling::RotationAxes = transitAxes;
        game::Crystal::GEM_BONUS = gemBonus;
        game::FloorProvider::TRANSIT_FLOOR_HEIGHT = transitHeight;
        game::GameConfig::GEM_CHANCE = gemChance;
        game::GameConfig::GIFT_GEMS = giftGems;
        game::GameConfig::MAX_BALL_IDLE_TIME = maxIdle;
        game::GameConfig::PULSE_AFTER_IDLE_TIME = pulseIdle;
        game::GameConfig::PULSE_INTERVALS = pulseIntervals;
        game::StageController::LevelsInStage = levelsInStage;
        game::StageController::CurrentLevel = currentLevel;
        game::GameScreen::MinFloorsToRevive = minFloorsToRevive;
        game::GameScreen::MinFloorsToRevivePercent = minFloorsToRevivePercent;
        game::GameScreen::interstitialAfterDeathCount = interstitialAfterDeaths;
        game::GameScreen::firstInterstitialAfterStageCount = firstInterstitialStage;
        game::GameScreen::rewardedUseCount = rewardedUseCount;
        engine::Paths::SetAssetsPath(assets);
        game::SingletonRegistry::ResetAll();
    }

private:
    int minFloorsToRevive = game::GameScreen::MinFloorsToRevive;
    int minFloorsToRevivePercent = game::GameScreen::MinFloorsToRevivePercent;
    int interstitialAfterDeaths = game::GameScreen::interstitialAfterDeathCount;
    int firstInterstitialStage = game::GameScreen::firstInterstitialAfterStageCount;
    int rewardedUseCount = game::GameScreen::rewardedUseCount;
    float obstacleSpeed = game::Tower::ObstacleSpeed;
    float speedStep = game::Tower::SpeedStep;
    float maxSpeed = game::Tower::MaxSpeed;
    float maxForce = game::Sling::MAX_FORCE;
    float minForce = game::Sling::MIN_FORCE;
    float aimRadius = game::Sling::AIM_RADIUS;
    float minTension = game::Sling::MIN_SLING_TENSION;
    float dempTime = game::LineSling::DEMP_TIME;
    game::EaseType easeType = game::LineSling::EASE_TYPE;
    float lineMinSpin = game::LineSling::MinRotationSpeed;
    float lineMaxSpin = game::LineSling::MaxRotationSpeed;
    engine::Vec3 lineAxes = game::LineSling::RotationAxes;
    float transitSpin = game::TransitSling::RotationSpeed;
    engine::Vec3 transitAxes = game::TransitSling::RotationAxes;
    int gemBonus = game::Crystal::GEM_BONUS;
    float transitHeight = game::FloorProvider::TRANSIT_FLOOR_HEIGHT;
    float gemChance = game::GameConfig::GEM_CHANCE;
    int giftGems = game::GameConfig::GIFT_GEMS;
    float maxIdle = game::GameConfig::MAX_BALL_IDLE_TIME;
    float pulseIdle = game::GameConfig::PULSE_AFTER_IDLE_TIME;
    std::vector<float> pulseIntervals = game::GameConfig::PULSE_INTERVALS;
    int levelsInStage = game::StageController::LevelsInStage;
    int currentLevel = game::StageController::CurrentLevel;
    std::string assets = engine::Paths::AssetsPath();
};

// A table from row starts, each row given its mix.
inline std::vector<game::DifficultyLevel> Table(const std::vector<int>& starts,
                                                const std::vector<game::PackWeight>& mix = {
                                                    {game::LevelPackType::Easy, 1}}) {
    std::vector<game::DifficultyLevel> rows;
    for (int s : starts) rows.push_back({s, mix});
    return rows;
}

}  // namespace upsling_test
