#pragma once
// The game-over popup's own content (the result content sits on the same
// body): the best score, the sound toggle and the small animated views it
// opens each time it is shown. Its buttons react 0.7 s after it opens.

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace engine {
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class CustomToggle;
class FMPopup;

class GameoverPopup : public engine::Component {
public:
    static constexpr float INTERACTABLE_DELAY = 0.7f;

    engine::Image* background = nullptr;
    engine::Text* highScoreLabel = nullptr;  // optional
    CustomToggle* soundToggle = nullptr;     // optional
    engine::RectTransform* topControls = nullptr;  // optional
    engine::Text* scoreLabel = nullptr;      // optional
    std::vector<FMPopup*> animatedObjects;
    engine::CanvasGroup* canvasGroup = nullptr;

    void SetScores(int score);
    void DeclareLinks(engine::Links& links) const override;
    void OnEnable() override;
    void OnDisable() override;
    void OnSoundToggleClick(bool isOn);
    void OnGameoverRewardedClick() {}

private:
    engine::Routine InteractableCoroutine();
};

}  // namespace game
