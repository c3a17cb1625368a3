#pragma once
// One reader for every settings file of assets/scene/.
//
// Each settings struct has one table with one row per field: its key, its
// member, its default and its valid range. The struct's constructor takes its
// defaults from the rows, the reader fills it from a JSON object, and the
// documentation test walks the same rows, so a value is named, bounded and
// defaulted in exactly one place:
//
//   const settings::Table<AudioSettings>& AudioSettingsFields() {
//       using S = AudioSettings;
//       static const settings::Table<S> table{{
//           settings::Row("musicVolume", &S::musicVolume, 0.35f, settings::Between(0, 1)),
//           settings::Row("effectChannels", &S::effectChannels, 3, settings::Between(3, 16)),
//       }};
//       return table;
//   }
//
// Spellings every file accepts: numbers, integers (no fraction), true/false,
// strings, vectors as {"x", "y"(, "z")} or [x, y(, z)], colours as
// {"r", "g", "b", "a"}, [r, g, b, a] or "#rrggbb" / "#rrggbbaa" (channels 0..1),
// easing curves as integers 0..31, lists as arrays, nested settings as objects.
//
// Strictness: a wrong type, a non-finite number, a value outside its range, a
// missing required key or a broken cross-field rule refuses the whole file
// with "<file>: <key>: <reason>" (a range fault gives the range and the value:
// "game_config.json: AimRadius: expected a number > 0, got 0"). A missing key
// keeps its default; an unknown key is a warning and is ignored. Nothing here
// throws. Main thread only; tables are built once, on first use.

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/math/Math.h"
#include "game/util/EaseType.h"

namespace game::settings {

using Json = nlohmann::json;

// Valid values of a number (of each component of a vector, of each entry of a list).
struct Range {
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    bool minOpen = false;
    bool maxOpen = false;

    bool Contains(double v) const { return (minOpen ? v > min : v >= min) && (maxOpen ? v < max : v <= max); }
    // "in [0, 31]", "in (0, 1]", "> 0", ">= 0", "<= 1000"; empty when unbounded.
    std::string Text() const;
};

inline Range Any() { return {}; }
inline Range Between(double lo, double hi) { return {lo, hi, false, false}; }          // [lo, hi]
inline Range AboveUpTo(double lo, double hi) { return {lo, hi, true, false}; }         // (lo, hi]
inline Range AtLeast(double lo) { return {lo, std::numeric_limits<double>::infinity(), false, false}; }
inline Range Above(double lo) { return {lo, std::numeric_limits<double>::infinity(), true, false}; }
inline Range AtMost(double hi) { return {-std::numeric_limits<double>::infinity(), hi, false, false}; }

// One file's reading: the first fault wins and is kept in `error`.
class Reader {
public:
    Reader(std::string_view file, std::string& error) : file(file), error(error) {}

    const std::string& File() const { return file; }
    bool Fail(std::string_view key, std::string_view reason);
    bool WrongType(std::string_view key, std::string_view expected, const Json& got);
    bool OutOfRange(std::string_view key, std::string_view what, const Range& range, double got);
    void Unknown(std::string_view key) const;

    // Settings files are a few kilobytes; a larger or deeper text is refused unparsed.
    static constexpr std::size_t MAX_FILE_BYTES = 1024 * 1024;
    // The text's top-level object; nothing, with the fault kept, otherwise.
    std::optional<Json> Parse(std::string_view text);

