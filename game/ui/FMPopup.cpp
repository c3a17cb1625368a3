/*
 * Refills or zeroes an auto-closing popup's countdown before starting the matching animation.
 */
#include "game/ui/FMPopup.h"

namespace game {

void FMPopup::Open() {
    if (IsAutoclosingPopup) currentShowTime = showTime;
    StartOpenAnimation();
}

void FMPopup::Close() {
    if (IsAutoclosingPopup) currentShowTime = 0.0f;
    StartClosingAnimation();
}

}  // namespace game
