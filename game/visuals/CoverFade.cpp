/*
 * Each frame moves one shared opacity towards hidden or shown and writes it to the groups.
 */
#include "game/visuals/CoverFade.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"

namespace game {

void CoverFade::LateUpdate() {
    const float target = covered && covered() ? 0.0f : 1.0f;
    if (fadeTime <= 0.0f) {
        alpha = target;
    } else {
        const float step = engine::Time::unscaledDeltaTime / fadeTime;
        // Clamping stops at the target: at fadeTime 0.12, 0.03-second frames step 0.25.
        alpha = target < alpha ? std::max(target, alpha - step) : std::min(target, alpha + step);
    }
    for (engine::CanvasGroup* group : groups) {
        if (group) group->alpha = alpha;
    }
}

}  // namespace game
