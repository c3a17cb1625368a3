#include "engine/platform/GlApi.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/ui/gl/UiShader.h"

namespace {

// The browser compiles GLSL ES 3.00: a shader written for the desktop must
// come out with the ES version line first and its precision named, the rest
// untouched. A shader that no longer starts with the desktop line would reach
// WebGL unconverted and fail there only.
TEST(GlApi, DesktopShadersBecomeGlslEs) {
    for (const char* source : {engine::ui_gl::UI_VERTEX_SHADER, engine::ui_gl::UI_FRAGMENT_SHADER}) {
        const std::string es = engine::gl::ShaderForGles(source);
        ASSERT_EQ(es.rfind("#version 300 es\n", 0), 0u) << source;
        EXPECT_NE(es.find("precision highp float;"), std::string::npos);
        EXPECT_EQ(es.find("#version 330"), std::string::npos);
        const std::string body = std::string(source).substr(std::string("#version 330 core\n").size());
        EXPECT_EQ(es.substr(es.size() - body.size()), body);
    }
    EXPECT_EQ(engine::gl::ShaderForGles("void main() {}\n"), "void main() {}\n");
}

}  // namespace
