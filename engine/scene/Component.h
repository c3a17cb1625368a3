#pragma once
// Base of every behaviour in the scene. A component lives on one Node, which
// owns it; the scene calls its hooks in this order:
//   OnCreate   once, when its node is first active in the hierarchy
//   OnEnable   each time it becomes active and enabled
//   Start      once, before its first FixedUpdate or Update
//   FixedUpdate / Update / LateUpdate   every fixed step / frame while active and enabled
//   OnDisable  each time it stops being active and enabled
//   OnDestroy  once, when destroyed (only if OnCreate ran)
// Physics raises OnCollisionEnter / OnTriggerEnter; the application raises the
// focus, pause and quit notifications on every component. Main thread only.
//
// Scene links (pointers to other components, set by whoever builds the scene
// before the node wakes) are declared once, by DeclareLinks, and checked once
// by whoever builds the scene, after wiring (engine/scene/Links.h). Code then
// uses required links plainly; only links declared optional are tested where
// they are used.

#include <array>
#include <cstdint>

#include "engine/scene/Routine.h"

namespace engine {

class Node;
class Scene;
class Collider;
class Links;
struct Collision;

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Node& GetNode() const { return *node; }
    Scene& GetScene() const;

    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    bool IsActiveAndEnabled() const;

    template <typename T>
    T* GetComponent() const;

    // Starts a routine owned by this component. On an inactive node it logs a
    // warning and does nothing (the handle is none).
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    bool IsRoutineRunning(RoutineHandle handle) const;

    // Names this component's scene links, required or optional (see Links.h).
    virtual void DeclareLinks(Links& /*links*/) const {}

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base per-frame hooks only note that they are not overridden, and
    // the scene drops the component from that hook's list: most components
    // use one hook or none.
    virtual void FixedUpdate() { unusedHooks |= 1u << FIXED_UPDATE_HOOK; }
    virtual void Update() { unusedHooks |= 1u << UPDATE_HOOK; }
    virtual void LateUpdate() { unusedHooks |= 1u << LATE_UPDATE_HOOK; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

private:
    friend class Node;
    friend class Scene;
    friend class RoutineScheduler;

    Node* node = nullptr;
    std::int32_t liveIndex = -1;  // slot in the scene's update list, -1 when not live
    std::int32_t routineCount = 0;
    bool enabled = true;
    bool created = false;
    bool started = false;
    bool destroyQueued = false;
    static constexpr int FIXED_UPDATE_HOOK = 0;
    static constexpr int UPDATE_HOOK = 1;
    static constexpr int LATE_UPDATE_HOOK = 2;
    static constexpr int HOOK_COUNT = 3;
    std::uint8_t unusedHooks = 0;                    // bit per hook
    std::array<std::int32_t, HOOK_COUNT> hookIndex{-1, -1, -1};  // slot in each hook's list, -1 when not in it
};

}  // namespace engine

#include "engine/scene/Node.h"

namespace engine {
template <typename T>
T* Component::GetComponent() const {
    return node->GetComponent<T>();
}
}  // namespace engine
