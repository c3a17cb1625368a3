#pragma once
// A pool of one kind of scene object. Objects are built from a prefab when the
// pool is empty and come back with UnUseItem; nothing is destroyed during
// play. Free objects wait, still active, parked under the container's node.

#include <functional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "game/util/TypeName.h"

namespace game {

class ObjectContainer : public engine::Component {
public:
    using Prefab = std::function<engine::Node&(engine::Node& parent)>;

    ObjectContainer() = default;
    explicit ObjectContainer(Prefab prefab) : entity(std::move(prefab)) {}

    void SetEntity(Prefab prefab) { entity = std::move(prefab); }
    // Reserves room so returning objects never grows the free list in play.
    void Reserve(std::size_t count) { entityArray.reserve(count); }
    // Builds count objects up front and parks them.
    void Prefill(int count);

    // The first free object, or a new copy; re-parented under parent with a
    // local scale of one.
    engine::Node& GetEntity(engine::Node& parent);
    template <typename T>
    T* GetEntity(engine::Node& parent);

    void UnUseItem(engine::Node& item);

    std::size_t FreeCount() const { return entityArray.size(); }
    int CreatedCount() const { return created; }

private:
    Prefab entity;
    std::vector<engine::Node*> entityArray;  // free objects, first out first
    int created = 0;
};

template <typename T>
T* ObjectContainer::GetEntity(engine::Node& parent) {
    engine::Node& node = GetEntity(parent);
    T* component = node.GetComponent<T>();
    if (!component) {
        engine::LogError("ObjectContainer {}: pooled object {} has no {}", GetNode().Name(), node.Name(),
                         SimpleTypeName<T>());
    }
    return component;
}

}  // namespace game
