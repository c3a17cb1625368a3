/*
 * Checks floor packs and prints the findings. Pack text is parsed first; if a pack comes out, it
 * goes with the reader's problems through the shared rule check, otherwise the reader's problems
 * alone become the report. The report then drives the printed lines, the wording of the summary
 * and the exit code. Nothing is kept between files except the running verdict.
 */
#include "game/tools/PackValidator.h"

#include <ostream>

#include <fmt/format.h>

#include "engine/core/ExitCode.h"
#include "engine/io/FileIO.h"
#include "game/floors/PackJson.h"
#include "game/floors/PackRules.h"

namespace game {
namespace {

// Only exactly 1 takes the singular, so a zero count reads "0 spawners".
std::string Plural(int n, const char* one, const char* many) { return fmt::format("{} {}", n, n == 1 ? one : many); }

}  // namespace

PackValidator::FileReport PackValidator::CheckPack(std::string_view file, const FloorsPack& pack,
                                                   const std::vector<PackProblem>& readProblems,
                                                   float transitFloorHeight) {
    FileReport report;
    report.readable = true;
    PackLimits limits;
    limits.transitFloorHeight = transitFloorHeight;
    PackCounts counts;
    // The read problems go into the rule check instead of being formatted here, so its returned
    // list is the single source of lines. The same call fills counts, which is why they are copied
    // only after the loop.
    for (const PackProblem& p : PackRules::Check(pack, readProblems, limits, &counts))
        report.problems.push_back(FormatProblem(file, p));
    report.floors = counts.floors;
    report.obstacles = counts.obstacles;
    report.spawners = counts.spawners;
    report.customSlings = counts.customSlings;
    return report;
}

PackValidator::FileReport PackValidator::CheckText(std::string_view file, std::string_view text,
                                                   float transitFloorHeight) {
    PackReadResult read = PackJson::Read(text);
    // Getting a pack does not mean the read had no problems, so they are passed on with it.
    // Without a pack, readable stays false and the counts stay 0.
    if (read.pack) return CheckPack(file, *read.pack, read.problems, transitFloorHeight);
    FileReport report;
    for (const auto& p : read.problems) report.problems.push_back(FormatProblem(file, p));
    return report;
}

int ValidatePacks(const std::vector<std::string>& files, float transitFloorHeight, std::ostream& out) {
    bool clean = true;
    for (const std::string& file : files) {
        PackValidator::FileReport report;
        // A file that does not exist and a read that yields nothing both end in the else branch,
        // whose one problem line makes the file count as failed.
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
        // The flag only ever goes from true to false, so one bad file decides the exit code while
        // later files are still checked and printed. An empty file list gives Ok.
        if (count > 0) clean = false;
    }
    return engine::ToInt(clean ? engine::ExitCode::Ok : engine::ExitCode::Problems);
}

}  // namespace game
