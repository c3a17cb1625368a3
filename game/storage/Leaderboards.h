#pragma once
// Where a best score would reach a platform leaderboard, and the game's own
// records: the best ten runs (score, stage, floors, date), kept in the
// preference store under "BestRuns" and shown by the records screen that the
// menu's leaderboard button opens. This game reaches no platform board, so
// ReportScore stays the hook for one. Main thread.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"

namespace game {

struct RunRecord {
    int score = 0;
    int stage = 1;
    int floors = 0;
    std::int64_t date = 0;  // seconds since 1970 (UTC) when the run ended
    std::int64_t run = 0;   // which run: a revived run replaces its own record

    bool operator==(const RunRecord&) const = default;
};

class Leaderboards : public engine::Component {
public:
    static constexpr std::string_view leaderboardId = "topscores";
    static constexpr std::string_view recordsKey = "BestRuns";
    static constexpr std::size_t MAX_RECORDS = 10;

    std::function<void()> showRecords;  // scene-set: opens the records screen

    // Called with each new best score.
    void ReportScore(std::int64_t score);
    // The menu's leaderboard button.
    void ShowLeaderboard();

    // Keeps the run if it is among the best ten (a record of the same run is
    // replaced: a revive continues a run) and saves the store at once; a run
    // outside the ten writes nothing. The stored ten are read once, then kept.
    void RecordRun(const RunRecord& record);
    // Best first (the highest score; the earlier run of two equal ones).
    static std::vector<RunRecord> Records(const engine::Scene& scene);

    // The stored text: a JSON array of [score, stage, floors, date, run].
    // Unreadable text or entries are skipped with a warning, never fatal.
    static std::string Encode(const std::vector<RunRecord>& records);
    // The same text into `out`, reusing its room.
    static void EncodeInto(const std::vector<RunRecord>& records, std::string& out);
    static std::vector<RunRecord> Decode(std::string_view text);
    // Adds or replaces `record` in `records`, sorted and cut to MAX_RECORDS.
    // `records` sorted as Merge leaves them.
    static void Merge(std::vector<RunRecord>& records, const RunRecord& record);
    // Whether Merge would change sorted `records`.
    static bool Enters(const std::vector<RunRecord>& records, const RunRecord& record);

private:
    std::vector<RunRecord> best;  // as stored, once read
    std::string encoded;
    bool loaded = false;
};

}  // namespace game
