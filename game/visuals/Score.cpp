#include "game/visuals/Score.h"

#include "game/storage/GeneralSettings.h"
#include "game/storage/Leaderboards.h"

namespace game {

void Score::OnCreate() {
    if (!instance) instance = this;
}

void Score::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void Score::NewGame() {
    value = 0;
    hightscoreEventSent = false;
    highscore = GeneralSettings::HighScore();
    // The very first run never announces a new best.
    if (highscore <= 0) hightscoreEventSent = true;
    UpdateGems();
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

int Score::HighScore() {
    if (highscore == 0) highscore = GeneralSettings::HighScore();
    return highscore;
}

void Score::UpdateRecords() {
    if (highscore == 0) highscore = GeneralSettings::HighScore();
    if (highscore >= value) return;
    GeneralSettings::SetHighScore(value);
    if (leaderboards) leaderboards->ReportScore(value);
    highscore = value;
}

bool Score::IsNewHighscore() {
    if (highscore >= value || hightscoreEventSent) return false;
    hightscoreEventSent = true;
    return true;
}

void Score::CheckIsNewHighscore(engine::Vec3 position) {
    if (!IsNewHighscore()) return;
    if (OnNewHighscore.HasListeners()) OnNewHighscore.Raise(position);
}

}  // namespace game
