/*
 * Guards sound requests, forwards them to an audio device and keeps two mutes apart: one on the
 * music for the sound switch, one on the whole device for the background. After soundEnabled
 * changes, UpdateSoundState must be called for the music to follow.
 */
#include "game/ui/SoundManager.h"

#include "engine/audio/AudioDevice.h"
#include "engine/core/Time.h"

namespace game {

void SoundManager::PlaySingle(const std::shared_ptr<const engine::AudioClip>& clip, int channel) {
    if (!soundEnabled || !device || !clip) return;
    if (channel < 0 || channel >= device->EffectChannelCount()) return;
    device->PlayOnChannel(channel, clip, effectVolume, false);
}

void SoundManager::PlayMusic(const std::shared_ptr<const engine::AudioClip>& clip, float volume, bool /*loop*/) {
    // Music asked for while sound is off is dropped, not kept for later.
    if (!clip || !soundEnabled || !device) return;
    // The one track always loops, whatever the caller asks.
    device->PlayMusic(clip, volume, true);
}

void SoundManager::UpdateSoundState() {
    if (device) device->SetMusicMuted(!soundEnabled);
}

void SoundManager::OnApplicationPause(bool paused) {
    hidden = paused;
    MuteInBackground();
}

void SoundManager::OnApplicationFocus(bool hasFocus) {
    unfocused = !hasFocus;
    MuteInBackground();
}

void SoundManager::MuteInBackground() {
    // Both flags must clear before sound returns, so gaining focus while still paused stays
    // silent.
    if (device) device->SetMuted(hidden || unfocused);
}

void SoundManager::Update() {
    if (device) device->Update(engine::Time::unscaledDeltaTime);
}

}  // namespace game
