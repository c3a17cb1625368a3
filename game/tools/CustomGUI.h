#pragma once
// The debug overlay's registration point. Components add drawing callbacks
// to their scene's CustomGUI (onDebugGUI), which the engine's debug overlay
// raises inside its immediate-mode pass while it is switched on (the right
// mouse button toggles it where CustomDebug::Enable allows). Button draws an
// overlay button and reports a press only inside that pass.
//
// Adding or removing a callback takes effect only while the scene has a
// CustomGUI; otherwise it is ignored. The callbacks go with the CustomGUI
// they were added to, so a component that outlives the overlay never leaves
// one behind, and one scene's controls never draw in another's overlay.

#include <functional>
#include <string>
#include <unordered_map>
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
    engine::Event<> onDebugGUI;
    static inline bool needShowDebugGUI = false;     // the overlay is switched on
    static inline bool needShowDebugSwitch = false;  // the switch is held: one toggle per press
    static inline float columnTop = 80.0f;           // next free-standing button's top (ImGui pixels)
    static inline bool inPanel = false;
    // Where each button and the game panel were in the last pass (ImGui pixels): layout checks and tests.
    static inline std::unordered_map<std::string, engine::Rect> lastRects;
    static bool NeedShowDebugGUI() { return CustomDebug::Enable && needShowDebugGUI; }

    // An empty token when the scene has no overlay.
    static engine::EventToken AddOnDebugGUI(const engine::Scene& scene, std::function<void()> callback) {
        CustomGUI* gui = InstanceIfExist(scene);
        return gui ? gui->onDebugGUI.Subscribe(std::move(callback)) : engine::EventToken{};
    }
    static void RemoveOnDebugGUI(const engine::Scene& scene, engine::EventToken token) {
        if (CustomGUI* gui = InstanceIfExist(scene)) gui->onDebugGUI.Unsubscribe(token);
    }

    // An overlay button; true on the frame it is pressed. Inside the game
    // panel (BeginPanel/EndPanel) it is one row of the panel, rect.width wide
    // (0: the panel's width); outside, it gets its own small window in a
    // column that starts below the frame-time stats, so no button ever covers
    // them. rect.x/y are ignored; rect.height is capped at a row's height.
    static bool Button(const engine::Rect& rect, std::string_view label);

    // A button exactly over rect, in play-area pixels (engine::Screen, origin
    // bottom left), whatever the column: what an advert's full-screen or
    // banner button is. True on the frame it is pressed.
    static bool ScreenButton(const engine::Rect& rect, std::string_view label);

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

    // The overlay's game panel, below the stats at `top` (ImGui pixels).
    // Buttons drawn between the two calls go into it. Also restarts the
    // column of free-standing buttons for this pass.
    static bool BeginPanel(float top);
    static void EndPanel();
    static constexpr float BUTTON_HEIGHT = 28.0f;
    static constexpr float COLUMN_X = 8.0f;

    // Keeps needShowDebugGUI equal to whether the overlay is on screen.
    static void SetShown(bool shown) { needShowDebugGUI = shown; }
};

}  // namespace game
