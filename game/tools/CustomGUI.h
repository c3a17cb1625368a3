#pragma once
// The debug overlay's registration point. Components add drawing callbacks
// to onDebugGUI, which the engine's debug overlay raises inside its
// immediate-mode pass while it is switched on (the right mouse button
// toggles it where CustomDebug::Enable allows). Button draws an overlay
// button and reports a press only inside that pass.
//
// Adding or removing a callback takes effect only while a CustomGUI exists;
// otherwise it is ignored. When the last CustomGUI goes, every callback goes
// with it, so a component that outlives the overlay never leaves one behind.

#include <functional>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/ui/RectTransform.h"
#include "game/util/SingletonComponent.h"

namespace game {

// Whether the overlay may show: debug builds, or a run started with --debug.
struct CustomDebug {
#ifdef NDEBUG
    static inline bool Enable = false;
#else
    static inline bool Enable = true;
#endif
};

class CustomGUI : public SingletonComponent<CustomGUI> {
public:
    static inline engine::Event<> onDebugGUI;
    static inline bool needShowDebugGUI = false;     // the overlay is switched on
    static inline bool needShowDebugSwitch = false;  // the switch is held: one toggle per press
    static bool NeedShowDebugGUI() { return CustomDebug::Enable && needShowDebugGUI; }

    // An empty token when no overlay exists.
    static engine::EventToken AddOnDebugGUI(std::function<void()> callback) {
        if (!InstanceIfExist()) return {};
        return onDebugGUI.Subscribe(std::move(callback));
    }
    static void RemoveOnDebugGUI(engine::EventToken token) {
        if (InstanceIfExist()) onDebugGUI.Unsubscribe(token);
    }

    // An overlay button in screen pixels (origin top-left); true on the frame
    // it is pressed.
    static bool Button(const engine::Rect& rect, std::string_view label);

    void OnDestroy() override {
        SingletonComponent<CustomGUI>::OnDestroy();
        if (!InstanceIfExist()) onDebugGUI.Clear();
    }
};

}  // namespace game
