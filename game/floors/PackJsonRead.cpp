// PackJson::Read: a streaming reader that fills the records straight from the
// parser's events. Building a JSON document first and converting it costs
// several times more (every number becomes a tree node, then is freed), and
// packs are parsed at start-up and by the editor.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <fmt/format.h>

#include "engine/io/JsonLimits.h"
#include "game/floors/PackJson.h"

namespace game {
namespace {

using json = nlohmann::json;

// Turns the parser's stream of events into a filled FloorsPack, using a stack of frames with one
// frame for each open record, list or vector. A key event picks a field in the top frame, and the
// next value asks NextSlot where it belongs. A scalar is then converted and stored, while an
// object or array is opened as a child and gets its own frame until its end event. Values that
// have no place are passed over by counting their nesting in skipDepth. Read drives this, and
// hands out the pack only after the whole text has parsed.
enum class Kind : std::uint8_t {
    Pack, Floors, Floor, Obstacles, Obstacle, Spawners, Spawner,
    Path, Waypoints, Speeds, Curves, Shape, Vec2, Vec3, Color, Sling,
};

// What a field or list element accepts. Int, Float, Bool and String go through Store, and Object
// and Array go through Open, or through ClearField or PushEmptyElement when the value does not
// fit.
enum class Want : std::uint8_t { Int, Float, Bool, String, Object, Array };

struct FieldSpec {
    const char* name;
    Want want;
    // Scalar rows must fill this in too, so they repeat the kind they belong to; it is not read
    // for them.
    Kind child;  // for Object and Array
};

constexpr FieldSpec PACK_FIELDS[] = {{"id", Want::Int, Kind::Pack}, {"floors", Want::Array, Kind::Floors}};
// Order matters here: Frame::field is an index into this table, and Store takes 0 as id, 1 as name
// and any other scalar as height. Moving a row without changing Store would write values into the
// wrong member.
constexpr FieldSpec FLOOR_FIELDS[] = {
    {"id", Want::Int, Kind::Floor},           {"name", Want::String, Kind::Floor},
    {"height", Want::Float, Kind::Floor},     {"obst", Want::Array, Kind::Obstacles},
    {"spawners", Want::Array, Kind::Spawners}, {"slingData", Want::Object, Kind::Sling},
};
constexpr FieldSpec OBSTACLE_FIELDS[] = {
    {"moveType", Want::Int, Kind::Obstacle}, {"patrolData", Want::Object, Kind::Path}, {"view", Want::Object, Kind::Shape}};
constexpr FieldSpec SPAWNER_FIELDS[] = {
    {"dist", Want::Object, Kind::Vec3}, {"steps", Want::Object, Kind::Path}, {"view", Want::Object, Kind::Shape}};
constexpr FieldSpec PATH_FIELDS[] = {
    {"wp", Want::Array, Kind::Waypoints}, {"vel", Want::Array, Kind::Speeds}, {"ease", Want::Array, Kind::Curves}};
constexpr FieldSpec SHAPE_FIELDS[] = {
    {"shape", Want::Int, Kind::Shape}, {"size", Want::Object, Kind::Vec3}, {"color", Want::Object, Kind::Color}};
// The two positions share the child kind Vec3, so ClearField and Open tell them apart by index: 1
// is the left point, otherwise the right one.
constexpr FieldSpec SLING_FIELDS[] = {{"useCustomSling", Want::Bool, Kind::Sling},
                                      {"leftPointPosition", Want::Object, Kind::Vec3},
                                      {"rightPointPosition", Want::Object, Kind::Vec3}};
// In the vector and colour tables a row's index is also the component index that Store passes to
// operator[], so x must stay 0, y 1 and so on.
constexpr FieldSpec VEC2_FIELDS[] = {{"x", Want::Float, Kind::Vec2}, {"y", Want::Float, Kind::Vec2}};
constexpr FieldSpec VEC3_FIELDS[] = {
    {"x", Want::Float, Kind::Vec3}, {"y", Want::Float, Kind::Vec3}, {"z", Want::Float, Kind::Vec3}};
constexpr FieldSpec COLOR_FIELDS[] = {{"r", Want::Float, Kind::Color},
                                      {"g", Want::Float, Kind::Color},
                                      {"b", Want::Float, Kind::Color},
                                      {"a", Want::Float, Kind::Color}};

// A view of one of the static tables above; it owns nothing, and the default value is an empty
// table in which no key is found.
struct FieldTable {
    const FieldSpec* fields = nullptr;
    int count = 0;
};

// The length is deduced from the array, so adding a row to a table needs no count to be updated.
template <std::size_t N>
constexpr FieldTable Table(const FieldSpec (&fields)[N]) {
    return FieldTable{fields, static_cast<int>(N)};
}

FieldTable FieldsOf(Kind kind) {
    switch (kind) {
        case Kind::Pack: return Table(PACK_FIELDS);
        case Kind::Floor: return Table(FLOOR_FIELDS);
        case Kind::Obstacle: return Table(OBSTACLE_FIELDS);
        case Kind::Spawner: return Table(SPAWNER_FIELDS);
        case Kind::Path: return Table(PATH_FIELDS);
        case Kind::Shape: return Table(SHAPE_FIELDS);
        case Kind::Sling: return Table(SLING_FIELDS);
        case Kind::Vec2: return Table(VEC2_FIELDS);
        case Kind::Vec3: return Table(VEC3_FIELDS);
        case Kind::Color: return Table(COLOR_FIELDS);
        // List kinds have no named fields.
        default: return {};
    }
}

bool IsList(Kind kind) {
    return kind == Kind::Floors || kind == Kind::Obstacles || kind == Kind::Spawners || kind == Kind::Waypoints ||
           kind == Kind::Speeds || kind == Kind::Curves;
}

// What one element of a list is.
FieldSpec ElementOf(Kind list) {
    switch (list) {
        case Kind::Floors: return {nullptr, Want::Object, Kind::Floor};
        case Kind::Obstacles: return {nullptr, Want::Object, Kind::Obstacle};
        case Kind::Spawners: return {nullptr, Want::Object, Kind::Spawner};
        case Kind::Waypoints: return {nullptr, Want::Object, Kind::Vec2};
        case Kind::Speeds: return {nullptr, Want::Float, Kind::Speeds};
        default: return {nullptr, Want::Int, Kind::Curves};
    }
}

const char* WantText(Want want) {
    switch (want) {
        case Want::Int: return "an integer";
        case Want::Float: return "a number";
        case Want::Bool: return "true or false";
        case Want::String: return "a string";
        case Want::Object: return "an object";
        case Want::Array: return "an array";
    }
    return "";
}

// One scalar event of the parser.
struct Scalar {
    enum class Type : std::uint8_t { Null, Bool, Int, Unsigned, Float, String } type = Type::Null;
    bool b = false;
    std::int64_t i = 0;
    std::uint64_t u = 0;
    double d = 0.0;
    // Points at the parser's own string, so it is valid only during the event. It is set for
    // String alone.
    std::string* s = nullptr;

