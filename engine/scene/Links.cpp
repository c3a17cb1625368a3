/*
 * Walks a node tree depth first, has each component declare its links into a fresh list, and
 * reports the required ones that were null. Parents come before their children, and nothing in the
 * tree is changed.
 */
#include "engine/scene/Links.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include <fmt/format.h>

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
// Built from the leaf upwards: "Body", "Shop/Body", "UI/Shop/Body". Parent() gives null for a
// top-level node, so the scene's hidden root stays out of the path.
std::string NodePath(const Node& node) {
    std::string path = node.Name();
    for (const Node* n = node.Parent(); n; n = n->Parent()) path = n->Name() + "/" + path;
    return path;
}

void Collect(const Node& node, std::vector<MissingLink>& out) {
    std::vector<Component*> components;
    node.GetComponents<Component>(components);
    for (const Component* c : components) {
        Links links;
        c->DeclareLinks(links);
        for (const Links::Link& link : links.All()) {
            if (link.wired || link.optional) continue;
            // The name pointer is stored, not its text, so it must outlive the result, as a string
            // literal does.
            out.push_back({c, SimpleTypeName(typeid(*c)), NodePath(node), link.name});
        }
    }
    for (std::size_t i = 0; i < node.ChildCount(); ++i) Collect(node.Child(i), out);
}
}  // namespace

std::string MissingLink::Describe() const {
    return fmt::format("{} on '{}': the required link '{}' is not wired", type, node, link);
}

std::vector<MissingLink> FindMissingLinks(const Node& root) {
    std::vector<MissingLink> out;
    Collect(root, out);
    return out;
}

std::vector<MissingLink> FindMissingLinks(const Scene& scene) {
    std::vector<MissingLink> out;
    for (std::size_t i = 0; i < scene.RootCount(); ++i) Collect(scene.RootAt(i), out);
    return out;
}

std::string SimpleTypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string full = status == 0 && demangled ? demangled.get() : type.name();
    // Template arguments go first: "game::Pool<game::Coin>" becomes "game::Pool", then "Pool".
    // Searching for the last "::" first would leave "Coin>".
    if (const auto lt = full.find('<'); lt != std::string::npos) full.resize(lt);
    if (const auto colons = full.rfind("::"); colons != std::string::npos) full = full.substr(colons + 2);
    return full;
}

}  // namespace engine
