#pragma once
// Builds and owns the game scene for one process: the preference store, the
// scene tree and its wiring. The application loop drives its Scene().

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"

namespace engine {
class PreferenceStore;
}

namespace game {

struct RunSummary {
    long long frames = 0;
    double seconds = 0.0;  // game time
    int score = 0;
    int best = 0;
    int floors = 0;
    int deaths = 0;
    int stage = 0;
    int gems = 0;
    std::string exit;
};

std::string SummaryJson(const RunSummary& s);

class GameScene {
public:
    GameScene();
    ~GameScene();

    // 0 when the game can run; 3 when data it needs is missing or damaged
    // (the message has gone to the error log).
    int Build();
    engine::Scene& Scene() { return *scene; }
    bool QuitRequested() const { return false; }
    RunSummary Summary() const;
    // Orderly exit: the quit notification, then the store is saved.
    void Shutdown();

private:
    std::unique_ptr<engine::PreferenceStore> prefs;
    std::unique_ptr<engine::Scene> scene;
    bool shutDown = false;
};

// The designers' pack check with the game's transition height.
int RunValidatePacks(const std::vector<std::string>& files, std::ostream& out);

}  // namespace game