    const char* TypeName() const {
        switch (type) {
            case Type::Null: return "null";
            case Type::Bool: return "boolean";
            case Type::String: return "string";
            // Int, Unsigned and Float share one name, because JSON has a single number type and
            // messages speak of the text, not of how the parser stored it.
            default: return "number";
        }
    }
    bool IsNumber() const { return type == Type::Int || type == Type::Unsigned || type == Type::Float; }
    // Meaningful only when IsNumber() is true. Integers beyond 2^53 may be rounded here, which
    // does not matter to ToFloat since its limit is far lower.
    double AsDouble() const {
        return type == Type::Int ? static_cast<double>(i) : type == Type::Unsigned ? static_cast<double>(u) : d;
    }
    // For messages: the value itself when it is short, else its type.
    std::string Describe() const {
        switch (type) {
            case Type::Bool: return b ? "true" : "false";
            case Type::Int: return fmt::format("{}", i);
            case Type::Unsigned: return fmt::format("{}", u);
            case Type::Float: return fmt::format("{}", d);
            // Strings end up here as well, so a message says "string" and does not quote text of
            // unknown length.
            default: return TypeName();
        }
    }
};

// A record, list or vector being filled.
struct Frame {
    Kind kind;
    // Points at a name in the static field tables, not at the parser's key string, which does not
    // outlive its event.
    const char* key = nullptr;  // its name in the parent object; null for a list element
    std::size_t index = 0;      // its position in the parent list
    // Untyped, so the casts in Store, Open, ClearField and PushEmptyElement must agree with what
    // Open returned for this kind. A Floors frame is the odd one: it points at the FloorsPack, not
    // at the list inside it.
    void* target = nullptr;     // what it fills (see Open)
    // Includes elements beyond the limit, so OnEnd can tell that a list was too long and report
    // its full length.
    std::size_t count = 0;      // lists: elements seen
    int field = -1;             // objects: the field of the next value; -1 = unknown key
};

Frame MakeFrame(Kind kind, const char* key, std::size_t index, void* target) {
    Frame f{kind};
    f.key = key;
    f.index = index;
    f.target = target;
    return f;
}

// Where the next value goes.
struct Slot {
    // When this is set the value is dropped without a message, and the other members need not be
    // filled in.
    bool skip = false;       // unknown key or element beyond the limit
    bool element = false;    // a list element (else an object field)
    std::size_t index = 0;   // element index
    const char* name = nullptr;
    Want want = Want::Int;
    Kind child = Kind::Pack;
};

class StreamReader final : public nlohmann::json_sax<json> {
public:
    // The list is borrowed and must outlive the reader. Read passes the one inside its result, so
    // problems land there directly.
    explicit StreamReader(std::vector<PackProblem>& problems) : problems(problems) {}

