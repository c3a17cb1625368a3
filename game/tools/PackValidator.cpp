#include "game/tools/PackValidator.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <set>
#include <utility>

#include <fmt/format.h>

#include "engine/io/FileIO.h"
#include "game/floors/PackJson.h"

namespace game {
namespace {

// Checks of one pack. A field the reader already complained about is not
// judged again: its empty value would only repeat the same fault.
class Checker {
public:
    Checker(std::string_view file, PackValidator::FileReport& report, float transitFloorHeight)
        : file(file), report(report), transitFloorHeight(transitFloorHeight) {}

    void NoteReadProblems(const std::vector<PackProblem>& problems) {
        for (const auto& p : problems) {
            found.push_back(p);
            judged.emplace(p.floor, p.field);
        }
    }

    // Lines in floor order; within a floor, the reader's first.
    void Finish() {
        std::stable_sort(found.begin(), found.end(),
                         [](const PackProblem& a, const PackProblem& b) { return a.floor < b.floor; });
        for (const auto& p : found) report.problems.push_back(FormatProblem(file, p));
    }

    void Floor(int index, const FloorData& floor) {
        current = index;
        if (!Judged("height")) {
            if (!(floor.height > 0.0f)) {
                Problem("height", fmt::format("height {} is not positive", floor.height));
            } else if (floor.height > transitFloorHeight - 1.0f) {
                Problem("height", fmt::format("height {} is taller than {} (transit floor height {} less 1)",
                                              floor.height, transitFloorHeight - 1.0f, transitFloorHeight));
            }
        }
        for (std::size_t i = 0; i < floor.obst.size(); ++i) Obstacle(fmt::format("obst[{}]", i), floor.obst[i]);
        for (std::size_t i = 0; i < floor.spawners.size(); ++i)
            Spawner(fmt::format("spawners[{}]", i), floor.spawners[i]);
        if (floor.slingData && floor.slingData->useCustomSling) ++report.customSlings;
        report.obstacles += static_cast<int>(floor.obst.size());
        report.spawners += static_cast<int>(floor.spawners.size());
    }

private:
    bool Judged(const std::string& field) const { return judged.count({current, field}) > 0; }

    void Problem(const std::string& field, std::string reason) {
        PackProblem p;
        p.floor = current;
        p.field = field;
        p.reason = std::move(reason);
        found.push_back(std::move(p));
    }

    void Obstacle(const std::string& at, const ObstacleData& o) {
        if (Judged(at)) return;
        const bool patrol = o.moveType == MoveType::Patrol;
        if (!patrol && o.moveType != MoveType::SlaveStepMove)
            Problem(at + ".moveType", fmt::format("move type {} is unknown: no mover is built for it",
                                                  static_cast<int>(o.moveType)));
        if (!o.view && !Judged(at + ".view")) Problem(at, "empty obstacle: no view");
        if (!o.patrolData && !Judged(at + ".patrolData")) Problem(at, "empty obstacle: no patrolData");
        if (o.patrolData) {
            if (o.patrolData->wp.size() < 2 && !Judged(at + ".patrolData.wp"))
                Problem(at + ".patrolData.wp",
                        fmt::format("empty obstacle: fewer than 2 waypoints ({})", o.patrolData->wp.size()));
            Speeds(at + ".patrolData", *o.patrolData, patrol);
        }
        if (o.view) Shape(at + ".view", *o.view);
    }

    void Spawner(const std::string& at, const SpawnerData& s) {
        if (Judged(at)) return;
        if (!s.view && !Judged(at + ".view")) Problem(at, "empty spawner: no view");
        if (!s.steps && !Judged(at + ".steps")) Problem(at, "empty spawner: no steps");
        const float spacing = std::sqrt(s.dist.x * s.dist.x + s.dist.y * s.dist.y + s.dist.z * s.dist.z);
        if (!(spacing >= 0.01f) && !JudgedPrefix(at + ".dist"))
            Problem(at + ".dist", fmt::format("empty spawner: spacing {} is shorter than 0.01", spacing));
        if (s.steps) {
            if (s.steps->wp.size() < 2 && !Judged(at + ".steps.wp"))
                Problem(at + ".steps.wp",
                        fmt::format("empty spawner: fewer than 2 waypoints ({})", s.steps->wp.size()));
            Speeds(at + ".steps", *s.steps, false);
        }
        if (s.view) Shape(at + ".view", *s.view);
    }

