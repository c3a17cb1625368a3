/*
 * Converts pointer positions from screen pixels to canvas units and hands them to the single-touch
 * handler. PointerInputAdapter feeds it: while enabled, it listens to the engine's pointer events
 * and calls the TouchInput method that matches each phase.
 */
#include "game/play/TouchInput.h"

#include "engine/core/Log.h"
#include "engine/input/Pointer.h"
#include "engine/scene/Node.h"

namespace game {

void TouchInput::Init(ITouchInput* singleHandler, ITouchInput* multiHandler, LogCallback log) {
    singleTouchHandler = singleHandler;
    pinchHandler = multiHandler;
    Log = std::move(log);
}

bool TouchInput::FullScreenTranslate(engine::Vec2 screen, engine::Vec2& local) {
    const float width = static_cast<float>(engine::Screen::width);
    const float height = static_cast<float>(engine::Screen::height);
    // A screen without size would make the scale zero or the division meaningless.
    if (!(width > 0.0f) || !(height > 0.0f) || !engine::IsFinite(screen)) return false;
    const float scale = width / REFERENCE_WIDTH;  // screen pixels per canvas unit
    // The origin moves to the middle of the screen. On a screen twice the reference width the
    // scale is 2, so a point 100 pixels right of the middle becomes x = 50. Height uses the same
    // scale, so distances are not stretched.
    local = (screen - engine::Vec2(width, height) * 0.5f) / scale;
    return engine::IsFinite(local);
}

engine::Vec2 TouchInput::TranslateToCanvas(engine::Vec2 position) const {
    engine::Vec2 local(0.0f);
    // A translate function, when set, replaces the full-screen conversion.
    const bool ok = translate ? translate(position, local) : FullScreenTranslate(position, local);
    if (!ok) {
        engine::LogInfo("WTF CANT TRANSLATE");
        return engine::Vec2(0.0f);
    }
    return local;
}

void TouchInput::OnPointerDown(engine::Vec2 screenPosition) {
    if (singleTouchHandler) singleTouchHandler->TouchDown(TranslateToCanvas(screenPosition));
}

void TouchInput::OnDrag(engine::Vec2 screenPosition) {
    if (singleTouchHandler) singleTouchHandler->TouchDrag(TranslateToCanvas(screenPosition));
}

void TouchInput::OnPointerUp(engine::Vec2 screenPosition) {
    if (singleTouchHandler) singleTouchHandler->TouchFinish(TranslateToCanvas(screenPosition));
}

void PointerInputAdapter::OnEnable() {
    token = engine::PointerInput::OnPointer.Subscribe([this](const engine::PointerEvent& e) { OnPointer(e); });
}

void PointerInputAdapter::OnDisable() {
    // The subscribed function captures this adapter, so the subscription ends with its enabled
    // time.
    engine::PointerInput::OnPointer.Unsubscribe(token);
    token = {};
}

void PointerInputAdapter::OnPointer(const engine::PointerEvent& e) {
    // Looked up for each event, so no pointer to the component is kept; without one the event is
    // dropped.
    TouchInput* input = GetComponent<TouchInput>();
    if (!input) return;
    switch (e.phase) {
        case engine::PointerPhase::Down: input->OnPointerDown(e.position); break;
        case engine::PointerPhase::Drag: input->OnDrag(e.position); break;
        case engine::PointerPhase::Up: input->OnPointerUp(e.position); break;
    }
}

}  // namespace game