    bool Object(const Json& j, std::string_view key);
    bool Bool(const Json& j, std::string_view key, bool& out);
    bool Int(const Json& j, std::string_view key, int& out, const Range& range = {});
    bool Float(const Json& j, std::string_view key, float& out, const Range& range = {});
    bool String(const Json& j, std::string_view key, std::string& out);
    bool Ease(const Json& j, std::string_view key, EaseType& out);
    bool Vec2(const Json& j, std::string_view key, engine::Vec2& out, const Range& range = {});
    bool Vec3(const Json& j, std::string_view key, engine::Vec3& out, const Range& range = {});
    bool Color(const Json& j, std::string_view key, engine::Color& out);
    bool FloatList(const Json& j, std::string_view key, std::vector<float>& out, const Range& range,
                   std::size_t minCount);
    bool IntList(const Json& j, std::string_view key, std::vector<int>& out, const Range& range,
                 std::size_t minCount);
    // An array of at least minCount entries.
    bool Array(const Json& j, std::string_view key, std::size_t minCount);

private:
    bool Vector(const Json& j, std::string_view key, float* out, int n, const Range& range);
    bool Hex(const std::string& s, std::string_view key, engine::Color& out);

    std::string file;
    std::string& error;
};

// "<prefix>.<name>", or the name alone at the top level.
std::string Key(std::string_view prefix, std::string_view name);
// "<key>[<index>]".
std::string Index(std::string_view key, std::size_t index);

template <class T>
struct Tag {};

template <class T>
class Table;

// One row: a key and how to read, default and list it.
template <class T>
struct Field {
    using Member = std::variant<bool T::*, int T::*, float T::*, engine::Vec2 T::*, engine::Vec3 T::*,
                                engine::Color T::*, EaseType T::*, std::vector<float> T::*, std::vector<int> T::*,
                                std::string T::*>;
    using Value = std::variant<bool, int, float, engine::Vec2, engine::Vec3, engine::Color, EaseType,
                               std::vector<float>, std::vector<int>, std::string>;
    using ReadFn = bool (*)(Reader&, const Json&, T&, const std::string& key);
    using ResetFn = void (*)(T&);
    using KeysFn = void (*)(const std::string& key, std::vector<std::string>& out);

