/*
 * Turns a text script of timed pointer actions into input events and plays them back against a
 * clock. Parse checks the whole text and yields events in time order; ScriptedInput then walks
 * that list once, pushing whatever has come due. Pointer lines are scaled from canvas units to
 * screen pixels as they are pushed, while press lines look up a button by name at that moment.
 * Playback relies on the time order, because it stops at the first event that is not yet due.
 */
#include "game/bot/PointerScript.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/core/Time.h"
#include "engine/scene/Node.h"
#include "game/bot/UiButtons.h"

namespace game {

namespace {

// Absorbs rounding in a clock built by adding frame times: ten steps of 0.1 sum to
// 0.9999999999999999, and an event at 1.0 must still fire in that frame.
constexpr double TIME_EPSILON = 1e-9;

// The carriage return counts as a blank because files are read in binary, and a Windows line
// ending would otherwise stick to the last field.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Splits on blanks; at most `limit` fields are kept, the count is exact.
int SplitFields(std::string_view line, std::string_view* fields, int limit) {
    int n = 0;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsSpace(line[i])) ++i;
        if (i >= line.size()) break;
        const std::size_t start = i;
        while (i < line.size() && !IsSpace(line[i])) ++i;
        // Extra fields are counted but not stored: '0.5 down 10 20 30' returns 5 with four kept,
        // which lets Parse reject the line without writing past the array.
        if (n < limit) fields[n] = line.substr(start, i - start);
        ++n;
    }
    return n;
}

bool ParseNumber(std::string_view field, double& value) {
    const char* begin = field.data();
    const char* end = begin + field.size();
    if (begin != end && *begin == '+') ++begin;  // the reader takes no leading plus
    const std::string_view rest(begin, static_cast<std::size_t>(end - begin));
    // The number must use up the whole field, so '12px' is refused, as is a lone plus sign.
    return !rest.empty() && engine::ReadDouble(rest, value) == rest.size();
}

bool ParsePhase(std::string_view field, engine::PointerPhase& phase) {
    if (field == "down") phase = engine::PointerPhase::Down;
    else if (field == "drag") phase = engine::PointerPhase::Drag;
    else if (field == "up") phase = engine::PointerPhase::Up;
    else return false;
    return true;
}

}  // namespace

// All or nothing: the first bad line clears the output and sets an error that names the file and
// line. Blank and comment lines yield no event but still count towards the line number.
bool PointerScript::Parse(std::string_view text, const std::string& fileName, std::vector<ScriptEvent>& out,
                          std::string& error) {
    out.clear();
    int lineNumber = 0;
    double previous = 0.0;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        const std::size_t eol = text.find('\n', pos);
        std::string_view line = text.substr(pos, eol == std::string_view::npos ? std::string_view::npos : eol - pos);
        // Stepping one past the end finishes the loop after a last line with no newline. A text
        // that does end in a newline gives one more empty line, which is skipped.
        pos = eol == std::string_view::npos ? text.size() + 1 : eol + 1;
        ++lineNumber;
        // A hash starts a comment anywhere on the line, so a button name cannot contain one.
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);

        auto fail = [&](const std::string& reason) {
            error = fmt::format("{}:{}: {}", fileName, lineNumber, reason);
            out.clear();
            return false;
        };

        std::string_view f[4];
        const int n = SplitFields(line, f, 4);
        if (n == 0) continue;
        // Decided before the field count is checked, since the two forms differ in length and each
        // has its own message.
        const bool press = n >= 2 && f[1] == "press";
        if (press && n != 3) {
            return fail(fmt::format("expected 3 fields '<seconds> press <button-name>', found {}", n));
        }
        if (!press && n != 4) {
            return fail(fmt::format("expected 4 fields '<seconds> down|drag|up <x> <y>', found {}", n));
        }
        ScriptEvent e;
        if (!ParseNumber(f[0], e.seconds)) return fail(fmt::format("time '{}' is not a number", f[0]));
        if (!std::isfinite(e.seconds) || e.seconds < 0.0) {
            return fail(fmt::format("time '{}' must be a finite number of seconds, 0 or more", f[0]));
        }
        // Equal times are allowed and keep their order in the file, so a down and an up may share
        // one instant.
        if (!out.empty() && e.seconds < previous) {
            return fail(fmt::format("time {} is earlier than the line before ({})", f[0], previous));
        }
        if (press) {
            // A non-empty name is what marks the event as a press at playback; its phase and
            // position stay at their defaults.
            e.button = std::string(f[2]);
            previous = e.seconds;
            out.push_back(std::move(e));
            continue;
        }
        if (!ParsePhase(f[1], e.phase)) {
            return fail(fmt::format("unknown action '{}' (expected down, drag, up or press)", f[1]));
        }
        double xy[2];
        for (int i = 0; i < 2; ++i) {
            const std::string_view field = f[2 + i];
            const char* axis = i == 0 ? "x" : "y";
            if (!ParseNumber(field, xy[i])) return fail(fmt::format("{} '{}' is not a number", axis, field));
            if (!std::isfinite(xy[i])) return fail(fmt::format("{} '{}' is not finite", axis, field));
            // Far beyond any screen, and a float would turn it into infinity.
            if (std::fabs(xy[i]) > PointerScript::MAX_COORDINATE) {
                return fail(fmt::format("{} '{}' is outside ±{}", axis, field, PointerScript::MAX_COORDINATE));
            }
        }
        e.canvas = engine::Vec2(static_cast<float>(xy[0]), static_cast<float>(xy[1]));
        previous = e.seconds;
        out.push_back(e);
    }
    return true;
}

