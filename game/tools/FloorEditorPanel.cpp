/*
 * Draws the editing tools with ImGui and turns clicks, drags and keys into calls on one of two
 * back ends. With a FloorConfigEditor set, a frame polls the playtest, handles the mouse over the
 * game view, then draws the side panel and the handles; otherwise a FloorEditor gets the simpler
 * design panel. Floor content stays in those back ends and is read afresh each frame, while the
 * panel keeps view state such as the mouse mode, the chosen design pack and index, and the item
 * rectangles. Drawing has to happen inside the overlay's ImGui pass.
 */
#include "game/tools/FloorEditorPanel.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>
#include <imgui.h>

#include "engine/core/Application.h"
#include "engine/debug/DebugOverlay.h"
#include "engine/render/Render.h"
#include "engine/scene/Node.h"
#include "game/floors/CompoundFloor.h"
#include "game/floors/Obstacle.h"
#include "game/floors/ObstacleMove.h"
#include "game/floors/ObstacleView.h"
#include "game/tools/DesignerFloor.h"
#include "game/tools/EaseCurves.h"
#include "game/tools/FloorConfigEditor.h"
#include "game/tools/FloorEditor.h"

namespace game {

namespace {
// In screen pixels. It is both the drawn size of a waypoint dot and, converted to world units, the
// distance at which a click grabs one.
constexpr float HANDLE_RADIUS_PX = 9.0f;
const ImU32 PATH_COLOUR = IM_COL32(255, 220, 60, 220);
const ImU32 HANDLE_COLOUR = IM_COL32(255, 255, 255, 235);
const ImU32 SELECTED_COLOUR = IM_COL32(255, 120, 40, 255);
const ImVec4 MESSAGE_COLOUR(1.0f, 0.85f, 0.4f, 1.0f);
const ImVec4 PROBLEM_COLOUR(1.0f, 0.45f, 0.4f, 1.0f);

// Builds each label on first use and keeps it in a static array, so the returned pointer stays
// valid after the call. The number in front is the EaseType value. An index outside the range
// gives null and leaves out unset.
const char* EaseItem(void*, int index, const char** out) {
    static std::string names[EASE_TYPE_COUNT];
    if (index < 0 || index >= EASE_TYPE_COUNT) return nullptr;
    std::string& name = names[index];
    if (name.empty()) name = fmt::format("{} {}", index, EaseName(static_cast<EaseType>(index)));
    *out = name.c_str();
    return *out;
}

// Adapts EaseItem to the callback ImGui::Combo expects, which reports by bool whether the index
// has a label.
bool EaseGetter(void* data, int index, const char** out) { return EaseItem(data, index, out) != nullptr; }

// The game view's size in ImGui pixels: the engine's Screen excludes a side panel.
ImVec2 GameViewSize() {
    // At least 1 by 1: ImGui does not accept an invisible button of zero size, and the pick radius
    // in HandleGameView divides by the height.
    return ImVec2(static_cast<float>(std::max(engine::Screen::width, 1)),
                  static_cast<float>(std::max(engine::Screen::height, 1)));
}
}  // namespace

// Looks an item up by the exact label it was drawn with. The rectangle dates from the last time
// the item was drawn; null means it has not been drawn yet.
const PanelRect* FloorEditorPanel::ItemRect(const std::string& label) const {
    const auto it = rects.find(label);
    return it == rects.end() ? nullptr : &it->second;
}

// Call it directly after the item: ImGui reports the rectangle of the last item submitted, so
// another widget in between would be recorded under this label. Items with the same label share
// one entry, and the later one wins.
void FloorEditorPanel::Remember(const char* label) {
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    rects[label] = PanelRect{min.x, min.y, max.x - min.x, max.y - min.y};
}

// A width of 0 lets ImGui fit the button to its label. The rectangle is recorded whether or not
// the button was pressed.
bool FloorEditorPanel::Button(const char* label, float width) {
    const bool pressed = ImGui::Button(label, ImVec2(width, 0.0f));
    Remember(label);
    return pressed;
}

engine::Vec3 FloorEditorPanel::MouseWorld() const {
    if (!camera) return engine::Vec3(0.0f);
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    // ImGui counts y from the top, the camera from the bottom: in a view 800 high, a mouse at y =
    // 100 becomes 700.
    const float screenY = static_cast<float>(engine::Screen::height) - mouse.y;
    // The distance from the camera to the plane, so a camera at z = -10 gives a depth of 10.
    const float depth = -camera->GetNode().Position().z;  // the floors' plane, z = 0
    return camera->ScreenToWorldPoint(engine::Vec3(mouse.x, screenY, depth));
}

void FloorEditorPanel::Draw() {
    if (!engine::DebugOverlay::InImGuiPass()) return;
    if (editor) {
        // Runs before the panel is drawn, so a result that arrives now is shown in this same
        // frame.
        editor->PollPlaytest();
        HandleGameView();
        DrawGamePanel();
        DrawHandles();
    } else if (designer) {
        DrawDesignPanel();
    }
}

void FloorEditorPanel::HandleGameView() {
    const ImGuiIO& io = ImGui::GetIO();
    // While a text field has the keyboard, these keys belong to the field: Ctrl+Z there must not
    // undo a floor edit.
    if (!io.WantTextInput) {
        // The false turns key repeat off, so holding the keys undoes one step and not a whole run
        // of them.
        if (io.KeyCtrl && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Z), false)) editor->Undo();
        if (io.KeyCtrl && ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Y), false)) editor->Redo();
        if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Tab), false)) mouseEditing = !mouseEditing;
    }
    if (!mouseEditing || !camera) return;
    // A window over the game view takes the mouse from the game while editing with it.
    ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f), ImGuiCond_Always);
    // The window has no background, so the game stays visible through it, and it does not come to
    // the front on focus, so a click in the view does not lift it over the panel.
    ImGui::SetNextWindowSize(GameViewSize(), ImGuiCond_Always);
    ImGui::Begin("GameView", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoMove);
    ImGui::SetCursorPos(ImVec2(0.0f, 0.0f));
    ImGui::InvisibleButton("game view", GameViewSize());
    Remember("game view");
    // True only in the frame the press begins. What the press grabs is decided here once; later
    // frames just move it.
    if (ImGui::IsItemActivated()) {
        const engine::Vec3 world = MouseWorld();
        // Converts twice the orthographic size, the view's height in world units, to the dot
        // radius. With a size of 5 and a view 900 pixels high, 9 * 2 * 5 / 900 = 0.1 units.
        // Waypoints can be picked only on the obstacle already selected.
        const int waypoint = editor->selectedObstacle >= 0
                                 ? editor->PickWaypoint(editor->selectedObstacle, world,
                                                        HANDLE_RADIUS_PX * 2.0f * camera->orthographicSize /
                                                            GameViewSize().y)
                                 : -1;
        // A waypoint wins over an obstacle beneath it. When neither is hit, PickObstacle gives -1
        // and the click clears the selection.
        if (waypoint >= 0) editor->BeginDrag(editor->selectedObstacle, waypoint);
        else editor->SelectObstacle(editor->PickObstacle(world));
    } else if (ImGui::IsItemActive() && editor->Dragging()) {
        // Waypoints are stored in floor coordinates, so the mouse position is converted before it
        // is passed on.
        editor->DragTo(editor->WorldToFloor(MouseWorld()));
    }
    // Tested apart from the chain above because the item is no longer active in the frame of the
    // release. A click that only selected something gets here too.
    if (ImGui::IsItemDeactivated()) editor->EndDrag();
    ImGui::End();
}

