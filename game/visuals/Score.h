#pragma once
// The run's score and the stored best. The counting rules are here; the
// labels and their bounces are drawn by the UI layer and come later (until
// then the view refresh only counts). The registered instance is the first
// one created; Instance() is null when there is none. Main thread.

#include "engine/core/Event.h"
#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace game {

class Leaderboards;

class Score : public engine::Component {
public:
    static Score* Instance() { return instance; }

    // A new best score was reached at this world position (first time in a run).
    static inline engine::Event<engine::Vec3> OnNewHighscore;

    Leaderboards* leaderboards = nullptr;  // scene-set; may be null

    virtual void NewGame();
    virtual void NewStage();
    // A landing worth `points`.
    virtual void UpdateScore(int points);
    // The stored gem count changed: refresh the gem counter.
    virtual void UpdateGems() {}
    // After a landing at a sling's world position.
    virtual void CheckIsNewHighscore(engine::Vec3 position);
    bool IsNewHighscore();
    // Stores a new best score; when the game-over popup opens.
    void UpdateRecords();

    int ScoreValue() const { return value; }
    int HighScore();

    void OnCreate() override;
    void OnDestroy() override;

protected:
    // Score label and bounce; drawn once the UI layer exists.
    virtual void RefreshScoreView() {}

private:
    static inline Score* instance = nullptr;
    int value = 0;
    int highscore = 0;  // 0: not loaded yet
    bool hightscoreEventSent = false;
};

}  // namespace game
