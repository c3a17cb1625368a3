// World poses are cached: whatever moves (the node, any ancestor, a new
// parent), the next read gives the pose the chain of local poses says.

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene/Scene.h"

namespace {

using engine::Mat4;
using engine::Quat;
using engine::Vec3;

// The pose computed from scratch up the parent chain.
Mat4 Uncached(const engine::Node& n) {
    // The local pose scales first, then rotates, then translates, since the rightmost matrix acts
    // first on a point.
    const Mat4 local = glm::translate(Mat4(1.0f), n.LocalPosition()) * glm::mat4_cast(n.LocalRotation()) *
                       glm::scale(Mat4(1.0f), n.LocalScale());
    // Recursion ends at a node without a parent. The parent's pose goes on the left, so it applies
    // after the local one.
    return n.Parent() ? Uncached(*n.Parent()) * local : local;
}

// glm matrices are indexed by column first, so a[3] is the translation. The step name tells which
// move broke the match.
void ExpectNear(const Mat4& a, const Mat4& b, const char* step) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(a[c][r], b[c][r], 1e-5f) << step << " [" << c << "][" << r << "]";
}

TEST(NodePose, EveryKindOfMoveReachesCachedDescendants) {
    engine::Scene scene;
    engine::Node& top = scene.CreateNode("top");
    engine::Node& mid = top.CreateChild("mid");
    engine::Node& leaf = mid.CreateChild("leaf");
    engine::Node& other = scene.CreateNode("other");
    leaf.SetLocalPosition(Vec3(1, 0, 0));
    mid.SetLocalPosition(Vec3(0, 2, 0));

    struct Step {
        const char* name;
        // A plain function pointer suffices because the lambdas capture nothing; the nodes they
        // move come in as arguments.
        void (*apply)(engine::Node& top, engine::Node& mid, engine::Node& leaf, engine::Node& other);
    };
    // The steps build on each other, so their order matters: the old parent can be shown to have
    // no effect on mid just because an earlier step moved mid under other.
    const Step steps[] = {
        {"top moves", [](auto& t, auto&, auto&, auto&) { t.SetLocalPosition(Vec3(5, 0, 0)); }},
        {"top turns", [](auto& t, auto&, auto&, auto&) { t.SetLocalEulerAngles(Vec3(0, 0, 90)); }},
        {"mid scales", [](auto&, auto& m, auto&, auto&) { m.SetLocalScale(Vec3(2, 3, 1)); }},
        {"leaf set in world space", [](auto&, auto&, auto& l, auto&) { l.SetPosition(Vec3(-1, 4, 2)); }},
        {"top rotated in world space", [](auto& t, auto&, auto&, auto&) { t.SetRotation(engine::EulerDegrees(Vec3(30, 0, 0))); }},
        {"mid moves under another parent", [](auto&, auto& m, auto&, auto& o) { m.SetParent(&o, false); }},
        {"new parent moves", [](auto&, auto&, auto&, auto& o) { o.SetLocalPosition(Vec3(0, 0, 7)); }},
        {"old parent moves: no effect", [](auto& t, auto&, auto&, auto&) { t.SetLocalPosition(Vec3(9, 9, 9)); }},
        {"to top level, pose kept", [](auto&, auto& m, auto&, auto&) { m.SetParent(nullptr); }},
    };
    for (const Step& s : steps) {
        // Read first, so every pose is cached before the move.
        (void)leaf.LocalToWorld();
        (void)mid.Position();
        s.apply(top, mid, leaf, other);
        // LocalToWorld may answer from the cache, while Uncached walks the current parents. A
        // descendant that missed the move shows up as a difference here.
        ExpectNear(leaf.LocalToWorld(), Uncached(leaf), s.name);
        ExpectNear(mid.LocalToWorld(), Uncached(mid), s.name);
        // Column 3 of the world matrix is the translation, which Position must agree with.
        EXPECT_NEAR(glm::length(leaf.Position() - Vec3(Uncached(leaf)[3])), 0.0f, 1e-5f) << s.name;
        const Vec3 scale = leaf.LossyScale();
        EXPECT_NEAR(glm::length(scale - mid.LossyScale()), 0.0f, 1e-5f) << s.name;  // leaf's own scale is 1
    }
}

TEST(NodePose, VersionChangesOnlyWhenTheNodeOrAnAncestorMoved) {
    engine::Scene scene;
    engine::Node& parent = scene.CreateNode("parent");
    engine::Node& child = parent.CreateChild("child");
    engine::Node& sibling = scene.CreateNode("sibling");
    const auto v0 = child.PoseVersion();
    // Reading the version must not change it, or callers comparing versions would see moves that
    // did not happen.
    EXPECT_EQ(child.PoseVersion(), v0);
    sibling.SetLocalPosition(Vec3(3, 0, 0));
    EXPECT_EQ(child.PoseVersion(), v0) << "a sibling tree moving is not a move";
    // This quaternion has unit length (0.5 + 0.5 = 1), so the parent turns without scaling and the
    // child's world scale below is still its own 2.
    parent.SetLocalRotation(Quat(0.7071068f, 0, 0.7071068f, 0));
    const auto v1 = child.PoseVersion();
    EXPECT_NE(v1, v0);
    child.SetLocalScale(Vec3(2));
    EXPECT_NE(child.PoseVersion(), v1);
    EXPECT_NEAR(child.LossyScale().x, 2.0f, 1e-6f);
}

}  // namespace