    FloorsPack pack;
    bool havePack = false;
    const char* topLevelType = nullptr;  // set when the text is JSON but not an object
    std::size_t errorByte = 0;
    std::string errorText;

    // A default Scalar is a null.
    bool null() override { return OnScalar(Scalar{}); }
    bool boolean(bool v) override {
        Scalar s;
        s.type = Scalar::Type::Bool;
        s.b = v;
        return OnScalar(s);
    }
    // The parser sends negative integers here and non-negative ones to number_unsigned, so ToInt
    // has to handle both types.
    bool number_integer(number_integer_t v) override {
        Scalar s;
        s.type = Scalar::Type::Int;
        s.i = v;
        return OnScalar(s);
    }
    bool number_unsigned(number_unsigned_t v) override {
        Scalar s;
        s.type = Scalar::Type::Unsigned;
        s.u = v;
        return OnScalar(s);
    }
    bool number_float(number_float_t v, const string_t&) override {
        Scalar s;
        s.type = Scalar::Type::Float;
        s.d = v;
        return OnScalar(s);
    }
    bool string(string_t& v) override {
        Scalar s;
        s.type = Scalar::Type::String;
        s.s = &v;
        return OnScalar(s);
    }
    bool binary(binary_t&) override { return OnScalar(Scalar{}); }  // not produced by JSON text

    bool start_object(std::size_t) override { return OnContainer(Want::Object); }
    bool start_array(std::size_t) override { return OnContainer(Want::Array); }
    bool end_object() override { return OnEnd(); }
    bool end_array() override { return OnEnd(); }

