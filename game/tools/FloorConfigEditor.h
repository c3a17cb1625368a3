#pragma once
// The in-game floor editor: the normal tower runs with every floor drawn from
// one pack, and the handlers below (bound to the editor panel's buttons) add
// or remove obstacles and spawners on the active floor, step to the next
// floor, and write the active floor back into the pack. The pack is a working
// copy in the persistent data folder ("easyPack.txt", ...), seeded from the
// shipped pack the first time.
//
// What a designer can trust:
//   - a working copy that does not load (not JSON, or fields the reader had
//     to drop) is never written over: every pack operation refuses with the
//     reason in Message();
//   - every floor written is checked with the pack rules first; a floor that
//     breaks them is refused and its problems are listed in Problems();
//   - every refusal says why (an index past the end, a floor that is not from
//     the pack, an obstacle or spawner that cannot be written back).
//
// Beyond the handlers: field edits and waypoint drags of the active floor's
// obstacles, undo/redo of those and of the add/remove handlers, and a
// playtest of the active floor ("test this floor") in a separate process, so
// the editor's own scene is never touched by it.
//
// Scene links (required): floorProvider, floorManager. Optional: statusLabel,
// game screen (restart), camera (picking). Main thread.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "game/floors/LevelData.h"

namespace engine {
class Camera;
class Text;
}  // namespace engine

namespace game {

class CompoundFloor;
class FloorManager;
class FloorProvider;
class GameScreen;

class FloorConfigEditor : public engine::Component {
public:
    static constexpr const char* easyPackName = "easyPack.txt";
    static constexpr const char* mediumPackName = "mediumPack.txt";
    static constexpr const char* hardPackName = "hardPack.txt";
    static constexpr float MOVE_COOLDOWN = 0.3f;  // seconds between two steps to the next floor
    static constexpr std::size_t UNDO_DEPTH = 64;

    float FloorHeight = 5.5f;        // height of random floors
    int packId = 0;                  // 0 easy, 1 medium, 2 hard; clamped
    bool InjectPack = true;          // draw every floor from the pack; every edit needs it
    bool GenerateEmptyFloor = true;  // random floors instead (the editing scene turns this off)
    engine::Text* statusLabel = nullptr;  // optional
    FloorProvider* floorProvider = nullptr;
    FloorManager* floorManager = nullptr;
    GameScreen* game = nullptr;           // optional: restart starts a new run
    engine::Camera* camera = nullptr;     // optional: picking with the mouse
    // The upsling executable the playtest runs ("test this floor"); empty: no playtest.
    std::string playtestProgram;
    int playtestAttempts = 8;

    // The floor an undo history belongs to belongs to: pooled floors come back as other
    // floors, so the object alone does not say it is the same floor.
    struct FloorKey {
        const void* floor = nullptr;
        int level = 0;
        int run = 0;
        bool operator==(const FloorKey&) const = default;
    };
    FloorKey ActiveKey() const;

    void OnCreate() override;

    // Button handlers.
    void LoadNextLevel();
    void LoadPreviousLevel();
    void UpdateSave();
    void AddOShoot();
    void RemoveShoot();
    void AddObstacleClick(int shape);
    void RemoveObstacleClick(int shape);
    void OnRestartClick();
    void OnResetTimingClick();
    void UpdateLevel();
    void DeleteLevel();
    void AddToPackClick(int pId);
    void LoopLevel(bool loop);
    void MoveToNextFloor();

    // The pack file of an id (clamped), its loaded content (an empty pack
    // when it cannot be used; see PackLoaded).
    FloorsPack LoadPack(int id);
    void UpdateLabel();
    // The active floor as a level record; nothing (and the reason in
    // Message()) when it cannot be written back.
    std::optional<FloorData> ExtractData();

