#pragma once
// The game's sounds. Only the gem-collect sound the crystal controller plays
// exists so far; clips, channels and the sound switch are filled in later.
// The registered instance is the first one created; Instance() is null when
// there is none (silence).

#include "engine/scene/Component.h"

namespace game {

class AudioManager : public engine::Component {
public:
    static AudioManager* Instance() { return instance; }

    // The gem-collect clip on effect channel 2.
    virtual void GemCollect() {}
    // Filled in by the audio component; until then these calls are no-ops.
    virtual void Shoot() {}
    virtual void SlingLanding() {}
    virtual void Gameover() {}
    virtual void NextStageStarted() {}

    void OnCreate() override {
        if (!instance) instance = this;
    }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

private:
    static inline AudioManager* instance = nullptr;
};

}  // namespace game
