#pragma once
// The result shown when a run ends, carried by the game-over popup's body:
// the score, how far through the stage the run came ("NN%"), and either the
// restart button at once or, when the rules allow, the revive offer under a
// shrinking radial timer with the restart button following after a delay.
// It acts when the body is switched on and off. Opening also counts the
// death in the stored counters and saves them at once, so a crash right after
// a death loses nothing.

#include <functional>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace engine {
class CanvasGroup;
class Image;
class Node;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class ImageFillTimer;

class ResultPopup : public engine::Component {
public:
    static constexpr float INTERACTABLE_DELAY = 0.5f;  // seconds before the buttons react

    // Scene references.
    engine::Image* background = nullptr;
    engine::Text* scoreLabel = nullptr;
    engine::Text* stageProgressLabel = nullptr;
    engine::RectTransform* topControls = nullptr;     // optional
    engine::RectTransform* centerControls = nullptr;  // optional
    engine::Node* restartButton = nullptr;
    ImageFillTimer* timer = nullptr;  // its node is the revive offer (the revive button sits on it)
    engine::CanvasGroup* canvasGroup = nullptr;  // the popup body's group
    // Read at each opening: how far the run came through its stage (percent,
    // 0..100) and whether it may still be revived (the stage counter's and
    // the game screen's answers).
    std::function<int()> stageProgress;
    std::function<bool()> revivesLeft;

    // Whether the last opening made the revive offer.
    bool OfferMade() const { return offerMade; }

    void OnEnable() override;
    void OnDisable() override;
    void OnRewardTimeout();

private:
    engine::Routine ShowRestartCoroutine(float delay);
    engine::Routine InteractableCoroutine(float delay);
    engine::EventToken timeoutToken;
    bool subscribed = false;
    bool offerMade = false;
};

}  // namespace game