void FloorEditorPanel::DrawHandles() {
    if (!camera || !mouseEditing) return;
    const CompoundFloor* floor = editor->ActiveFloor();
    if (!floor) return;
    // The foreground list is drawn over the ImGui windows, so the handles are not hidden by the
    // game view window.
    ImDrawList* draw = ImGui::GetForegroundDrawList();
    const float h = static_cast<float>(engine::Screen::height);
    // Flips y back from the camera's bottom-up pixels to ImGui's top-down ones, the reverse of
    // MouseWorld.
    const auto toScreen = [&](engine::Vec3 world) {
        const engine::Vec3 s = camera->WorldToScreenPoint(world);
        return ImVec2(s.x, h - s.y);
    };
    const auto& obstacles = floor->Obstacles();
    for (std::size_t i = 0; i < obstacles.size(); ++i) {
        const Obstacle* o = obstacles[i];
        if (!o->view) continue;
        const bool selected = static_cast<int>(i) == editor->selectedObstacle;
        const ImVec2 at = toScreen(o->view->GetNode().Position());
        draw->AddCircle(at, selected ? 16.0f : 11.0f, selected ? SELECTED_COLOUR : HANDLE_COLOUR, 24,
                        selected ? 3.0f : 1.5f);
        // The number is the index in the floor's list, the same one the panel's obstacle list
        // shows.
        draw->AddText(ImVec2(at.x + 12.0f, at.y - 20.0f), HANDLE_COLOUR, std::to_string(i).c_str());
        // Other obstacles get just their circle and number. The path needs movement data, so an
        // obstacle without it stops here as well.
        if (!selected || !o->mover || !o->mover->mData) continue;
        const auto& wp = o->mover->mData->wp;
        for (std::size_t k = 0; k < wp.size(); ++k) {
            const ImVec2 p = toScreen(editor->FloorToWorld(wp[k]));
            const bool loops = o->mover->Type() == MoveType::Patrol;
            // Each point is joined to the next, and a patrol path is closed as well: with 3
            // waypoints, k = 2 wraps to (2 + 1) % 3 = 0. Two points are left open because the way
            // back would lie on the same line.
            if (k + 1 < wp.size() || (loops && wp.size() > 2)) {
                const ImVec2 q = toScreen(editor->FloorToWorld(wp[(k + 1) % wp.size()]));
                draw->AddLine(p, q, PATH_COLOUR, 2.0f);
            }
            draw->AddCircleFilled(p, HANDLE_RADIUS_PX, SELECTED_COLOUR, 16);
            draw->AddText(ImVec2(p.x + 10.0f, p.y + 4.0f), HANDLE_COLOUR, std::to_string(k).c_str());
        }
    }
}

