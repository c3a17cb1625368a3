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
    RemoteValue() = default;
    RemoteValue(std::string key, RemoteValueType type, std::string defaultValue, std::optional<double> min = {},
                std::optional<double> max = {})
        : key(std::move(key)), type(type), defaultValue(std::move(defaultValue)), min(min), max(max) {}

    std::string key;
    RemoteValueType type = RemoteValueType::String;
    std::string defaultValue;  // the default in text form
    // The valid values of a number (both given for every numeric key, the
    // default inside); a fetched or kept value outside them is refused.
    std::optional<double> min, max;
};

bool IsNumeric(RemoteValueType type);

// Text from outside made safe for one log line: control characters (a
// newline would forge a line of its own) and the backslash escaped as \n,
// \t, \\ and \xNN; at most maxLength characters of the text, "…" after a cut.
std::string LogSafe(std::string_view text, std::size_t maxLength = 200);
// Whether the text, already of the value's type, lies in its range; the
// reason ("5000 is outside 0 to 600") otherwise.
bool InRange(const RemoteValue& value, std::string_view text, std::string& reason);

std::optional<RemoteValueType> RemoteValueTypeFromName(std::string_view name);
std::string_view RemoteValueTypeName(RemoteValueType type);

// Strict text conversions: the whole text must be the value (no trailing
// characters, finite numbers, integers in range); "true"/"false" (or 1/0) for Bool.
std::optional<std::int64_t> ParseRemoteInteger(std::string_view text, std::int64_t min, std::int64_t max);
std::optional<double> ParseRemoteDouble(std::string_view text);
std::optional<bool> ParseRemoteBool(std::string_view text);

}  // namespace game