bool PointerScript::Load(const std::string& path, std::vector<ScriptEvent>& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    // When the file cannot be opened the output list is left as it was, unlike after a parse
    // error, which empties it.
    if (!in) {
        error = fmt::format("{}: cannot be read", path);
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path, out, error);
}

engine::Vec2 PointerScript::CanvasToScreen(engine::Vec2 canvas) {
    // Double precision: a recorded pixel comes back exactly (see PointerRecorder).
    const double sx = static_cast<double>(engine::Screen::width) / REFERENCE_WIDTH;
    // Each axis has its own scale, read from the current screen at the time of the push. On a
    // screen half the reference height, canvas y 100 becomes pixel 50.
    const double sy = static_cast<double>(engine::Screen::height) / REFERENCE_HEIGHT;
    return engine::Vec2(static_cast<float>(canvas.x * sx), static_cast<float>(canvas.y * sy));
}

ScriptedInput::ScriptedInput(std::vector<ScriptEvent> script, const engine::Scene* pressIn)
    : events(std::move(script)), buttons(pressIn) {}

void ScriptedInput::Poll() {
    // Poll runs at the start of a frame, once the real clock has moved to
    // the frame's end. Real, not game time: game time stands still under a
    // full-screen advert, and the script must still close it.
    PushDue(engine::Time::unscaledTime);
}

void ScriptedInput::PushDue(double now) {
    // A long frame pushes every event that came due during it, in script order, and each event is
    // handed out once.
    while (next < events.size() && events[next].seconds <= now + TIME_EPSILON) {
        const ScriptEvent& e = events[next++];
        if (!e.button.empty()) {
            if (!buttons || !PushButtonPress(*buttons, e.button)) {
                // A press that finds no button is counted and logged but not tried again; the
                // script moves on. Without a scene to search, every press ends here.
                ++missedPresses;
                engine::LogWarning("Script: no button '{}' on screen to press at {} s", e.button, e.seconds);
            }
            continue;
        }
        engine::PointerInput::Push(engine::PointerEvent{e.phase, PointerScript::CanvasToScreen(e.canvas), 0});
    }
}

}  // namespace game

namespace game {
// Presses are looked up in the scene this component lives in, which is known only once it has a
// node.
void ScriptedInputPlayer::OnCreate() { input.buttons = &GetNode().GetScene(); }
void ScriptedInputPlayer::LateUpdate() { input.PushDue(engine::Time::unscaledTime); }
}  // namespace game
