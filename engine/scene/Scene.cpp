/*
 * Keeps the node tree and drives its components through flat lists of pointers, so a frame pass
 * never walks the tree. Enable appends a component to those lists and Disable only nulls its
 * slots, which keeps every stored index valid while a pass is running; Compact closes the gaps
 * once no pass is active. Start calls and destroys are queued, and RunPendingStarts and
 * FlushDestroys work the queues off in bounded rounds, since the hooks they call can queue more.
 * Drawables follow the same null-then-compact scheme with a dirty flag of their own.
 */
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cassert>
#include <deque>

#include "engine/core/Log.h"
#include "engine/scene/Component.h"

namespace engine {

Scene::Scene(const SceneServices& services) : services(services), root(std::make_unique<Node>(*this, "<root>")) {
    // New nodes copy their parent's active state, so without this every top-level node would begin
    // inactive.
    root->activeInHierarchy = true;
    live.reserve(256);
    for (auto& list : hookLists) list.reserve(256);
    drawables.reserve(256);
    pendingStarts.reserve(64);
    startScratch.reserve(64);
}

Scene::~Scene() {
    // Runs the teardown hooks while the lists, registrations and routines they may reach are still
    // alive; persistent nodes go too.
    DestroyAll(false);
    routines.StopAll();
}

Node& Scene::CreateNode(std::string name, Node* parent) {
    Node* p = parent ? parent : root.get();
    auto owned = std::make_unique<Node>(*this, std::move(name));
    Node& node = *owned;
    node.parent = p;
    p->children.push_back(std::move(owned));
    node.activeInHierarchy = p->activeInHierarchy;  // no components yet: nothing to raise
    return node;
}

void Scene::Destroy(Node& node) {
    // The flag keeps a node from entering the queue twice, and the root is refused because
    // DestroyNow reads each node's parent.
    if (node.destroyQueued || &node == root.get()) return;
    node.destroyQueued = true;
    destroyQueue.push_back(&node);
}

void Scene::Destroy(Component& component) {
    if (component.destroyQueued) return;
    component.destroyQueued = true;
    componentDestroyQueue.push_back(&component);
}

// Expects a component that is not live. Each index stored here is what lets Disable clear the slot
// without a search.
void Scene::Enable(Component& c) {
    c.liveIndex = static_cast<std::int32_t>(live.size());
    live.push_back(&c);
    for (int h = 0; h < Component::HOOK_COUNT; ++h) {
        if (c.unusedHooks & (1u << h)) continue;
        auto& list = hookLists[static_cast<std::size_t>(h)];
        c.hookIndex[static_cast<std::size_t>(h)] = static_cast<std::int32_t>(list.size());
        list.push_back(&c);
    }
    // A component switched off and on before its Start is queued twice; the started check in
    // RunPendingStarts lets only the first entry through.
    if (!c.started) pendingStarts.push_back(&c);
    c.OnEnable();
}

// The component must be live, since liveIndex is used unchecked. Slots are nulled rather than
// erased because erasing would shift later entries under a running pass and make their stored
// indexes wrong.
void Scene::Disable(Component& c) {
    live[static_cast<std::size_t>(c.liveIndex)] = nullptr;
    c.liveIndex = -1;
    for (std::size_t h = 0; h < hookLists.size(); ++h) {
        if (c.hookIndex[h] < 0) continue;
        hookLists[h][static_cast<std::size_t>(c.hookIndex[h])] = nullptr;
        c.hookIndex[h] = -1;
    }
    liveDirty = true;
    c.OnDisable();
}

// Moves survivors down in order and rewrites their indexes: [A, null, B] becomes [A, B], with B's
// index going from 2 to 1. Callers run it only at passDepth 0, as a pass in progress would
// otherwise skip entries or run past the end.
void Scene::Compact() {
    std::size_t out = 0;
    for (std::size_t i = 0; i < live.size(); ++i) {
        if (Component* c = live[i]) {
            c->liveIndex = static_cast<std::int32_t>(out);
            live[out++] = c;
        }
    }
    live.resize(out);
    for (std::size_t h = 0; h < hookLists.size(); ++h) {
        auto& list = hookLists[h];
        std::size_t kept = 0;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (Component* c = list[i]) {
                c->hookIndex[h] = static_cast<std::int32_t>(kept);
                list[kept++] = c;
            }
        }
        list.resize(kept);
    }
    liveDirty = false;
}

// The returned reference points into a vector, so the first registration of another type may move
// the entry; don't hold it across one.
Registration& Scene::RegistrationFor(const void* key) {
    for (auto& [k, r] : registrations)
        if (k == key) return r;
    return registrations.emplace_back(key, Registration{}).second;
}

const Registration* Scene::FindRegistrationFor(const void* key) const {
    for (const auto& [k, r] : registrations)
        if (k == key) return &r;
    return nullptr;
}

