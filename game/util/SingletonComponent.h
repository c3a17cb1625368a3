#pragma once
// The game's managers that exist once per scene, kept in the scene's own
// registry (engine::Scene::RegistrationOf), so two scenes never see each
// other's and nothing outlives its scene. A caller names the scene it asks:
//
//     if (Score* score = Score::Instance(GetScene())) score->UpdateGems();
//
// Two kinds share that one registry:
// - SingletonComponent<T> (application shell, colour theme, advertising,
//   analytics, remote configuration, attribution, debug overlay): the first
//   instance to wake is registered; Instance() creates one on demand under
//   "AutoSingletons" until the last instance of the scene has been
//   destroyed, after which it returns null: callers must tolerate null
//   during shutdown.
// - Managers that register themselves (SingletonCore<T>::Register) and
//   decide for themselves what a second copy does; their Instance() never
//   creates.
// Main thread only.

#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/util/TypeName.h"

namespace game {

// Marker of singleton components.
class ISingletonComponent {
public:
    virtual ~ISingletonComponent() = default;
};

template <typename T>
class SingletonCore {
public:
    static inline const std::string autocreateRooName = "AutoSingletons";

    static const std::string& TypeName() { return SimpleTypeName<T>(); }

    // The registered instance of the scene, or null; never creates.
    static T* Registered(const engine::Scene& scene) { return scene.Registered<T>(); }
    // How many instances of T have woken in the scene and not yet been destroyed.
    static int InstanceCount(const engine::Scene& scene) {
        const engine::Registration* r = scene.FindRegistration<T>();
        return r ? r->awake : 0;
    }
    // Whether the last instance of T in the scene has been destroyed.
    static bool DestroySingletonCalled(const engine::Scene& scene) {
        const engine::Registration* r = scene.FindRegistration<T>();
        return r && r->ended;
    }

    // For managers that register themselves: the scene's slot, taken or given back.
    static void Register(T& instance) { instance.GetScene().template RegistrationOf<T>().object = &instance; }
    static void Unregister(T& instance) {
        engine::Registration& r = instance.GetScene().template RegistrationOf<T>();
        if (r.object == &instance) r.object = nullptr;
    }

    static void InternalAwake(T& instance) {
        engine::Registration& r = instance.GetScene().template RegistrationOf<T>();
        ++r.awake;
        if (r.awake > 1) {
            engine::LogWarning("Singleton {} woke more than once", TypeName());
            return;
        }
        r.object = &instance;
    }

    static void InternalDestroy(T& instance) {
        engine::Registration& r = instance.GetScene().template RegistrationOf<T>();
        if (r.awake <= 0) {
            engine::LogWarning("Singleton {} destroyed more than once", TypeName());
            return;
        }
        --r.awake;
        // The registered instance going away must not leave a dangling pointer,
        // even while an unregistered second copy lives on.
        if (r.object == &instance) r.object = nullptr;
        if (r.awake == 0) {
            r.ended = true;
            r.object = nullptr;
        }
    }

    static T* GetSingleton(engine::Scene& scene, bool autoCreate) {
        if (T* registered = Registered(scene)) return registered;
        if (!autoCreate || DestroySingletonCalled(scene)) return nullptr;
        engine::Node& node = scene.CreateNode(TypeName(), &AutocreateRoot(scene));
        engine::LogWarning("Create singleton : {}", TypeName());
        // A prefab here is AddComponent<T>, so the object always carries a T;
        // it registers itself as it wakes.
        T& created = node.AddComponent<T>();
        scene.RegistrationOf<T>().object = &created;
        return &created;
    }

    // The container of the scene's instances created on demand.
    static engine::Node& AutocreateRoot(engine::Scene& scene) {
        if (engine::Node* found = scene.FindNode(autocreateRooName)) return *found;
        engine::Node& made = scene.CreateNode(autocreateRooName);
        made.SetPersistent(true);
        return made;
    }
};

template <typename T>
class SingletonComponent : public engine::Component, public ISingletonComponent {
public:
    // The scene's registered instance; created on demand while the scene runs.
    static T* Instance(engine::Scene& scene) { return SingletonCore<T>::GetSingleton(scene, true); }
    static T* InstanceIfExist(const engine::Scene& scene) { return SingletonCore<T>::Registered(scene); }

    virtual bool IsSingletonObject() const { return true; }

    // Subclasses that override these call the base first.
    void OnCreate() override {
        if (IsSingletonObject()) SingletonCore<T>::InternalAwake(static_cast<T&>(*this));
    }
    void OnDestroy() override {
        if (IsSingletonObject()) SingletonCore<T>::InternalDestroy(static_cast<T&>(*this));
    }
};

}  // namespace game
