#pragma once
// One finger: pointer events in play-area pixels, origin bottom-left, y up. The
// window (mouse or touch) and scripted input push events; the application
// loop dispatches them at the start of the frame, in order. Main thread.

#include <functional>
#include <vector>

#include "engine/core/Event.h"
#include "engine/math/Math.h"

namespace engine {

enum class PointerPhase { Down, Drag, Up };

struct PointerEvent {
    PointerPhase phase = PointerPhase::Down;
    Vec2 position{0.0f};  // play-area pixels (Screen); may lie outside it during a drag
    int pointerId = 0;
};

// Parts of the screen hidden by a notch, rounded corners or system bars, in
// pixels from each edge. None on a desktop window; set by the platform layer
// (or a test) where a device has them.
struct ScreenInsets {
    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
};

// The play area: the portrait rectangle the game draws in and its pointer
// coordinates refer to. In a window of another shape it sits centred in the
// drawable with backdrop around it; x, y is its lower-left corner there. The
// window updates it when it is resized; whatever lays out by the screen reads
// it each frame, so a resize shows at once.
struct Screen {
    static inline int width = 540;   // pixels
    static inline int height = 960;
    static inline int x = 0;         // drawable pixels from the left
    static inline int y = 0;         // drawable pixels from the bottom
    static inline ScreenInsets safeArea;
};

class PointerInput {
public:
    // Events the filter refuses never reach the game (the debug overlay takes
    // the gestures it is under). No filter: everything passes.
    static void Push(const PointerEvent& e) {
        if (!filter || filter(e)) queue.push_back(e);
    }
    static void SetFilter(std::function<bool(const PointerEvent&)> f) { filter = std::move(f); }
    static void Dispatch();
    static void Clear() { queue.clear(); }
    static inline Event<const PointerEvent&> OnPointer;

private:
    friend class EngineContext;  // captures and restores the queue and the filter
    static inline std::function<bool(const PointerEvent&)> filter;
    static inline std::vector<PointerEvent> queue;
    static inline std::vector<PointerEvent> dispatching;
};

inline void PointerInput::Dispatch() {
    if (queue.empty()) return;
    dispatching.swap(queue);
    for (const auto& e : dispatching) OnPointer.Raise(e);
    dispatching.clear();
}

}  // namespace engine