    const char* name = "";
    Range range;                // numbers, vector components, list entries
    bool required = false;      // missing refuses the file
    std::size_t minCount = 0;   // lists
    std::optional<Member> member;
    std::optional<Value> def;   // written into the struct by Table::Defaults
    // Nested settings, lists of records and records of another format.
    ReadFn read = nullptr;
    ResetFn reset = nullptr;
    KeysFn keys = nullptr;      // the keys below this one, for the documentation
};

template <class M>
struct MemberTraits;
template <class T, class M>
struct MemberTraits<M T::*> {
    using Owner = T;
    using Type = M;
};

// A plain field with its default and range.
template <class T, class M>
Field<T> Row(const char* name, M T::*member, std::type_identity_t<M> def, Range range = {}) {
    Field<T> f;
    f.name = name;
    f.range = range;
    f.member = member;
    f.def = typename Field<T>::Value(std::move(def));
    return f;
}

// A plain field whose default is its declaration's initializer (structs that
// predate the rows keep theirs there).
template <class T, class M>
Field<T> Bounded(const char* name, M T::*member, Range range = {}) {
    Field<T> f;
    f.name = name;
    f.range = range;
    f.member = member;
    return f;
}

// A list with its default, the range of each entry and its least length.
template <class T, class E>
Field<T> ListRow(const char* name, std::vector<E> T::*member, std::vector<E> def, Range range, std::size_t minCount) {
    Field<T> f = Row(name, member, std::move(def), range);
    f.minCount = minCount;
    return f;
}

// A field the file must give (records with no sensible default).
template <class T, class M>
Field<T> Required(const char* name, M T::*member, Range range = {}) {
    Field<T> f;
    f.name = name;
    f.range = range;
    f.member = member;
    f.required = true;
    return f;
}

// A nested settings object read with its own table (SettingsFields(Tag<Sub>)).
// listKeys false: its keys are documented elsewhere (the same record as another field).
template <auto Member>
Field<typename MemberTraits<decltype(Member)>::Owner> Section(const char* name, bool required = false,
                                                              bool listKeys = true) {
    using T = typename MemberTraits<decltype(Member)>::Owner;
    using Sub = typename MemberTraits<decltype(Member)>::Type;
    Field<T> f;
    f.name = name;
    f.required = required;
    f.read = [](Reader& r, const Json& j, T& out, const std::string& key) {
        return r.Object(j, key) && SettingsFields(Tag<Sub>{}).Read(r, j, out.*Member, key);
    };
    if (listKeys) {
        f.keys = [](const std::string& key, std::vector<std::string>& out) {
            SettingsFields(Tag<Sub>{}).Keys(key, out);
        };
    }
    return f;
}

// Reads a list of records with their own table.
template <class E>
bool ReadRecords(Reader& r, const Json& j, std::vector<E>& out, const std::string& key, std::size_t minCount) {
    if (!r.Array(j, key, minCount)) return false;
    std::vector<E> list;
    list.reserve(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
        const std::string at = Index(key, i);
        E e{};
        if (!r.Object(j[i], at) || !SettingsFields(Tag<E>{}).Read(r, j[i], e, at)) return false;
        list.push_back(std::move(e));
    }
    out = std::move(list);
    return true;
}

// A list of records (an empty list by default) of at least MinCount entries.
template <auto Member, std::size_t MinCount = 0>
Field<typename MemberTraits<decltype(Member)>::Owner> Records(const char* name, bool required = false) {
    using T = typename MemberTraits<decltype(Member)>::Owner;
    using E = typename MemberTraits<decltype(Member)>::Type::value_type;
    Field<T> f;
    f.name = name;
    f.required = required;
    f.minCount = MinCount;
    f.read = [](Reader& r, const Json& j, T& out, const std::string& key) {
        return ReadRecords(r, j, out.*Member, key, MinCount);
    };
    f.reset = [](T& out) { (out.*Member).clear(); };
    f.keys = [](const std::string& key, std::vector<std::string>& out) {
        SettingsFields(Tag<E>{}).Keys(key + "[]", out);
    };
    return f;
}

// A field read by hand (a record in another file format, an enumeration).
template <class T>
Field<T> Custom(const char* name, typename Field<T>::ReadFn read, typename Field<T>::ResetFn reset = nullptr,
                bool required = false) {
    Field<T> f;
    f.name = name;
    f.read = read;
    f.reset = reset;
    f.required = required;
    return f;
}

// A rule between fields, checked once the whole object is read.
template <class T>
struct Rule {
    std::function<bool(Reader&, const T&, const std::string& prefix)> check;
};

// a >= b.
template <class T, class M>
Rule<T> NotBelow(const char* a, M T::*ma, const char* b, M T::*mb) {
    return {[=](Reader& r, const T& t, const std::string& prefix) {
        if (t.*ma >= t.*mb) return true;
        return r.Fail(Key(prefix, a), fmt::format("expected at least {} ({}), got {}", b, t.*mb, t.*ma));
    }};
}

// a > b.
template <class T, class M>
Rule<T> Exceeds(const char* a, M T::*ma, const char* b, M T::*mb) {
    return {[=](Reader& r, const T& t, const std::string& prefix) {
        if (t.*ma > t.*mb) return true;
        return r.Fail(Key(prefix, a), fmt::format("expected above {} ({}), got {}", b, t.*mb, t.*ma));
    }};
}

// A direction: not (0, 0, 0).
template <class T>
Rule<T> NonZero(const char* a, engine::Vec3 T::*ma) {
    return {[=](Reader& r, const T& t, const std::string& prefix) {
        const engine::Vec3& v = t.*ma;
        if (v.x != 0.0f || v.y != 0.0f || v.z != 0.0f) return true;
        return r.Fail(Key(prefix, a), "expected a direction, got (0, 0, 0)");
    }};
}

template <class T>
class Table {
public:
    Table(std::initializer_list<Field<T>> fields, std::initializer_list<Rule<T>> rules = {})
        : fields(fields), rules(rules) {}

    const std::vector<Field<T>>& Fields() const { return fields; }