    bool key(string_t& k) override {
        // Inside an ignored value the top frame is not the object this key belongs to. For a text
        // such as [{"a":1}] there is no frame at all, and frames.back() below would be undefined.
        if (skipDepth > 0) return true;
        Frame& top = frames.back();
        const FieldTable table = FieldsOf(top.kind);
        // Reset before the search, so that the value of an unknown key is skipped and does not
        // overwrite the field named before it.
        top.field = -1;
        for (int f = 0; f < table.count; ++f) {
            if (k == table.fields[f].name) {
                top.field = f;
                break;
            }
        }
        return true;
    }

    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override {
        errorByte = position;
        errorText = ex.what();
        // This is the only handler that returns false, which is how Read knows that a false result
        // from the parser means a syntax error.
        return false;
    }

private:
    // Has a side effect: in a list it counts the element. Call it exactly once for each value that
    // is not inside an ignored one, or later indices and the length check go wrong.
    Slot NextSlot() {
        Slot slot;
        Frame& top = frames.back();
        if (IsList(top.kind)) {
            slot.element = true;
            slot.index = top.count++;
            const std::size_t max = top.kind == Kind::Floors ? PackJson::MAX_FLOORS : PackJson::MAX_LIST_ENTRIES;
            // With a limit of 10000, indices 0 to 9999 are kept and index 10000 is the first one
            // skipped.
            slot.skip = slot.index >= max;
            const FieldSpec e = ElementOf(top.kind);
            slot.want = e.want;
            slot.child = e.child;
            return slot;
        }
        if (top.field < 0) {
            slot.skip = true;
            return slot;
        }
        const FieldSpec& f = FieldsOf(top.kind).fields[top.field];
        slot.name = f.name;
        slot.want = f.want;
        slot.child = f.child;
        return slot;
    }

    // Builds the path from the open frames plus the slot. With frames for the pack, floors, floor
    // 3, obst, obstacle 1, patrolData and vel, and a slot for element 0, start becomes 3, just
    // after the floor's frame, and the result is floor 3 with field "obst[1].patrolData.vel[0]".
    // Call it while the frames still describe the parent of the faulty value.
    void Problem(const Slot& slot, std::string reason) {
        PackProblem p;
        p.reason = std::move(reason);
        // Paths inside a floor start at the floor; a floor that is not an
        // object is named by its index alone.
        std::size_t start = 1;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            if (frames[i].kind == Kind::Floor) {
                p.floor = static_cast<int>(frames[i].index);
                start = i + 1;
            }
        }
        if (frames.back().kind == Kind::Floors && slot.element) {
            p.floor = static_cast<int>(slot.index);
            problems.push_back(std::move(p));
            return;
        }
        std::string& text = p.field;
        auto add = [&text](const char* key, std::size_t index) {
            if (key) {
                // The dot goes only between names, so a path never starts with one, and an index
                // follows its list's name directly: "obst", then "obst[1]", then "obst[1].view".
                if (!text.empty()) text += '.';
                text += key;
            } else {
                text += fmt::format("[{}]", index);
            }
        };
        for (std::size_t i = start; i < frames.size(); ++i) add(frames[i].key, frames[i].index);
        add(slot.element ? nullptr : slot.name, slot.index);
        problems.push_back(std::move(p));
    }

    // --- conversions: a bad value is reported and becomes the empty value.

    // A null number is refused, not read as 0: a tool that lost a value
    // must not pass for one that wrote a zero.
    float ToFloat(const Slot& slot, const Scalar& v) {
        if (!v.IsNumber()) {
            Problem(slot, fmt::format("expected a number, got {}", v.TypeName()));
            return 0.0f;
        }
        const double d = v.AsDouble();
        if (!std::isfinite(d)) {  // the parser refuses overflow; kept as a guard
            Problem(slot, "not a finite number");
            return 0.0f;
        }
        // Exactly 1e6 in either direction still passes. A value of 2500000 is reported as "2.5e+06
        // is out of range (magnitude above 1e+06)" and becomes 0.
        if (std::fabs(d) > PackJson::MAX_MAGNITUDE) {
            Problem(slot, fmt::format("{:g} is out of range (magnitude above {:g})", d, PackJson::MAX_MAGNITUDE));
            return 0.0f;
        }
        return static_cast<float>(d);
    }

