#pragma once
// Bounds every reader of outside JSON applies before it parses: a file
// nested thousands deep would overflow the stack of whatever walks the tree,
// and one of hundreds of megabytes would take the memory of several copies.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine::json_limits {

// No file of the game nests half as deep.
inline constexpr int MAX_DEPTH = 64;

// Why the text is refused ("nested deeper than 64 levels at byte 9120",
// "4.5 MB, more than the 1 MB such a file may have"); nothing when it is
// within both bounds. A linear scan outside strings; it does not check the
// syntax, the parser after it does.
std::optional<std::string> Check(std::string_view text, std::size_t maxBytes, int maxDepth = MAX_DEPTH);

}  // namespace engine::json_limits
