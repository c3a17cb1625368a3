#pragma once
// The editor panels, drawn in the debug overlay's ImGui pass: the in-game
// editor's panel (every FloorConfigEditor handler, the status line and its
// messages, the selected obstacle's fields, undo/redo and the playtest) and
// the design tool's panel (FloorEditor). Each sits in a column at the right
// of the game view (or over the right of the screen when there is no room).
//
// Mouse editing (in-game panel): with "edit with the mouse" on (Tab), the
// game view belongs to the panel: a click selects the obstacle under it, a
// press on one of the selected obstacle's waypoint handles drags it. Off, the
// game view plays as usual. Ctrl+Z / Ctrl+Y undo and redo.
//
// Tests find the buttons through ItemRect(label), the rectangle a widget
// had in the last pass (ImGui pixels from the top-left).

#include <string>
#include <unordered_map>

#include "engine/math/Math.h"

namespace engine {
class Camera;
}

namespace game {

class FloorConfigEditor;
class FloorEditor;

struct PanelRect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    engine::Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

class FloorEditorPanel {
public:
    static constexpr float PANEL_WIDTH = 420.0f;  // the strip beside the game view

    FloorConfigEditor* editor = nullptr;  // in-game mode
    FloorEditor* designer = nullptr;      // design mode
    engine::Camera* camera = nullptr;     // picking and handles; required for mouse editing
    bool mouseEditing = false;

    void Draw();
    // The last pass's rectangle of a widget by label; nothing when not drawn.
    const PanelRect* ItemRect(const std::string& label) const;

private:
    void DrawGamePanel();
    void DrawDesignPanel();
    void DrawSelection();
    void HandleGameView();
    void DrawHandles();
    bool Button(const char* label, float width = 0.0f);
    void Remember(const char* label);
    engine::Vec3 MouseWorld() const;

    std::unordered_map<std::string, PanelRect> rects;
    int designType = 0;
    int designIndex = 0;
    bool editGroupOpen = false;
};

}  // namespace game
