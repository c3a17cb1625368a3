#include "game/bot/PointerRecorder.h"

#include <iterator>

#include <fmt/format.h>

#include "engine/core/Time.h"
#include "engine/io/FileIO.h"
#include "game/bot/PointerScript.h"

namespace game {

namespace {

const char* PhaseName(engine::PointerPhase phase) {
    switch (phase) {
        case engine::PointerPhase::Down: return "down";
        case engine::PointerPhase::Drag: return "drag";
        case engine::PointerPhase::Up: return "up";
    }
    return "up";
}

}  // namespace

PointerRecorder::PointerRecorder(std::string file) : path(std::move(file)) {
    text.reserve(64 * 1024);
    text += "# recorded by upsling --record: <seconds> down|drag|up <x> <y>\n";
    token = engine::PointerInput::OnPointer.Subscribe([this](const engine::PointerEvent& e) { Record(e); });
}

PointerRecorder::~PointerRecorder() { engine::PointerInput::OnPointer.Unsubscribe(token); }

engine::Vec2 PointerRecorder::ScreenToCanvas(engine::Vec2 screen) {
    // Double precision so that CanvasToScreen gives the same pixel back.
    const double sx = PointerScript::REFERENCE_WIDTH / static_cast<double>(engine::Screen::width);
    const double sy = PointerScript::REFERENCE_HEIGHT / static_cast<double>(engine::Screen::height);
    return engine::Vec2(static_cast<float>(screen.x * sx), static_cast<float>(screen.y * sy));
}

void PointerRecorder::Record(const engine::PointerEvent& e) {
    // Dispatch runs once the real clock has moved to the frame's end, the
    // time a replay's Poll compares against (real time, so presses on an
    // advert card, which holds game time still, replay too).
    const double seconds = engine::Time::unscaledTime;
    const engine::Vec2 canvas = ScreenToCanvas(e.position);
    fmt::format_to(std::back_inserter(text), "{} {} {} {}\n", seconds, PhaseName(e.phase), canvas.x, canvas.y);
    ++recorded;
}

bool PointerRecorder::Save(std::string& error) const { return engine::FileIO::WriteTextAtomic(path, text, &error); }

}  // namespace game
