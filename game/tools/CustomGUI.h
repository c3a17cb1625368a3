#pragma once
// The debug overlay's registration point. Components add drawing callbacks
// to onDebugGUI, which the overlay raises inside its immediate-mode pass while
// it is switched on. The overlay itself (switch gesture, drawing pass, the
// debug-build flag) is filled in later: until then Button never reports a
// press and nothing raises the callbacks.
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

class CustomGUI : public SingletonComponent<CustomGUI> {
public:
    static inline engine::Event<> onDebugGUI;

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
    static bool Button(const engine::Rect& rect, std::string_view label) {
        (void)rect;
        (void)label;
        return false;
    }

    void OnDestroy() override {
        SingletonComponent<CustomGUI>::OnDestroy();
        if (!InstanceIfExist()) onDebugGUI.Clear();
    }
};

}  // namespace game
