/*
 * Turns configuration text into typed values and checks numbers against a record's range. Each
 * parser takes the text whole or answers nullopt, and no state is kept between calls. One name
 * table serves the lookups in both directions. InRange builds on ParseRemoteDouble and LogSafe,
 * and counts on a separate type check to refuse text that is no number.
 */
#include "game/services/RemoteValue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include <fmt/format.h>

namespace game {

namespace {
// Indexed by the enum's number, so the order must follow RemoteValueType; a new type also needs
// the 6 raised in both lookups.
constexpr std::string_view TYPE_NAMES[] = {"String", "Long", "Int", "Double", "Float", "Bool"};
}

std::optional<RemoteValueType> RemoteValueTypeFromName(std::string_view name) {
    for (int i = 0; i < 6; ++i) {
        if (TYPE_NAMES[i] == name) return static_cast<RemoteValueType>(i);
    }
    return std::nullopt;
}

std::string_view RemoteValueTypeName(RemoteValueType type) {
    const int i = static_cast<int>(type);
    return i >= 0 && i < 6 ? TYPE_NAMES[i] : std::string_view("?");
}

std::optional<std::int64_t> ParseRemoteInteger(std::string_view text, std::int64_t min, std::int64_t max) {
    std::int64_t value = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    if (begin != end && *begin == '+') ++begin;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // from_chars stops at the first character it cannot use, so "12x" leaves ptr short of end; a
    // number beyond 64 bits sets ec.
    if (ec != std::errc() || ptr != end || begin == end) return std::nullopt;
    if (value < min || value > max) return std::nullopt;
    return value;
}

std::optional<double> ParseRemoteDouble(std::string_view text) {
    // strtod wants a terminated string; from_chars for doubles is not in every standard library yet.
    const std::string s(text);
    // strtod skips leading white space by itself, so " 5" has to be refused here.
    if (s.empty() || std::isspace(static_cast<unsigned char>(s.front()))) return std::nullopt;
    char* end = nullptr;
    const double value = std::strtod(s.c_str(), &end);
    // Comparing with s.size() also refuses text with a zero byte inside; "inf" and "1e999" fail
    // the finite test.
    if (end != s.c_str() + s.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<bool> ParseRemoteBool(std::string_view text) {
    if (text == "true" || text == "True" || text == "1") return true;
    if (text == "false" || text == "False" || text == "0") return false;
    return std::nullopt;
}

std::string LogSafe(std::string_view text, std::size_t maxLength) {
    std::string out;
    out.reserve(std::min(text.size(), maxLength) + 8);
    for (std::size_t i = 0; i < text.size() && i < maxLength; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        switch (c) {
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\\': out += "\\\\"; break;
            default:
                if (c < 0x20 || c == 0x7f) out += fmt::format("\\x{:02x}", c);
                else out += static_cast<char>(c);
        }
    }
    // maxLength counts characters read, not written: four newlines under a limit of 4 give eight
    // characters and no cut mark.
    if (text.size() > maxLength) out += "\u2026";
    return out;
}

bool IsNumeric(RemoteValueType type) { return type != RemoteValueType::String && type != RemoteValueType::Bool; }

bool InRange(const RemoteValue& value, std::string_view text, std::string& reason) {
    if (!IsNumeric(value.type)) return true;
    const auto d = ParseRemoteDouble(text);
    if (!d) return true;  // the type check speaks for it
    if ((value.min && *d < *value.min) || (value.max && *d > *value.max)) {
        reason = fmt::format("{} is outside {:g} to {:g}", LogSafe(text, 32), value.min.value_or(-HUGE_VAL),
                             value.max.value_or(HUGE_VAL));
        return false;
    }
    return true;
}

}  // namespace game
