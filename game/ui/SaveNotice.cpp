/*
 * Shows one save problem as a line of text, holds it, then fades it out. Start picks up a problem
 * the store already has and subscribes to later failures; both go through Show, which accepts only
 * the first.
 */
#include "game/ui/SaveNotice.h"

#include <algorithm>

#include "engine/scene/Links.h"
#include "engine/core/Time.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

namespace game {

using Problem = engine::PreferenceStore::SaveProblem;

std::string_view SaveNotice::TextFor(Problem problem) {
    switch (problem) {
        case Problem::DiskFull: return "progress cannot be saved: disk full";
        case Problem::ReadOnly: return "progress cannot be saved: the folder is read-only";
        default: return "progress cannot be saved";
    }
}

void SaveNotice::DeclareLinks(engine::Links& links) const { links.Require("label", label).Require("group", group); }

void SaveNotice::Start() {
    group->alpha = 0.0f;
    engine::PreferenceStore* store = GetScene().Prefs();
    if (!store) return;
    if (store->Problem() != Problem::None) Show(store->Problem());
    token = store->SaveFailed.Subscribe([this](Problem problem, const std::string&) { Show(problem); });
}

void SaveNotice::OnDestroy() {
    // The subscribed lambda captures this, so it must not outlive the component.
    if (engine::PreferenceStore* store = GetScene().Prefs()) store->SaveFailed.Unsubscribe(token);
    token = {};
}

void SaveNotice::Show(Problem problem) {
    if (shown) return;
    shown = true;
    // Unscaled time keeps the notice running while the game's time is slowed or stopped.
    shownAt = engine::Time::unscaledTime;
    label->SetText(TextFor(problem));
    group->alpha = 1.0f;
}

void SaveNotice::Update() {
    if (!shown || group->alpha <= 0.0f) return;
    const double age = engine::Time::unscaledTime - shownAt;
    if (age <= showSeconds) return;
    // With 5 s shown and 0.5 s of fade, an age of 5.25 s gives alpha 0.5. A fade time of zero
    // hides the line at once and avoids the division.
    group->alpha = fadeSeconds > 0.0f
                       ? std::clamp(1.0f - static_cast<float>(age - showSeconds) / fadeSeconds, 0.0f, 1.0f)
                       : 0.0f;
}

}  // namespace game
