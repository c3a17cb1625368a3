#pragma once
// A popup that fades its body in and out: the body is the node of
// canvasGroup, a child of the view's own node (the view keeps running its
// fades while the body is switched off). Opening activates the body (with
// controlCanvas), waits `delay`, then raises the group's alpha along
// fadeCurve over `duration`; only a complete fade-in makes the group
// interactable, so its buttons ignore touches until then. Closing makes it
// non-interactable at once, fades to 0 and switches the body off.
//
// A new fade stops the one that is running and starts from the alpha on
// screen, so a close during a fade-in can never leave a closed popup visible
// or clickable. Main thread; fades run on scaled frame time.

#include "engine/scene/Routine.h"
#include "game/floors/LevelData.h"
#include "game/ui/FMPopup.h"

namespace engine {
class CanvasGroup;
}

namespace game {

class FadeView : public FMPopup {
public:
    engine::CanvasGroup* canvasGroup = nullptr;  // scene-set: the body
    float duration = 0.2f;                       // seconds
    float delay = 0.0f;                          // seconds before fading in
    bool controlCanvas = true;
    EaseType fadeCurve = EaseType::Linear;

    void DeclareLinks(engine::Links& links) const override;
    void StartOpenAnimation() override;
    void StartClosingAnimation() override;

    // Faded in completely (the last fade was an opening and it has ended).
    bool IsShown() const;
    bool IsFading() const { return IsRoutineRunning(fade); }

protected:
    // False for views that leave the group's interactivity alone.
    bool controlsInteractivity = true;

private:
    engine::Routine OpenCoroutine(float from, bool waitDelay);
    engine::Routine CloseCoroutine(float from);
    engine::Routine FadeCoroutine(float from, float to, float seconds);
    engine::RoutineHandle fade;
    bool opened = false;
};

// A fade view that, opened as an auto-closing popup, closes itself once its
// show time has run out. Opened without the flag it stays until closed.
class AutoCloseFadeView : public FadeView {
public:
    AutoCloseFadeView() { controlsInteractivity = false; }

    bool IsOpened = false;

    void StartOpenAnimation() override;
    void StartClosingAnimation() override;
    void Update() override;
};

}  // namespace game
