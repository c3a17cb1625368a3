/*
 * Samples the easing curves through Ease::Evaluate and gives them out as CSV rows or as one
 * picture. RunCurves picks the outputs. Both writers walk the enumeration by number from 0 to
 * EASE_TYPE_COUNT - 1, and EaseName turns that number into a label, so the numbers in the table
 * and on the sheet agree.
 */
#include "game/tools/EaseCurves.h"

#include <algorithm>
#include <array>
#include <ostream>
#include <vector>

#include <fmt/format.h>

#include "engine/core/ExitCode.h"
#include "engine/io/ImageCanvas.h"
#include "game/util/Ease.h"

namespace game {

namespace {
// Indexed by the enumeration's value, so the order must match EaseType. A name left out at the end
// would leave a null pointer in the array.
constexpr std::array<const char*, EASE_TYPE_COUNT> NAMES = {
    "Linear",         "EaseInQuad",      "EaseOutQuad",    "EaseInOutQuad",   "EaseInCubic",     "EaseOutCubic",
    "EaseInOutCubic", "EaseInQuart",     "EaseOutQuart",   "EaseInOutQuart",  "EaseInQuint",     "EaseOutQuint",
    "EaseInOutQuint", "EaseInSine",      "EaseOutSine",    "EaseInOutSine",   "EaseInExpo",      "EaseOutExpo",
    "EaseInOutExpo",  "EaseInCirc",      "EaseOutCirc",    "EaseInOutCirc",   "Spring",          "EaseInBounce",
    "EaseOutBounce",  "EaseInOutBounce", "EaseInBack",     "EaseOutBack",     "EaseInOutBack",   "EaseInElastic",
    "EaseOutElastic", "EaseInOutElastic",
};
constexpr int STEPS = 100;  // t = i / 100

// Sheet layout: 8 columns, 4 rows of cells; each plots value -0.5..1.5 over t 0..1.
constexpr int COLUMNS = 8;
// Integer division: 32 curves give 4 rows. A 33rd would still give 4 and be drawn below the last
// row, so the count should stay a multiple of COLUMNS.
constexpr int ROWS = EASE_TYPE_COUNT / COLUMNS;
constexpr float CELL_W = 210.0f, CELL_H = 200.0f, MARGIN = 24.0f, TITLE_H = 26.0f, PAD = 14.0f;
constexpr float V_MIN = -0.5f, V_MAX = 1.5f;

const engine::Color PAPER{0.97f, 0.97f, 0.95f, 1.0f};
const engine::Color INK{0.12f, 0.12f, 0.16f, 1.0f};
const engine::Color GRID{0.78f, 0.78f, 0.8f, 1.0f};
const engine::Color BOX{0.55f, 0.55f, 0.6f, 1.0f};
const engine::Color CURVE{0.1f, 0.35f, 0.85f, 1.0f};
const engine::Color OVERSHOOT{0.85f, 0.25f, 0.2f, 1.0f};
}  // namespace

std::string EaseName(EaseType type) {
    const int v = static_cast<int>(type);
    // The range check keeps a number read from elsewhere from indexing past the array; 40 comes
    // back as "40".
    return v >= 0 && v < EASE_TYPE_COUNT ? NAMES[static_cast<std::size_t>(v)] : std::to_string(v);
}

void WriteEaseCsv(std::ostream& out) {
    out << "ease,name,t,value\n";
    for (int e = 0; e < EASE_TYPE_COUNT; ++e) {
        const auto type = static_cast<EaseType>(e);
        // The bound is inclusive, so each curve has 101 rows, with both ends present.
        for (int i = 0; i <= STEPS; ++i) {
            // t computed from the integer step so that the last row is exactly 1.
            const float t = static_cast<float>(i) / static_cast<float>(STEPS);
            out << fmt::format("{},{},{:.2f},{:.6f}\n", e, EaseName(type), t, Ease::Evaluate(type, t));
        }
    }
}

engine::ImageCanvas DrawEaseCurves() {
    // 24 * 2 + 210 * 8 = 1728 pixels wide; with 4 rows the height is 48 + 40 + 800 = 888, the 40
    // being room for the heading.
    const int width = static_cast<int>(MARGIN * 2.0f + CELL_W * COLUMNS);
    const int height = static_cast<int>(MARGIN * 2.0f + 40.0f + CELL_H * ROWS);
    engine::ImageCanvas canvas(width, height, PAPER);
    canvas.Text(MARGIN, MARGIN - 6.0f,
                "Easing curves: the number is the \"ease\" value in a pack; value -0.5..1.5 over t 0..1 "
                "(red: outside 0..1)",
                20.0f, INK, true);
    for (int e = 0; e < EASE_TYPE_COUNT; ++e) {
        const auto type = static_cast<EaseType>(e);
        // Curve 10 falls in column 2 of row 1, so its cell starts at x = 24 + 420 = 444 and y = 64
        // + 200 = 264.
        const float cx = MARGIN + CELL_W * static_cast<float>(e % COLUMNS);
        const float cy = MARGIN + 40.0f + CELL_H * static_cast<float>(e / COLUMNS);
        canvas.Text(cx + PAD, cy + 2.0f, fmt::format("{}  {}", e, EaseName(type)), 16.0f, INK, true);
        const float px = cx + PAD, py = cy + TITLE_H, pw = CELL_W - 2.0f * PAD, ph = CELL_H - TITLE_H - PAD;
        // Image y grows downwards, so the value is subtracted from V_MAX. The plot is 160 high:
        // 1.5 lands on its top edge, 1 is 40 below it and 0 is 120 below it.
        const auto toY = [&](float v) { return py + ph * (V_MAX - v) / (V_MAX - V_MIN); };
        canvas.FillRect(px, py, pw, ph, engine::Color(1.0f));
        canvas.Line({px, toY(0.0f)}, {px + pw, toY(0.0f)}, GRID, 1.0f);
        canvas.Line({px, toY(1.0f)}, {px + pw, toY(1.0f)}, GRID, 1.0f);
        canvas.StrokeRect(px, py, pw, ph, BOX, 1.0f);
        canvas.Text(px + 3.0f, toY(0.0f) + 1.0f, "0", 11.0f, BOX);
        canvas.Text(px + 3.0f, toY(1.0f) + 1.0f, "1", 11.0f, BOX);
        constexpr int SAMPLES = 200;
        engine::Vec2 previous(0.0f);
        float previousValue = 0.0f;
        for (int i = 0; i <= SAMPLES; ++i) {
            const float t = static_cast<float>(i) / SAMPLES;
            const float v = Ease::Evaluate(type, t);
            // Clamped so that a strong overshoot runs along the box edge and not into the next
            // cell.
            const engine::Vec2 point(px + pw * t, toY(std::clamp(v, V_MIN, V_MAX)));
            if (i > 0) {
                // Uses the unclamped values of both ends, so the segment that crosses the limit is
                // red too. The 0.001 margin keeps rounding near 0 and 1 from colouring a curve
                // red.
                const bool outside = v < -0.001f || v > 1.001f || previousValue < -0.001f || previousValue > 1.001f;
                canvas.Line(previous, point, outside ? OVERSHOOT : CURVE, 2.2f);
            }
            previous = point;
            previousValue = v;
        }
    }
    return canvas;
}

int RunCurves(const std::string& png, bool csv, std::ostream& out, std::ostream& err) {
    // Numbers go to out and messages to err, so redirected CSV holds no status text. Both outputs
    // may be asked for in one run.
    if (csv) WriteEaseCsv(out);
    if (png.empty()) return engine::ToInt(engine::ExitCode::Ok);
    std::string error;
    if (!DrawEaseCurves().WritePng(png, error)) {
        err << "upsling curves: " << error << "\n";
        return engine::ToInt(engine::ExitCode::Problems);
    }
    err << "wrote " << png << "\n";
    return engine::ToInt(engine::ExitCode::Ok);
}

}  // namespace game
