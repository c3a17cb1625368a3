/*
 * Rewrites a shader by exact prefix match: the desktop version line must be the very first bytes,
 * newline included, or the text passes through unchanged.
 */
#include "engine/platform/GlApi.h"

namespace engine::gl {

std::string ShaderForGles(std::string_view source) {
    constexpr std::string_view desktop = "#version 330 core\n";
    if (source.substr(0, desktop.size()) != desktop) return std::string(source);
    std::string out =
        "#version 300 es\n"
        "precision highp float;\n"
        "precision highp int;\n"
        "precision highp sampler2D;\n";
    out += source.substr(desktop.size());
    return out;
}

}  // namespace engine::gl
