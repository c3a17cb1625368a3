#pragma once
// Global managers that exist once per application (application shell, colour
// theme, advertising, analytics, remote configuration, attribution, debug
// overlay) derive from SingletonComponent<T>. The first instance to wake is
// registered; Instance() creates one on demand under "AutoSingletons" until
// the last instance has been destroyed, after which it returns null: callers
// must tolerate null during shutdown. Main thread only.

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "game/util/TypeName.h"

namespace game {

// Marker of singleton components.
class ISingletonComponent {
public:
    virtual ~ISingletonComponent() = default;
};

// Every SingletonCore<T> in use registers its reset here, so tests can start
// each scene from a clean slate.
class SingletonRegistry {
public:
    using ResetFn = void (*)();
    static void Register(ResetFn fn);
    static void ResetAll();
};

template <typename T>
class SingletonCore {
public:
    static inline T* instanceT = nullptr;
    static inline int globalInstanceCount = 0;
    static inline bool destroySingletonCalled = false;
    static inline const std::string autocreateRooName = "AutoSingletons";

    static const std::string& TypeName() { return SimpleTypeName<T>(); }

    static void InternalAwake(T* instance) {
        EnsureRegistered();
        ++globalInstanceCount;
        if (globalInstanceCount > 1) {
            engine::LogWarning("Singleton {} woke more than once", TypeName());
            return;
        }
        instanceT = instance;
    }

    static void InternalDestroy(T* instance) {
        if (globalInstanceCount <= 0) {
            engine::LogWarning("Singleton {} destroyed more than once", TypeName());
            return;
        }
        --globalInstanceCount;
        // The registered instance going away must not leave a dangling pointer,
        // even while an unregistered second copy lives on.
        if (instance == instanceT) instanceT = nullptr;
        if (globalInstanceCount == 0) {
            destroySingletonCalled = true;
            instanceT = nullptr;
        }
    }

    static T* GetSingleton(bool autoCreate) {
        EnsureRegistered();
        if (instanceT) return instanceT;
        T* result = nullptr;
        if (autoCreate && !destroySingletonCalled) {
            if (engine::Node* root = AutocreateRoot()) {
                engine::Node& node = root->GetScene().CreateNode(TypeName(), root);
                engine::LogWarning("Create singleton : {}", TypeName());
                // A prefab here is AddComponent<T>, so the object always carries a T.
                result = &node.AddComponent<T>();
            }
        }
        instanceT = result;
        return result;
    }

    // The container of instances created on demand, in the current scene.
    static engine::Node* AutocreateRoot() {
        engine::Scene* scene = engine::Scene::Current();
        if (!scene) return nullptr;
        if (autoCreateRoot && autoCreateScene == scene) return autoCreateRoot;
        engine::Node* found = scene->FindNode(autocreateRooName);
        if (!found) {
            found = &scene->CreateNode(autocreateRooName);
            found->SetPersistent(true);
        }
        autoCreateRoot = found;
        autoCreateScene = scene;
        return found;
    }

    static void Reset() {
        instanceT = nullptr;
        globalInstanceCount = 0;
        destroySingletonCalled = false;
        autoCreateRoot = nullptr;
        autoCreateScene = nullptr;
    }

private:
    static void EnsureRegistered() {
        static const bool registered = (SingletonRegistry::Register(&Reset), true);
        (void)registered;
    }
    static inline engine::Node* autoCreateRoot = nullptr;
    static inline engine::Scene* autoCreateScene = nullptr;
};

template <typename T>
class SingletonComponent : public engine::Component, public ISingletonComponent {
public:
    // Registered instance; created on demand while the application runs.
    static T* Instance() { return SingletonCore<T>::GetSingleton(true); }
    static T* InstanceIfExist() { return SingletonCore<T>::GetSingleton(false); }

    virtual bool IsSingletonObject() const { return true; }

    // Subclasses that override these call the base first.
    void OnCreate() override {
        if (IsSingletonObject()) SingletonCore<T>::InternalAwake(static_cast<T*>(this));
    }
    void OnDestroy() override {
        if (IsSingletonObject()) SingletonCore<T>::InternalDestroy(static_cast<T*>(this));
    }
};

}  // namespace game
