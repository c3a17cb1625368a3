/*
 * Gives the game's sound effects and its music one access point per scene. Clips arrive through
 * SetClips, either at once or as a future that Update polls, and the per-sound methods then hand
 * the stored clips to PlaySingle. The sound switch is read from CustomPrefs at creation and
 * written back on each change.
 */
#include "game/ui/AudioManager.h"

#include <chrono>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/storage/CustomPrefs.h"

namespace game {

void AudioManager::OnCreate() {
    // A duplicate leaves before it registers, reads the setting or starts music, so the first
    // instance keeps its state.
    if (AudioManager* registered = Instance(GetScene()); registered && registered != this) {
        GetScene().Destroy(GetNode());
        return;
    }
    SingletonCore<AudioManager>::Register(*this);
    soundEnabled = SoundIsOnSetting(GetScene());
    GetNode().SetPersistent(true);
    if (autoPlayMusic) PlayMusic(backgroundClip, musicVolume, true);
}

void AudioManager::OnDestroy() { SingletonCore<AudioManager>::Unregister(*this); }

void AudioManager::SetClips(const GameClips& c) {
    button = c.button;
    shoot = c.shoot;
    slingLanding = c.slingLanding;
    riskyPlayBonus = c.riskyPlayBonus;
    highscore = c.highscore;
    bestDistance = c.bestDistance;
    nextStageStarted = c.nextStageStarted;
    gemCollect = c.gemCollect;
    rewardGemsAppear = c.rewardGemsAppear;
    rewardTextAppear = c.rewardTextAppear;
    death = c.death;
    needMoreCoins = c.needMoreCoins;
    backgroundClip = c.backgroundClip;
}

void AudioManager::SetClips(std::shared_future<GameClips> pending) { pendingClips = std::move(pending); }

void AudioManager::Update() {
    SoundManager::Update();
    if (!pendingClips.valid()) return;
    // Work left for us to do (no threads) waits until the first frame is on screen.
    const std::future_status status = pendingClips.wait_for(std::chrono::seconds(0));
    // wait_for never starts deferred work, so such a future is let through by count: the first
    // Update makes it 1 and returns, the second makes it 2 and get() below runs the work inside
    // this call.
    if (status == std::future_status::deferred ? ++updatesBeforeDeferredClips < 2 : status != std::future_status::ready)
        return;
    SetClips(pendingClips.get());
    // get() leaves a shared_future valid; emptying it makes later Updates return early instead of
    // restarting the music.
    pendingClips = {};
    if (autoPlayMusic) PlayMusic(backgroundClip, musicVolume, true);
}

bool AudioManager::SoundIsOnSetting(const engine::Scene& scene) { return CustomPrefs::GetBool(scene, soundKey, true); }
void AudioManager::SetSoundIsOnSetting(const engine::Scene& scene, bool value) {
    CustomPrefs::SetBool(scene, soundKey, value, true);
}

void AudioManager::SetSoundEnabled(bool value) {
    if (value == soundEnabled) return;
    // UpdateSoundState takes no argument, so the field and the stored setting are both changed
    // before it runs.
    soundEnabled = value;
    SetSoundIsOnSetting(GetScene(), value);
    UpdateSoundState();
}

// The second argument is the effect channel: 0 for controls and play, 1 for records, rewards and
// game over, 2 for the risky bonus and gems.
void AudioManager::Button() { PlaySingle(button, 0); }
void AudioManager::Shoot() { PlaySingle(shoot, 0); }
void AudioManager::SlingLanding() { PlaySingle(slingLanding, 0); }
void AudioManager::NextStageStarted() { PlaySingle(nextStageStarted, 0); }
void AudioManager::NeedMoreCoins() { PlaySingle(needMoreCoins, 0); }
void AudioManager::HighScore() { PlaySingle(highscore, 1); }
void AudioManager::BestDistance() { PlaySingle(bestDistance, 1); }
void AudioManager::RewardGemsAppear() { PlaySingle(rewardGemsAppear, 1); }
void AudioManager::RewardTextAppear() { PlaySingle(rewardTextAppear, 1); }
void AudioManager::Gameover() { PlaySingle(death, 1); }
void AudioManager::RiskyBonus() { PlaySingle(riskyPlayBonus, 2); }
void AudioManager::GemCollect() { PlaySingle(gemCollect, 2); }

}  // namespace game
