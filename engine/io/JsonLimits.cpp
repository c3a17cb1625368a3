/*
 * Refuses oversized or deeply nested JSON text in one pass that needs no recursion and stops at
 * the first breach. Size only words the message.
 */
#include "engine/io/JsonLimits.h"

#include <fmt/format.h>

namespace engine::json_limits {
namespace {

std::string Size(std::size_t bytes) {
    if (bytes >= 1024 * 1024) return fmt::format("{:.1f} MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    if (bytes >= 1024) return fmt::format("{:.0f} KB", static_cast<double>(bytes) / 1024.0);
    return fmt::format("{} bytes", bytes);
}

}  // namespace

std::optional<std::string> Check(std::string_view text, std::size_t maxBytes, int maxDepth) {
    if (text.size() > maxBytes)
        return fmt::format("{}, more than the {} such a file may have", Size(text.size()), Size(maxBytes));
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so in "a\"[" the inner quote does not end the string
            // and the bracket is not counted.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With maxDepth 2, "[[[" is refused at byte 2.
            if (++depth > maxDepth) return fmt::format("nested deeper than {} levels at byte {}", maxDepth, i);
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Stray closers never take depth below zero, which would let later nesting exceed the
            // limit.
            --depth;
        }
    }
    return std::nullopt;
}

}  // namespace engine::json_limits
