#pragma once
// The stand-alone revive popup's content: the scores, a rewarded button that
// pulses, a deny button, and a countdown that starts once the popup has faded
// in. When the countdown runs out (or the player denies) Timeout is raised,
// and the game popup manager puts the game-over popup in its place. The
// pulse runs on frame time, so its speed does not depend on the frame rate.

#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "game/floors/LevelData.h"

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class FadeView;
class FMPopup;
class RewardedButton;

class ResurrectPopup : public engine::Component {
public:
    engine::Event<> Timeout;
    float time = 5.0f;   // countdown seconds
    float delay = 0.0f;  // extra wait after the fade-in

    // Scene references.
    engine::RectTransform* denyRewardButton = nullptr;  // optional
    engine::Image* background = nullptr;
    FadeView* popup = nullptr;  // the fade view presenting this content
    engine::Text* highScoreLabel = nullptr;
    engine::Text* scoreLabel = nullptr;
    RewardedButton* rewardedButton = nullptr;
    std::vector<FMPopup*> animatedObjects;
    engine::Image* image = nullptr;  // the countdown's filled image

    engine::RectTransform* pulseRt = nullptr;
    float maxScale = 1.15f;
    float pulseUpTime = 0.3f, pulseDownTime = 0.3f, pulseInterval = 0.4f;
    EaseType easeUp = EaseType::EaseOutQuad, easeDown = EaseType::EaseInQuad;

    bool sendEvent = false;

    int Score() const { return score; }
    int HighScore() const { return highScore; }
    void SetScores(int score, int highScore);
    // The deny button: ends the offer now.
    void Close();
    void KillAutoCloseTimer() { sendEvent = false; }

    void DeclareLinks(engine::Links& links) const override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine CountdownCoroutine(float length, float wait);
    engine::Routine PulseCoroutine();
    engine::Routine ScaleCoroutine(float from, float to, float duration, EaseType ease);
    engine::RoutineHandle pulse;
    int score = 0;
    int highScore = 0;
};

}  // namespace game
