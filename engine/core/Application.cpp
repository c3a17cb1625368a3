/*
 * Advances the game by one frame: it sets the clocks, polls input, runs as many fixed steps as the
 * scaled time allows, then updates, renders and destroys. Inputs, renderers and physics are
 * borrowed pointers, so they must be removed or outlive the calls to Frame.
 */
#include "engine/core/Application.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Pointer.h"
#include "engine/physics/Physics.h"

namespace engine {

Application::Application(Scene& s) : scene(&s) {}

void Application::RemoveInputSource(IInputSource* s) { std::erase(inputs, s); }
void Application::RemoveRenderer(IRenderer* r) { std::erase(renderers, r); }

void Application::Frame(float realDeltaSeconds) {
    const float dt = std::clamp(realDeltaSeconds, 0.0f, Time::MAX_FRAME_TIME);
    const float scaled = dt * std::max(0.0f, Time::timeScale);
    Time::unscaledDeltaTime = dt;
    Time::unscaledTime += dt;
    Time::deltaTime = scaled;
    ++Time::frameCount;
    // Kept aside because the fixed steps overwrite Time::time with their own clock; it is restored
    // after them.
    const double frameTime = Time::time + scaled;

    // 1. Input.
    for (IInputSource* s : inputs) s->Poll();
    KeyboardInput::Dispatch();
    PointerInput::Dispatch();

    // 2. Fixed steps of scaled time; none while time is frozen.
    scene->RunPendingStarts();
    fixedAccumulator += scaled;
    const double step = Time::fixedDeltaTime;
    // With a step of 0.02, a scaled frame of 0.05 runs two steps and carries 0.01 over. The
    // tolerance admits a sum that rounding left just short.
    while (step > 0.0 && fixedAccumulator + 1e-9 >= step) {
        fixedAccumulator -= step;
        Time::fixedTime += step;
        Time::time = Time::fixedTime;
        Time::deltaTime = Time::fixedDeltaTime;
        Time::inFixedStep = true;
        scene->FixedUpdate();
        if (IPhysicsStep* step = physics ? physics : scene->Physics()) step->Step(Time::fixedDeltaTime);
        scene->RunFixedStepRoutines();
        Time::inFixedStep = false;
    }
    // That tolerance can leave a tiny negative remainder.
    if (fixedAccumulator < 0.0) fixedAccumulator = 0.0;
    Time::time = frameTime;
    Time::deltaTime = scaled;

    // 3. Update.
    scene->RunPendingStarts();
    scene->Update();
    // 4. Routines waiting a frame or seconds.
    scene->RunFrameRoutines();
    // 5. LateUpdate.
    scene->LateUpdate();
    // 6. Render.
    for (IRenderer* r : renderers) r->Render(*scene);
    // 7. Routines waiting for the end of the frame.
    scene->RunEndOfFrameRoutines();
    // 8. Deferred destroys.
    scene->FlushDestroys();
}

}  // namespace engine