    int ToInt(const Slot& slot, const Scalar& v) {
        constexpr auto lo = std::numeric_limits<int>::min();
        constexpr auto hi = std::numeric_limits<int>::max();
        switch (v.type) {
            case Scalar::Type::Int:
                if (v.i >= lo && v.i <= hi) return static_cast<int>(v.i);
                Problem(slot, fmt::format("integer {} is out of range", v.i));
                return 0;
            case Scalar::Type::Unsigned:
                // The cast makes both sides unsigned 64-bit. 3000000000 is above 2147483647, so it
                // is reported and becomes 0 instead of wrapping to a negative number.
                if (v.u <= static_cast<std::uint64_t>(hi)) return static_cast<int>(v.u);
                Problem(slot, fmt::format("integer {} is out of range", v.u));
                return 0;
            case Scalar::Type::Float:
                // Some tools write 2.0 for 2; accept integral values.
                if (std::isfinite(v.d) && v.d == std::trunc(v.d) && v.d >= lo && v.d <= hi) return static_cast<int>(v.d);
                Problem(slot, fmt::format("expected an integer, got {}", v.Describe()));
                return 0;
            default:
                Problem(slot, fmt::format("expected an integer, got {}", v.TypeName()));
                return 0;
        }
    }

    // Null quietly means false, but numbers do not stand in for booleans: 1 gives "expected true
    // or false, got 1" and the result is false.
    bool ToBool(const Slot& slot, const Scalar& v) {
        if (v.type == Scalar::Type::Null) return false;
        if (v.type != Scalar::Type::Bool) {
            Problem(slot, fmt::format("expected true or false, got {}", v.Describe()));
            return false;
        }
        return v.b;
    }

    std::string ToString(const Slot& slot, const Scalar& v) {
        if (v.type == Scalar::Type::Null) return {};
        if (v.type != Scalar::Type::String) {
            Problem(slot, fmt::format("expected a string, got {}", v.TypeName()));
            return {};
        }
        // Takes the text out of the parser's buffer instead of copying it, so the scalar must not
        // be read again afterwards.
        return std::move(*v.s);
    }

    // --- storing into the record of the top frame.

    // A list's element that is not what it should be still takes its slot,
    // so that later elements keep their indices.
    void PushEmptyElement(Frame& list) {
        switch (list.kind) {
            case Kind::Floors: static_cast<FloorsPack*>(list.target)->floors->push_back(std::make_shared<FloorData>()); break;
            case Kind::Obstacles: static_cast<std::vector<ObstacleData>*>(list.target)->emplace_back(); break;
            case Kind::Spawners: static_cast<std::vector<SpawnerData>*>(list.target)->emplace_back(); break;
            case Kind::Waypoints: static_cast<std::vector<engine::Vec2>*>(list.target)->emplace_back(0.0f); break;
            case Kind::Speeds: static_cast<std::vector<float>*>(list.target)->push_back(0.0f); break;
            case Kind::Curves: static_cast<std::vector<EaseType>*>(list.target)->push_back(EaseType::Linear); break;
            default: break;
        }
    }

    // Gives an object or array field its empty value (absent record, empty list, zero vector).
    void ClearField(Frame& top, const Slot& slot) {
        void* t = top.target;
        switch (top.kind) {
            case Kind::Pack: static_cast<FloorsPack*>(t)->floors.reset(); break;
            case Kind::Floor: {
                auto* f = static_cast<FloorData*>(t);
                // The child kind is enough to identify the field here, as the three object and
                // array fields of a floor have different ones.
                if (slot.child == Kind::Obstacles) f->obst.clear();
                else if (slot.child == Kind::Spawners) f->spawners.clear();
                else f->slingData.reset();
                break;
            }
            case Kind::Obstacle: {
                auto* o = static_cast<ObstacleData*>(t);
                if (slot.child == Kind::Path) o->patrolData.reset();
                else o->view.reset();
                break;
            }
            case Kind::Spawner: {
                auto* s = static_cast<SpawnerData*>(t);
                if (slot.child == Kind::Vec3) s->dist = engine::Vec3(0.0f);
                else if (slot.child == Kind::Path) s->steps.reset();
                else s->view.reset();
                break;
            }
            case Kind::Path: {
                auto* p = static_cast<MoveStepData*>(t);
                if (slot.child == Kind::Waypoints) p->wp.clear();
                else if (slot.child == Kind::Speeds) p->vel.clear();
                else p->ease.clear();
                break;
            }
            case Kind::Shape: {
                auto* s = static_cast<ShapeData*>(t);
                if (slot.child == Kind::Vec3) s->size = engine::Vec3(0.0f);
                else s->color = engine::Color(0.0f);
                break;
            }
            case Kind::Sling: {
                auto* s = static_cast<SlingData*>(t);
                (top.field == 1 ? s->leftPointPosition : s->rightPointPosition) = engine::Vec3(0.0f);
                break;
            }
            default: break;
        }
    }

