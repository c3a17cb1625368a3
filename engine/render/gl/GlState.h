#pragma once
// What the current GL context has bound and enabled, as the renderers last
// set it: a change that is already in place costs no GL call. The 3D and UI
// renderers share it, so neither resets the other's state between passes.
//
// Kept for the current window's context: it starts afresh whenever a window
// makes or drops one. Forget() when code that does not go through it changed
// state without putting it back; after deleting an object, call Deleted*.
// Main thread; no allocation.

#include <array>
#include <cstdint>

#include "engine/platform/GlApi.h"

namespace engine::gl {

class GlState {
public:
    enum class Cap : std::uint8_t { Blend, DepthTest, CullFace, ScissorTest, Count };

    static GlState& Current();
    GlState() { Forget(); }

    // Nothing is known: the next call of each kind goes to GL.
    void Forget();

    void UseProgram(GLuint program);
    void BindVertexArray(GLuint vao);
    void BindArrayBuffer(GLuint buffer);
    void BindFramebuffer(GLuint framebuffer);
    // unit 0..MAX_UNITS-1. For drawing: the active unit may stay another.
    void BindTexture2D(int unit, GLuint texture);
    // Bound and its unit active, for the texture calls that follow.
    void EditTexture2D(int unit, GLuint texture);
    void Set(Cap cap, bool on);
    void DepthMask(bool write);
    void DepthFunc(GLenum func);
    void CullFace(GLenum face);
    void FrontFace(GLenum winding);
    void BlendFunc(GLenum srcRgb, GLenum dstRgb, GLenum srcAlpha, GLenum dstAlpha);
    void Viewport(int x, int y, int width, int height);
    void Scissor(int x, int y, int width, int height);
    void ClearColor(float r, float g, float b, float a);

    // The object is gone: a binding of it fell back to 0 in GL as well.
    void DeletedProgram(GLuint program);
    void DeletedVertexArray(GLuint vao);
    void DeletedBuffer(GLuint buffer);
    void DeletedTexture(GLuint texture);

    // State calls made and left out since construction, for the frame figures.
    std::uint64_t Issued() const { return issued; }
    std::uint64_t Skipped() const { return skipped; }

    static constexpr int MAX_UNITS = 4;

private:
    // Unknown is a value no GL name or enum takes here.
    static constexpr std::uint32_t UNKNOWN = 0xFFFFFFFFu;
    bool Changes(std::uint32_t& known, std::uint32_t value);
    template <typename T>
    bool Changes(std::array<T, 4>& known, bool& isKnown, const std::array<T, 4>& wanted) {
        if (isKnown && known == wanted) {
            ++skipped;
            return false;
        }
        known = wanted;
        isKnown = true;
        ++issued;
        return true;
    }
    void ActiveTexture(int unit);

    std::uint32_t program = UNKNOWN, vao = UNKNOWN, arrayBuffer = UNKNOWN, framebuffer = UNKNOWN;
    std::uint32_t activeUnit = UNKNOWN;
    std::array<std::uint32_t, MAX_UNITS> textures{};
    std::array<std::uint32_t, static_cast<int>(Cap::Count)> caps{};  // 0 off, 1 on
    std::uint32_t depthMask = UNKNOWN, depthFunc = UNKNOWN, cullFace = UNKNOWN, frontFace = UNKNOWN;
    std::array<GLenum, 4> blend{};
    std::array<int, 4> viewport{}, scissor{};
    bool blendKnown = false, viewportKnown = false, scissorKnown = false;
    std::array<float, 4> clearColor{};
    bool clearColorKnown = false;
    std::uint64_t issued = 0, skipped = 0;
    std::uint64_t context = ~std::uint64_t{0};  // Window::ContextSerial() it describes
};

}  // namespace engine::gl
