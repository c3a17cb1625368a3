#pragma once
// Where components below the tools register their debug controls: with their
// own scene's overlay (tools/CustomGUI, registered in its scene as the
// scene's DebugControls), which raises onDebugGUI inside its immediate-mode
// pass while it is switched on, and draws the buttons asked for here; this
// side draws nothing, so services and core can offer controls without knowing
// the overlay. Button reports a press only inside that pass.
//
// Adding or removing a callback takes effect only while the scene has an
// overlay; otherwise it is ignored. The callbacks go with the overlay they
// were added to, so a component that outlives the overlay never leaves one
// behind, and one scene's controls never draw in another's overlay.

#include <functional>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"

namespace game {

// Whether the overlay may show: debug builds, or a run started with --debug.
struct CustomDebug {
#ifdef NDEBUG
    static inline bool Enable = false;
#else
    static inline bool Enable = true;
#endif
};

// The overlay's drawing, set by the overlay when one is created.
struct DebugDrawer {
    bool (*button)(const engine::Rect& rect, std::string_view label) = nullptr;
    bool (*screenButton)(const engine::Rect& rect, std::string_view label) = nullptr;
};

class DebugControls {
public:
    engine::Event<> onDebugGUI;

    // Unset (no overlay was ever made) no button is pressed.
    static inline DebugDrawer drawer;

    // The scene's overlay, or null.
    static DebugControls* Of(const engine::Scene& scene) { return scene.Registered<DebugControls>(); }

    // An empty token when the scene has no overlay.
    static engine::EventToken AddOnDebugGUI(const engine::Scene& scene, std::function<void()> callback) {
        DebugControls* overlay = Of(scene);
        return overlay ? overlay->onDebugGUI.Subscribe(std::move(callback)) : engine::EventToken{};
    }
    static void RemoveOnDebugGUI(const engine::Scene& scene, engine::EventToken token) {
        if (DebugControls* overlay = Of(scene)) overlay->onDebugGUI.Unsubscribe(token);
    }

    // An overlay button; true on the frame it is pressed. Inside the game
    // panel it is one row of the panel, rect.width wide (0: the panel's
    // width); outside, it gets its own small window in a column below the
    // frame-time stats. rect.x/y are ignored; rect.height is capped at a row's
    // height.
    static bool Button(const engine::Rect& rect, std::string_view label) {
        return drawer.button && drawer.button(rect, label);
    }

    // A button exactly over rect, in play-area pixels (engine::Screen, origin
    // bottom left), whatever the column: what an advert's full-screen or
    // banner button is. True on the frame it is pressed.
    static bool ScreenButton(const engine::Rect& rect, std::string_view label) {
        return drawer.screenButton && drawer.screenButton(rect, label);
    }

    // Something that holds the game still until it is pressed on the overlay
    // keeps the overlay up while it lasts, whether the switch had it on or
    // not: holds are counted, and the last one let go gives the overlay back
    // its earlier state. onHold is the overlay's side (the scene sets it
    // while an overlay exists); without it a hold is only counted.
    static inline std::function<void(bool held)> onHold;
    static inline int holds = 0;
    static void HoldOverlay(bool hold) {
        const bool before = holds > 0;
        holds = hold ? holds + 1 : (holds > 0 ? holds - 1 : 0);
        if (onHold && before != (holds > 0)) onHold(holds > 0);
    }
};

}  // namespace game
