/*
 * Fills a fixed set of rows from the stored runs and shows or hides the screen's body. Open
 * rebuilds every row that has a node from a fresh copy of the records, so nothing has to be
 * cleared in Close.
 */
#include "game/ui/RecordsScreen.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "engine/scene/Node.h"
#include "engine/ui/Text.h"

namespace game {

bool RecordsScreen::IsOpen() const { return body && body->ActiveSelf(); }

void RecordsScreen::FormatDate(std::int64_t seconds, std::string& out) {
    // Floor, not truncation, keeps times before 1970 on the right day: -1 second is 1969-12-31,
    // where rounding towards zero would give 1970-01-01.
    const std::chrono::sys_days day =
        std::chrono::floor<std::chrono::days>(std::chrono::sys_seconds{std::chrono::seconds{seconds}});
    const std::chrono::year_month_day ymd{day};
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(ymd.year()), static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()));
    out = buf;
}

void RecordsScreen::Open() {
    const std::vector<RunRecord> records = Leaderboards::Records(GetScene());
    const std::int64_t offset = utcOffsetSeconds ? utcOffsetSeconds() : 0;
    std::string date;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Row& row = rows[i];
        if (!row.node) continue;
        // With three records rows 0 to 2 are shown and the rest are switched off, which also hides
        // runs left from an earlier opening.
        const bool shown = i < records.size();
        row.node->SetActive(shown);
        if (!shown) continue;
        const RunRecord& r = records[i];
        if (row.rank) row.rank->SetNumber(static_cast<long long>(i + 1));
        if (row.score) row.score->SetNumber(r.score);
        if (row.stage) row.stage->SetNumber(r.stage);
        if (row.floors) row.floors->SetNumber(r.floors);
        // The offset is added before the day is cut: 82800 (23:00) plus 7200 is 90000, which falls
        // on the next day.
        FormatDate(r.date + offset, date);
        if (row.date) row.date->SetText(date);
        // The first row is the player's best run.
        if (row.bestMark) row.bestMark->SetActive(i == 0);
    }
    if (empty) empty->SetActive(records.empty());
    // Switched on last, once the rows are filled.
    if (body) body->SetActive(true);
}

void RecordsScreen::Close() {
    if (body) body->SetActive(false);
}

}  // namespace game
