#pragma once
// `upsling curves`: every easing curve the game has, as numbers (--csv, from
// the same Ease::Evaluate the movers call) and as a small-multiples picture
// (--png) so that a designer can choose an `ease` number by looking.

#include <iosfwd>
#include <string>

#include "game/floors/LevelData.h"

namespace engine {
class ImageCanvas;
}

namespace game {

// The enumeration's name ("EaseOutBounce"); the number for one outside the list.
std::string EaseName(EaseType type);

// Header "ease,name,t,value", then every curve at t = 0, 0.01, ..., 1.
void WriteEaseCsv(std::ostream& out);
// The picture of every curve, numbered and named, on one sheet.
engine::ImageCanvas DrawEaseCurves();
// 0 when written, 1 with the reason on err.
int RunCurves(const std::string& png, bool csv, std::ostream& out, std::ostream& err);

}  // namespace game
