#pragma once
// Starts runs the way the game screen will: DeleteTower, then CreateTower
// with the tutorial on the first run of the process and an empty first floor,
// and a new run 0.8 s after PlayerDied. Counts what the headless summary
// reports. Stand-in for the application shell until the screens exist.

#include "engine/core/Event.h"
#include "engine/scene/Component.h"

namespace game {

class ColorTheme;
class Score;
class Tower;

class GameSession : public engine::Component {
public:
    static constexpr float RESTART_DELAY = 0.8f;  // seconds after PlayerDied

    Tower* tower = nullptr;  // scene-set
    Score* score = nullptr;  // scene-set
    ColorTheme* theme = nullptr;  // scene-set; may be null
    bool tutorialOnFirstRun = true;
    int floorsLimit = -1;  // stop after this many landings; -1: never

    void Start() override;
    void OnDestroy() override;

    void StartNew(bool withTutorial);

    int Runs() const { return runs; }
    int Landings() const { return landings; }
    int HighestLevel() const { return highestLevel; }
    int Deaths() const { return deaths; }
    bool Done() const { return floorsLimit >= 0 && landings >= floorsLimit; }

private:
    engine::Routine RestartCoroutine();

    engine::EventToken diedToken, movedToken;
    engine::RoutineHandle restart;
    int runs = 0;
    int landings = 0;
    int highestLevel = 0;
    int deaths = 0;
};

}  // namespace game