    // Stores a converted scalar into the top frame's field or list.
    void Store(Frame& top, const Slot& slot, const Scalar& v) {
        void* t = top.target;
        switch (top.kind) {
            // Enumerations are cast with no check against the known values; only the int range is
            // enforced.
            case Kind::Pack: static_cast<FloorsPack*>(t)->id = static_cast<LevelPackType>(ToInt(slot, v)); break;
            case Kind::Floor: {
                auto* f = static_cast<FloorData*>(t);
                if (top.field == 0) f->id = ToInt(slot, v);
                else if (top.field == 1) f->name = ToString(slot, v);
                else f->height = ToFloat(slot, v);
                break;
            }
            case Kind::Obstacle: static_cast<ObstacleData*>(t)->moveType = static_cast<MoveType>(ToInt(slot, v)); break;
            case Kind::Shape: static_cast<ShapeData*>(t)->shape = static_cast<ObstacleShape>(ToInt(slot, v)); break;
            case Kind::Sling: static_cast<SlingData*>(t)->useCustomSling = ToBool(slot, v); break;
            case Kind::Vec2: (*static_cast<engine::Vec2*>(t))[top.field] = ToFloat(slot, v); break;
            case Kind::Vec3: (*static_cast<engine::Vec3*>(t))[top.field] = ToFloat(slot, v); break;
            case Kind::Color: (*static_cast<engine::Color*>(t))[top.field] = ToFloat(slot, v); break;
            case Kind::Speeds: static_cast<std::vector<float>*>(t)->push_back(ToFloat(slot, v)); break;
            case Kind::Curves: static_cast<std::vector<EaseType>*>(t)->push_back(static_cast<EaseType>(ToInt(slot, v))); break;
            default: break;
        }
    }

