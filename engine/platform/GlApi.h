#pragma once
// The GL of this platform: OpenGL 3.3 core through libepoxy on the desktop,
// OpenGL ES 3.0 (WebGL2) in the browser. Shaders are written once, in GLSL
// 3.30 that is also valid GLSL ES 3.00 once it names its precision;
// ShaderForPlatform gives the text this platform's GL compiles.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <string>
#include <string_view>

namespace engine::gl {

// The GLSL ES 3.00 form of a "#version 330 core" shader: the version line
// replaced and every precision the ES language asks for given as high.
// Other text is returned as it is.
std::string ShaderForGles(std::string_view source);

#ifdef __EMSCRIPTEN__
inline std::string ShaderForPlatform(const char* source) { return ShaderForGles(source); }
inline constexpr const char* IMGUI_GLSL_VERSION = "#version 300 es";
#else
inline std::string ShaderForPlatform(const char* source) { return source; }
inline constexpr const char* IMGUI_GLSL_VERSION = "#version 330";
#endif

}  // namespace engine::gl
