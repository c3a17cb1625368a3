/*
 * Keeps a CPU-side copy of GL bindings and switches and calls GL when a requested value differs
 * from that copy. Current() hands out one shared instance and empties the copy when the window's
 * context serial has changed. Setters other than the texture binds then pass through Changes(),
 * which compares, records and counts before the GL call is made.
 */
#include "engine/render/gl/GlState.h"

#include "engine/platform/Window.h"

namespace engine::gl {

namespace {

// Indexed by Cap, so the order must match that enum: Cap::CullFace is 2 and picks GL_CULL_FACE.
constexpr GLenum CAP_ENUMS[] = {GL_BLEND, GL_DEPTH_TEST, GL_CULL_FACE, GL_SCISSOR_TEST};

}  // namespace

GlState& GlState::Current() {
    static GlState state;
    // Another context since the last call: none of what was set is in it.
    if (state.context != Window::ContextSerial()) {
        // Forget() leaves the serial and both counters alone, so the serial is stored separately
        // and the counts run on across contexts.
        state.Forget();
        state.context = Window::ContextSerial();
    }
    return state;
}

void GlState::Forget() {
    program = vao = arrayBuffer = framebuffer = activeUnit = UNKNOWN;
    textures.fill(UNKNOWN);
    caps.fill(UNKNOWN);
    depthMask = depthFunc = cullFace = frontFace = UNKNOWN;
    // Any int or float could be a real request, so flags mark these as unknown instead of a
    // reserved value.
    blendKnown = viewportKnown = scissorKnown = clearColorKnown = false;
}

// The value is recorded before GL has it, so a caller that gets true must make the call.
// UseProgram(5) twice issues one call and skips one.
bool GlState::Changes(std::uint32_t& known, std::uint32_t value) {
    if (known == value) {
        ++skipped;
        return false;
    }
    known = value;
    ++issued;
    return true;
}

void GlState::UseProgram(GLuint p) {
    if (Changes(program, p)) glUseProgram(p);
}

void GlState::BindVertexArray(GLuint v) {
    if (Changes(vao, v)) glBindVertexArray(v);
}

void GlState::BindArrayBuffer(GLuint b) {
    if (Changes(arrayBuffer, b)) glBindBuffer(GL_ARRAY_BUFFER, b);
}

void GlState::BindFramebuffer(GLuint f) {
    if (Changes(framebuffer, f)) glBindFramebuffer(GL_FRAMEBUFFER, f);
}

void GlState::ActiveTexture(int unit) {
    if (Changes(activeUnit, static_cast<std::uint32_t>(unit))) glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
}

void GlState::EditTexture2D(int unit, GLuint texture) {
    // BindTexture2D returns early when the texture is already in place, without switching units.
    // With texture 7 known on unit 2 and unit 0 active, later texture edits would otherwise hit
    // unit 0.
    ActiveTexture(unit);
    BindTexture2D(unit, texture);
}

void GlState::BindTexture2D(int unit, GLuint texture) {
    std::uint32_t& known = textures[static_cast<std::size_t>(unit)];
    if (known == texture) {
        ++skipped;
        return;
    }
    // glBindTexture acts on the active unit, so the switch must come first.
    ActiveTexture(unit);
    known = texture;
    ++issued;
    glBindTexture(GL_TEXTURE_2D, texture);
}

void GlState::Set(Cap cap, bool on) {
    if (!Changes(caps[static_cast<std::size_t>(cap)], on ? 1u : 0u)) return;
    const GLenum e = CAP_ENUMS[static_cast<std::size_t>(cap)];
    if (on) glEnable(e);
    else glDisable(e);
}

void GlState::DepthMask(bool write) {
    if (Changes(depthMask, write ? 1u : 0u)) glDepthMask(write ? GL_TRUE : GL_FALSE);
}

void GlState::DepthFunc(GLenum func) {
    if (Changes(depthFunc, func)) glDepthFunc(func);
}

void GlState::CullFace(GLenum face) {
    if (Changes(cullFace, face)) glCullFace(face);
}

void GlState::FrontFace(GLenum winding) {
    if (Changes(frontFace, winding)) glFrontFace(winding);
}

void GlState::BlendFunc(GLenum srcRgb, GLenum dstRgb, GLenum srcAlpha, GLenum dstAlpha) {
    if (Changes(blend, blendKnown, {srcRgb, dstRgb, srcAlpha, dstAlpha})) glBlendFuncSeparate(srcRgb, dstRgb, srcAlpha, dstAlpha);
}

void GlState::Viewport(int x, int y, int width, int height) {
    if (Changes(viewport, viewportKnown, {x, y, width, height})) glViewport(x, y, width, height);
}

void GlState::Scissor(int x, int y, int width, int height) {
    if (Changes(scissor, scissorKnown, {x, y, width, height})) glScissor(x, y, width, height);
}

void GlState::ClearColor(float r, float g, float b, float a) {
    if (Changes(clearColor, clearColorKnown, {r, g, b, a})) glClearColor(r, g, b, a);
}

// A name GL has freed may come back for a new object: whatever held it is unknown.
void GlState::DeletedProgram(GLuint p) {
    // GL keeps a deleted program in use until another replaces it; UNKNOWN makes the next
    // UseProgram reach GL, even for 0.
    if (program == p) program = UNKNOWN;
}

void GlState::DeletedVertexArray(GLuint v) {
    if (vao == v) vao = UNKNOWN;
}

void GlState::DeletedBuffer(GLuint b) {
    if (arrayBuffer == b) arrayBuffer = UNKNOWN;
}

void GlState::DeletedTexture(GLuint t) {
    // One texture may be bound on several units, so the loop checks them all.
    for (std::uint32_t& known : textures)
        if (known == t) known = UNKNOWN;
}

}  // namespace engine::gl
