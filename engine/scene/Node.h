#pragma once
// A scene object: name, layer (0-31), active flag, parent and children, local
// position / rotation / scale, and components. Owned by its parent (top-level
// nodes by the scene); components are owned by their node. Destroy through
// Scene::Destroy, which waits for the end of the frame. Main thread only.
//
// Prefabs are plain functions that build a subtree under a parent:
//   Node& MakeFloor(Node& parent);

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

class Component;
class Scene;

class Node {
public:
    Node(Scene& scene, std::string name);
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    Scene& GetScene() const { return *scene; }
    // Counts every change of any tree's shape (nodes made or destroyed,
    // reparented, switched on or off, components added), so code that walks a
    // subtree can keep what it found while this stays the same.
    static std::uint64_t ShapeChanges() { return shapeChanges; }
    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    int Layer() const { return layer; }
    void SetLayer(int value);

    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const { return activeInHierarchy; }
    void SetActive(bool value);
    // Survives Scene::DestroyAll(true) ("scene changes").
    bool Persistent() const { return persistent; }
    void SetPersistent(bool value) { persistent = value; }
    bool DestroyQueued() const { return destroyQueued; }

    // Null for a top-level node.
    Node* Parent() const;
    // Keeps the world pose unless worldPoseStays is false. parent null = top level.
    void SetParent(Node* parent, bool worldPoseStays = true);
    std::size_t ChildCount() const { return children.size(); }
    Node& Child(std::size_t i) const { return *children[i]; }
    std::size_t SiblingIndex() const;
    Node& CreateChild(std::string childName);
    // Direct child by name, or a path of names separated by '/'.
    Node* Find(std::string_view path) const;
    bool IsChildOf(const Node& ancestor) const;

    // Local pose (relative to the parent).
    const Vec3& LocalPosition() const { return localPosition; }
    void SetLocalPosition(const Vec3& p) {
        localPosition = p;
        PoseChanged();
    }
    const Quat& LocalRotation() const { return localRotation; }
    void SetLocalRotation(const Quat& q) {
        localRotation = q;
        PoseChanged();
    }
    const Vec3& LocalScale() const { return localScale; }
    void SetLocalScale(const Vec3& s) {
        localScale = s;
        PoseChanged();
    }
    Vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const Vec3& degrees);

    // World pose, cached: recomputed only after this node or an ancestor
    // changed its local pose or parent.
    Vec3 Position() const { return Vec3(LocalToWorld()[3]); }
    void SetPosition(const Vec3& p);
    const Quat& Rotation() const {
        if (worldDirty) RefreshWorld();
        return worldRotation;
    }
    void SetRotation(const Quat& q);
    const Vec3& LossyScale() const {
        if (worldDirty) RefreshWorld();
        return worldScale;
    }
    const Mat4& LocalToWorld() const {
        if (worldDirty) RefreshWorld();
        return world;
    }
    // Changes whenever the world pose is recomputed after a change: equal
    // values mean the node has not moved (or rescaled) since.
    std::uint32_t PoseVersion() const {
        if (worldDirty) RefreshWorld();
        return poseVersion;
    }
    Mat4 WorldToLocal() const;
    Vec3 TransformPoint(const Vec3& p) const;
    Vec3 InverseTransformPoint(const Vec3& p) const;
    Vec3 TransformDirection(const Vec3& d) const;
    Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }
    Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }
    Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }

    template <typename T, typename... Args>
    T& AddComponent(Args&&... args);
    template <typename T>
    T* GetComponent() const;
    template <typename T>
    void GetComponents(std::vector<T*>& out) const;
    // This node first, then its descendants, depth first.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    // This node first, then its ancestors.
    template <typename T>
    T* GetComponentInParent() const;
    std::size_t ComponentCount() const { return components.size(); }
    Component& ComponentAt(std::size_t i) const { return *components[i]; }

private:
    friend class Scene;
    friend class Component;

    void Attach(Component& c);
    // Marks the cached world pose of this subtree stale. A stale node's
    // descendants are always stale too, so the walk stops at the first one.
    void PoseChanged() {
        if (!worldDirty) MarkSubtreeDirty();
    }
    void MarkSubtreeDirty();
    void RefreshWorld() const;
    void RefreshActive();
    void PropagateActivation();
    void PropagateDeactivation();

    Scene* scene;
    Node* parent = nullptr;  // the scene's hidden root for top-level nodes
    std::string name;
    std::vector<std::unique_ptr<Node>> children;
    std::vector<std::unique_ptr<Component>> components;
    Vec3 localPosition{0.0f};
    Quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale{1.0f};
    mutable Mat4 world{1.0f};
    mutable Quat worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable Vec3 worldScale{1.0f};
    mutable std::uint32_t poseVersion = 0;
    static inline std::uint64_t shapeChanges = 0;
    mutable bool worldDirty = true;
    int layer = 0;
    bool activeSelf = true;
    bool activeInHierarchy = false;
    bool persistent = false;
    bool destroyQueued = false;
};

// ---- templates ------------------------------------------------------------

namespace node_detail {

// A dynamic_cast's answer depends only on the component's most derived type,
// and GetComponent asks it of every component of every node it walks (an
// ancestor walk misses on most of them, the dearest case). Each T keeps the
// answers it was given, as the offset from the component to its T (a
// component holds one Component base, so the offset is the type's).
struct CastMemo {
    static constexpr std::size_t SLOTS = 64;
    static constexpr std::ptrdiff_t NONE = PTRDIFF_MIN;
    const std::type_info* type[SLOTS];
    std::ptrdiff_t offset[SLOTS];
};

template <typename T, typename C>
T* CastComponent(C* c) {
    thread_local CastMemo memo;  // zero-filled: no type seen yet
    const std::type_info* dynamicType = &typeid(*c);
    const std::size_t slot = (reinterpret_cast<std::uintptr_t>(dynamicType) >> 4) % CastMemo::SLOTS;
    if (memo.type[slot] != dynamicType) {
        T* t = dynamic_cast<T*>(c);
        memo.type[slot] = dynamicType;
        memo.offset[slot] = t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c) : CastMemo::NONE;
        return t;
    }
    if (memo.offset[slot] == CastMemo::NONE) return nullptr;
    return static_cast<T*>(const_cast<void*>(
        static_cast<const void*>(reinterpret_cast<const char*>(c) + memo.offset[slot])));
}

}  // namespace node_detail

template <typename T, typename... Args>
T& Node::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    components.push_back(std::move(owned));
    Attach(ref);
    return ref;
}

template <typename T>
T* Node::GetComponent() const {
    for (const auto& c : components) {
        if (auto* t = node_detail::CastComponent<T>(c.get())) return t;
    }
    return nullptr;
}

template <typename T>
void Node::GetComponents(std::vector<T*>& out) const {
    for (const auto& c : components) {
        if (auto* t = node_detail::CastComponent<T>(c.get())) out.push_back(t);
    }
}

template <typename T>
T* Node::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : children) {
        if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <typename T>
void Node::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy) return;
    GetComponents<T>(out);
    for (const auto& child : children) child->GetComponentsInChildren<T>(out, includeInactive);
}

template <typename T>
T* Node::GetComponentInParent() const {
    for (const Node* n = this; n; n = n->Parent()) {
        if (T* t = n->GetComponent<T>()) return t;
    }
    return nullptr;
}

}  // namespace engine

#include "engine/scene/Component.h"