    // Field edits of the active floor's obstacles (index into its list).
    // Each is one undo step; false when there is nothing to edit.
    bool SetWaypoint(int obstacle, int waypoint, engine::Vec2 position);
    bool SetSpeed(int obstacle, int segment, float speed);
    bool SetEase(int obstacle, int segment, EaseType ease);
    bool SetSize(int obstacle, engine::Vec3 size);
    bool AddWaypoint(int obstacle);
    bool RemoveWaypoint(int obstacle);
    // A waypoint drag is one undo step however many moves it has.
    bool BeginDrag(int obstacle, int waypoint);
    void DragTo(engine::Vec2 floorLocal);
    void EndDrag();
    bool Dragging() const { return drag.has_value(); }

    // Changes between these two are one undo step (a field being dragged).
    void BeginEditGroup() { groupOpen = true; groupPushed = false; }
    void EndEditGroup() { groupOpen = false; }

    bool Undo();
    bool Redo();
    bool CanUndo() const { return !undoStack.empty() && ActiveKey() == historyFloor; }
    bool CanRedo() const { return !redoStack.empty() && ActiveKey() == historyFloor; }

    // Picking: the obstacle whose view is nearest to a world point (within
    // its size), the waypoint of the selected obstacle nearest to it (within
    // radius). -1 when none.
    int PickObstacle(engine::Vec3 world) const;
    int PickWaypoint(int obstacle, engine::Vec3 world, float radius) const;
    // The obstacle whose fields and handles the panel shows (-1: none). It
    // belongs to the floor it was chosen on: edits and drags there keep it,
    // another floor forgets it.
    void SelectObstacle(int obstacle);
    int selectedObstacle = -1;

    // "test this floor": starts the playtest of the active floor; its result
    // arrives in PollPlaytest (called every frame by the panel).
    bool StartPlaytest();
    void PollPlaytest();
    bool PlaytestRunning() const { return playtestPid > 0; }
    const std::string& PlaytestResult() const { return playtestResult; }

    // The active floor's content as records, step walkers included (what
    // undo restores); nothing when there is no editable floor.
    std::optional<FloorData> CollectLive() const;
    CompoundFloor* ActiveFloor() const;
    // World position of a floor-local point on the active floor.
    engine::Vec3 FloorToWorld(engine::Vec2 local) const;
    engine::Vec2 WorldToFloor(engine::Vec3 world) const;

    const FloorsPack& PackData() const { return packData; }
    bool PackLoaded() const { return packLoaded; }
    const std::string& CurrentPackName() const { return currentPackName; }
    const std::string& StatusLine() const { return statusLine; }
    const std::string& Message() const { return message; }
    const std::vector<std::string>& Problems() const { return problems; }
    int LevelIndex() const { return levelIndex; }
    int LoopFloorId() const { return loopFloorId; }

    ~FloorConfigEditor() override;

private:
    bool CheckInjected(bool packOperation);
    bool CheckPackUsable();
    // The active floor's index into the pack, or -1 with the reason said.
    int ActivePackIndex(const char* action);
    bool PassesPackRules(const FloorData& floor);
    bool Save();
    void Reinject();
    void Say(std::string text);
    void PushUndo(FloorData snapshot);
    // Rebuilds the active floor's obstacles and spawners from records.
    void ApplyContent(const FloorData& content);
    bool EditObstacle(int obstacle, const std::function<bool(ObstacleData&)>& change);
    void ForgetHistoryIfFloorChanged();

    FloorsPack packData;
    bool packLoaded = false;
    std::string loadError;
    std::string currentPackName;
    std::string statusLine;
    std::string message;
    std::vector<std::string> problems;
    int levelIndex = 0;
    int loopFloorId = -1;
    double canMoveAt = -1.0;  // game time from which the next step is allowed

    std::vector<FloorData> undoStack;
    std::vector<FloorData> redoStack;
    FloorKey historyFloor;
    FloorKey selectionFloor;
    struct Drag {
        int obstacle = 0;
        int waypoint = 0;
        FloorData content;  // edited in place while the drag lasts
    };
    std::optional<Drag> drag;
    bool groupOpen = false;
    bool groupPushed = false;

    pid_t playtestPid = -1;
    std::string playtestPack;
    std::string playtestOut;
    std::string playtestResult;
};

}  // namespace game