    // Starts filling the child of the top frame named by slot; returns its target.
    void* Open(Frame& top, const Slot& slot) {
        void* t = top.target;
        switch (slot.child) {
            case Kind::Floors: {
                auto* p = static_cast<FloorsPack*>(t);
                p->floors.emplace();
                // Returns the pack itself, matching the casts for Floors in PushEmptyElement and
                // in the Floor case below.
                return p;
            }
            case Kind::Floor: {
                auto& floors = *static_cast<FloorsPack*>(t)->floors;
                floors.push_back(std::make_shared<FloorData>());
                return floors.back().get();
            }
            case Kind::Obstacles: {
                auto* f = static_cast<FloorData*>(t);
                f->obst.clear();
                return &f->obst;
            }
            case Kind::Spawners: {
                auto* f = static_cast<FloorData*>(t);
                f->spawners.clear();
                return &f->spawners;
            }
            case Kind::Sling: {
                auto* f = static_cast<FloorData*>(t);
                f->slingData = std::make_shared<SlingData>();
                return f->slingData.get();
            }
            case Kind::Obstacle: return &static_cast<std::vector<ObstacleData>*>(t)->emplace_back();
            case Kind::Spawner: return &static_cast<std::vector<SpawnerData>*>(t)->emplace_back();
            case Kind::Path: {
                auto path = std::make_shared<MoveStepData>();
                // The raw pointer is taken before the move, which leaves path empty. The parent
                // record then owns the object that the frame fills.
                MoveStepData* raw = path.get();
                if (top.kind == Kind::Obstacle) static_cast<ObstacleData*>(t)->patrolData = std::move(path);
                else static_cast<SpawnerData*>(t)->steps = std::move(path);
                return raw;
            }
            case Kind::Shape: {
                auto shape = std::make_shared<ShapeData>();
                ShapeData* raw = shape.get();
                if (top.kind == Kind::Obstacle) static_cast<ObstacleData*>(t)->view = std::move(shape);
                else static_cast<SpawnerData*>(t)->view = std::move(shape);
                return raw;
            }
            case Kind::Waypoints: {
                auto* p = static_cast<MoveStepData*>(t);
                p->wp.clear();
                return &p->wp;
            }
            case Kind::Speeds: {
                auto* p = static_cast<MoveStepData*>(t);
                p->vel.clear();
                return &p->vel;
            }
            case Kind::Curves: {
                auto* p = static_cast<MoveStepData*>(t);
                p->ease.clear();
                return &p->ease;
            }
            case Kind::Vec2: return &static_cast<std::vector<engine::Vec2>*>(t)->emplace_back(0.0f);
            case Kind::Vec3: {
                // Three kinds of record hold a Vec3, so the parent's kind decides which member is
                // meant. It is zeroed first, so {"x":1} gives (1, 0, 0).
                engine::Vec3* v = nullptr;
                if (top.kind == Kind::Spawner) v = &static_cast<SpawnerData*>(t)->dist;
                else if (top.kind == Kind::Shape) v = &static_cast<ShapeData*>(t)->size;
                else {
                    auto* s = static_cast<SlingData*>(t);
                    v = top.field == 1 ? &s->leftPointPosition : &s->rightPointPosition;
                }
                *v = engine::Vec3(0.0f);
                return v;
            }
            case Kind::Color: {
                auto* s = static_cast<ShapeData*>(t);
                s->color = engine::Color(0.0f);
                return &s->color;
            }
            default: return nullptr;
        }
    }

    // --- events

    bool OnScalar(const Scalar& v) {
        // Must come before the test for empty frames: in a top-level array such as [1], the 1
        // would otherwise replace "array" as the reported type.
        if (skipDepth > 0) return true;
        if (frames.empty()) {
            topLevelType = v.TypeName();
            return true;
        }
        const Slot slot = NextSlot();
        if (slot.skip) return true;
        Frame& top = frames.back();
        if (slot.want == Want::Object || slot.want == Want::Array) {
            // Null is a normal way to leave out a record or list field, and a null waypoint
            // quietly becomes a zero point. A null floor, obstacle or spawner is reported, and
            // still takes its place in the list.
            const bool quiet = v.type == Scalar::Type::Null && (!slot.element || slot.child == Kind::Vec2);
            if (!quiet) Problem(slot, fmt::format("expected {}, got {}", WantText(slot.want), v.TypeName()));
            if (slot.element) PushEmptyElement(top);
            else ClearField(top, slot);
            return true;
        }
        Store(top, slot, v);
        return true;
    }

    bool OnContainer(Want got) {
        if (skipDepth > 0) {
            // Counts nested containers so that the matching end events can be paired off. For an
            // unknown key holding {"a":[1]} the depth goes 1, 2, 1, 0, and normal reading resumes
            // after the last brace.
            ++skipDepth;
            return true;
        }
        if (frames.empty()) {
            if (got == Want::Object) {
                havePack = true;
                frames.push_back(MakeFrame(Kind::Pack, nullptr, 0, &pack));
            } else {
                topLevelType = "array";
                // The rest of the array is still parsed, so a syntax error inside it is reported
                // in preference to the wrong top-level type.
                skipDepth = 1;
            }
            return true;
        }
        const Slot slot = NextSlot();
        if (slot.skip) {
            skipDepth = 1;
            return true;
        }
        Frame& top = frames.back();
        if (slot.want != got) {
            Problem(slot, fmt::format("expected {}, got {}", WantText(slot.want), got == Want::Object ? "object" : "array"));
            if (slot.element) PushEmptyElement(top);
            else if (slot.want == Want::Object || slot.want == Want::Array) ClearField(top, slot);
            else Store(top, slot, Scalar{});  // the scalar field's empty value
            skipDepth = 1;
            return true;
        }
        // Open must run before the push: adding a frame may reallocate the stack, after which top
        // no longer refers to anything valid.
        void* target = Open(top, slot);
        frames.push_back(MakeFrame(slot.child, slot.element ? nullptr : slot.name, slot.index, target));
        return true;
    }

