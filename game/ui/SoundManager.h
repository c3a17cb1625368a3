#pragma once
// The small player under the game's sounds: numbered effect channels, each
// playing one clip at a time (a new clip cuts the old one off), and a music
// channel, both on an AudioDevice owned outside the scene. Effects play and
// music is audible only while soundEnabled is true. Without a device every
// operation is silent. Main thread; Update drives the device once a frame.

#include <memory>

#include "engine/scene/Component.h"

namespace engine {
class AudioClip;
class AudioDevice;
}  // namespace engine

namespace game {

class SoundManager : public engine::Component {
public:
    // The effect channels (efxSources, numbered from 0) and the music
    // channel (musicSource) of this device; may be null.
    engine::AudioDevice* device = nullptr;
    float effectVolume = 1.0f;  // 0..1, every effect channel
    bool soundEnabled = true;

    void PlaySingle(const std::shared_ptr<const engine::AudioClip>& clip, int channel);
    void PlayMusic(const std::shared_ptr<const engine::AudioClip>& clip, float volume, bool loop);
    // Mutes the music exactly while sound is off.
    void UpdateSoundState();

    void Update() override;
    // Silent while the application is hidden, minimised or without focus;
    // the sound switch stays as it was.
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool hasFocus) override;

private:
    void MuteInBackground();
    bool hidden = false;
    bool unfocused = false;
};

}  // namespace game
