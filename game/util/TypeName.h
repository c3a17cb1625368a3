#pragma once
// The simple (unqualified) name of a type, as singletons and settings assets
// name their objects and files: game::ColorTheme -> "ColorTheme".

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

namespace game {

template <typename T>
const std::string& SimpleTypeName() {
    static const std::string name = [] {
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> demangled(
            abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), std::free);
        std::string full = status == 0 && demangled ? demangled.get() : typeid(T).name();
        if (const auto lt = full.find('<'); lt != std::string::npos) full.resize(lt);
        if (const auto colons = full.rfind("::"); colons != std::string::npos) full = full.substr(colons + 2);
        return full;
    }();
    return name;
}

}  // namespace game