void Scene::AddDrawable(Component& c, std::uint8_t kind, std::int32_t& slot) {
    if (slot >= 0) return;
    // The list keeps the address of slot and later writes new positions through it, so the
    // variable must stay where it is until RemoveDrawable.
    slot = static_cast<std::int32_t>(drawables.size());
    drawables.push_back({&c, &slot, kind});
}

void Scene::RemoveDrawable(std::int32_t& slot) {
    if (slot < 0) return;
    drawables[static_cast<std::size_t>(slot)].component = nullptr;
    slot = -1;
    drawablesDirty = true;
}

// Any later AddDrawable can reallocate the returned vector, so finish iterating before adding.
const std::vector<Scene::Drawable>& Scene::Drawables() {
    if (drawablesDirty) {
        std::size_t out = 0;
        for (const Drawable& d : drawables) {
            if (!d.component) continue;
            *d.slot = static_cast<std::int32_t>(out);
            drawables[out++] = d;
        }
        drawables.resize(out);
        drawablesDirty = false;
    }
    return drawables;
}

std::size_t Scene::LiveComponentCount() const {
    // live.size() would also count the null slots that Disable leaves until the next Compact.
    return static_cast<std::size_t>(std::count_if(live.begin(), live.end(), [](Component* c) { return c != nullptr; }));
}

void Scene::ReserveForBuiltComponents() {
    std::size_t count = 0;
    std::vector<const Node*> walk{root.get()};
    // Counts components on inactive nodes as well, since those are the ones switched on later.
    // With 100 built, each per-frame list gets 200 slots, enough for all of them to go off and on
    // again before a compaction.
    while (!walk.empty()) {
        const Node* n = walk.back();
        walk.pop_back();
        count += n->components.size();
        for (const auto& child : n->children) walk.push_back(child.get());
    }
    // Switched-off slots stay in the list until the next pass compacts it.
    live.reserve(2 * count);
    for (auto& list : hookLists) list.reserve(2 * count);
    drawables.reserve(2 * count);
    pendingStarts.reserve(count);
    startScratch.reserve(count);
}

template <typename Hook>
void Scene::RunPass(Hook hook) {
    // A pass started from inside a hook sees passDepth above 0 and leaves the lists as they are
    // for the outer one.
    if (passDepth == 0 && liveDirty) Compact();
    ++passDepth;
    // Components enabled during the pass sit past `count`: they run next pass.
    const std::size_t count = live.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Read by index each time, because a hook that enables components can reallocate the
        // vector.
        Component* c = live[i];
        if (c && c->started) hook(*c);
    }
    --passDepth;
}

template <typename Hook>
void Scene::RunHookPass(int which, Hook hook) {
    if (passDepth == 0 && liveDirty) Compact();
    ++passDepth;
    const auto h = static_cast<std::size_t>(which);
    std::vector<Component*>& list = hookLists[h];
    // Components enabled during the pass sit past `count`: they run next pass.
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        if (!c || !c->started) continue;
        hook(*c);
        // The base hook answered: this component never needs it.
        if (list[i] == c && (c->unusedHooks & (1u << which))) {
            list[i] = nullptr;
            c->hookIndex[h] = -1;
            liveDirty = true;
        }
    }
    --passDepth;
}

void Scene::RunPendingStarts() {
    // Starts may enable more components; they start in the same call.
    for (int round = 0; round < 64 && !pendingStarts.empty(); ++round) {
        // Swapping lets Start append to pendingStarts while this batch is walked, and both vectors
        // keep their capacity. Whatever is left after 64 rounds waits for the next call.
        startScratch.swap(pendingStarts);
        for (std::size_t i = 0; i < startScratch.size(); ++i) {
            Component* c = startScratch[i];
            // Entries are not removed when a component is disabled, so one that is off by now is
            // skipped here; enabling it again queues it anew.
            if (c->liveIndex >= 0 && !c->started && !c->destroyQueued) {
                // Set before the call, so a Start that switches its own component off and on does
                // not queue it a second time.
                c->started = true;
                c->Start();
            }
        }
        startScratch.clear();
    }
}

void Scene::FixedUpdate() {
    RunHookPass(Component::FIXED_UPDATE_HOOK, [](Component& c) { c.FixedUpdate(); });
}

void Scene::Update() {
    RunHookPass(Component::UPDATE_HOOK, [](Component& c) { c.Update(); });
}

void Scene::LateUpdate() {
    RunHookPass(Component::LATE_UPDATE_HOOK, [](Component& c) { c.LateUpdate(); });
}

void Scene::BroadcastFocus(bool hasFocus) {
    // Goes over the whole live list, not a hook list, so unusedHooks plays no part here.
    RunPass([hasFocus](Component& c) { c.OnApplicationFocus(hasFocus); });
}