    void Shape(const std::string& at, const ShapeData& shape) {
        if (IsEmpty(shape) && !JudgedPrefix(at + ".size")) Problem(at + ".size", "empty shape: size is (0, 0, 0)");
    }

    // A complete speed list is used entry by entry; a shorter one falls back
    // to max(0.01, vel[0]) for every segment, which always ends.
    void Speeds(const std::string& at, const MoveStepData& path, bool loops) {
        if (path.wp.size() < 2) return;
        const std::size_t segments = loops ? path.wp.size() : path.wp.size() - 1;
        if (path.vel.size() < segments) return;
        for (std::size_t i = 0; i < segments; ++i) {
            const std::string field = fmt::format("{}.vel[{}]", at, i);
            if (Judged(field)) continue;
            const float v = path.vel[i];
            if (!std::isfinite(v)) Problem(field, "speed is not a finite number");
            else if (v == 0.0f) Problem(field, "speed 0 never ends the segment");
            else if (v < 0.0f) Problem(field, fmt::format("negative speed {} never ends the segment", v));
        }
    }

    // For vectors: the reader names the component (dist.x), we name the vector.
    bool JudgedPrefix(const std::string& field) const {
        for (const char* c : {"", ".x", ".y", ".z"})
            if (Judged(field + c)) return true;
        return false;
    }

    std::string_view file;
    PackValidator::FileReport& report;
    float transitFloorHeight;
    int current = -1;
    std::vector<PackProblem> found;
    std::set<std::pair<int, std::string>> judged;
};

std::string Plural(int n, const char* one, const char* many) { return fmt::format("{} {}", n, n == 1 ? one : many); }

}  // namespace

PackValidator::FileReport PackValidator::CheckPack(std::string_view file, const FloorsPack& pack,
                                                   const std::vector<PackProblem>& readProblems,
                                                   float transitFloorHeight) {
    FileReport report;
    report.readable = true;
    Checker checker(file, report, transitFloorHeight);
    checker.NoteReadProblems(readProblems);
    if (pack.floors) {
        for (std::size_t i = 0; i < pack.floors->size(); ++i) {
            const auto& floor = (*pack.floors)[i];
            checker.Floor(static_cast<int>(i), floor ? *floor : FloorData{});
        }
    }
    checker.Finish();
    report.floors = pack.FloorCount();
    return report;
}

PackValidator::FileReport PackValidator::CheckText(std::string_view file, std::string_view text,
                                                   float transitFloorHeight) {
    PackReadResult read = PackJson::Read(text);
    if (read.pack) return CheckPack(file, *read.pack, read.problems, transitFloorHeight);
    FileReport report;
    for (const auto& p : read.problems) report.problems.push_back(FormatProblem(file, p));
    return report;
}

int ValidatePacks(const std::vector<std::string>& files, float transitFloorHeight, std::ostream& out) {
    bool clean = true;
    for (const std::string& file : files) {
        PackValidator::FileReport report;
        if (const auto text = engine::FileIO::Exists(file) ? engine::FileIO::ReadText(file) : std::nullopt) {
            report = PackValidator::CheckText(file, *text, transitFloorHeight);
        } else {
            report.problems.push_back(file + ": cannot open the file");
        }
        for (const auto& line : report.problems) out << line << '\n';
        const int count = static_cast<int>(report.problems.size());
        const std::string verdict = count == 0 ? "ok" : Plural(count, "problem", "problems");
        if (report.readable) {
            out << fmt::format("{}: {}, {}, {}, {}: {}\n", file, Plural(report.floors, "floor", "floors"),
                               Plural(report.obstacles, "obstacle", "obstacles"),
                               Plural(report.spawners, "spawner", "spawners"),
                               Plural(report.customSlings, "custom sling", "custom slings"), verdict);
        } else {
            out << fmt::format("{}: not readable as a pack: {}\n", file, verdict);
        }
        if (count > 0) clean = false;
    }
    return clean ? 0 : 1;
}

}  // namespace game
