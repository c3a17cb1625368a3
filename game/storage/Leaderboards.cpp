#include "game/storage/Leaderboards.h"

#include <algorithm>
#include <iterator>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/storage/CustomPrefs.h"

namespace game {

namespace {

// Best first: the higher score, then the earlier run.
bool Before(const RunRecord& a, const RunRecord& b) {
    if (a.score != b.score) return a.score > b.score;
    return a.date < b.date;
}

}  // namespace

void Leaderboards::ReportScore(std::int64_t /*score*/) {}

void Leaderboards::ShowLeaderboard() {
    if (showRecords) showRecords();
}

void Leaderboards::Merge(std::vector<RunRecord>& records, const RunRecord& record) {
    std::erase_if(records, [&](const RunRecord& r) { return r.run == record.run; });
    // After its equals, as a stable sort of the list with it appended would put it.
    records.insert(std::upper_bound(records.begin(), records.end(), record, Before), record);
    if (records.size() > MAX_RECORDS) records.resize(MAX_RECORDS);
}

bool Leaderboards::Enters(const std::vector<RunRecord>& records, const RunRecord& record) {
    const auto same = std::find_if(records.begin(), records.end(), [&](const RunRecord& r) { return r.run == record.run; });
    if (same != records.end()) return *same != record;
    return records.size() < MAX_RECORDS || Before(record, records.back());
}

void Leaderboards::RecordRun(const RunRecord& record) {
    if (!loaded) {
        best = Records(GetScene());
        best.reserve(MAX_RECORDS + 1);
        loaded = true;
    }
    // Most deaths do not make the ten: nothing to write then.
    if (!Enters(best, record)) return;
    Merge(best, record);
    EncodeInto(best, encoded);
    // Saved at once like the best score: a process killed after the death keeps the run.
    CustomPrefs::SetString(GetScene(), recordsKey, encoded, true);
}

std::vector<RunRecord> Leaderboards::Records(const engine::Scene& scene) {
    std::vector<RunRecord> records = Decode(CustomPrefs::GetString(scene, recordsKey));
    // Sorted and cut as stored, even if the store was edited by hand.
    std::vector<RunRecord> sorted;
    for (const RunRecord& r : records) Merge(sorted, r);
    return sorted;
}

void Leaderboards::EncodeInto(const std::vector<RunRecord>& records, std::string& out) {
    out.clear();
    out.push_back('[');
    for (const RunRecord& r : records) {
        if (&r != &records.front()) out.push_back(',');
        fmt::format_to(std::back_inserter(out), "[{},{},{},{},{}]", r.score, r.stage, r.floors, r.date, r.run);
    }
    out.push_back(']');
}

std::string Leaderboards::Encode(const std::vector<RunRecord>& records) {
    std::string text;
    EncodeInto(records, text);
    return text;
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
