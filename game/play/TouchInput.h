#pragma once
// The full-screen input panel's component: pointer down, drag and up with
// screen positions (pixels, bottom-left origin) are converted into panel
// coordinates and handed to the single-touch handler.
//
// The conversion sits behind `translate` so the panel's own rectangle can
// take it over; the default treats the panel as covering the whole screen,
// centred, on a canvas that matches the reference width. Until the UI event
// system delivers the panel's events, PointerInputAdapter feeds it from
// engine::PointerInput. Main thread.

#include <functional>
#include <string>

#include "engine/core/Event.h"
#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "game/play/ITouchInput.h"

namespace engine {
struct PointerEvent;
}

namespace game {

class TouchInput : public engine::Component {
public:
    using LogCallback = std::function<void(const std::string&)>;
    // Screen point to panel-local point; false when it cannot be converted.
    using Translator = std::function<bool(engine::Vec2 screen, engine::Vec2& local)>;

    static constexpr float REFERENCE_WIDTH = 1080.0f;  // canvas units across the screen

    Translator translate;  // null: the default full-screen conversion

    void Init(ITouchInput* singleHandler, ITouchInput* multiHandler, LogCallback log);

    // What the panel's pointer handlers call.
    void OnPointerDown(engine::Vec2 screenPosition);
    void OnDrag(engine::Vec2 screenPosition);
    void OnPointerUp(engine::Vec2 screenPosition);

    // "WTF CANT TRANSLATE" in the debug log and (0, 0) when it fails.
    engine::Vec2 TranslateToCanvas(engine::Vec2 position) const;
    static bool FullScreenTranslate(engine::Vec2 screen, engine::Vec2& local);

    ITouchInput* SingleTouchHandler() const { return singleTouchHandler; }

private:
    ITouchInput* singleTouchHandler = nullptr;
    ITouchInput* pinchHandler = nullptr;  // stored; the game passes none
    LogCallback Log;                      // stored; nothing uses it
};

// Forwards engine pointer events to a TouchInput on the same node while enabled.
class PointerInputAdapter : public engine::Component {
public:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnPointer(const engine::PointerEvent& e);
    engine::EventToken token;
};

}  // namespace game
