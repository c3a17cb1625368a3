#pragma once
// Draws every enabled Canvas over the default framebuffer with OpenGL 3.3:
// one shader, alpha blending, no depth, batched quads (usually one draw call
// per frame; another each time a texture sprite changes). Add it to the
// Application after the 3D renderer and before the debug overlay:
//
//   app.AddRenderer(&glRenderer); app.AddRenderer(&uiRenderer); app.AddRenderer(&overlay);
//
// GL is used only while a context is current on this thread at Render time;
// without one (headless) nothing is drawn and no GL call is made, while all UI
// state and layout keep working. Screen::width/height are taken as the
// framebuffer size in pixels. Destroy it (or call ReleaseGl) while the context
// still exists. Main thread.

#include <cstdint>
#include <memory>

#include "engine/core/Application.h"

namespace engine {

class UiRenderer : public IRenderer {
public:
    UiRenderer();
    ~UiRenderer() override;
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    void Render(Scene& scene) override;
    // Frees the GL objects now; the next Render with a context recreates them.
    void ReleaseGl();

    int DrawCalls() const { return drawCalls; }  // last frame
    std::size_t Quads() const { return quads; }  // last frame
    // Mesh uploads since the GL objects were made: only frames that changed the UI upload.
    std::uint64_t Uploads() const;
    bool HasGl() const;

private:
    struct Gl;
    std::unique_ptr<Gl> gl;
    int drawCalls = 0;
    std::size_t quads = 0;
};

}  // namespace engine
