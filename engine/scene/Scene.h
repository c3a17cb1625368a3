#pragma once
// The scene: owns the node tree, runs the component hooks and the routines in
// the frame order of the application loop, and applies deferred destroys at
// the end of the frame. Main thread only.
//
// Structural changes while the tree is being walked are safe: components
// enabled during a pass first run in the next pass (after their Start), and
// destroys wait for FlushDestroys.
//
// Services. The scene carries the services its components use; a component
// reaches them through GetNode().GetScene():
//
//   engine::PhysicsWorld world;                       // owners: the game, or a test
//   engine::PreferenceStore store = engine::PreferenceStore::OpenInMemory();
//   engine::Scene scene({.physics = &world, .prefs = &store});
//   ...   // colliders enabled in this scene register with `world`
//
// The scene does not own them: whoever builds the scene keeps them alive
// longer than it (declare them before the scene). Give them before the first
// node is built; SetServices later is for a slot nothing has used yet (the
// platform services, say). An empty slot is null: physics-less scenes are
// fine, a component that needs a slot checks it once when it wakes.
//
// Registries. Cameras and canvases register with their own scene while they
// are enabled (MainCamera(), Canvases()), so two scenes never see each other's.
// So do the objects a game keeps one of per scene (its managers): Registration<T>()
// holds the one registered object of type T, with how many of that type are
// awake and whether the last of them has gone; it dies with the scene.
//
// What is truly process-wide (game time, the screen size, the pointer queue,
// the assets and data paths) is not here: engine::EngineContext captures and
// restores it in one scope. There is no "current" scene: a component's own
// scene is GetScene().

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/Routine.h"

namespace engine {

class AudioDevice;
class Camera;
class Canvas;
class Clock;
class PhysicsWorld;
class PlatformServices;
class PreferenceStore;

// One type's entry in a scene's registry of single objects. What the counts
// mean is the caller's business; the scene only keeps them apart per type.
struct Registration {
    void* object = nullptr;  // the registered one, or null
    int awake = 0;           // how many of the type are alive
    bool ended = false;      // the last of them has gone
};

// Non-owning; null means "this scene has none".
struct SceneServices {
    PhysicsWorld* physics = nullptr;       // colliders register here when enabled
    PreferenceStore* prefs = nullptr;      // what CustomPrefs and the settings read and write
    AudioDevice* audio = nullptr;          // null: silent
    Clock* clock = nullptr;                // wall and monotonic time; tests give a settable one
    PlatformServices* platform = nullptr;  // reachability, app id, opener
};

class Scene {
public:
    explicit Scene(const SceneServices& services = {});
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const SceneServices& Services() const { return services; }
    void SetServices(const SceneServices& value) { services = value; }
    PhysicsWorld* Physics() const { return services.physics; }
    PreferenceStore* Prefs() const { return services.prefs; }
    AudioDevice* Audio() const { return services.audio; }
    engine::Clock* Clock() const { return services.clock; }
    PlatformServices* Platform() const { return services.platform; }

    // The last enabled camera of this scene, or null.
    Camera* MainCamera() const { return cameras.empty() ? nullptr : cameras.back(); }
    // Enabled canvases of this scene, in the order they were enabled.
    const std::vector<Canvas*>& Canvases() const { return canvases; }

    // The registry entry of type T, made empty on first use.
    template <typename T>
    Registration& RegistrationOf() {
        return RegistrationFor(&TypeKey<T>::key);
    }
    // The entry of type T, or null when nothing of T ever registered here. Never allocates.
    template <typename T>
    const Registration* FindRegistration() const {
        return FindRegistrationFor(&TypeKey<T>::key);
    }
    // The registered object of type T, or null.
    template <typename T>
    T* Registered() const {
        const Registration* r = FindRegistration<T>();
        return r ? static_cast<T*>(r->object) : nullptr;
    }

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
    // Makes room in the per-frame lists for every component built so far, so
    // parts switched on later in play (popups, pools) allocate nothing.
    void ReserveForBuiltComponents();

    // Components that draw (renderers, particle systems), registered by
    // themselves while active and enabled, in the order they went live, so
    // drawing never walks the tree. `kind` is the drawing layer's own tag.
    struct Drawable {
        Component* component;
        std::int32_t* slot;  // the component's own index into this list
        std::uint8_t kind;
    };
    void AddDrawable(Component& c, std::uint8_t kind, std::int32_t& slot);
    void RemoveDrawable(std::int32_t& slot);
    // The live drawables; removed ones are compacted away first.
    const std::vector<Drawable>& Drawables();

private:
    template <typename T>
    struct TypeKey {
        static inline const char key = 0;
    };
    Registration& RegistrationFor(const void* key);
    const Registration* FindRegistrationFor(const void* key) const;

    friend class Node;
    friend class Component;
    friend class Camera;
    friend class Canvas;

    void Enable(Component& c);
    void Disable(Component& c);
    void Compact();
    void DestroyNow(std::vector<Node*>& nodes);
    template <typename Hook>
    void RunPass(Hook hook);
    // One per-frame hook, over the live components that have it.
    template <typename Hook>
    void RunHookPass(int which, Hook hook);

    SceneServices services;
    // Before the tree: components unregister while it is torn down.
    std::vector<std::pair<const void*, Registration>> registrations;
    std::vector<Camera*> cameras;
    std::vector<Canvas*> canvases;
    mutable std::vector<Canvas*> canvasDrawOrder;  // Canvas::InDrawOrder's scratch
    RoutineScheduler routines;
    std::unique_ptr<Node> root;
    std::vector<Component*> live;  // null slots are removed by Compact
    std::array<std::vector<Component*>, Component::HOOK_COUNT> hookLists;  // live order, same null slots
    std::vector<Component*> pendingStarts;
    std::vector<Component*> startScratch;
    std::vector<Node*> destroyQueue;
    std::vector<Component*> componentDestroyQueue;
    std::vector<Drawable> drawables;  // null components are removed by Drawables()
    int passDepth = 0;
    bool liveDirty = false;
    bool drawablesDirty = false;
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
