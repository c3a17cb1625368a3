#pragma once
// A floor's level label. Only what floors set exists so far: the number it
// shows and the landing pulse; drawing the label is filled in later.

#include "engine/scene/Component.h"

namespace game {

class LevelIndicator : public engine::Component {
public:
    int Number() const { return number; }
    void SetNumber(int value) { number = value; }
    // The ball landed on this label's floor.
    virtual void Pulse() { ++pulseCount; }
    int PulseCount() const { return pulseCount; }

private:
    int number = 0;
    int pulseCount = 0;
};

}  // namespace game
