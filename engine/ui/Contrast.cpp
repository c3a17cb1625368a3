/*
 * Undoes the sRGB curve per channel, weights the channels into one luminance and compares two
 * luminances as a ratio.
 */
#include "engine/ui/Contrast.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
float Linear(float channel) {
    const float v = std::clamp(channel, 0.0f, 1.0f);
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}
}  // namespace

float RelativeLuminance(const Color& c) {
    return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b);
}

float ContrastRatio(const Color& a, const Color& b) {
    const float la = RelativeLuminance(a), lb = RelativeLuminance(b);
    // Taking the larger first makes argument order irrelevant; white and black give 1.05 / 0.05 =
    // 21.
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

Color BlendOver(const Color& over, const Color& under) {
    const float a = std::clamp(over.a, 0.0f, 1.0f);
    return Color(over.r * a + under.r * (1.0f - a), over.g * a + under.g * (1.0f - a), over.b * a + under.b * (1.0f - a),
                 1.0f);
}

}  // namespace engine