void FloorEditorPanel::DrawGamePanel() {
    const ImGuiIO& io = ImGui::GetIO();
    const ImVec2 view = GameViewSize();
    // The panel sits beside the game view when at least 200 pixels are free there: a display 1200
    // wide with a view of 900 gives it x = 900 and width 300. Otherwise it covers the right edge
    // of the view at its fixed width.
    const bool room = io.DisplaySize.x >= view.x + 200.0f;
    const float x = room ? view.x : std::max(0.0f, io.DisplaySize.x - PANEL_WIDTH);
    ImGui::SetNextWindowPos(ImVec2(x, 0.0f), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(room ? io.DisplaySize.x - view.x : PANEL_WIDTH, io.DisplaySize.y),
                             ImGuiCond_Always);
    ImGui::Begin("Floor editor", nullptr,
                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoCollapse);
    FloorConfigEditor& e = *editor;
    ImGui::TextUnformatted(e.StatusLine().c_str());
    ImGui::TextDisabled("%s%s", e.CurrentPackName().c_str(), e.PackLoaded() ? "" : " (did not load: read only)");
    if (const Floor* active = e.ActiveFloor()) {
        ImGui::Text("active floor: id %d \"%s\", height %.2f", active->GetId(), active->FloorName().c_str(),
                    active->Height());
    } else {
        ImGui::TextDisabled("active floor: not editable");
    }

    // Two buttons and the gap between them fill one row: 310 pixels available with a spacing of 8
    // give (310 - 8) / 2 = 151 each.
    const float half = (ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x) * 0.5f;
    if (Button("< previous level", half)) e.LoadPreviousLevel();
    ImGui::SameLine();
    if (Button("next level >", half)) e.LoadNextLevel();
    ImGui::Separator();
    if (Button("add sphere", half)) e.AddObstacleClick(static_cast<int>(ObstacleShape::Sphere));
    ImGui::SameLine();
    if (Button("remove sphere", half)) e.RemoveObstacleClick(static_cast<int>(ObstacleShape::Sphere));
    if (Button("add cube", half)) e.AddObstacleClick(static_cast<int>(ObstacleShape::Cube));
    ImGui::SameLine();
    if (Button("remove cube", half)) e.RemoveObstacleClick(static_cast<int>(ObstacleShape::Cube));
    if (Button("add spawner", half)) e.AddOShoot();
    ImGui::SameLine();
    if (Button("remove spawner", half)) e.RemoveShoot();
    ImGui::Separator();
    if (Button("update", half)) e.UpdateLevel();
    ImGui::SameLine();
    if (Button("add to pack", half)) e.AddToPackClick(e.packId);
    if (Button("delete", half)) e.DeleteLevel();
    ImGui::SameLine();
    if (Button("save", half)) e.UpdateSave();
    ImGui::Separator();
    if (Button("next floor", half)) e.MoveToNextFloor();
    ImGui::SameLine();
    // The checkbox works on a copy; the editor's loop id, negative when no floor is looped, stays
    // the source of the state. LoopLevel is called only on a click.
    bool loop = e.LoopFloorId() >= 0;
    if (ImGui::Checkbox("loop level", &loop)) e.LoopLevel(loop);
    Remember("loop level");
    if (Button("restart", half)) e.OnRestartClick();
    ImGui::SameLine();
    if (Button("reset timing", half)) e.OnResetTimingClick();
    // The condition is read once, before the button, and EndDisabled runs regardless, so the pair
    // stays balanced even when the click empties the undo stack.
    ImGui::BeginDisabled(!e.CanUndo());
    if (Button("undo", half)) e.Undo();
    ImGui::EndDisabled();
    ImGui::SameLine();
    ImGui::BeginDisabled(!e.CanRedo());
    if (Button("redo", half)) e.Redo();
    ImGui::EndDisabled();
    ImGui::Checkbox("edit with the mouse (Tab)", &mouseEditing);
    Remember("edit with the mouse (Tab)");
    ImGui::Separator();
    // Greyed out while a playtest runs, so a second one cannot be started from here.
    ImGui::BeginDisabled(e.PlaytestRunning());
    if (Button("test this floor", half)) e.StartPlaytest();
    ImGui::EndDisabled();
    ImGui::SameLine();
    ImGui::TextWrapped("%s", e.PlaytestResult().c_str());

    if (!e.Message().empty()) {
        ImGui::Separator();
        ImGui::PushStyleColor(ImGuiCol_Text, MESSAGE_COLOUR);
        // The text goes in as an argument and not as the format, so a percent sign in a message or
        // file name is printed as it is.
        ImGui::TextWrapped("%s", e.Message().c_str());
        ImGui::PopStyleColor();
    }
    if (!e.Problems().empty()) {
        ImGui::PushStyleColor(ImGuiCol_Text, PROBLEM_COLOUR);
        for (const std::string& line : e.Problems()) ImGui::TextWrapped("%s", line.c_str());
        ImGui::PopStyleColor();
    }
    ImGui::Separator();
    DrawSelection();
    ImGui::End();
}

