#pragma once
// The game's static tuning values (the copies other classes read, as
// Tower::SpeedStep or Sling::MAX_FORCE) in one list. GameConfig writes them
// only through ApplyTuning, and a TuningSnapshot captures and restores that
// same list plus the statics that play changes as it goes (obstacle speed,
// stage progress, the theme's colours) and those the scene sets from other
// settings files (the curve smoother's cap), so a fixture that restores a snapshot cannot fall behind
// when a value is added. Main thread.
//
//   const auto saved = game::TuningSnapshot::Capture();
//   ... build a scene, play ...
//   saved.Restore();

#include <functional>
#include <vector>

namespace game {

struct GameConfigValues;

// Copies the config into every static that takes a tuning value.
void ApplyTuning(const GameConfigValues& values);

class TuningSnapshot {
public:
    static TuningSnapshot Capture();
    void Restore() const;

private:
    std::vector<std::function<void()>> restores;
};

}  // namespace game
