/*
 * Hands out scene nodes and takes them back through a first-in, first-out list of free ones.
 * Prefill and GetEntity build nodes with the prefab and UnUseItem parks them. The list holds only
 * nodes not in use, so a caller must let go of a node once it has returned it.
 */
#include "game/util/ObjectContainer.h"

#include <algorithm>

namespace game {

void ObjectContainer::Prefill(int count) {
    if (!entity || count <= 0) return;
    entityArray.reserve(entityArray.size() + static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        engine::Node& made = entity(GetNode());
        ++created;
        // A new node joins the free list by the same path as a returned one.
        UnUseItem(made);
    }
}

engine::Node& ObjectContainer::GetEntity(engine::Node& parent) {
    engine::Node* item = nullptr;
    if (!entityArray.empty()) {
        item = entityArray.front();
        entityArray.erase(entityArray.begin());
        item->SetParent(&parent);
    } else {
        // A pool without a prefab is a wiring mistake of the scene.
        if (!entity) {
            engine::LogError("ObjectContainer {} has no prefab; building an empty node", GetNode().Name());
            item = &parent.CreateChild(GetNode().Name() + "Item");
        } else {
            item = &entity(parent);
        }
        ++created;
    }
    // Reset for new and reused nodes alike, since an earlier user may have changed the scale.
    item->SetLocalScale(engine::Vec3(1.0f));
    return *item;
}

void ObjectContainer::UnUseItem(engine::Node& item) {
    // Returned twice, it would later be handed out to two owners at once.
    if (std::find(entityArray.begin(), entityArray.end(), &item) != entityArray.end()) {
        engine::LogWarning("ObjectContainer {}: {} is already free", GetNode().Name(), item.Name());
        return;
    }
    entityArray.push_back(&item);
    item.SetParent(&GetNode());
    item.SetLocalPosition(engine::Vec3(0.0f));
}

}  // namespace game