void FloorEditorPanel::DrawSelection() {
    FloorConfigEditor& e = *editor;
    const CompoundFloor* floor = e.ActiveFloor();
    if (!floor) return;
    const auto& obstacles = floor->Obstacles();
    ImGui::Text("obstacles: %zu, spawners: %zu", obstacles.size(), floor->Spawners().size());
    for (std::size_t i = 0; i < obstacles.size(); ++i) {
        const Obstacle* o = obstacles[i];
        // The leading index makes each label unique. ImGui derives the item's identity from the
        // label, and Remember uses it as its key, so two spheres on patrol would otherwise be
        // mixed up.
        const std::string label = fmt::format("{} {} {}", i, o->view && o->view->Shape() == ObstacleShape::Cube ? "cube" : "sphere",
                                              o->mover && o->mover->Type() == MoveType::SlaveStepMove ? "(step walk)" : "(patrol)");
        if (ImGui::Selectable(label.c_str(), e.selectedObstacle == static_cast<int>(i))) {
            e.SelectObstacle(static_cast<int>(i));
        }
        Remember(label.c_str());
    }
    const int sel = e.selectedObstacle;
    // The selection may be -1, or point past the end of a list that has become shorter.
    if (sel < 0 || sel >= static_cast<int>(obstacles.size())) return;
    const Obstacle* o = obstacles[static_cast<std::size_t>(sel)];
    if (!o->mover || !o->mover->mData || !o->view) return;
    // Values are copied out: every change rebuilds the obstacle from its record.
    const MoveStepData path = *o->mover->mData;
    const ShapeData shape = o->view->GetShapeData();
    // Call it directly after a widget, as it asks about the last item. A field dragged over many
    // frames changes the floor in many of them; opening the group at the press and closing it at
    // the release makes that one undo step.
    const auto group = [&] {
        if (ImGui::IsItemActivated()) e.BeginEditGroup();
        if (ImGui::IsItemDeactivated()) e.EndEditGroup();
    };
    ImGui::Text("obstacle %d", sel);
    float size[3] = {shape.size.x, shape.size.y, shape.size.z};
    if (ImGui::DragFloat3("size", size, 0.01f, 0.05f, 10.0f, "%.2f")) e.SetSize(sel, {size[0], size[1], size[2]});
    group();
    const bool patrol = o->mover->Type() == MoveType::Patrol;
    // A patrol path returns from its last waypoint to the first, so it has as many segments as
    // waypoints; other paths have one fewer. Four waypoints give 4 or 3. The empty case is tested
    // first because 0 - 1 would wrap around in an unsigned type.
    const std::size_t segments = patrol ? path.wp.size() : (path.wp.empty() ? 0 : path.wp.size() - 1);
    for (std::size_t k = 0; k < path.wp.size(); ++k) {
        // The labels "speed" and "ease" repeat for each waypoint, and the pushed index keeps ImGui
        // from treating them as one widget.
        ImGui::PushID(static_cast<int>(k));
        float p[2] = {path.wp[k].x, path.wp[k].y};
        if (ImGui::DragFloat2(fmt::format("wp {}", k).c_str(), p, 0.02f, -20.0f, 20.0f, "%.2f")) {
            e.SetWaypoint(sel, static_cast<int>(k), {p[0], p[1]});
        }
        group();
        // The last waypoint of an open path starts no segment, so it shows a position but no speed
        // or ease.
        if (k < segments) {
            // A speed list may be shorter than the path, and missing entries show the first one: a
            // single speed of 2 over three segments reads 2, 2, 2. With no speeds at all the field
            // shows 1.
            const float fallback = path.vel.empty() ? 1.0f : path.vel[0];
            float speed = k < path.vel.size() ? path.vel[k] : fallback;
            if (ImGui::DragFloat("speed", &speed, 0.02f, 0.01f, 50.0f, "%.2f")) e.SetSpeed(sel, static_cast<int>(k), speed);
            group();
            // Same rule as for the speed: the segment's own ease, else the first, else value 0.
            int ease = k < path.ease.size() ? static_cast<int>(path.ease[k])
                                            : (path.ease.empty() ? 0 : static_cast<int>(path.ease[0]));
            // Needs no edit group, since picking an entry is one change and so one undo step.
            if (ImGui::Combo("ease", &ease, EaseGetter, nullptr, EASE_TYPE_COUNT)) {
                e.SetEase(sel, static_cast<int>(k), static_cast<EaseType>(ease));
            }
        }
        ImGui::PopID();
    }
    if (Button("add waypoint")) e.AddWaypoint(sel);
    ImGui::SameLine();
    if (Button("remove waypoint")) e.RemoveWaypoint(sel);
}

