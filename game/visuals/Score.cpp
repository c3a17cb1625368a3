#include "game/visuals/Score.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/storage/GeneralSettings.h"
#include "game/storage/Leaderboards.h"
#include "game/visuals/ScaleTween.h"

namespace game {

void SetNumber(engine::Text& label, int n) {
    // A 32-bit int needs at most 11 characters, sign included, so the conversion always fits; the
    // returned end pointer makes a terminator unnecessary.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    label.text.assign(digits, end);
}

void Score::OnCreate() {
    if (Score* registered = Instance(GetScene()); registered && registered != this) {
        engine::LogWarning("Score: another score is registered; this one removes itself");
        GetScene().Destroy(GetNode());
        return;
    }
    SingletonCore<Score>::Register(*this);
    GetNode().SetPersistent(true);
}

void Score::Start() {
    RequireWired("Score", {{"scoreLabel", scoreLabel}, {"gemLabel", gemLabel}, {"gemsLabel", gemsLabel}});
}

void Score::OnApplicationQuit() {
    // Quit, the close button, a signal, the end of a bounded run: the store
    // is saved after this, so the run's score is kept like a death's.
    UpdateRecords();
}

void Score::OnDestroy() { SingletonCore<Score>::Unregister(*this); }

void Score::NewGame() {
    // The run that ends here may not have reached the game-over popup (Pause
    // -> Menu, a restart): its score still counts for the best.
    UpdateRecords();
    value = 0;
    hightscoreEventSent = false;
    SetNumber(*gemLabel, GeneralSettings::GemsCount(GetScene()));
    highscore = GeneralSettings::HighScore(GetScene());
    // The very first run never announces a new best.
    if (highscore <= 0) hightscoreEventSent = true;
    RefreshScoreView();
}

void Score::NewStage() {
    value = 0;
    RefreshScoreView();
}

void Score::UpdateScore(int points) {
    value += points;
    RefreshScoreView();
}

void Score::RefreshScoreView() {
    SetNumber(*scoreLabel, value);
    // Restarting means a quick second change begins its bounce from scale 1 rather than running
    // two bounces on one label.
    StopRoutine(bounceCoroutine);
    bounceCoroutine = StartRoutine(ScoreBounce());
}

void Score::UpdateGems() {
    StopRoutine(gemBounceCoroutine);
    // A counter switched off runs no routine: it takes the count at once.
    if (!GetNode().ActiveInHierarchy()) {
        if (gemLabel) SetNumber(*gemLabel, GeneralSettings::GemsCount(GetScene()));
        return;
    }
    gemBounceCoroutine = StartRoutine(GemsBounce());
}

engine::Routine Score::ScoreBounce() {
    engine::Node& node = scoreLabel->GetNode();
    const engine::Vec3 peak(scaleFactor, scaleFactor, 1.0f);
    co_await EasedScaleTween(node, engine::Vec3(1.0f), peak, pulseUpTime, ease);
    co_await EasedScaleTween(node, peak, engine::Vec3(1.0f), pulseDownTime, EaseType::Linear);
    bounceCoroutine = {};
}

engine::Routine Score::GemsBounce() {
    co_await engine::Seconds(gemBounceDelay);
    SetNumber(*gemLabel, GeneralSettings::GemsCount(GetScene()));
    engine::Node& node = gemsLabel->GetNode();
    const engine::Vec3 peak(scaleFactor, scaleFactor, 1.0f);
    co_await EasedScaleTween(node, engine::Vec3(1.0f), peak, pulseUpTime, ease);
    co_await EasedScaleTween(node, peak, engine::Vec3(1.0f), pulseDownTime, EaseType::Linear);
    gemBounceCoroutine = {};
}

int Score::HighScore() {
    if (highscore == 0) highscore = GeneralSettings::HighScore(GetScene());
    return highscore;
}

void Score::UpdateRecords() {
    if (highscore == 0) highscore = GeneralSettings::HighScore(GetScene());
    if (highscore >= value) return;
    GeneralSettings::SetHighScore(GetScene(), value);
    if (leaderboards) leaderboards->ReportScore(value);
    highscore = value;
}

bool Score::IsNewHighscore() {
    // With a best of 50, a score of 50 gives false and 51 gives true, once. A true answer uses up
    // the announcement, so calling this directly silences CheckIsNewHighscore until the next
    // NewGame.
    if (highscore >= value || hightscoreEventSent) return false;
    hightscoreEventSent = true;
    return true;
}

void Score::CheckIsNewHighscore(engine::Vec3 position) {
    if (!IsNewHighscore()) return;
    if (OnNewHighscore.HasListeners()) OnNewHighscore.Raise(position);
}

}  // namespace game
