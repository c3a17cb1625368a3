#pragma once
// The scene: owns the node tree, runs the component hooks and the routines in
// the frame order of the application loop, and applies deferred destroys at
// the end of the frame. Scene::Current() is the most recently created scene
// that still exists. Main thread only.
//
// Structural changes while the tree is being walked are safe: components
// enabled during a pass first run in the next pass (after their Start), and
// destroys wait for FlushDestroys.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/Routine.h"

namespace engine {

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    static Scene* Current() { return current; }

    // A new active top-level node, or a child of parent.
    Node& CreateNode(std::string name, Node* parent = nullptr);
    // Deferred to the end of the frame (FlushDestroys). Destroying twice is harmless.
    void Destroy(Node& node);
    void Destroy(Component& component);
    // Destroys every top-level node now (not from inside a hook), keeping the
    // persistent ones when asked.
    void DestroyAll(bool keepPersistent);

    std::size_t RootCount() const { return root->ChildCount(); }
    Node& RootAt(std::size_t i) const { return root->Child(i); }
    // First node with that name, searching the whole tree breadth first.
    Node* FindNode(std::string_view name) const;
    template <typename T>
    T* FindComponent(bool includeInactive = false) const;
    template <typename T>
    void FindComponents(std::vector<T*>& out, bool includeInactive = false) const;

    RoutineScheduler& Routines() { return routines; }

    // Frame phases, in the order the application loop calls them.
    void RunPendingStarts();
    void FixedUpdate();
    void RunFixedStepRoutines() { routines.RunFixedStepWaiters(); }
    void Update();
    void RunFrameRoutines() { routines.RunFrameWaiters(); }
    void LateUpdate();
    void RunEndOfFrameRoutines() { routines.RunEndOfFrameWaiters(); }
    void FlushDestroys();

    void BroadcastFocus(bool hasFocus);
    void BroadcastPause(bool paused);
    void BroadcastQuit();

    // Components that get per-frame hooks now (active and enabled).
    std::size_t LiveComponentCount() const;

private:
    friend class Node;
    friend class Component;

    void Enable(Component& c);
    void Disable(Component& c);
    void Compact();
    void DestroyNow(std::vector<Node*>& nodes);
    template <typename Hook>
    void RunPass(Hook hook);

    static inline Scene* current = nullptr;
    Scene* previousCurrent = nullptr;

    RoutineScheduler routines;
    std::unique_ptr<Node> root;
    std::vector<Component*> live;  // null slots are removed by Compact
    std::vector<Component*> pendingStarts;
    std::vector<Component*> startScratch;
    std::vector<Node*> destroyQueue;
    std::vector<Component*> componentDestroyQueue;
    int passDepth = 0;
    bool liveDirty = false;
};

template <typename T>
T* Scene::FindComponent(bool includeInactive) const {
    for (std::size_t i = 0; i < root->ChildCount(); ++i) {
        if (T* t = root->Child(i).GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <typename T>
void Scene::FindComponents(std::vector<T*>& out, bool includeInactive) const {
    for (std::size_t i = 0; i < root->ChildCount(); ++i) root->Child(i).GetComponentsInChildren<T>(out, includeInactive);
}

}  // namespace engine
