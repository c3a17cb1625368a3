/*
 * Reads a pack, rounds the patrol waypoints in memory and writes the result under a second name,
 * leaving the source file alone. Fields the reader rejected are already empty by then, so the
 * output holds the empty values and the log tells what was lost.
 */
#include "game/floors/PackJsonConvert.h"

#include <cmath>

#include "engine/core/Log.h"
#include "game/floors/FileHelper.h"
#include "game/floors/PackJson.h"

namespace game {
namespace {

// Works in double and narrows once at the end: 1.23456 becomes 1234.56, then 1235, then 1.235.
float Round3(float v) { return static_cast<float>(std::round(static_cast<double>(v) * 1000.0) / 1000.0); }

}  // namespace

void PackJsonConvert::RoundPatrolWaypoints(FloorsPack& pack) {
    if (!pack.floors) return;
    for (const auto& floor : *pack.floors) {
        if (!floor) continue;
        for (auto& obstacle : floor->obst) {
            if (!obstacle.patrolData) continue;
            for (auto& p : obstacle.patrolData->wp) p = engine::Vec2(Round3(p.x), Round3(p.y));
        }
    }
}

bool PackJsonConvert::Convert(const std::string& name) {
    const std::string source = name + ".txt";
    const std::optional<std::string> text = FileHelper::LoadTextFromFile(source);
    if (!text) {
        engine::LogError("PackJsonConvert: cannot read " + source);
        return false;
    }
    PackReadResult read = PackJson::Read(*text);
    // Logged before the pack is checked, because a syntax error is reported here too.
    for (const auto& p : read.problems) engine::LogWarning(FormatProblem(source, p));
    if (!read.pack) {
        engine::LogError("PackJsonConvert: " + source + " is not a pack");
        return false;
    }
    RoundPatrolWaypoints(*read.pack);
    return FileHelper::SaveTextToFile(name + "Pack2.txt", PackJson::Write(*read.pack));
}

void PackJsonConvert::ConvertAll() {
    // The result is ignored, so one failed pack does not stop the others.
    for (const char* name : {"easy", "medium", "hard"}) Convert(name);
}

}  // namespace game