    // Every row's default into out.
    void Defaults(T& out) const {
        for (const Field<T>& f : fields) {
            if (f.reset) f.reset(out);
            if (!f.member || !f.def) continue;
            std::visit(
                [&](auto member) {
                    using M = std::remove_reference_t<decltype(out.*member)>;
                    out.*member = std::get<M>(*f.def);
                },
                *f.member);
        }
    }

    // Fills out from the object j; keys are reported under prefix.
    bool Read(Reader& r, const Json& j, T& out, const std::string& prefix = {}) const {
        for (const auto& [name, value] : j.items()) {
            const Field<T>* f = Find(name);
            const std::string key = Key(prefix, name);
            if (!f) {
                r.Unknown(key);
                continue;
            }
            if (!ReadOne(r, *f, value, out, key)) return false;
        }
        for (const Field<T>& f : fields) {
            if (f.required && !j.contains(f.name)) return r.Fail(Key(prefix, f.name), "missing");
        }
        for (const Rule<T>& rule : rules) {
            if (!rule.check(r, out, prefix)) return false;
        }
        return true;
    }

    // Every key of the table, nested ones as "section.key" and "list[].key".
    void Keys(const std::string& prefix, std::vector<std::string>& out) const {
        for (const Field<T>& f : fields) {
            const std::string key = Key(prefix, f.name);
            out.push_back(key);
            if (f.keys) f.keys(key, out);
        }
    }

private:
    const Field<T>* Find(std::string_view name) const {
        for (const Field<T>& f : fields)
            if (name == f.name) return &f;
        return nullptr;
    }

    static bool ReadOne(Reader& r, const Field<T>& f, const Json& j, T& out, const std::string& key) {
        if (f.read) return f.read(r, j, out, key);
        return std::visit(
            [&](auto member) -> bool {
                auto& slot = out.*member;
                using M = std::remove_reference_t<decltype(slot)>;
                if constexpr (std::is_same_v<M, bool>) return r.Bool(j, key, slot);
                else if constexpr (std::is_same_v<M, int>) return r.Int(j, key, slot, f.range);
                else if constexpr (std::is_same_v<M, float>) return r.Float(j, key, slot, f.range);
                else if constexpr (std::is_same_v<M, engine::Vec2>) return r.Vec2(j, key, slot, f.range);
                else if constexpr (std::is_same_v<M, engine::Vec3>) return r.Vec3(j, key, slot, f.range);
                else if constexpr (std::is_same_v<M, engine::Color>) return r.Color(j, key, slot);
                else if constexpr (std::is_same_v<M, EaseType>) return r.Ease(j, key, slot);
                else if constexpr (std::is_same_v<M, std::vector<float>>)
                    return r.FloatList(j, key, slot, f.range, f.minCount);
                else if constexpr (std::is_same_v<M, std::vector<int>>)
                    return r.IntList(j, key, slot, f.range, f.minCount);
                else return r.String(j, key, slot);
            },
            *f.member);
    }

    std::vector<Field<T>> fields;
    std::vector<Rule<T>> rules;
};

// Reads a whole file's text into a T with its table.
template <class T>
std::optional<T> ReadText(std::string_view text, std::string_view file, std::string& error) {
    Reader r(file, error);
    const std::optional<Json> root = r.Parse(text);
    if (!root) return std::nullopt;
    T out;
    if (!SettingsFields(Tag<T>{}).Read(r, *root, out)) return std::nullopt;
    return out;
}

// <assets>/scene/<name>: its text, and its path in file; nothing with the
// reason in error when it cannot be read.
std::optional<std::string> ReadSceneFile(std::string_view name, std::string& file, std::string& error);

// ReadSceneFile then ReadText.
template <class T>
std::optional<T> LoadSceneFile(std::string_view name, std::string& error) {
    std::string file;
    const std::optional<std::string> text = ReadSceneFile(name, file, error);
    if (!text) return std::nullopt;
    return ReadText<T>(*text, file, error);
}

}  // namespace game::settings
