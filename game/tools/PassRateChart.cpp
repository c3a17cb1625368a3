/*
 * Draws playtest results as an image, with packs side by side and their floors stacked below a
 * header. The canvas is sized first from the longest pack and the number of packs, then each
 * column is painted from fixed offsets. Later drawing covers earlier drawing, so the order within
 * a row matters: stripe, track, bar, threshold mark.
 */
#include "game/tools/PassRateChart.h"

#include <algorithm>
#include <filesystem>

#include <fmt/format.h>

#include "engine/io/ImageCanvas.h"

namespace game {

namespace {
// Pixels. The figures start 30 + NAME_W + BAR_W + 8 = 428 into a column, which leaves them 212 of
// COLUMN_W; widening the name or the bar eats into that.
constexpr float MARGIN = 20.0f, HEADER = 70.0f, ROW = 22.0f, COLUMN_W = 640.0f, GAP = 24.0f;
constexpr float NAME_W = 190.0f, BAR_W = 200.0f;

const engine::Color PAPER{0.97f, 0.97f, 0.95f, 1.0f};
const engine::Color INK{0.12f, 0.12f, 0.16f, 1.0f};
const engine::Color MUTED{0.45f, 0.45f, 0.5f, 1.0f};
const engine::Color TRACK{0.88f, 0.88f, 0.9f, 1.0f};
const engine::Color PASS{0.2f, 0.62f, 0.3f, 1.0f};
const engine::Color WEAK{0.9f, 0.62f, 0.15f, 1.0f};
const engine::Color FAIL{0.85f, 0.22f, 0.2f, 1.0f};

// The result, including the "~", is at most max bytes long: with 24, a longer name keeps its first
// 23. max must be at least 1, since max - 1 is unsigned.
std::string Shorten(const std::string& text, std::size_t max) {
    return text.size() <= max ? text : text.substr(0, max - 1) + "~";
}
}  // namespace

engine::ImageCanvas DrawPassRates(const std::vector<PackPlayTable>& packs, double threshold) {
    std::size_t rows = 1;
    for (const PackPlayTable& p : packs) rows = std::max(rows, p.floors.size());
    // At least one column, so that columns - 1 below cannot wrap around when there are no packs.
    // Two packs give a width of 40 + 1280 + 24 = 1344.
    const std::size_t columns = std::max<std::size_t>(1, packs.size());
    const int width = static_cast<int>(MARGIN * 2.0f + COLUMN_W * columns + GAP * (columns - 1));
    const int height = static_cast<int>(MARGIN * 2.0f + HEADER + ROW * rows + 10.0f);
    engine::ImageCanvas canvas(width, height, PAPER);
    canvas.Text(MARGIN, MARGIN - 8.0f,
                fmt::format("Auto-player pass rate per floor (threshold {:.0f}%)", threshold * 100.0), 20.0f, INK,
                true);
    for (std::size_t c = 0; c < packs.size(); ++c) {
        const PackPlayTable& pack = packs[c];
        const float x = MARGIN + (COLUMN_W + GAP) * static_cast<float>(c);
        const float top = MARGIN + HEADER;
        int below = 0;
        // The small tolerance lets a rate equal to the threshold pass despite rounding: at 0.5, 4
        // of 8 passes and 3 of 8 does not. The bar colour and the figures repeat this test, so
        // change all three together or the header count will disagree with the rows.
        for (const FloorPlayResult& f : pack.floors) below += f.Rate() + 1e-9 < threshold ? 1 : 0;
        canvas.Text(x, MARGIN + 22.0f, std::filesystem::path(pack.file).filename().string(), 17.0f, INK, true);
        canvas.Text(x, MARGIN + 44.0f,
                    fmt::format("{} floors, {} below the threshold", pack.floors.size(), below), 13.0f,
                    below ? FAIL : MUTED);
        const float barX = x + 30.0f + NAME_W;
        for (std::size_t r = 0; r < pack.floors.size(); ++r) {
            const FloorPlayResult& f = pack.floors[r];
            const float y = top + ROW * static_cast<float>(r);
            if (r % 2 == 1) canvas.FillRect(x - 4.0f, y - 2.0f, COLUMN_W, ROW, engine::Color(0.93f, 0.93f, 0.92f, 1.0f));
            canvas.Text(x, y, fmt::format("{:2}", f.index), 13.0f, MUTED);
            canvas.Text(x + 30.0f, y, Shorten(f.name.empty() ? "(no name)" : f.name, 24), 13.0f, INK);
            const double rate = f.Rate();
            canvas.FillRect(barX, y + 2.0f, BAR_W, ROW - 8.0f, TRACK);
            // With 8 attempts and a threshold of 0.5, 3 passes give FAIL, 7 give WEAK and only 8
            // give PASS. A floor with no attempts has rate 0 and so an empty bar.
            const engine::Color colour = rate + 1e-9 < threshold ? FAIL : rate < 0.999 ? WEAK : PASS;
            canvas.FillRect(barX, y + 2.0f, BAR_W * static_cast<float>(rate), ROW - 8.0f, colour);
            // Measured on the same scale as the bar, so 0.5 lands 100 pixels in; drawn after the
            // bar to stay visible on top of it.
            const float mark = barX + BAR_W * static_cast<float>(threshold);
            canvas.FillRect(mark - 0.5f, y, 1.5f, ROW - 4.0f, INK);
            canvas.Text(barX + BAR_W + 8.0f, y,
                        fmt::format("{:3.0f}%  {}/{}  wait {:.2f}s", rate * 100.0, f.passes, f.attempts,
                                    f.meanWaitSeconds),
                        13.0f, rate + 1e-9 < threshold ? FAIL : INK);
        }
    }
    return canvas;
}

}  // namespace game
