/*
 * Keeps the static tuning values of many classes in two lists and walks them with a visitor.
 * ApplyTuning assigns config values through the first list; Capture walks both and stores one
 * restoring closure per static, which Restore runs. A static added to either list is therefore
 * covered by snapshots without further code.
 */
#include "game/ui/Shop.h"
#include "game/core/TuningStatics.h"

#include <algorithm>

#include "game/core/GameConfig.h"
#include "game/core/GameScreen.h"
#include "game/core/StageController.h"
#include "game/core/Tower.h"
#include "game/floors/Crystal.h"
#include "game/floors/FloorProvider.h"
#include "game/play/LineSling.h"
#include "game/play/Sling.h"
#include "game/play/TransitSling.h"
#include "game/visuals/ColorTheme.h"
#include "game/visuals/Curver.h"

namespace game {
namespace {

// The one list: each static with the value the config gives it.
template <typename Visit>
void VisitTuning(const GameConfigValues& v, Visit&& visit) {
    visit(Tower::SpeedStep, v.SpeedStep);
    visit(Tower::MaxSpeed, v.MaxSpeed);
    visit(Sling::MAX_FORCE, v.MaxShootForce);
    visit(Sling::MIN_FORCE, v.MinShootForce);
    visit(Sling::AIM_RADIUS, v.AimRadius);
    visit(Sling::MIN_SLING_TENSION, v.MinShootTension);
    visit(LineSling::DEMP_TIME, v.SlingDempferTime);
    visit(LineSling::EASE_TYPE, v.SlingDempEaseType);
    // The one entry that is not a plain copy: the configured height goes through TransitHeightFor,
    // and the result is what Tower compares landings with.
    visit(FloorProvider::TRANSIT_FLOOR_HEIGHT, FloorProvider::TransitHeightFor(v.TransitFloorHeight));
    visit(GameScreen::MinFloorsToRevive, v.MinFloorsToRevive);
    visit(GameScreen::MinFloorsToRevivePercent, v.MinFloorsToRevivePercent);
    visit(GameScreen::interstitialAfterDeathCount, v.interstitialAfterDeathCount);
    visit(GameScreen::firstInterstitialAfterStageCount, v.firstInterstitialAfterStageCount);
    visit(TransitSling::RotationAxes, v.TransitAxesRotation);
    visit(TransitSling::RotationSpeed, v.TransitRotationSpeed);
    visit(LineSling::MinRotationSpeed, v.NormalMinRotationSpeed);
    visit(LineSling::MaxRotationSpeed, v.NormalMaxRotationSpeed);
    visit(LineSling::RotationAxes, v.NormalRotationAxes);
    visit(Shop::REWARDED_GEMS_AMOUNT, v.RewardedGemsAmount);
    visit(Crystal::GEM_BONUS, v.GemBonus);
    visit(GameConfig::GEM_CHANCE, v.GemPlacementChance);
    visit(GameConfig::GIFT_GEMS, v.GiftGemsAmount);
    visit(GameConfig::MAX_BALL_IDLE_TIME, v.maxIdleTime);
    visit(GameConfig::PULSE_AFTER_IDLE_TIME, v.pulseIdleTime);
    visit(GameConfig::PULSE_INTERVALS, v.deathPulseIntervals);
}

// Statics that play itself changes, or that the scene sets from its other
// settings files; a snapshot restores them too.
template <typename Visit>
void VisitPlayState(Visit&& visit) {
    visit(Curver::MAX_POINTS);
    visit(ColorTheme::Current);
    visit(Tower::ObstacleSpeed);
    visit(StageController::LevelsInStage);
    visit(StageController::CurrentLevel);
    visit(GameScreen::rewardedUseCount);
}

}  // namespace

void ApplyTuning(const GameConfigValues& values) {
    VisitTuning(values, [](auto& target, const auto& value) { target = value; });
}

TuningSnapshot TuningSnapshot::Capture() {
    TuningSnapshot s;
    // Takes the target by reference and its present value by copy. The reference stays valid after
    // keep returns because it names a static, not the lambda's own parameter.
    const auto keep = [&s](auto& target) { s.restores.push_back([&target, old = target] { target = old; }); };
    // The default config only satisfies the signature: this visitor ignores the values and uses
    // the targets, so no static changes during capture.
    VisitTuning(GameConfigValues{}, [&keep](auto& target, const auto&) { keep(target); });
    VisitPlayState(keep);
    return s;
}

void TuningSnapshot::Restore() const {
    // The closures keep their old values, so one snapshot can be restored repeatedly.
    for (const auto& restore : restores) restore();
}

}  // namespace game
