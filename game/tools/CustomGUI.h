#pragma once
// The debug overlay: the components below the tools register their controls
// at game/util/DebugControls.h with their own scene's overlay, which is this
// one (it registers in its scene as that scene's DebugControls). Its drawing
// component raises onDebugGUI inside the engine's debug overlay pass while it
// is switched on (the right mouse button toggles it where CustomDebug::Enable
// allows).

#include <string>
#include <unordered_map>
#include <string_view>

#include "engine/ui/RectTransform.h"
#include "game/util/DebugControls.h"
#include "game/util/SingletonComponent.h"

namespace game {

class CustomGUI : public SingletonComponent<CustomGUI>, public DebugControls {
public:
    static inline bool needShowDebugGUI = false;     // the overlay is switched on
    static inline bool needShowDebugSwitch = false;  // the switch is held: one toggle per press
    static inline float columnTop = 80.0f;           // next free-standing button's top (ImGui pixels)
    static inline bool inPanel = false;
    // Where each button and the game panel were in the last pass (ImGui pixels): layout checks and tests.
    static inline std::unordered_map<std::string, engine::Rect> lastRects;
    static bool NeedShowDebugGUI() { return CustomDebug::Enable && needShowDebugGUI; }

    // What DebugControls::Button and ScreenButton draw (see there). A
    // free-standing button's column starts below the frame-time stats, so no
    // button ever covers them.
    static bool Button(const engine::Rect& rect, std::string_view label);
    static bool ScreenButton(const engine::Rect& rect, std::string_view label);

    // The overlay's game panel, below the stats at `top` (ImGui pixels).
    // Buttons drawn between the two calls go into it. Also restarts the
    // column of free-standing buttons for this pass.
    static bool BeginPanel(float top);
    static void EndPanel();
    static constexpr float BUTTON_HEIGHT = 28.0f;
    static constexpr float COLUMN_X = 8.0f;

    // Keeps needShowDebugGUI equal to whether the overlay is on screen.
    static void SetShown(bool shown) { needShowDebugGUI = shown; }

    void OnCreate() override {
        drawer = {&CustomGUI::Button, &CustomGUI::ScreenButton};
        SingletonComponent<CustomGUI>::OnCreate();
        ClaimControls();
    }
    void OnDestroy() override {
        SingletonComponent<CustomGUI>::OnDestroy();
        ClaimControls();
    }

private:
    // The scene's DebugControls is its registered overlay, or none.
    void ClaimControls() {
        GetScene().RegistrationOf<DebugControls>().object = static_cast<DebugControls*>(InstanceIfExist(GetScene()));
    }
};

}  // namespace game
