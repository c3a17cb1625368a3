#include "game/storage/Leaderboards.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/storage/CustomPrefs.h"

namespace game {

void Leaderboards::ReportScore(std::int64_t /*score*/) {}

void Leaderboards::ShowLeaderboard() {
    if (showRecords) showRecords();
}

void Leaderboards::Merge(std::vector<RunRecord>& records, const RunRecord& record) {
    std::erase_if(records, [&](const RunRecord& r) { return r.run == record.run; });
    records.push_back(record);
    std::stable_sort(records.begin(), records.end(), [](const RunRecord& a, const RunRecord& b) {
        if (a.score != b.score) return a.score > b.score;
        return a.date < b.date;
    });
    if (records.size() > MAX_RECORDS) records.resize(MAX_RECORDS);
}

void Leaderboards::RecordRun(const RunRecord& record) {
    std::vector<RunRecord> records = Records(GetScene());
    Merge(records, record);
    // Buffered like the best score: the store saves at exit and when the window loses focus.
    CustomPrefs::SetString(GetScene(), recordsKey, Encode(records), false);
}

std::vector<RunRecord> Leaderboards::Records(const engine::Scene& scene) {
    std::vector<RunRecord> records = Decode(CustomPrefs::GetString(scene, recordsKey));
    // Sorted and cut as stored, even if the store was edited by hand.
    std::vector<RunRecord> sorted;
    for (const RunRecord& r : records) Merge(sorted, r);
    return sorted;
}

std::string Leaderboards::Encode(const std::vector<RunRecord>& records) {
    nlohmann::json list = nlohmann::json::array();
    for (const RunRecord& r : records) list.push_back({r.score, r.stage, r.floors, r.date, r.run});
    return list.dump();
}

std::vector<RunRecord> Leaderboards::Decode(std::string_view text) {
    std::vector<RunRecord> records;
    if (text.empty()) return records;
    const nlohmann::json list = nlohmann::json::parse(text, nullptr, false);
    if (!list.is_array()) {
        engine::LogWarning("{}: not a list of runs, records start empty", recordsKey);
        return records;
    }
    std::size_t skipped = 0;
    for (const nlohmann::json& entry : list) {
        const bool shaped = entry.is_array() && entry.size() == 5 &&
                            std::all_of(entry.begin(), entry.end(), [](const nlohmann::json& v) {
                                return v.is_number_integer();
                            });
        if (!shaped || entry[0].get<std::int64_t>() < 0 || entry[1].get<std::int64_t>() < 1 ||
            entry[2].get<std::int64_t>() < 0 || entry[0].get<std::int64_t>() > INT32_MAX ||
            entry[1].get<std::int64_t>() > INT32_MAX || entry[2].get<std::int64_t>() > INT32_MAX) {
            ++skipped;
            continue;
        }
        records.push_back({entry[0].get<int>(), entry[1].get<int>(), entry[2].get<int>(), entry[3].get<std::int64_t>(),
                           entry[4].get<std::int64_t>()});
        if (records.size() >= 4 * MAX_RECORDS) break;  // a hand-edited store cannot make the screen endless
    }
    if (skipped > 0) engine::LogWarning("{}: {} unreadable runs skipped", recordsKey, skipped);
    return records;
}

}  // namespace game
