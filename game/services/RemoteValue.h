#pragma once
// Remote value records: the typed defaults the game registers, as the scene
// lists them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

enum class RemoteValueType : int { String = 0, Long = 1, Int = 2, Double = 3, Float = 4, Bool = 5 };

enum class RemoteValueParseStatus : int { Success = 0, ParseError = 1 };

struct RemoteValue {
    std::string key;
    RemoteValueType type = RemoteValueType::String;
    std::string defaultValue;  // the default in text form
};

std::optional<RemoteValueType> RemoteValueTypeFromName(std::string_view name);
std::string_view RemoteValueTypeName(RemoteValueType type);

// Strict text conversions: the whole text must be the value (no trailing
// characters, finite numbers, integers in range); "true"/"false" (or 1/0) for Bool.
std::optional<std::int64_t> ParseRemoteInteger(std::string_view text, std::int64_t min, std::int64_t max);
std::optional<double> ParseRemoteDouble(std::string_view text);
std::optional<bool> ParseRemoteBool(std::string_view text);

}  // namespace game
