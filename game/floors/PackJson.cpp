/*
 * Builds the JSON form of a pack from the bottom up: small helpers turn vectors, colours, paths
 * and shapes into values, the floor overload of ToJson assembles them, and the pack overload
 * collects the floors. Write then prints the tree as text. The ordered JSON type keeps keys in
 * insertion order, so the order of the assignments below is the order in the output. FormatProblem
 * stands apart and turns one reader problem into a log line.
 */
#include "game/floors/PackJson.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/NumberText.h"

namespace game {
namespace {

using ojson = nlohmann::ordered_json;

// The shortest decimal that reads back as the same float, as a double: a
// float 1.234f is written "1.234", not "1.2339999675750732".
double Number(float f) { return engine::ShortestDecimal(f); }

// A braced list of pairs that each begin with a string becomes a JSON object, not an array of
// arrays.
ojson Vec2Json(const engine::Vec2& v) { return ojson{{"x", Number(v.x)}, {"y", Number(v.y)}}; }
ojson Vec3Json(const engine::Vec3& v) { return ojson{{"x", Number(v.x)}, {"y", Number(v.y)}, {"z", Number(v.z)}}; }
ojson ColorJson(const engine::Color& c) {
    return ojson{{"r", Number(c.r)}, {"g", Number(c.g)}, {"b", Number(c.b)}, {"a", Number(c.a)}};
}

// The three lists are written independently, with no check that their lengths agree.
ojson PathJson(const MoveStepData& path) {
    ojson wp = ojson::array();
    for (const auto& p : path.wp) wp.push_back(Vec2Json(p));
    ojson vel = ojson::array();
    for (float v : path.vel) vel.push_back(Number(v));
    ojson ease = ojson::array();
    // The raw number is written, so a curve value outside the listed ones survives reading and
    // writing.
    for (EaseType e : path.ease) ease.push_back(static_cast<int>(e));
    ojson out = ojson::object();
    out["wp"] = std::move(wp);
    out["vel"] = std::move(vel);
    out["ease"] = std::move(ease);
    return out;
}

ojson ShapeJson(const ShapeData& shape) {
    ojson out = ojson::object();
    out["shape"] = static_cast<int>(shape.shape);
    out["size"] = Vec3Json(shape.size);
    out["color"] = ColorJson(shape.color);
    return out;
}

}  // namespace

std::string FormatProblem(std::string_view file, const PackProblem& problem) {
    std::string out(file);
    // Lines count from 1, so 0 means the problem is not a syntax error. With no floor either, only
    // the field places it, as in "easy.txt: floors: expected an array, got string".
    if (problem.line > 0) {
        out += fmt::format(": line {}, column {}", problem.line, problem.column);
    } else if (problem.floor >= 0) {
        out += fmt::format(": floor {}", problem.floor);
    }
    if (!problem.field.empty()) out += ": " + problem.field;
    out += ": " + problem.reason;
    return out;
}

nlohmann::ordered_json PackJson::ToJson(const FloorData& floor) {
    ojson out = ojson::object();
    out["id"] = floor.id;
    out["name"] = floor.name;
    out["height"] = Number(floor.height);
    ojson obst = ojson::array();
    for (const auto& o : floor.obst) {
        ojson e = ojson::object();
        e["moveType"] = static_cast<int>(o.moveType);
        // An absent record leaves its key out, which the reader turns back into an absent record.
        if (o.patrolData) e["patrolData"] = PathJson(*o.patrolData);
        if (o.view) e["view"] = ShapeJson(*o.view);
        obst.push_back(std::move(e));
    }
    out["obst"] = std::move(obst);
    ojson spawners = ojson::array();
    for (const auto& s : floor.spawners) {
        ojson e = ojson::object();
        e["dist"] = Vec3Json(s.dist);
        if (s.steps) e["steps"] = PathJson(*s.steps);
        if (s.view) e["view"] = ShapeJson(*s.view);
        spawners.push_back(std::move(e));
    }
    out["spawners"] = std::move(spawners);
    if (floor.slingData) {
        ojson sling = ojson::object();
        sling["useCustomSling"] = floor.slingData->useCustomSling;
        sling["leftPointPosition"] = Vec3Json(floor.slingData->leftPointPosition);
        sling["rightPointPosition"] = Vec3Json(floor.slingData->rightPointPosition);
        out["slingData"] = std::move(sling);
    }
    return out;
}

nlohmann::ordered_json PackJson::ToJson(const FloorsPack& pack) {
    ojson out = ojson::object();
    out["id"] = static_cast<int>(pack.id);
    ojson floors = ojson::array();
    if (pack.floors) {
        // A null floor is written as an empty one, so the floors after it keep their indices.
        for (const auto& f : *pack.floors) floors.push_back(ToJson(f ? *f : FloorData{}));
    }
    out["floors"] = std::move(floors);
    return out;
}

std::string PackJson::Write(const FloorsPack& pack, int indent) {
    // Strings are arbitrary designer text: replace invalid UTF-8 instead of throwing.
    return ToJson(pack).dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace game
