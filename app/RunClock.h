#pragma once
// The clock --seconds reads, headless and in a window alike: unscaled game
// time, which runs on while an advert card or a minimised window holds the
// scaled clock still, so neither can keep a run open for ever. Both loops ask here so the
// two modes cannot drift apart again.

#include <optional>

#include "engine/core/Time.h"

namespace upsling {

inline bool SecondsUsedUp(std::optional<double> limit) {
    // The margin absorbs the float steps of a 1/60 s clock adding up to a whole second.
    return limit && engine::Time::unscaledTime + 1e-9 >= *limit;
}

}  // namespace upsling
