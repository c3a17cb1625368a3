/*
 * Runs a scene through simulated frames and checks which component hooks ran, how often and in
 * what order. Recorder components append lines such as "a.Update" to a Journal, and a SceneDriver
 * holds the scene and advances it in frames of 1/60 s. Each test declares its journal before its
 * driver, so the journal outlives the scene whose recorders were handed a reference to it. The
 * later tests leave the hooks and check tree lookups, poses under reparenting, destruction, and
 * the report of links left unwired.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/Links.h"
#include "tests/engine/Probe.h"

using enginetest::Journal;
using enginetest::Recorder;
using enginetest::SceneDriver;

namespace {

TEST(SceneLifecycle, HooksRunInEngineOrderAcrossOneFrame) {
    Journal j;
    SceneDriver d;
    engine::Node& n = d.scene.CreateNode("a");
    n.AddComponent<Recorder>(j, "a", true);
    // No frame has run yet: OnCreate and OnEnable happen inside AddComponent, while Start waits
    // for the first frame.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"a.OnCreate", "a.OnEnable"}));
    d.Frames(3);  // 3 frames of 1/60: fixed steps at 0.02 and 0.04 land in frames 2 and 3
    const std::vector<std::string> expected = {
        "a.OnCreate", "a.OnEnable", "a.Start",
        "a.Update", "a.LateUpdate",                       // frame 1: 0.0167 s, no fixed step yet
        "a.FixedUpdate", "a.Update", "a.LateUpdate",      // frame 2: 0.033 s
        "a.FixedUpdate", "a.Update", "a.LateUpdate"};     // frame 3: 0.05 s
    // Comparing the whole list also catches an extra hook or a second Start, which a count of
    // single lines could miss.
    EXPECT_EQ(j.lines, expected);
}

TEST(SceneLifecycle, InactiveParentDelaysCreationUntilActive) {
    Journal j;
    SceneDriver d;
    engine::Node& parent = d.scene.CreateNode("parent");
    // Switched off before the child exists, so the recorder is added to a node that has never been
    // active.
    parent.SetActive(false);
    engine::Node& child = parent.CreateChild("child");
    child.AddComponent<Recorder>(j, "c");
    EXPECT_TRUE(j.lines.empty());
    // The child's own flag stays set; it is inactive through its parent alone. That is why
    // switching the parent on is enough below.
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_FALSE(child.ActiveInHierarchy());
    d.Frames(1);
    EXPECT_TRUE(j.lines.empty()) << "no hooks while inactive";

    parent.SetActive(true);
    // The hooks run inside SetActive, without waiting for a frame.
    EXPECT_EQ(j.lines, (std::vector<std::string>{"c.OnCreate", "c.OnEnable"}));
    // Off and on with no frame between, while Start is still pending. The second activation must
    // add an OnEnable but neither repeat OnCreate nor lead to two Starts.
    parent.SetActive(false);
    parent.SetActive(true);
    d.Frames(1);
    EXPECT_EQ(j.Count("c.OnCreate"), 1);
    EXPECT_EQ(j.Count("c.OnEnable"), 2);
    EXPECT_EQ(j.Count("c.OnDisable"), 1);
    EXPECT_EQ(j.Count("c.Start"), 1);
}

TEST(SceneLifecycle, DisabledComponentStartsOnlyWhenEnabled) {
    Journal j;
    SceneDriver d;
    engine::Node& n = d.scene.CreateNode("n");
    auto& r = n.AddComponent<Recorder>(j, "r", true);
    // The recorder was enabled when it was added, and is disabled before a frame could start it.
    // The two frames that follow must leave Start pending rather than skip it for good.
    r.SetEnabled(false);
    d.Frames(2);
    EXPECT_EQ(j.Count("r.Start"), 0);
    EXPECT_EQ(j.Count("r.Update"), 0);
    r.SetEnabled(true);
    d.Frames(1);
    EXPECT_EQ(j.Count("r.Start"), 1);
    EXPECT_EQ(j.Count("r.Update"), 1);
    // Both lines come from the same frame, so the counts alone would not show that Start came
    // first.
    EXPECT_LT(j.IndexOf("r.Start"), j.IndexOf("r.Update"));
}

// Spawns a new recorder from its own Update once.
class Spawner : public engine::Component {
public:
    explicit Spawner(Journal& j) : journal(&j) {}
    void Update() override {
        journal->Add("spawner.Update");
        if (!spawned) {
            // Without this flag the second frame would spawn another "late" node, and the count of
            // one Start would no longer hold.
            spawned = true;
            // The new component goes live while the scene is still in its update pass, which is
            // the situation under test.
            GetScene().CreateNode("late").AddComponent<Recorder>(*journal, "late", true);
        }
    }
    Journal* journal;
    bool spawned = false;
};

TEST(SceneLifecycle, ComponentCreatedDuringUpdateStartsBeforeItsFirstUpdateNextFrame) {
    Journal j;
    SceneDriver d;
    d.scene.CreateNode("s").AddComponent<Spawner>(j);
    d.Frames(1);
    EXPECT_EQ(j.Count("late.Update"), 0) << "a component enabled during a pass waits for the next pass";
    EXPECT_EQ(j.Count("late.LateUpdate"), 0) << "no LateUpdate before Start";
    d.Frames(1);
    // Start, held back in the frame of the spawn, runs in the second frame ahead of the first
    // Update.
    EXPECT_EQ(j.Count("late.Start"), 1);
    EXPECT_LT(j.IndexOf("late.Start"), j.IndexOf("late.Update"));
}

// Overrides one per-frame hook only; the scene must keep calling it and no other.
class LateOnly : public engine::Component {
public:
    LateOnly(Journal& j, std::string n) : journal(&j), name(std::move(n)) {}
    void LateUpdate() override { journal->Add(name + ".LateUpdate"); }
    Journal* journal;
    std::string name;
};
// Declares no hook itself. A scene that looked at the most derived class alone for overrides would
// wrongly leave it out.
class InheritsLate : public LateOnly {
public:
    using LateOnly::LateOnly;
};
// Goes live between "a" and "b" below, to show that a component without frame hooks does not
// disturb the order of the others.
class NoFrameHooks : public engine::Component {};

TEST(SceneLifecycle, EachComponentGetsTheHooksItOverridesInTheOrderItWentLive) {
    Journal j;
    SceneDriver d;
    engine::Node& a = d.scene.CreateNode("a");
    a.AddComponent<LateOnly>(j, "a");
    d.scene.CreateNode("quiet").AddComponent<NoFrameHooks>();
    d.scene.CreateNode("b").AddComponent<InheritsLate>(j, "b");
    d.scene.CreateNode("r").AddComponent<Recorder>(j, "r", true);
    d.Frames(3);
    EXPECT_EQ(j.Count("a.LateUpdate"), 3);
    EXPECT_EQ(j.Count("b.LateUpdate"), 3) << "an inherited override is still a hook";
    EXPECT_EQ(j.Count("r.Update"), 3);
    // Three frames reach 0.05 s, which passes the fixed steps at 0.02 and 0.04.
    EXPECT_EQ(j.Count("r.FixedUpdate"), 2);
    // Off and on again: back in every list it uses once, now last in line.
    a.SetActive(false);
    a.SetActive(true);
    j.lines.clear();
    d.Frames(1);
    // The fourth frame reaches 0.0667 s and passes the step at 0.06, so a FixedUpdate leads the
    // list. "a" now follows "r" because it went live again after it; an entry left over from
    // before would show as a second "a.LateUpdate".
    EXPECT_EQ(j.lines, (std::vector<std::string>{"r.FixedUpdate", "r.Update", "b.LateUpdate", "r.LateUpdate", "a.LateUpdate"}));
}

// Deactivates a sibling node, which sits after it in the update list, from Update.
class Switcher : public engine::Component {
public:
    // Must be set before the first frame, as Update uses it without a check.
    engine::Node* target = nullptr;
    void Update() override { target->SetActive(false); }
};

TEST(SceneLifecycle, NodeSwitchedOffDuringUpdateGetsNoFurtherHooksThatFrame) {
    Journal j;
    SceneDriver d;
    // Created before the victim, so its Update runs first and the victim's Update is still ahead
    // in the same pass when the node goes off.
    auto& sw = d.scene.CreateNode("switch").AddComponent<Switcher>();
    engine::Node& victim = d.scene.CreateNode("victim");
    victim.AddComponent<Recorder>(j, "v", true);
    sw.target = &victim;
    d.Frames(1);
    EXPECT_EQ(j.Count("v.Update"), 0);
    EXPECT_EQ(j.Count("v.LateUpdate"), 0);
    EXPECT_EQ(j.Count("v.OnDisable"), 1);
}

TEST(SceneDestroy, IsDeferredToTheEndOfTheFrameAndTakesTheSubtree) {
    Journal j;
    SceneDriver d;
    engine::Node& parent = d.scene.CreateNode("p");
    parent.AddComponent<Recorder>(j, "p");
    engine::Node& child = parent.CreateChild("c");
    child.AddComponent<Recorder>(j, "c");
    d.Frames(1);
    d.scene.Destroy(parent);
    d.scene.Destroy(parent);  // twice is harmless
    // Destroy only queues the node: the child can still be found by name, and its parent has had
    // no OnDestroy.
    EXPECT_NE(d.scene.FindNode("c"), nullptr) << "still there until the end of the frame";
    EXPECT_EQ(j.Count("p.OnDestroy"), 0);
    d.Frames(1);
    EXPECT_EQ(d.scene.FindNode("p"), nullptr);
    EXPECT_EQ(d.scene.FindNode("c"), nullptr);
    EXPECT_EQ(j.Count("p.OnDisable"), 1);
    EXPECT_EQ(j.Count("c.OnDisable"), 1);
    EXPECT_EQ(j.Count("p.OnDestroy"), 1);
    EXPECT_EQ(j.Count("c.OnDestroy"), 1);
    // The subtree is taken down in two passes, so a component's OnDisable can still reach
    // components of the same subtree that have not had their OnDestroy.
    EXPECT_LT(j.IndexOf("c.OnDisable"), j.IndexOf("p.OnDestroy")) << "every OnDisable before any OnDestroy";
}

TEST(SceneDestroy, ChildAndParentQueuedTogetherAreFreedOnce) {
    Journal j;
    SceneDriver d;
    engine::Node& parent = d.scene.CreateNode("p");
    engine::Node& child = parent.CreateChild("c");
    child.AddComponent<Recorder>(j, "c");
    // The child is queued by itself and is reached again through its parent's subtree.
    d.scene.Destroy(child);
    d.scene.Destroy(parent);
    d.Frames(1);  // ASan would report a double free here
    EXPECT_EQ(j.Count("c.OnDestroy"), 1);
    EXPECT_EQ(d.scene.RootCount(), 0u);
}

TEST(SceneDestroy, NeverCreatedComponentGetsNoOnDestroy) {
    Journal j;
    SceneDriver d;
    engine::Node& n = d.scene.CreateNode("n");
    // Inactive before the recorder is added, so OnCreate never runs and there is nothing for
    // OnDestroy to pair with.
    n.SetActive(false);
    n.AddComponent<Recorder>(j, "r");
    d.scene.Destroy(n);
    d.Frames(1);
    // An empty journal rules out OnCreate, OnEnable and OnDisable as well.
    EXPECT_TRUE(j.lines.empty());
}

TEST(SceneDestroy, SingleComponentLeavesItsNode) {
    Journal j;
    SceneDriver d;
    engine::Node& n = d.scene.CreateNode("n");
    auto& r = n.AddComponent<Recorder>(j, "r", true);
    n.AddComponent<Recorder>(j, "keep");
    d.scene.Destroy(r);
    d.Frames(1);
    EXPECT_EQ(j.Count("r.OnDestroy"), 1);
    // The first recorder is gone by now, so the checks go through the node and not through r.
    EXPECT_EQ(n.ComponentCount(), 1u);
    EXPECT_EQ(n.GetComponent<Recorder>()->name, "keep");
}

class Marker : public engine::Component {};
class OtherMarker : public engine::Component {};

TEST(SceneTree, LookupByTypeSearchesUpAndDownAndSkipsInactive) {
    SceneDriver d;
    engine::Node& a = d.scene.CreateNode("a");
    engine::Node& b = a.CreateChild("b");
    engine::Node& c = b.CreateChild("c");
    auto& m = c.AddComponent<Marker>();
    a.AddComponent<OtherMarker>();
    EXPECT_EQ(a.GetComponentInChildren<Marker>(), &m);
    EXPECT_EQ(c.GetComponentInParent<OtherMarker>(), a.GetComponent<OtherMarker>());
    // GetComponent looks at the node itself; the marker sits two levels below.
    EXPECT_EQ(a.GetComponent<Marker>(), nullptr);
    EXPECT_EQ(d.scene.FindComponent<Marker>(), &m);
    // c keeps its own active flag but is inactive through b, and that is enough to hide its marker
    // from the search.
    b.SetActive(false);
    EXPECT_EQ(a.GetComponentInChildren<Marker>(), nullptr);
    // With true the search includes inactive nodes.
    EXPECT_EQ(a.GetComponentInChildren<Marker>(true), &m);
    // The path starts at a's children, so "a" is not part of it. A segment without a match gives
    // null.
    EXPECT_EQ(a.Find("b/c"), &c);
    EXPECT_EQ(a.Find("b/x"), nullptr);
}

// A component whose interface is a second base sits at an offset from its
// Component part: the remembered cast must keep that offset, and a type's
// miss must not hide a later type's hit.
struct Tinted {
    virtual ~Tinted() = default;
    virtual int Tint() const = 0;
    int padding[5] = {};
};
class TintedMarker : public Marker, public Tinted {
public:
    explicit TintedMarker(int t) : tint(t) {}
    int Tint() const override { return tint; }
    int tint;
};
// Derives from Component directly, so it answers to Tinted but not to Marker. Its cast to Tinted
// has to be worked out apart from TintedMarker's.
class PlainTinted : public engine::Component, public Tinted {
public:
    int Tint() const override { return 7; }
};

TEST(SceneTree, LookupByBaseTypeGivesTheRightObjectEveryTime) {
    SceneDriver d;
    engine::Node& a = d.scene.CreateNode("a");
    engine::Node& b = d.scene.CreateNode("b");
    // Added first, so the search for Tinted on this node meets a miss before its hit.
    a.AddComponent<OtherMarker>();
    auto& first = a.AddComponent<TintedMarker>(3);
    auto& second = b.AddComponent<TintedMarker>(4);
    auto& plain = b.AddComponent<PlainTinted>();
    for (int round = 0; round < 3; ++round) {  // the first round casts, the later ones remember
        // static_cast moves the pointer to the Tinted part. A lookup that handed back the
        // Component address unchanged would fail here.
        EXPECT_EQ(a.GetComponent<Tinted>(), static_cast<Tinted*>(&first));
        EXPECT_EQ(a.GetComponent<Tinted>()->Tint(), 3);
        EXPECT_EQ(b.GetComponent<Tinted>()->Tint(), 4);
        EXPECT_EQ(a.GetComponent<Marker>(), static_cast<Marker*>(&first));
        EXPECT_EQ(b.GetComponent<OtherMarker>(), nullptr);
        std::vector<Tinted*> all;
        b.GetComponents<Tinted>(all);
        // Stops the test before the indexing below could run past the end of a shorter list.
        ASSERT_EQ(all.size(), 2u);
        EXPECT_EQ(all[0], static_cast<Tinted*>(&second));
        EXPECT_EQ(all[1], static_cast<Tinted*>(&plain));
        const engine::Node& constB = b;
        // Lookup must also work through a const node and for a const component type.
        EXPECT_EQ(constB.GetComponent<const PlainTinted>(), &plain);
    }
}

TEST(SceneTree, SetParentKeepsWorldPoseUnlessAskedNot) {
    SceneDriver d;
    engine::Node& a = d.scene.CreateNode("a");
    a.SetLocalPosition({10, 0, 0});
    a.SetLocalRotation(engine::AngleAxisDegrees(90, {0, 0, 1}));
    a.SetLocalScale({2, 2, 2});
    engine::Node& b = d.scene.CreateNode("b");
    b.SetLocalPosition({1, 2, 3});

    // Keeping the world pose means solving for a new local one: (1,2,3) less (10,0,0) is (-9,2,3),
    // turned back 90 degrees it is (2,9,3), and halved it is (1,4.5,1.5).
    b.SetParent(&a);
    const engine::Vec3 p = b.Position();
    EXPECT_NEAR(p.x, 1, 1e-5);
    EXPECT_NEAR(p.y, 2, 1e-5);
    EXPECT_NEAR(p.z, 3, 1e-5);
    // The parent doubles sizes, so b's local scale has to become 0.5 for the world scale to stay
    // 1.
    EXPECT_NEAR(b.LossyScale().x, 1, 1e-5);

    engine::Node& c = d.scene.CreateNode("c");
    c.SetLocalPosition({1, 0, 0});
    c.SetParent(&a, false);
    // local (1,0,0) rotated 90 degrees about z and scaled by 2 lands at (10, 2, 0)
    EXPECT_NEAR(c.Position().x, 10, 1e-5);
    EXPECT_NEAR(c.Position().y, 2, 1e-5);
    EXPECT_EQ(c.Parent(), &a);
    c.SetParent(nullptr);
    EXPECT_EQ(c.Parent(), nullptr);
    // Leaving the parent keeps the world position, so the local y changes from 0 to the world's 2.
    EXPECT_NEAR(c.LocalPosition().y, 2, 1e-5);
}

TEST(SceneTree, ReparentingUnderAnInactiveNodeDisables) {
    Journal j;
    SceneDriver d;
    engine::Node& pool = d.scene.CreateNode("pool");
    pool.SetActive(false);
    engine::Node& item = d.scene.CreateNode("item");
    item.AddComponent<Recorder>(j, "i");
    // item was live until now, so moving it under the inactive pool disables it at once, with no
    // frame run.
    item.SetParent(&pool);
    EXPECT_FALSE(item.ActiveInHierarchy());
    EXPECT_EQ(j.Count("i.OnDisable"), 1);
    item.SetParent(nullptr);
    // The first OnEnable came from AddComponent and the second from leaving the pool.
    EXPECT_EQ(j.Count("i.OnEnable"), 2);
}

TEST(SceneTree, DestroyAllKeepsPersistentNodesWhenAsked) {
    SceneDriver d;
    d.scene.CreateNode("temp");
    d.scene.CreateNode("keep").SetPersistent(true);
    d.scene.DestroyAll(true);
    // Already gone with no frame run, unlike a node passed to Destroy.
    EXPECT_EQ(d.scene.FindNode("temp"), nullptr);
    EXPECT_NE(d.scene.FindNode("keep"), nullptr);
}

}  // namespace

namespace {

// Two required links and an optional one, as a game component declares them.
struct Linked : engine::Component {
    const int* first = nullptr;
    const int* second = nullptr;
    const int* extra = nullptr;
    // The names given here are quoted in the report, as in "the required link 'first' is not
    // wired", so the expected texts below depend on them.
    void DeclareLinks(engine::Links& links) const override {
        links.Require("first", first).Require("second", second).Optional("extra", extra);
    }
};

struct Holder : engine::Component {
    const engine::Node* target = nullptr;
    void DeclareLinks(engine::Links& links) const override { links.Require("target", target); }
};

TEST(SceneLinks, AFullyWiredSceneHasNothingMissingAndAnUnsetOptionalLinkIsFine) {
    Journal j;
    SceneDriver d;
    const int a = 1, b = 2;
    Linked& c = d.scene.CreateNode("holder").AddComponent<Linked>();
    c.first = &a;
    c.second = &b;
    d.scene.CreateNode("plain").AddComponent<Recorder>(j, "plain");
    EXPECT_TRUE(engine::FindMissingLinks(d.scene).empty());
}

// Every component is looked at, dormant nodes and deep children too, and each
// missing link is named with its class (no namespace), the node's path and the link.
TEST(SceneLinks, EveryMissingRequiredLinkIsNamedWithComponentNodePathAndLink) {
    SceneDriver d;
    const int a = 1;
    engine::Node& top = d.scene.CreateNode("UI");
    // Nothing under this root is ever activated, so the check has to find links on components
    // whose OnCreate never ran.
    top.SetActive(false);
    engine::Node& deep = top.CreateChild("Shop").CreateChild("Body");
    Linked& c = deep.AddComponent<Linked>();
    // With second wired and extra optional, this component contributes exactly one line.
    c.second = &a;
    deep.AddComponent<Holder>();
    d.scene.CreateNode("Other").AddComponent<Holder>().target = &top;

    const std::vector<engine::MissingLink> missing = engine::FindMissingLinks(d.scene);
    std::vector<std::string> lines;
    for (const engine::MissingLink& m : missing) lines.push_back(m.Describe());
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Linked on 'UI/Shop/Body': the required link 'first' is not wired",
                         "Holder on 'UI/Shop/Body': the required link 'target' is not wired",
                     }));
    ASSERT_EQ(missing.size(), 2u);
    // The entry also points at the component itself, not just at its description.
    EXPECT_EQ(missing[0].component, &c);
    // A subtree alone: what a prefab built during play is checked with.
    EXPECT_EQ(engine::FindMissingLinks(deep).size(), 2u);
    // The second root is "Other", whose single link was set above.
    EXPECT_TRUE(engine::FindMissingLinks(d.scene.RootAt(1)).empty());
}

}  // namespace
