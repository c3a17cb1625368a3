#pragma once
// Scene links: the pointers to other components and nodes that whoever builds
// the scene sets before a node wakes. Each component declares its links once
// (Component::DeclareLinks); the builder checks the whole built scene once,
// after wiring, and refuses it when a required link is missing. Code after
// that uses required links plainly and tests only the optional ones:
//
//   void Tower::DeclareLinks(engine::Links& links) const {
//       links.Require("floorManager", floorManager).Require("ball", ball);
//       links.Optional("touchInput", touchInput);  // none in scenes without input
//   }
//   ...
//   for (const engine::MissingLink& m : engine::FindMissingLinks(scene)) LogError("{}", m.Describe());
//
// Link names are string literals spelled as the header spells the field.

#include <string>
#include <typeinfo>
#include <vector>

namespace engine {

class Component;
class Node;
class Scene;

class Links {
public:
    struct Link {
        const char* name;
        bool wired;
        bool optional;
    };
    Links& Require(const char* name, const void* target) { return Add(name, target != nullptr, false); }
    Links& Optional(const char* name, const void* target) { return Add(name, target != nullptr, true); }
    const std::vector<Link>& All() const { return links; }

private:
    Links& Add(const char* name, bool wired, bool optional) {
        links.push_back({name, wired, optional});
        return *this;
    }
    std::vector<Link> links;
};

struct MissingLink {
    const Component* component = nullptr;
    std::string type;  // the component's class, without its namespace
    std::string node;  // the path of its node from the top of the tree: "UI/Shop/Body"
    const char* link = "";
    // "Shop on 'UI/Shop': the required link 'gemsLabel' is not wired"
    std::string Describe() const;
};

// Every required link left unset on the components of this node and of all
// its descendants, active or not, in tree order.
std::vector<MissingLink> FindMissingLinks(const Node& root);
// The same over every top-level node of the scene.
std::vector<MissingLink> FindMissingLinks(const Scene& scene);

// "game::Shop" -> "Shop"; the mangled name when it cannot be read.
std::string SimpleTypeName(const std::type_info& type);

}  // namespace engine
