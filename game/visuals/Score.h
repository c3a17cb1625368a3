#pragma once
// The run's score and the stored best, with their views: the score label and
// the gem counter, each with a short scale bounce on every change.
//
// The score counts per stage (NewStage sets it back to 0). The best score is
// stored only by UpdateRecords, at the end of a run (however it ends), so OnNewHighscore
// compares against the best of earlier runs and is raised at most once per
// run (never in the very first run). The registered instance is the first
// one created in its scene; Instance(scene) is null when there is none. Main thread; the
// bounces are routines of this component.

#include "engine/core/Event.h"
#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "game/util/EaseType.h"
#include "game/util/SingletonComponent.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class Leaderboards;

class Score : public engine::Component {
public:
    static Score* Instance(const engine::Scene& scene) { return SingletonCore<Score>::Registered(scene); }

    // A new best score was reached at this world position (first time in a run).
    static inline engine::Event<engine::Vec3> OnNewHighscore;

    Leaderboards* leaderboards = nullptr;  // scene-set; optional: no board to report to

    // ---- view settings (scene) ----
    EaseType ease = EaseType::EaseOutQuad;     // rise of each bounce
    float scaleFactor = 1.0f;              // peak scale of a bounce (x and y)
    float pulseUpTime = 0.0f;              // seconds
    float pulseDownTime = 0.0f;            // seconds
    float gemBounceDelay = 0.2f;           // seconds before the gem counter updates
    // Required view links, checked at Start (the scene attaches the view after adding the score).
    engine::Text* scoreLabel = nullptr;    // the score; also what its bounce scales
    engine::Text* gemLabel = nullptr;      // the gem count
    engine::RectTransform* gemsLabel = nullptr;  // the gem counter's frame, scaled by its bounce

    virtual void NewGame();
    virtual void NewStage();
    // A landing worth `points`.
    virtual void UpdateScore(int points);
    // The stored gem count changed: refresh the gem counter after a short delay.
    virtual void UpdateGems();
    // After a landing at a sling's world position.
    virtual void CheckIsNewHighscore(engine::Vec3 position);
    bool IsNewHighscore();
    // Stores a new best score: when the game-over popup opens, when a new run
    // starts and when the application quits, so no way out of a run loses it.
    void UpdateRecords();

    int ScoreValue() const { return value; }
    int HighScore();

    void OnCreate() override;
    void Start() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

protected:
    // Score label and bounce.
    virtual void RefreshScoreView();

private:
    engine::Routine ScoreBounce();
    engine::Routine GemsBounce();

    int value = 0;
    int highscore = 0;  // 0: not loaded yet
    bool hightscoreEventSent = false;
    engine::RoutineHandle bounceCoroutine;
    engine::RoutineHandle gemBounceCoroutine;
};

// Writes n in decimal into a label's text, reusing its storage.
void SetNumber(engine::Text& label, int n);

}  // namespace game
