#pragma once
// The celebration of a gem grant (the daily gift, a rewarded video): a
// flash over the screen, the body fading in, gem images popping up at random
// places and a "+ N" label that swells, waits, shrinks, then calls the
// completion callback and closes the popup. The body's canvas group ignores
// touches until it has faded in. Opened like any popup: SetReward, then
// Open (or the popup manager). Every timing runs on scaled frame time.
// Main thread.

#include <functional>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/Routine.h"
#include "game/floors/LevelData.h"
#include "game/ui/FMPopup.h"

namespace engine {
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class RewardCollectPopup : public FMPopup {
public:
    static constexpr float LABEL_DELAY = 0.5f;        // seconds after the body has faded in
    static constexpr float LABEL_GROW = 0.3f;
    static constexpr float LABEL_HOLD = 1.3f;
    static constexpr float LABEL_SHRINK = 0.3f;
    static constexpr float GEM_GROW = 0.2f;
    static constexpr float GEM_SHRINK = 0.2f;
    static constexpr float GEM_HOLD = 0.2f;
    static constexpr float GEM_MAX_DELAY = 0.15f;
    static constexpr float GEM_MIN_SCALE = 0.5f;
    static constexpr float GEM_MAX_SCALE = 1.3f;

    float flashPulseUp = 0.2f;    // seconds
    float flashPulseDown = 0.15f;  // seconds
    float duration = 0.3f;         // seconds: the body's fade in and out
    // Scene references.
    engine::CanvasGroup* canvasGroup = nullptr;  // the body
    engine::CanvasGroup* flashGroup = nullptr;
    engine::Image* image = nullptr;              // tinted with the theme on opening; optional
    std::vector<engine::RectTransform*> gemsRts;
    engine::RectTransform* bonusRt = nullptr;    // carries the label
    engine::Text* bonusLabel = nullptr;          // the label under bonusRt
    EaseType curveUp = EaseType::EaseOutBack;
    EaseType curveDown = EaseType::EaseInQuad;
    EaseType curveText = EaseType::EaseOutBack;
    EaseType curveDownText = EaseType::EaseInBack;
    bool controlCanvas = true;

    int RewardGems() const { return rewardGems; }
    void SetReward(int reward, std::function<void()> callback);

    void DeclareLinks(engine::Links& links) const override;
    void StartOpenAnimation() override;
    void StartClosingAnimation() override;

    // Shown from the start of the flash until the body has faded out.
    bool IsBusy() const;

private:
    engine::Routine OpenCoroutine();
    engine::Routine CloseCoroutine();
    engine::Routine FadeCoroutine(engine::CanvasGroup* group, float from, float to, float seconds);
    void ShowAnim();
    engine::Routine GemPulseCoroutine(engine::RectTransform* rt, float peak, float delay);
    engine::Routine LabelPulseCoroutine();
    engine::Routine ScaleCoroutine(engine::RectTransform* rt, float from, float to, float seconds, float delay,
                                   EaseType curve);

    int rewardGems = 0;
    std::function<void()> completeCallback;
    engine::RoutineHandle open, close, label;
    std::vector<engine::RoutineHandle> gems;
};

}  // namespace game