void Scene::BroadcastPause(bool paused) {
    RunPass([paused](Component& c) { c.OnApplicationPause(paused); });
}

void Scene::BroadcastQuit() {
    RunPass([](Component& c) { c.OnApplicationQuit(); });
}

namespace {

template <typename F>
void ForSubtree(Node& n, F&& f) {
    f(n);
    for (std::size_t i = 0; i < n.ChildCount(); ++i) ForSubtree(n.Child(i), f);
}

}  // namespace

// Expects nodes queued by Destroy: flagged, without duplicates and with a parent. If A and its
// child B are both queued, B is dropped from the list and freed along with A. Each stage finishes
// for all nodes before the next begins, so OnDisable and OnDestroy never meet a node this call has
// already freed.
void Scene::DestroyNow(std::vector<Node*>& nodes) {
    // Drop nodes whose ancestor goes too: they leave with it. Checked before
    // anything is freed, while every pointer is still good.
    std::erase_if(nodes, [](Node* n) {
        for (Node* p = n->parent; p; p = p->parent)
            if (p->destroyQueued) return true;
        return false;
    });
    for (Node* n : nodes) {
        ForSubtree(*n, [](Node& x) {
            // Marking the whole subtree makes Destroy ignore these objects if a hook asks again,
            // and it is what the queue filters below test.
            x.destroyQueued = true;
            for (auto& c : x.components) c->destroyQueued = true;
        });
    }
    // 1. Leave the active tree: OnDisable, routines stop.
    for (Node* n : nodes) {
        if (n->activeInHierarchy) n->PropagateDeactivation();
    }
    // 2. OnDestroy on every component that was created.
    for (Node* n : nodes) {
        ForSubtree(*n, [this](Node& x) {
            for (auto& c : x.components) {
                routines.StopAllOwnedBy(c.get());
                if (c->created) c->OnDestroy();
            }
        });
    }
    // 3. Forget and free.
    std::erase_if(pendingStarts, [](Component* c) { return c->destroyQueued; });
    // Has to come before the nodes are freed, because the test reads through c->node.
    std::erase_if(componentDestroyQueue, [](Component* c) { return c->node->destroyQueued; });
    for (Node* n : nodes) {
        auto& siblings = n->parent->children;
        auto it = std::find_if(siblings.begin(), siblings.end(), [n](const auto& p) { return p.get() == n; });
        if (it != siblings.end()) siblings.erase(it);
    }
}

void Scene::FlushDestroys() {
    for (int round = 0; round < 64 && (!destroyQueue.empty() || !componentDestroyQueue.empty()); ++round) {
        if (!componentDestroyQueue.empty()) {
            std::vector<Component*> comps;
            // Hooks may queue further destroys while this batch runs; they land in the emptied
            // member and are taken in the next round.
            comps.swap(componentDestroyQueue);
            for (Component* c : comps) {
                if (c->node->destroyQueued) continue;  // goes with its node below
                if (c->liveIndex >= 0) Disable(*c);
                routines.StopAllOwnedBy(c);
                if (c->created) c->OnDestroy();
            }
            std::erase_if(pendingStarts, [](Component* c) { return c->destroyQueued && !c->node->destroyQueued; });
            // Freeing waits for a second loop so that every OnDestroy in the batch can still reach
            // the other components.
            for (Component* c : comps) {
                if (c->node->destroyQueued) continue;
                auto& list = c->node->components;
                auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
                if (it != list.end()) list.erase(it);
                ++Node::shapeChanges;
            }
        }
        if (!destroyQueue.empty()) {
            std::vector<Node*> nodes;
            nodes.swap(destroyQueue);
            DestroyNow(nodes);
        }
    }
    if (passDepth == 0 && liveDirty) Compact();
}

void Scene::DestroyAll(bool keepPersistent) {
    for (std::size_t i = 0; i < root->ChildCount(); ++i) {
        Node& n = root->Child(i);
        // Destroy only queues, so the child list does not change under this loop. The persistent
        // flag is looked at on top-level nodes alone; a persistent child goes with its parent.
        if (!(keepPersistent && n.persistent)) Destroy(n);
    }
    FlushDestroys();
}

Node* Scene::FindNode(std::string_view name) const {
    std::deque<const Node*> queue;
    // Starts below the root, so the root's own name never matches. Inactive nodes, and those
    // queued for destruction but not yet flushed, are still found.
    for (const auto& c : root->children) queue.push_back(c.get());
    while (!queue.empty()) {
        const Node* n = queue.front();
        queue.pop_front();
        if (n->name == name) return const_cast<Node*>(n);
        for (const auto& c : n->children) queue.push_back(c.get());
    }
    return nullptr;
}

}  // namespace engine
