#pragma once
// The simple (unqualified) name of a type, as singletons and settings assets
// name their objects and files: game::ColorTheme -> "ColorTheme".

#include <string>
#include <typeinfo>

#include "engine/scene/Links.h"

namespace game {

template <typename T>
const std::string& SimpleTypeName() {
    static const std::string name = engine::SimpleTypeName(typeid(T));
    return name;
}

}  // namespace game
