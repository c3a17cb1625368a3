#pragma once
// One line across the top of the screen when progress stops reaching the
// disk ("progress cannot be saved: disk full"): shown the first time a save
// fails (or at start, when the store opened read-only), for showSeconds of
// real time, then faded out. Once per run of the game: the store keeps
// retrying and counts the failures in the log; the player is told once.
// Main thread; reaches the store through its own scene.

#include <string_view>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/storage/PreferenceStore.h"

namespace engine {
class CanvasGroup;
class Text;
}  // namespace engine

namespace game {

class SaveNotice : public engine::Component {
public:
    engine::Text* label = nullptr;           // scene-set
    engine::CanvasGroup* group = nullptr;    // scene-set: faded with the line
    float showSeconds = 5.0f;
    float fadeSeconds = 0.5f;

    static std::string_view TextFor(engine::PreferenceStore::SaveProblem problem);

    bool Shown() const { return shown; }

    void DeclareLinks(engine::Links& links) const override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Show(engine::PreferenceStore::SaveProblem problem);

    engine::EventToken token;
    bool shown = false;
    double shownAt = 0.0;
};

}  // namespace game
