#pragma once
// The audio manager with its synthesised clips, and the sounds of play. The
// ball, the slings, the gems and the effects only say what happened, through
// their events; PlaySoundsOf hangs the matching sound on each, played on the
// audio manager registered when the event is raised (none: silence). The
// handlers live as long as the component that raises them.

namespace engine {
class AudioDevice;
class Node;
class Scene;
}  // namespace engine

namespace game {

class AudioManager;
class Ball;
class CrystalController;
class GameFX;
class Sling;
struct AudioSettings;

// The audio manager on its own node, with the synthesised clips, playing on
// `device` (owned by the caller; may be null for silence).
AudioManager& MakeAudio(engine::Scene& scene, engine::Node* parent, const AudioSettings& settings,
                        engine::AudioDevice* device);

// A landing and a death.
void PlaySoundsOf(Ball& ball);
// A player's shot.
void PlaySoundsOf(Sling& sling);
// A collected gem.
void PlaySoundsOf(CrystalController& gems);
// A new best and a risky landing's bonus.
void PlaySoundsOf(GameFX& fx);

}  // namespace game
