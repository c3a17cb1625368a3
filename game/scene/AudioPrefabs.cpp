#include "game/scene/AudioPrefabs.h"

#include <future>

#include "engine/audio/AudioDevice.h"
#include "engine/core/BackgroundWork.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/floors/CrystalController.h"
#include "game/play/Ball.h"
#include "game/play/Sling.h"
#include "game/ui/AudioManager.h"
#include "game/ui/ClipSynthesis.h"
#include "game/visuals/GameFX.h"
#include "game/visuals/VisualSettings.h"

namespace game {

namespace {
// The sound as a handler: looked up in the raiser's scene when raised, since
// the audio manager may come, go or be replaced while the raiser lives.
template <void (AudioManager::*Sound)()>
void Play(engine::Event<>& event, const engine::Scene& scene) {
    event.Subscribe([&scene] {
        if (AudioManager* audio = AudioManager::Instance(scene)) (audio->*Sound)();
    });
}
}  // namespace

AudioManager& MakeAudio(engine::Scene& scene, engine::Node* parent, const AudioSettings& s,
                        engine::AudioDevice* device) {
    // Synthesised once per process, on a worker while the first frames run:
    // every scene built afterwards shares the clips. Without a device, or with
    // the silent one, nothing would be heard, so nothing is made.
    static std::shared_future<GameClips> clips;
    static float clipsBpm = -1.0f;
    const bool audible = device && !device->IsSilent();
    if (audible && clipsBpm != s.musicBpm) {
        // Without threads the music is made once the first frame is on screen.
        clips = engine::StartBackground([s] { return SynthesizeGameClips(s); }, engine::WithoutThreads::OnFirstUse)
                    .share();
        clipsBpm = s.musicBpm;
    }
    engine::Node& node = scene.CreateNode("AudioManager", parent);
    node.SetActive(false);  // it reads its settings when it wakes
    AudioManager& audio = node.AddComponent<AudioManager>();
    audio.device = device;
    audio.effectVolume = s.effectVolume;
    audio.musicVolume = s.musicVolume;
    audio.autoPlayMusic = s.autoPlayMusic;
    audio.SetClips(GameClips{});
    if (audible) audio.SetClips(clips);
    node.SetActive(true);
    return audio;
}

void PlaySoundsOf(Ball& ball) {
    Play<&AudioManager::SlingLanding>(ball.Landed, ball.GetScene());
    Play<&AudioManager::Gameover>(ball.Died, ball.GetScene());
}

void PlaySoundsOf(Sling& sling) { Play<&AudioManager::Shoot>(sling.ShotFired, sling.GetScene()); }

void PlaySoundsOf(CrystalController& gems) { Play<&AudioManager::GemCollect>(gems.GemCollected, gems.GetScene()); }

void PlaySoundsOf(GameFX& fx) {
    Play<&AudioManager::HighScore>(fx.HighscoreShown, fx.GetScene());
    Play<&AudioManager::RiskyBonus>(fx.ExtraBonusShown, fx.GetScene());
}

}  // namespace game
