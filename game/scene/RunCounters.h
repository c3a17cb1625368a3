#pragma once
// What the run summary reports, counted by watching the game: landings, the
// highest floor level, deaths, revives and opened popups over the whole
// process, and the runs the game screen started. It drives nothing; with a
// floor limit it only says when the loop should stop.

#include "engine/core/Event.h"
#include "engine/scene/Component.h"

namespace game {

class FloorManager;
class GamePopupManager;
class GameScreen;
class Tower;

class RunCounters : public engine::Component {
public:
    // Scene references.
    Tower* tower = nullptr;
    GameScreen* game = nullptr;
    GamePopupManager* popups = nullptr;
    int floorsLimit = -1;  // stop after this many landings; -1: never

    void DeclareLinks(engine::Links& links) const override;
    void OnCreate() override;
    void OnDestroy() override;

    int Runs() const;
    int Landings() const { return landings; }
    int HighestLevel() const { return highestLevel; }
    int Deaths() const { return deaths; }
    int Revives() const { return revives; }
    int Popups() const;
    bool Done() const { return floorsLimit >= 0 && landings >= floorsLimit; }

private:
    engine::EventToken diedToken, movedToken, revivedToken;
    int landings = 0;
    int highestLevel = 0;
    int deaths = 0;
    int revives = 0;
};

}  // namespace game
