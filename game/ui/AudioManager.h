#pragma once
// The game's sounds: one operation per sound, each on a fixed effect channel,
// the looping music track, and the one sound switch that turns music and
// effects on and off together and is persisted under "sound_enabled".
//
// One instance for the application: the first one created in a scene
// registers there and survives scene changes; a later one removes its own
// node. Instance(scene) is null when none is registered (the game is then silent). The music starts
// once, at creation, and only if sound is on then: switching sound on later
// unmutes a running track but never starts one. Main thread.
//
// The clips are synthesised by our own code (game/ui/ClipSynthesis.h).

#include <future>
#include <memory>
#include <string_view>

#include "game/ui/SoundManager.h"
#include "game/util/SingletonComponent.h"

namespace game {

// Every clip the game plays.
struct GameClips {
    std::shared_ptr<const engine::AudioClip> button, shoot, slingLanding, riskyPlayBonus, highscore, bestDistance,
        nextStageStarted, gemCollect, rewardGemsAppear, rewardTextAppear, death, needMoreCoins, backgroundClip;
};

class AudioManager : public SoundManager {
public:
    static constexpr std::string_view soundKey = "sound_enabled";

    static AudioManager* Instance(const engine::Scene& scene) { return SingletonCore<AudioManager>::Registered(scene); }

    float musicVolume = 0.5f;  // 0..1
    bool autoPlayMusic = true;
    std::shared_ptr<const engine::AudioClip> button, shoot, slingLanding, riskyPlayBonus, highscore, bestDistance,
        nextStageStarted, gemCollect, rewardGemsAppear, rewardTextAppear, death, needMoreCoins,
        backgroundClip;  // scene-set; a missing clip is silent

    void SetClips(const GameClips& clips);
    // Clips still being made on a worker: taken at the first Update after
    // they are ready (the music starts then); until then every sound is silent.
    void SetClips(std::shared_future<GameClips> pending);

    bool SoundEnabled() const { return soundEnabled; }
    // Stores, persists and applies a change; writing the current value does nothing.
    void SetSoundEnabled(bool value);
    // The persisted switch; on for a fresh install.
    static bool SoundIsOnSetting(const engine::Scene& scene);
    static void SetSoundIsOnSetting(const engine::Scene& scene, bool value);

    virtual void Button();
    virtual void Shoot();
    virtual void SlingLanding();
    virtual void NextStageStarted();
    virtual void NeedMoreCoins();
    virtual void HighScore();
    virtual void BestDistance();
    virtual void RewardGemsAppear();
    virtual void RewardTextAppear();
    virtual void Gameover();
    virtual void RiskyBonus();
    virtual void GemCollect();

    void OnCreate() override;
    void OnDestroy() override;
    void Update() override;

private:
    std::shared_future<GameClips> pendingClips;
    int updatesBeforeDeferredClips = 0;
};

}  // namespace game
