#pragma once
// Text legibility figures: relative luminance and contrast ratio of two
// colours (sRGB, as the web's accessibility guidelines define them), the
// ratio a text of a given size needs, and alpha blending of a colour over an
// opaque one. Pure functions.

#include "engine/math/Math.h"

namespace engine {

// 0 (black) to 1 (white); alpha is ignored.
float RelativeLuminance(const Color& c);
// 1 (same) to 21 (black on white), in either order.
float ContrastRatio(const Color& a, const Color& b);
// `over` with its alpha on top of an opaque `under`; the result is opaque.
Color BlendOver(const Color& over, const Color& under);

// Large text (LARGE_TEXT canvas units and up at the reference canvas) needs 3:1, other text 4.5:1.
inline constexpr float LARGE_TEXT = 24.0f;
inline float RequiredContrast(float fontSize) { return fontSize >= LARGE_TEXT ? 3.0f : 4.5f; }

}  // namespace engine