void FloorEditorPanel::DrawDesignPanel() {
    const ImGuiIO& io = ImGui::GetIO();
    const ImVec2 view = GameViewSize();
    const bool room = io.DisplaySize.x >= view.x + 200.0f;
    ImGui::SetNextWindowPos(ImVec2(room ? view.x : std::max(0.0f, io.DisplaySize.x - PANEL_WIDTH), 0.0f),
                            ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(room ? io.DisplaySize.x - view.x : PANEL_WIDTH, io.DisplaySize.y),
                             ImGuiCond_Always);
    ImGui::Begin("Floor designer", nullptr,
                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoSavedSettings |
                     ImGuiWindowFlags_NoCollapse);
    FloorEditor& d = *designer;
    const char* types[] = {"Easy", "Medium", "Hard"};
    // An index from the previous pack may not exist in the new one, so browsing starts at 0 again.
    // The floor on show stays until a button replaces it.
    if (ImGui::Combo("pack", &designType, types, 3)) designIndex = 0;
    Remember("pack");
    const auto type = static_cast<LevelPackType>(designType);
    const auto it = d.FloorsPacksMap().find(type);
    // -1 marks a pack that is not in the map, while 0 is a loaded pack without floors. "new floor"
    // works in the second case but is refused in the first.
    const int count = it == d.FloorsPacksMap().end() ? -1 : it->second.FloorCount();
    ImGui::TextDisabled("%s", FloorEditor::PackPath(type).c_str());
    if (count < 0) ImGui::TextColored(PROBLEM_COLOUR, "this pack did not load");
    else ImGui::Text("%d floors", count);
    const float half = (ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x) * 0.5f;
    // The button stands first in the condition so that it is drawn even with no floors; the count
    // test then guards the modulo against zero.
    if (Button("< previous floor", half) && count > 0) {
        // Stored first because CreateFloor recycles the live floor, and its changes would go with
        // it.
        d.StoreCurrentFloor();
        // Adding count before the modulo keeps the value from going negative: at index 0 of 5
        // floors, (0 + 5 - 1) % 5 = 4, the last one.
        designIndex = (designIndex + count - 1) % count;
        d.CreateFloor(type, designIndex);
    }
    ImGui::SameLine();
    if (Button("next floor >", half) && count > 0) {
        d.StoreCurrentFloor();
        designIndex = (designIndex + 1) % count;
        d.CreateFloor(type, designIndex);
    }
    // Builds from the stored record without storing the live floor first, so changes made since
    // the last store are dropped. The clamp covers an index left past the end after floors were
    // deleted.
    if (Button("show", half) && count > 0) d.CreateFloor(type, std::clamp(designIndex, 0, count - 1));
    ImGui::SameLine();
    if (Button("new floor", half)) {
        d.StoreCurrentFloor();
        // The index follows the new floor, so previous and next continue from there. On a refusal
        // it stays where it was.
        if (d.CreateNewFloor(type)) designIndex = d.CurrentIndex();
    }
    // Read after the buttons above, which may have replaced the floor in this same frame.
    DesignerFloor* floor = d.CurrentFloor();
    ImGui::BeginDisabled(!floor);
    if (Button("add cube", half) && floor) floor->AddCube();
    ImGui::SameLine();
    if (Button("add sphere", half) && floor) floor->AddSphere();
    if (Button("add spawner", half) && floor) floor->AddSpawner();
    ImGui::SameLine();
    if (Button("delete floor", half) && floor) d.DeleteFloor(type, d.CurrentIndex());
    ImGui::EndDisabled();
    if (Button("save pack", half)) {
        // SaveChanges writes the pack records and not the live floor, so the current changes have
        // to be put into their record first.
        d.StoreCurrentFloor();
        d.SaveChanges(type);
    }
    if (floor) {
        ImGui::Text("floor %d \"%s\": %zu obstacles, %zu spawners", d.CurrentIndex(), floor->FloorName().c_str(),
                    floor->Obstacles().size(), floor->Spawners().size());
    }
    if (!d.Message().empty()) {
        ImGui::PushStyleColor(ImGuiCol_Text, MESSAGE_COLOUR);
        ImGui::TextWrapped("%s", d.Message().c_str());
        ImGui::PopStyleColor();
    }
    ImGui::End();
}

}  // namespace game