    bool OnEnd() {
        if (skipDepth > 0) {
            --skipDepth;
            return true;
        }
        // A copy, because the frame is needed after it has been popped. It is popped first so that
        // Problem sees the parent on top; otherwise the list's name would appear twice in the
        // path.
        const Frame done = frames.back();
        frames.pop_back();
        if (IsList(done.kind)) {
            const std::size_t max = done.kind == Kind::Floors ? PackJson::MAX_FLOORS : PackJson::MAX_LIST_ENTRIES;
            if (done.count > max) {
                // Reported on the list itself, from its parent's point of view.
                Slot slot;
                slot.element = done.key == nullptr;
                slot.index = done.index;
                slot.name = done.key;
                Problem(slot, fmt::format("too many entries ({}, at most {}); the rest are ignored", done.count, max));
            }
        }
        return true;
    }

    std::vector<PackProblem>& problems;
    std::vector<Frame> frames;
    int skipDepth = 0;  // > 0 while inside a value that is being ignored
};

// Position of a parse error: nlohmann counts the bytes read up to the last
// character of the offending token.
void LineAndColumn(std::string_view text, std::size_t bytesRead, int& line, int& column) {
    const std::size_t offset = std::min(bytesRead > 0 ? bytesRead - 1 : 0, text.size());
    line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    column = static_cast<int>(offset - lineStart) + 1;
}

// nlohmann's message without its own prefix and position.
std::string ParseReason(std::string_view what) {
    if (auto bracket = what.find("] "); what.starts_with("[json.exception") && bracket != std::string_view::npos)
        what.remove_prefix(bracket + 2);
    if (what.starts_with("parse error")) {
        if (auto colon = what.find(": "); colon != std::string_view::npos) what.remove_prefix(colon + 2);
    }
    return std::string(what);
}

}  // namespace

PackReadResult PackJson::Read(std::string_view text) {
    PackReadResult result;
    // Runs before any parsing, so a refused text costs no records. The problem has no floor, field
    // or position, just the reason.
    if (auto refused = engine::json_limits::Check(text, MAX_TEXT_BYTES)) {
        PackProblem p;
        p.reason = std::move(*refused);
        result.problems.push_back(std::move(p));
        return result;
    }
    try {
        StreamReader reader(result.problems);
        // The parser also demands that nothing but whitespace follows the top-level value, so a
        // complete pack with stray text after it is refused as well.
        if (!json::sax_parse(text.begin(), text.end(), &reader)) {
            // Problems found before the syntax error describe a text we do not use.
            result.problems.clear();
            PackProblem p;
            LineAndColumn(text, reader.errorByte, p.line, p.column);
            p.reason = ParseReason(reader.errorText);
            result.problems.push_back(std::move(p));
            return result;
        }
        // The text was valid JSON of another type: "[1]" gives "got array" and "3" gives "got
        // number".
        if (!reader.havePack) {
            PackProblem p;
            p.reason = fmt::format("a pack must be a JSON object, got {}", reader.topLevelType ? reader.topLevelType : "nothing");
            result.problems.push_back(std::move(p));
            return result;
        }
        // Problems may have been recorded along the way, so a result can hold both a pack and
        // problems; callers need to look at both.
        result.pack = std::move(reader.pack);
    } catch (const std::exception& e) {
        // Only allocation failure can get here; report it rather than let it escape.
        result.pack.reset();
        result.problems.clear();
        PackProblem p;
        p.reason = std::string("cannot read the pack: ") + e.what();
        result.problems.push_back(std::move(p));
    }
    return result;
}

}  // namespace game
