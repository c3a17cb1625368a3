// The GL state cache against the driver's own answers. Needs a display
// (run under xvfb-run); skipped without one.

#include <gtest/gtest.h>

#include "engine/core/EngineContext.h"
#include "engine/platform/GlApi.h"
#include "engine/platform/Window.h"
#include "engine/render/gl/GlState.h"

namespace {

using engine::gl::GlState;

// No multisampling and no waiting for the display: these tests look at state, not at pictures.
engine::WindowSettings SmallWindow() {
    engine::WindowSettings settings;
    settings.width = 320;
    settings.height = 320;
    settings.vsync = false;
    settings.msaaSamples = 0;
    return settings;
}

// Starts at -1, which is no object name or enum, so a query that writes nothing cannot pass for a
// match.
GLint Get(GLenum what) {
    GLint v = -1;
    glGetIntegerv(what, &v);
    return v;
}

TEST(GlState, SetsOnceSkipsRepeatsAndStartsAfreshInANewContext) {
    engine::EngineContext context;
    std::string error;
    GLuint buffer = 0;
    {
        // The inner block destroys this window, and its context, before the second one opens.
        // Blend is left on in the cache on purpose.
        engine::Window window(SmallWindow());
        if (!window.Open(error)) GTEST_SKIP() << "no GL display: " << error;
        GlState& state = GlState::Current();
        glGenBuffers(1, &buffer);
        // The counters are running totals, so their values here serve as the baseline.
        const std::uint64_t issued = state.Issued(), skipped = state.Skipped();
        state.Set(GlState::Cap::Blend, true);
        state.Set(GlState::Cap::Blend, true);
        state.BindArrayBuffer(buffer);
        state.BindArrayBuffer(buffer);
        state.Viewport(1, 2, 30, 40);
        state.Viewport(1, 2, 30, 40);
        // Each of the three pairs reaches GL once and is skipped once.
        EXPECT_EQ(state.Issued() - issued, 3u);
        EXPECT_EQ(state.Skipped() - skipped, 3u);
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], 30);
        EXPECT_EQ(Get(GL_ARRAY_BUFFER_BINDING), static_cast<GLint>(buffer));
        glDeleteBuffers(1, &buffer);
        // The cache cannot see a direct glDelete call, so it has to be told.
        state.DeletedBuffer(buffer);
    }
    // A second window has a context of its own, where nothing of the first is set.
    engine::Window window(SmallWindow());
    // A failure here, not a skip: the first window has shown that a display exists.
    ASSERT_TRUE(window.Open(error)) << error;
    ASSERT_FALSE(glIsEnabled(GL_BLEND));
    GlState& state = GlState::Current();
    const std::uint64_t issued = state.Issued();
    // A cache still holding "on" from the first window would skip this call and leave blending
    // off.
    state.Set(GlState::Cap::Blend, true);
    EXPECT_EQ(state.Issued() - issued, 1u);
    EXPECT_TRUE(glIsEnabled(GL_BLEND)) << "the cache believed the old context's state";
    state.Set(GlState::Cap::Blend, false);
}

TEST(GlState, TextureEditsActOnTheirUnitAndDeletedNamesAreNotTakenForBound) {
    engine::EngineContext context;
    engine::Window window(SmallWindow());
    std::string error;
    if (!window.Open(error)) GTEST_SKIP() << "no GL display: " << error;
    GlState& state = GlState::Current();
    GLuint textures[2] = {};
    glGenTextures(2, textures);
    state.BindTexture2D(0, textures[0]);
    state.BindTexture2D(1, textures[1]);
    // Binding on unit 1 leaves that unit active, which sets up the next step.
    ASSERT_EQ(Get(GL_ACTIVE_TEXTURE), GL_TEXTURE1);
    // Already bound on unit 0: an upload there must still find unit 0 active.
    state.EditTexture2D(0, textures[0]);
    // GL uploads go to the active unit, so EditTexture2D must switch units even when the texture
    // binding itself needs no change.
    EXPECT_EQ(Get(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(Get(GL_TEXTURE_BINDING_2D), static_cast<GLint>(textures[0]));

    // GL hands a freed name out again: binding the new object must reach GL.
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    state.BindVertexArray(vao);
    glDeleteVertexArrays(1, &vao);
    // Deleting a bound vertex array resets GL's binding to 0. If the name comes back, a cache not
    // told of this would skip the next bind, and the query below would return 0.
    state.DeletedVertexArray(vao);
    GLuint again = 0;
    glGenVertexArrays(1, &again);
    state.BindVertexArray(again);
    EXPECT_EQ(Get(GL_VERTEX_ARRAY_BINDING), static_cast<GLint>(again));
    state.BindVertexArray(0);
    glDeleteVertexArrays(1, &again);
    state.DeletedVertexArray(again);
    for (const GLuint t : textures) {
        glDeleteTextures(1, &t);
        state.DeletedTexture(t);
    }
}

}  // namespace
