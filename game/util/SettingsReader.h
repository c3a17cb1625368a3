#pragma once
// Strict reading of scene settings files: each call checks one JSON value and
// stores it, or records the first fault as "<file>: <field>: <reason>" and
// returns false. Wrong types, non-finite numbers and values out of range are
// faults; the caller keeps its defaults for keys that are missing.

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/io/FileIO.h"
#include "engine/io/Paths.h"
#include "engine/math/Math.h"

namespace game {

struct SettingsReader {
    using Json = nlohmann::json;
    static constexpr float FLOAT_MAX = std::numeric_limits<float>::max();

    const std::string& file;
    std::string& error;

    bool Fail(const std::string& field, const std::string& reason) {
        error = file + ": " + field + ": " + reason;
        return false;
    }
    // The text's top-level object; nothing, with the fault recorded, otherwise.
    std::optional<Json> ParseObject(std::string_view text) {
        Json root;
        try {
            root = Json::parse(text.begin(), text.end());
        } catch (const Json::exception& e) {
            Fail("(text)", std::string("not valid JSON (") + e.what() + ")");
            return std::nullopt;
        }
        if (!root.is_object()) {
            Fail("(top level)", std::string("expected an object, got ") + root.type_name());
            return std::nullopt;
        }
        return root;
    }
    bool Float(const Json& j, const std::string& field, float& out, float min = -FLOAT_MAX, float max = FLOAT_MAX) {
        if (!j.is_number()) return Fail(field, std::string("expected a number, got ") + j.type_name());
        const double v = j.get<double>();
        if (!std::isfinite(v) || std::fabs(v) > FLOAT_MAX) return Fail(field, "the number is not finite");
        if (v < min) return Fail(field, "must be at least " + std::to_string(min));
        if (v > max) return Fail(field, "must be at most " + std::to_string(max));
        out = static_cast<float>(v);
        return true;
    }
    bool Positive(const Json& j, const std::string& field, float& out) {
        float v = 0.0f;
        if (!Float(j, field, v, 0.0f)) return false;
        if (!(v > 0.0f)) return Fail(field, "must be greater than 0");
        out = v;
        return true;
    }
    bool Int(const Json& j, const std::string& field, int& out, int min, int max) {
        if (!j.is_number_integer()) return Fail(field, std::string("expected an integer, got ") + j.type_name());
        const auto v = j.get<std::int64_t>();
        if (v < min || v > max) {
            return Fail(field, "expected an integer from " + std::to_string(min) + " to " + std::to_string(max));
        }
        out = static_cast<int>(v);
        return true;
    }
    bool Layer(const Json& j, const std::string& field, int& out) { return Int(j, field, out, 0, 31); }
    bool Bool(const Json& j, const std::string& field, bool& out) {
        if (!j.is_boolean()) return Fail(field, std::string("expected true or false, got ") + j.type_name());
        out = j.get<bool>();
        return true;
    }
    template <int N, typename V>
    bool Vector(const Json& j, const std::string& field, V& out, float min = -FLOAT_MAX, float max = FLOAT_MAX) {
        if (!j.is_array() || j.size() != N) return Fail(field, "expected an array of " + std::to_string(N) + " numbers");
        V v{0.0f};
        for (int i = 0; i < N; ++i) {
            if (!Float(j[static_cast<std::size_t>(i)], field + "[" + std::to_string(i) + "]", v[i], min, max)) {
                return false;
            }
        }
        out = v;
        return true;
    }
    // r, g, b, a from 0 to 1.
    bool Color(const Json& j, const std::string& field, engine::Color& out) { return Vector<4>(j, field, out, 0.0f, 1.0f); }
};

// <assets>/scene/<name>: its text, and its path in file; nothing with the
// reason in error when it cannot be read.
inline std::optional<std::string> ReadSceneFile(const char* name, std::string& file, std::string& error) {
    file = (std::filesystem::path(engine::Paths::AssetsPath()) / "scene" / name).string();
    std::optional<std::string> text = engine::FileIO::ReadText(file);
    if (!text) error = file + ": the file cannot be read";
    return text;
}

}  // namespace game
