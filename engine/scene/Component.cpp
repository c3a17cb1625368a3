/*
 * Gates a component's enable, disable and routine calls on the state of its node, then hands the
 * work to the scene and its routine scheduler.
 */
#include "engine/scene/Component.h"

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

namespace engine {

Scene& Component::GetScene() const { return node->GetScene(); }

bool Component::IsActiveAndEnabled() const { return liveIndex >= 0; }

void Component::SetEnabled(bool value) {
    if (enabled == value) return;
    enabled = value;
    // The new flag is kept even when this returns early: Node::PropagateActivation reads it when
    // the node next wakes.
    if (!node || !node->ActiveInHierarchy() || !created || destroyQueued) return;
    Scene& scene = GetScene();
    if (value && liveIndex < 0) scene.Enable(*this);
    else if (!value && liveIndex >= 0) scene.Disable(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // The node is null until Node::Attach sets it, so a call from a constructor also ends here.
    if (!node || !node->ActiveInHierarchy()) {
        LogWarning("Routine not started: node '{}' is inactive", node ? node->Name() : std::string("?"));
        return {};
    }
    return GetScene().Routines().Start(std::move(routine), this);
}

void Component::StopRoutine(RoutineHandle handle) {
    if (node) GetScene().Routines().Stop(handle);
}

void Component::StopAllRoutines() {
    if (node) GetScene().Routines().StopAllOwnedBy(this);
}

bool Component::IsRoutineRunning(RoutineHandle handle) const {
    return node && GetScene().Routines().IsRunning(handle);
}

}  // namespace engine
