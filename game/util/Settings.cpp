/*
 * Turns JSON text into checked C++ values and words the error for what does not fit. Parse yields
 * the root object, and the typed readers then each check one value's type and range before writing
 * it. A reader that fails returns false, leaves its output untouched and puts file, key and reason
 * in the shared error string, while an unknown key is only logged. Compound readers build on Int
 * and Float and extend the key, so an error points at the exact element.
 */
#include "game/util/Settings.h"

#include <cmath>
#include <cstdint>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/io/FileIO.h"
#include "engine/io/JsonLimits.h"
#include "engine/io/Paths.h"

namespace game::settings {
namespace {

// Held as a double so a value can be compared before it is narrowed: 1e39 is a finite double but
// does not fit a float.
constexpr double FLOAT_MAX = std::numeric_limits<float>::max();

std::string Number(double v) { return fmt::format("{}", v); }

}  // namespace

std::string Range::Text() const {
    const bool low = std::isfinite(min);
    const bool high = std::isfinite(max);
    if (low && high) {
        return fmt::format("in {}{}, {}{}", minOpen ? "(" : "[", Number(min), Number(max), maxOpen ? ")" : "]");
    }
    if (low) return fmt::format("{} {}", minOpen ? ">" : ">=", Number(min));
    if (high) return fmt::format("{} {}", maxOpen ? "<" : "<=", Number(max));
    return {};
}

// Joins nested names with a dot, so "reward" and "duration" give "reward.duration"; at the top
// level the prefix is empty and no dot is added.
std::string Key(std::string_view prefix, std::string_view name) {
    if (prefix.empty()) return std::string(name);
    std::string key(prefix);
    key += '.';
    key += name;
    return key;
}

std::string Index(std::string_view key, std::size_t index) { return fmt::format("{}[{}]", key, index); }

// The result is always false, so a reader can fail with a single return statement. A later failure
// overwrites the earlier message.
bool Reader::Fail(std::string_view key, std::string_view reason) {
    error = fmt::format("{}: {}: {}", file, key, reason);
    return false;
}

bool Reader::WrongType(std::string_view key, std::string_view expected, const Json& got) {
    return Fail(key, fmt::format("expected {}, got {}", expected, got.type_name()));
}

bool Reader::OutOfRange(std::string_view key, std::string_view what, const Range& range, double got) {
    return Fail(key, fmt::format("expected {} {}, got {}", what, range.Text(), Number(got)));
}

void Reader::Unknown(std::string_view key) const { engine::LogWarning("{}: {}: unknown key, ignored", file, key); }

std::optional<Json> Reader::Parse(std::string_view text) {
    // Checked before parsing, so text over the limits never reaches the parser. Problems of the
    // whole text have no key, so a name in parentheses takes its place.
    if (auto refused = engine::json_limits::Check(text, MAX_FILE_BYTES)) {
        Fail("(text)", *refused);
        return std::nullopt;
    }
    Json root;
    try {
        root = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        // Keep the line and column, drop the library's "[json.exception...] " tag.
        std::string what = e.what();
        if (const auto close = what.find("] "); what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
            what = what.substr(close + 2);
        Fail("(text)", what);
        return std::nullopt;
    }
    if (!root.is_object()) {
        WrongType("(top level)", "an object", root);
        return std::nullopt;
    }
    return root;
}

bool Reader::Object(const Json& j, std::string_view key) {
    return j.is_object() || WrongType(key, "an object", j);
}

bool Reader::Array(const Json& j, std::string_view key, std::size_t minCount) {
    if (!j.is_array()) return WrongType(key, "an array", j);
    if (j.size() < minCount)
        return Fail(key, fmt::format("expected at least {} {}, got {}", minCount, minCount == 1 ? "entry" : "entries",
                                     j.size()));
    return true;
}

bool Reader::Bool(const Json& j, std::string_view key, bool& out) {
    if (!j.is_boolean()) return WrongType(key, "true or false", j);
    out = j.get<bool>();
    return true;
}

bool Reader::Int(const Json& j, std::string_view key, int& out, const Range& range) {
    // The test is on how the number is written: 3.0 is refused even though its value is whole.
    if (!j.is_number_integer()) return WrongType(key, "an integer", j);
    std::int64_t v = 0;
    // The parser stores non-negative integers as unsigned. They are compared while still unsigned,
    // because 18446744073709551615 read as signed would turn into -1 and pass the limit.
    if (j.is_number_unsigned()) {
        const auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            return Fail(key, "the integer is out of range");
        v = static_cast<std::int64_t>(u);
    } else {
        v = j.get<std::int64_t>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            return Fail(key, "the integer is out of range");
    }
    // The caller's range is tested only once the value is known to fit an int, so 3000000000 is
    // reported as too large for the type and not as outside the range.
    if (!range.Contains(static_cast<double>(v))) return OutOfRange(key, "an integer", range, static_cast<double>(v));
    out = static_cast<int>(v);
    return true;
}

bool Reader::Float(const Json& j, std::string_view key, float& out, const Range& range) {
    // Integers are accepted too, so 3 reads as 3.0.
    if (!j.is_number()) return WrongType(key, "a number", j);
    const double v = j.get<double>();
    if (!std::isfinite(v) || std::fabs(v) > FLOAT_MAX) return Fail(key, "the number is not finite");
    // Tested on the double, before rounding to float could move a value across a limit.
    if (!range.Contains(v)) return OutOfRange(key, "a number", range, v);
    out = static_cast<float>(v);
    return true;
}

bool Reader::String(const Json& j, std::string_view key, std::string& out) {
    if (!j.is_string()) return WrongType(key, "a string", j);
    out = j.get<std::string>();
    return true;
}

bool Reader::Ease(const Json& j, std::string_view key, EaseType& out) {
    int v = 0;
    const Range curves = Between(0, EASE_TYPE_COUNT - 1);
    if (!j.is_number_integer()) return WrongType(key, "an easing curve (an integer)", j);
    // Read without a range first, so that the check below can name an easing curve in its message;
    // 32 is refused there, since the last curve is 31.
    if (!Int(j, key, v, Any())) return false;
    if (!curves.Contains(v)) return OutOfRange(key, "an easing curve", curves, v);
    out = static_cast<EaseType>(v);
    return true;
}

// Reads n floats, 2 or 3, from an array or an object into consecutive floats at out. The array
// must have exactly n entries; the object must have each of the first n names, and extra names
// only give a warning, "z" included when n is 2.
bool Reader::Vector(const Json& j, std::string_view key, float* out, int n, const Range& range) {
    static constexpr const char* NAMES[] = {"x", "y", "z"};
    const char* spelling = n == 2 ? "[x, y] or {\"x\", \"y\"}" : "[x, y, z] or {\"x\", \"y\", \"z\"}";
    // Components are gathered here and copied out at the end, so a bad third one cannot leave a
    // half-written vector.
    float v[3] = {0.0f, 0.0f, 0.0f};
    if (j.is_array()) {
        if (j.size() != static_cast<std::size_t>(n))
            return Fail(key, fmt::format("expected {}, got an array of {}", spelling, j.size()));
        for (int i = 0; i < n; ++i)
            if (!Float(j[static_cast<std::size_t>(i)], Index(key, static_cast<std::size_t>(i)), v[i], range))
                return false;
    } else if (j.is_object()) {
        for (int i = 0; i < n; ++i) {
            const auto it = j.find(NAMES[i]);
            if (it == j.end()) return Fail(Key(key, NAMES[i]), "missing");
            if (!Float(*it, Key(key, NAMES[i]), v[i], range)) return false;
        }
        for (const auto& [name, value] : j.items()) {
            (void)value;
            bool known = false;
            for (int i = 0; i < n; ++i) known = known || name == NAMES[i];
            if (!known) Unknown(Key(key, name));
        }
    } else {
        return WrongType(key, spelling, j);
    }
    for (int i = 0; i < n; ++i) out[i] = v[i];
    return true;
}

bool Reader::Vec2(const Json& j, std::string_view key, engine::Vec2& out, const Range& range) {
    // Passing the address of x relies on the vector's components lying next to each other in
    // memory as floats.
    return Vector(j, key, &out.x, 2, range);
}

bool Reader::Vec3(const Json& j, std::string_view key, engine::Vec3& out, const Range& range) {
    return Vector(j, key, &out.x, 3, range);
}

bool Reader::Hex(const std::string& s, std::string_view key, engine::Color& out) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
        return Fail(key, fmt::format("expected \"#rrggbb\" or \"#rrggbbaa\", got \"{}\"", s));
    // Alpha starts at one because the six-digit form does not set it.
    engine::Color c{0.0f, 0.0f, 0.0f, 1.0f};
    // Each pass takes one pair of digits, and i / 2 turns the positions 1, 3, 5 and 7 into
    // channels 0 to 3. For "#ff8000" the pairs are 255, 128 and 0, giving about 1, 0.502 and 0.
    for (std::size_t i = 1; i + 1 < s.size(); i += 2) {
        int v = 0;
        for (std::size_t k = i; k < i + 2; ++k) {
            const char ch = s[k];
            int d = -1;
            if (ch >= '0' && ch <= '9') d = ch - '0';
            else if (ch >= 'a' && ch <= 'f') d = ch - 'a' + 10;
            else if (ch >= 'A' && ch <= 'F') d = ch - 'A' + 10;
            if (d < 0) return Fail(key, fmt::format("not a hexadecimal colour: \"{}\"", s));
            v = v * 16 + d;
        }
        c[static_cast<int>(i / 2)] = static_cast<float>(v) / 255.0f;
    }
    out = c;
    return true;
}

// Only the string form may leave out alpha; the array and the object must give all four channels,
// each from 0 to 1, and not from 0 to 255.
bool Reader::Color(const Json& j, std::string_view key, engine::Color& out) {
    static constexpr const char* NAMES[] = {"r", "g", "b", "a"};
    static constexpr const char* SPELLING = "\"#rrggbb[aa]\", [r, g, b, a] or {\"r\", \"g\", \"b\", \"a\"}";
    const Range channel = Between(0, 1);
    engine::Color c{0.0f};
    if (j.is_string()) return Hex(j.get<std::string>(), key, out);
    if (j.is_array()) {
        if (j.size() != 4) return Fail(key, fmt::format("expected {}, got an array of {}", SPELLING, j.size()));
        for (int i = 0; i < 4; ++i)
            if (!Float(j[static_cast<std::size_t>(i)], Index(key, static_cast<std::size_t>(i)), c[i], channel))
                return false;
    } else if (j.is_object()) {
        for (int i = 0; i < 4; ++i) {
            const auto it = j.find(NAMES[i]);
            if (it == j.end()) return Fail(Key(key, NAMES[i]), "missing");
            if (!Float(*it, Key(key, NAMES[i]), c[i], channel)) return false;
        }
        for (const auto& [name, value] : j.items()) {
            (void)value;
            if (name != "r" && name != "g" && name != "b" && name != "a") Unknown(Key(key, name));
        }
    } else {
        return WrongType(key, SPELLING, j);
    }
    out = c;
    return true;
}

bool Reader::FloatList(const Json& j, std::string_view key, std::vector<float>& out, const Range& range,
                       std::size_t minCount) {
    // Array makes the same test, but testing here first lets the message say what the entries
    // should be; Array then adds the minimum count.
    if (!j.is_array()) return WrongType(key, "an array of numbers", j);
    if (!Array(j, key, minCount)) return false;
    // Filled apart and moved out only when every entry has passed, so a failure keeps the caller's
    // list. Success replaces that list and does not append to it.
    std::vector<float> values(j.size());
    for (std::size_t i = 0; i < j.size(); ++i)
        if (!Float(j[i], Index(key, i), values[i], range)) return false;
    out = std::move(values);
    return true;
}

bool Reader::IntList(const Json& j, std::string_view key, std::vector<int>& out, const Range& range,
                     std::size_t minCount) {
    if (!j.is_array()) return WrongType(key, "an array of integers", j);
    if (!Array(j, key, minCount)) return false;
    // As in FloatList, the result is built apart; a bad third entry of "steps" is reported under
    // "steps[2]".
    std::vector<int> values(j.size());
    for (std::size_t i = 0; i < j.size(); ++i)
        if (!Int(j[i], Index(key, i), values[i], range)) return false;
    out = std::move(values);
    return true;
}

std::optional<std::string> ReadSceneFile(std::string_view name, std::string& file, std::string& error) {
    // The path is set before the read, so the caller has it for messages whether or not the read
    // succeeds.
    file = (std::filesystem::path(engine::Paths::AssetsPath()) / "scene" / name).string();
    std::optional<std::string> text = engine::FileIO::ReadText(file);
    if (!text) error = file + ": the file cannot be read";
    return text;
}

}  // namespace game::settings
