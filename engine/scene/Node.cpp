/*
 * Keeps ownership, active state and cached world poses in step as the node tree changes. Pose
 * setters only mark a subtree stale; the next world read recomputes the node, and any stale
 * ancestors before it. Activation runs downwards, a node's own components before its children, and
 * calls hooks that may change the tree during the walk. Top-level nodes hang under a hidden root,
 * which Parent() reports as null.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cassert>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "engine/core/Log.h"
#include "engine/scene/Scene.h"

namespace engine {

Node::Node(Scene& s, std::string n) : scene(&s), name(std::move(n)) { ++shapeChanges; }

Node::~Node() { ++shapeChanges; }

void Node::SetLayer(int value) {
    assert(value >= 0 && value < 32 && "layers are 0-31");
    // Where asserts are compiled out, the value is still forced into range: 40 becomes 31.
    layer = std::clamp(value, 0, 31);
}

Node* Node::Parent() const { return parent == scene->root.get() ? nullptr : parent; }

std::size_t Node::SiblingIndex() const {
    if (!parent) return 0;
    for (std::size_t i = 0; i < parent->children.size(); ++i)
        if (parent->children[i].get() == this) return i;
    return 0;
}

bool Node::IsChildOf(const Node& ancestor) const {
    for (const Node* n = parent; n; n = n->parent)
        if (n == &ancestor) return true;
    return false;
}

Node& Node::CreateChild(std::string childName) { return scene->CreateNode(std::move(childName), this); }

// Takes one name per pass: "UI/Shop" looks for "UI" here, then "Shop" below it. Among children of
// the same name the first wins, with no return to try the others. An empty path gives this node.
Node* Node::Find(std::string_view path) const {
    const Node* at = this;
    while (!path.empty() && at) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Node* next = nullptr;
        for (const auto& c : at->children) {
            if (c->name == part) { next = c.get(); break; }
        }
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Node*>(at);
}

void Node::SetActive(bool value) {
    if (activeSelf == value) return;
    activeSelf = value;
    ++shapeChanges;
    RefreshActive();
}

void Node::RefreshActive() {
    // Under an inactive parent, SetActive(true) changes only activeSelf; the node wakes later,
    // when the parent's own activation reaches it.
    const bool now = activeSelf && parent && parent->activeInHierarchy;
    if (now == activeInHierarchy) return;
    if (now) PropagateActivation();
    else PropagateDeactivation();
}

void Node::PropagateActivation() {
    activeInHierarchy = true;
    // Hooks may change the tree: index loops, and stop if we were switched off.
    for (std::size_t i = 0; i < components.size(); ++i) {
        if (!activeInHierarchy) return;
        Component& c = *components[i];
        if (c.destroyQueued) continue;
        if (!c.created) {
            // Set before the hook, so that a nested activation cannot run OnCreate twice and
            // SetEnabled works from inside it.
            c.created = true;
            c.OnCreate();
            if (!activeInHierarchy) return;
        }
        if (c.enabled && c.liveIndex < 0) scene->Enable(c);
    }
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (!activeInHierarchy) return;
        Node& child = *children[i];
        // A hook may already have woken this child through SetActive, since this node's flag is
        // set before the loops.
        if (child.activeSelf && !child.activeInHierarchy) child.PropagateActivation();
    }
}

void Node::PropagateDeactivation() {
    // Cleared first, so StartRoutine refuses new routines on this node while its components are
    // being shut down.
    activeInHierarchy = false;
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component& c = *components[i];
        if (c.liveIndex >= 0) scene->Disable(c);
        scene->routines.StopAllOwnedBy(&c);
    }
    for (std::size_t i = 0; i < children.size(); ++i) {
        Node& child = *children[i];
        if (child.activeInHierarchy) child.PropagateDeactivation();
    }
}

void Node::Attach(Component& c) {
    c.node = this;
    ++shapeChanges;
    // On an inactive node OnCreate is left to PropagateActivation.
    if (!activeInHierarchy) return;
    c.created = true;
    c.OnCreate();
    // OnCreate may have switched the node off, enabled the component itself or queued its
    // destruction, so each is tested again.
    if (activeInHierarchy && c.enabled && c.liveIndex < 0 && !c.destroyQueued) scene->Enable(c);
}

void Node::SetParent(Node* newParent, bool worldPoseStays) {
    Node* target = newParent ? newParent : scene->root.get();
    if (target == parent) return;
    if (target == this || target->IsChildOf(*this)) {
        LogError("SetParent: {} cannot become a child of its own descendant {}", name, target->name);
        assert(false && "SetParent onto a descendant: reparent the descendant first");
        return;
    }
    // Read before the move, while the old parent still defines the world pose.
    const Vec3 worldPosition = Position();
    const Quat worldRotation = Rotation();
    const Vec3 worldScale = LossyScale();

    auto& siblings = parent->children;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& p) { return p.get() == this; });
    // Ownership is taken out before the erase; erasing a slot that still owned this node would
    // destroy it.
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    target->children.push_back(std::move(self));
    parent = target;
    ++shapeChanges;
    // The new parent may itself be stale, and PoseChanged stops at stale nodes, so this subtree
    // must be stale as well or later changes above would miss it.
    PoseChanged();

    if (worldPoseStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        const Vec3 ps = parent->LossyScale();
        // World scale 6 under a parent scale of 2 gives local 3; an axis where the parent is 0 is
        // not divided. The direct write needs no PoseChanged, because the node is still stale from
        // the call above.
        localScale = {ps.x != 0 ? worldScale.x / ps.x : worldScale.x, ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                      ps.z != 0 ? worldScale.z / ps.z : worldScale.z};
    }
    // Comes last, so hooks woken or stopped by the move see the new parent and pose.
    RefreshActive();
}

Vec3 Node::LocalEulerAngles() const {
    float y = 0, x = 0, z = 0;
    // Read back from the quaternion, so whole turns are lost: 370 degrees about y returns as 10.
    glm::extractEulerAngleYXZ(glm::mat4_cast(localRotation), y, x, z);
    return Vec3(x, y, z) * RAD2DEG;
}

void Node::SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(EulerDegrees(degrees)); }

void Node::MarkSubtreeDirty() {
    worldDirty = true;
    for (const auto& child : children) child->PoseChanged();
}

void Node::RefreshWorld() const {
    // translate * rotate * scale, written out: the products' other terms are
    // exact zeros and ones, so this is the same matrix for a fifth of the work.
    Mat4 local = glm::mat4_cast(localRotation);
    local[0] *= localScale.x;
    local[1] *= localScale.y;
    local[2] *= localScale.z;
    local[3] = Vec4(localPosition, 1.0f);
    // The scene's hidden root is never moved: its children's world pose is their local one.
    if (parent && parent->parent) {
        // These reads refresh a stale parent first, and so on up the chain.
        world = parent->LocalToWorld() * local;
        worldRotation = parent->Rotation() * localRotation;
        worldScale = parent->LossyScale() * localScale;
    } else {
        world = local;
        worldRotation = localRotation;
        worldScale = localScale;
    }
    ++poseVersion;
    worldDirty = false;
}

Mat4 Node::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

void Node::SetPosition(const Vec3& p) {
    // With an unrotated, unscaled parent at (10, 0, 0), world (12, 0, 0) is stored as local (2, 0,
    // 0).
    SetLocalPosition(parent && parent->parent ? Vec3(parent->WorldToLocal() * Vec4(p, 1.0f)) : p);
}

void Node::SetRotation(const Quat& q) {
    // World rotation is parent * local, so the parent's inverse must multiply from the left.
    SetLocalRotation(parent && parent->parent ? glm::inverse(parent->Rotation()) * q : q);
}

Vec3 Node::TransformPoint(const Vec3& p) const { return Vec3(LocalToWorld() * Vec4(p, 1.0f)); }
Vec3 Node::InverseTransformPoint(const Vec3& p) const { return Vec3(WorldToLocal() * Vec4(p, 1.0f)); }
// Rotation only: unlike the point transforms, position and scale have no effect.
Vec3 Node::TransformDirection(const Vec3& d) const { return Rotation() * d; }

}  // namespace engine
