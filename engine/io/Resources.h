#pragma once
// Packaged resources loaded by name from <assets>/resources. A name has no
// extension: "easyPack" finds resources/easyPack.txt, "skins/3" finds
// resources/skins/3.json (or any file of that stem). Names that try to leave
// the resources folder ("..", absolute paths) find nothing.

#include <optional>
#include <string>
#include <string_view>

namespace engine::Resources {

// The text of the resource, or nothing when no text resource has that name.
std::optional<std::string> LoadText(std::string_view name);
// Full path of the resource file, or empty when none.
std::string Find(std::string_view name);

}  // namespace engine::Resources
