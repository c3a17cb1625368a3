#pragma once
// The frame loop. One call to Frame runs, in order:
//   1 input dispatch   2 fixed steps (FixedUpdate, physics, fixed-step routines)
//   3 Update   4 frame and seconds routines   5 LateUpdate   6 render
//   7 end-of-frame routines   8 deferred destroys
// The real frame time is clamped to 1/3 s and scaled by Time::timeScale.
// Backends (physics, renderer, input sources) are optional interfaces, so the
// same loop runs headless. Main thread.

#include <vector>

#include "engine/scene/Scene.h"

namespace engine {

class IPhysicsStep {
public:
    virtual ~IPhysicsStep() = default;
    // Advances the simulation and raises contact callbacks.
    virtual void Step(float dt) = 0;
};

class IRenderer {
public:
    virtual ~IRenderer() = default;
    virtual void Render(Scene& scene) = 0;
};

class IInputSource {
public:
    virtual ~IInputSource() = default;
    // Pushes this frame's events (PointerInput::Push, KeyboardInput::Push).
    virtual void Poll() = 0;
};

class Application {
public:
    explicit Application(Scene& scene);

    // Steps the scene's physics world unless another step is given (tests
    // give a probe).
    void SetPhysics(IPhysicsStep* p) { physics = p; }
    // Render passes run in the order added (3D, UI, overlay, then present).
    void AddRenderer(IRenderer* r) { renderers.push_back(r); }
    void RemoveRenderer(IRenderer* r);
    void AddInputSource(IInputSource* s) { inputs.push_back(s); }
    void RemoveInputSource(IInputSource* s);

    void Frame(float realDeltaSeconds);

    void RequestQuit() { quitRequested = true; }
    bool QuitRequested() const { return quitRequested; }

    static constexpr float HEADLESS_FRAME_TIME = 1.0f / 60.0f;

private:
    Scene* scene;
    IPhysicsStep* physics = nullptr;
    std::vector<IRenderer*> renderers;
    std::vector<IInputSource*> inputs;
    double fixedAccumulator = 0.0;
    bool quitRequested = false;
};

}  // namespace engine
