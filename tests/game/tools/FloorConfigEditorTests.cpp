// The in-game floor editor on the real headless game scene, driven through
// its panel's buttons: edits reach the working copy and pass the pack rules,
// a working copy that did not load is never written over, refusals say why,
// and undo gives back the floor exactly.
#include "game/tools/FloorConfigEditor.h"

#include <sstream>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/render/Render.h"
#include "game/core/FloorManager.h"
#include "game/core/GameScreen.h"
#include "game/scene/ShellPrefabs.h"
#include "game/floors/CompoundFloor.h"
#include "game/floors/FileHelper.h"
#include "game/floors/Obstacle.h"
#include "game/floors/ObstacleView.h"
#include "game/floors/PackJson.h"
#include "game/tools/PackValidator.h"
#include "tests/game/tools/EditorRun.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using upsling_test::EditorRun;
using upsling_test::ReadAll;
using upsling_test::WriteAll;

// Obstacle texts are spliced into a floor as they stand. This one has two waypoints and a speed
// for each.
const std::string PATROL_SPHERE =
    R"({"moveType": 0, "patrolData": {"wp": [{"x": -2, "y": 2}, {"x": 2, "y": 2}], "vel": [2, 2]},
        "view": {"shape": 0, "size": {"x": 0.8, "y": 0.8, "z": 0.8}}})";
// Three waypoints but a single speed and a single ease, so the tests can see how a short list is
// treated when one later entry is edited.
const std::string PATROL_CUBE =
    R"({"moveType": 0, "patrolData": {"wp": [{"x": 2, "y": 4}, {"x": -2, "y": 4}, {"x": 0, "y": 3}], "vel": [1.5],
        "ease": [3]}, "view": {"shape": 1, "size": {"x": 1.5, "y": 0.5, "z": 1}, "color": {"r": 0.9, "g": 0.3, "b": 0.4, "a": 1}}})";
// Its moveType of 1 makes it a step walker, whose path the editor cannot write back. Its shape is
// a cube, which is why the "remove cube" button can take it off the floor again.
const std::string WALKER =
    R"({"moveType": 1, "patrolData": {"wp": [{"x": 3, "y": 3}, {"x": 1, "y": 3}], "vel": [1]},
        "view": {"shape": 1, "size": {"x": 1, "y": 1, "z": 1}}})";

std::string Pack(const std::vector<std::string>& floors) {
    std::string text = R"({"id": 0, "floors": [)";
    for (std::size_t i = 0; i < floors.size(); ++i) text += (i ? ", " : "") + floors[i];
    return text + "]}";
}

// Writes no id, so a test that needs a stored one inserts it itself. An empty obstacle text gives
// an empty list and still valid JSON.
std::string FloorText(const std::string& name, const std::string& obstacles) {
    return R"({"name": ")" + name + R"(", "height": 6, "obst": [)" + obstacles + "]}";
}

SceneOptions EditEasy() {
    SceneOptions options;
    options.editPack = 0;
    return options;
}

// Makes the prepare step for EditorRun, which runs it after the data folder is set and before the
// scene is built, so the editor finds this file and does not start from the shipped pack. The text
// is captured by value, so the step does not depend on the caller's string.
auto WorkingCopy(const std::string& text) {
    return [text](const fs::path& data) { WriteAll(data / "easyPack.txt", text); };
}

// Two floors are compared through their JSON text, which covers all the fields that would be
// written to a pack at once.
std::string Json(const FloorData& floor) { return PackJson::ToJson(floor).dump(); }

// Steps from the empty first floor onto a floor of the pack.
CompoundFloor* StepOntoPackFloor(EditorRun& run) {
    // The scene needs some frames before its first run exists, and the step onto the next floor
    // needs more before that floor is the active one. Returns null when the button is missing, so
    // callers check the result before using it.
    run.Frames(5);
    if (!run.Click("next floor")) return nullptr;
    run.Frames(30);
    return run.game.Editor()->ActiveFloor();
}

int Count(const CompoundFloor& floor, ObstacleShape shape) {
    int n = 0;
    // An obstacle without a view has no shape and counts towards none.
    for (const Obstacle* o : floor.Obstacles()) n += o->view && o->view->Shape() == shape ? 1 : 0;
    return n;
}

TEST(FloorConfigEditor, AnEditMadeWithThePanelIsSavedReloadedAndStillValid) {
    std::string pair = FloorText("Pair", PATROL_SPHERE + ", " + PATROL_CUBE);
    // Position 1 is just after the opening brace. The id 9 differs from the floor's index 0 on
    // purpose: a save that replaced the stored id with the index would go unnoticed if they were
    // equal.
    pair.insert(1, R"("id": 9, )");
    EditorRun run(EditEasy(), WorkingCopy(Pack({pair})));
    ASSERT_TRUE(run.built);
    FloorConfigEditor& editor = *run.game.Editor();
    EXPECT_EQ(editor.StatusLine(), "packId: Easy index: 0 c: 1");
    CompoundFloor* floor = StepOntoPackFloor(run);
    ASSERT_NE(floor, nullptr);
    // The live floor's id is its index in the pack, 0, and not the 9 stored in the file.
    ASSERT_EQ(floor->GetId(), 0);
    ASSERT_EQ(floor->Obstacles().size(), 2u);

    // These buttons change the live floor; the pack and the file follow only when "update" is
    // pressed.
    ASSERT_TRUE(run.Click("add sphere"));
    ASSERT_TRUE(run.Click("add spawner"));
    EXPECT_EQ(Count(*floor, ObstacleShape::Sphere), 2);
    EXPECT_EQ(floor->Spawners().size(), 1u);
    ASSERT_TRUE(run.Click("update"));
    EXPECT_EQ(editor.Message(), "Update index 0");

    const std::string saved = ReadAll(run.Data() / "easyPack.txt");
    const PackReadResult read = PackJson::Read(saved);
    ASSERT_TRUE(read.pack && read.problems.empty());
    ASSERT_EQ(read.pack->FloorCount(), 1);
    // The file is parsed afresh, so these checks see what was written and not the editor's memory.
    // Existing obstacles keep their places and the added sphere comes last, at index 2.
    const FloorData& entry = *(*read.pack->floors)[0];
    EXPECT_EQ(entry.name, "Pair") << "the floor keeps its name";
    EXPECT_EQ(entry.id, 9) << "and its stored id";
    EXPECT_EQ(entry.obst[1].view->color, engine::Color(0.9f, 0.3f, 0.4f, 1.0f)) << "and the stored colours";
    ASSERT_EQ(entry.obst.size(), 3u);
    EXPECT_EQ(entry.obst[2].view->shape, ObstacleShape::Sphere);
    EXPECT_EQ(entry.obst[1].patrolData->wp.size(), 3u) << "the cube's path is written back as it was";
    EXPECT_EQ(entry.obst[1].patrolData->ease, std::vector<EaseType>{EaseType::EaseInOutQuad});
    EXPECT_EQ(entry.spawners.size(), 1u);
    EXPECT_TRUE(PackValidator::CheckText("easyPack.txt", saved, FloorProvider::TRANSIT_FLOOR_HEIGHT).problems.empty());

    // Reloading the editing scene reads the file again and draws the changed floor.
    ASSERT_TRUE(run.Click("restart"));
    run.Frames(5);
    ASSERT_EQ(editor.PackData().FloorCount(), 1);
    EXPECT_EQ(Json(*(*editor.PackData().floors)[0]), Json(entry));
    // The restart builds a new run, so the earlier floor pointer must not be used any more and is
    // fetched again.
    floor = StepOntoPackFloor(run);
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->Obstacles().size(), 3u);
    EXPECT_EQ(floor->Spawners().size(), 1u);
}

TEST(FloorConfigEditor, TheWorkingCopyStartsAsTheShippedPack) {
    EditorRun run(EditEasy());
    ASSERT_TRUE(run.built);
    const fs::path copy = run.Data() / "easyPack.txt";
    ASSERT_TRUE(fs::exists(copy));
    // Compared byte for byte: the first start copies the shipped file instead of parsing it and
    // writing it out again.
    EXPECT_EQ(ReadAll(copy), ReadAll(run.assets / "resources" / "easyPack.txt"));
    EXPECT_TRUE(run.game.Editor()->PackLoaded());
    EXPECT_GT(run.game.Editor()->PackData().FloorCount(), 0);
}

TEST(FloorConfigEditor, AWorkingCopyThatDidNotLoadIsNeverWrittenOver) {
    // Not JSON, and JSON with a field the reader has to drop: saving either would lose data.
    const std::string damaged[] = {
        "{\"id\": 0, \"floors\": [ {\"height\": 6,",
        Pack({R"({"name": "Typo", "height": "six"})"}),
    };
    // The second text parses as JSON, so a successful parse alone must not count as loaded: a
    // dropped field is reason enough to refuse every write.
    for (const std::string& text : damaged) {
        EditorRun run(EditEasy(), WorkingCopy(text));
        ASSERT_TRUE(run.built);
        FloorConfigEditor& editor = *run.game.Editor();
        EXPECT_FALSE(editor.PackLoaded());
        run.Frames(5);
        // Editing the live floor is still allowed, and it gives the buttons below a change they
        // could wrongly save.
        ASSERT_TRUE(run.Click("add sphere"));
        // Each button that writes the file is tried, and the file is checked after each one, so a
        // failure names the button at fault.
        for (const char* button : {"add to pack", "save", "update", "delete"}) {
            ASSERT_TRUE(run.Click(button));
            EXPECT_EQ(ReadAll(run.Data() / "easyPack.txt"), text) << button << " wrote over the damaged copy";
            EXPECT_NE(editor.Message().find("did not load"), std::string::npos) << button << ": " << editor.Message();
        }
    }
}

TEST(FloorConfigEditor, RefusalsSayWhatIsWrongAndWriteNothing) {
    // The walker comes second, which is why the refusals below name obstacle 1.
    const std::string original = Pack({FloorText("Walker", PATROL_SPHERE + ", " + WALKER)});
    EditorRun run(EditEasy(), WorkingCopy(original));
    ASSERT_TRUE(run.built);
    FloorConfigEditor& editor = *run.game.Editor();
    CompoundFloor* floor = StepOntoPackFloor(run);
    ASSERT_NE(floor, nullptr);
    const auto unchanged = [&] { return ReadAll(run.Data() / "easyPack.txt") == original; };

    // A step walker's path is not in its live record.
    run.Click("update");
    EXPECT_NE(editor.Message().find("Obstacle 1"), std::string::npos) << editor.Message();
    EXPECT_NE(editor.Message().find("step by step"), std::string::npos) << editor.Message();
    run.Click("add to pack");
    EXPECT_NE(editor.Message().find("Obstacle 1"), std::string::npos) << editor.Message();
    // A refusal must also leave the pack in memory alone, otherwise a later save would carry the
    // half-made entry to the file.
    EXPECT_EQ(editor.PackData().FloorCount(), 1);
    EXPECT_TRUE(unchanged());

    // Without the walker the floor can be written, but not to an entry past the end.
    run.Click("remove cube");
    // The pack has one floor, so 0 is its only valid index. Setting the id by hand stands in for a
    // live floor whose entry is no longer there.
    floor->UpdateFloorId(4);
    run.Click("update");
    EXPECT_NE(editor.Message().find("index 4 is past the end of the pack (1 floors)"), std::string::npos)
        << editor.Message();
    run.Click("delete");
    EXPECT_NE(editor.Message().find("past the end"), std::string::npos) << editor.Message();
    EXPECT_TRUE(unchanged());

    // A floor that breaks the pack rules is listed with its problems.
    floor->UpdateFloorId(0);
    // The zero size is accepted on the live floor; the pack rules are applied when the floor is
    // about to be written, so the refusal comes from "update".
    ASSERT_TRUE(editor.SetSize(0, engine::Vec3(0.0f)));
    run.Click("update");
    EXPECT_NE(editor.Message().find("not written"), std::string::npos) << editor.Message();
    ASSERT_FALSE(editor.Problems().empty());
    EXPECT_NE(editor.Problems()[0].find("obst[0]"), std::string::npos) << editor.Problems()[0];
    EXPECT_TRUE(unchanged());

    // Takes back the zero size, after which the same floor passes. The file now differs from the
    // original because the walker is gone.
    run.Click("undo");
    run.Click("update");
    EXPECT_EQ(editor.Message(), "Update index 0");
    EXPECT_FALSE(unchanged());
}

TEST(FloorConfigEditor, UndoGivesBackThePreviousFloorExactly) {
    EditorRun run(EditEasy(), WorkingCopy(Pack({FloorText("Pair", PATROL_SPHERE + ", " + PATROL_CUBE)})));
    ASSERT_TRUE(run.built);
    FloorConfigEditor& editor = *run.game.Editor();
    ASSERT_NE(StepOntoPackFloor(run), nullptr);
    // CollectLive reads the floor as it stands in the scene, so these snapshots follow each edit
    // without any save.
    const std::string start = Json(*editor.CollectLive());

    run.Click("add cube");
    const std::string afterAdd = Json(*editor.CollectLive());
    ASSERT_NE(afterAdd, start);
    // Obstacle 1 is the cube and 2 is its third speed, an entry its file does not have. The list
    // is filled up with the 1.5 it was already using, giving 1.5, 1.5, 4.
    ASSERT_TRUE(editor.SetSpeed(1, 2, 4.0f));
    ASSERT_TRUE(editor.SetEase(1, 0, EaseType::EaseOutBounce));
    ASSERT_TRUE(editor.BeginDrag(0, 1));
    // Steps of 0.25 are exact in binary, so x reaches exactly 3.0 on the fifth move and the
    // waypoint can be compared without a tolerance.
    for (float x = 2.0f; x <= 3.0f; x += 0.25f) editor.DragTo({x, 2.5f});
    editor.EndDrag();
    const std::string edited = Json(*editor.CollectLive());
    EXPECT_EQ(editor.CollectLive()->obst[0].patrolData->wp[1], engine::Vec2(3.0f, 2.5f));
    EXPECT_EQ(editor.CollectLive()->obst[1].patrolData->vel, (std::vector<float>{1.5f, 1.5f, 4.0f}))
        << "one speed changed; the others keep the value the mover used";

    // The drag is one step, then the ease, the speed, the added cube.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(run.Click("undo"));
    EXPECT_EQ(Json(*editor.CollectLive()), afterAdd);
    ASSERT_TRUE(run.Click("undo"));
    EXPECT_EQ(Json(*editor.CollectLive()), start);
    EXPECT_FALSE(editor.CanUndo());
    // Four redos replay the added cube, the speed, the ease and the drag in that order. They also
    // refill the history, which the check on a new run below depends on.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(run.Click("redo"));
    EXPECT_EQ(Json(*editor.CollectLive()), edited);
    // Undo never reached into the pack: the entry is the file's until update.
    EXPECT_EQ((*editor.PackData().floors)[0]->obst.size(), 2u);
    // The live floor's waypoint is at (3, 2.5) by now, while the entry still has the file's (2,
    // 2): the two must not share their data.
    EXPECT_EQ((*editor.PackData().floors)[0]->obst[0].patrolData->wp[1], engine::Vec2(2.0f, 2.0f));

    // A new run may hand out the same pooled floor object: the history is not its.
    ASSERT_TRUE(editor.CanUndo());
    run.game.Shell()->game->StartNew(true);
    run.Frames(3);
    StepOntoPackFloor(run);
    EXPECT_FALSE(editor.CanUndo());
    // Undo on an empty history has to report false and leave the floor as it is, so the text is
    // taken before the call and compared after it.
    const std::string fresh = Json(*editor.CollectLive());
    EXPECT_FALSE(editor.Undo());
    EXPECT_EQ(Json(*editor.CollectLive()), fresh);
}

TEST(FloorConfigEditor, TheMouseSelectsAnObstacleAndDragsItsWaypoint) {
    EditorRun run(EditEasy(), WorkingCopy(Pack({FloorText("Pair", PATROL_SPHERE + ", " + PATROL_CUBE)})));
    ASSERT_TRUE(run.built);
    run.overlay.SetHeadlessDisplay(960, 960);  // the panel beside the 540-pixel game view, as in the window
    FloorConfigEditor& editor = *run.game.Editor();
    ASSERT_NE(StepOntoPackFloor(run), nullptr);
    ASSERT_TRUE(run.Click("edit with the mouse (Tab)"));
    ASSERT_TRUE(run.game.EditorPanel()->mouseEditing);
    engine::Camera* camera = run.game.Scene().MainCamera();
    ASSERT_NE(camera, nullptr);
    const auto toPanel = [&](engine::Vec3 world) {
        const engine::Vec3 s = camera->WorldToScreenPoint(world);
        return engine::Vec2(s.x, static_cast<float>(engine::Screen::height) - s.y);
    };
    const auto mouse = [&](engine::Vec2 at, bool down, int frames = 1) {
        run.overlay.SetHeadlessMouse(at.x, at.y, down);
        run.Frames(frames);
    };

    // A click on the cube selects it; the camera has finished its climb, so the view stands still enough.
    run.Frames(60);
    const Obstacle* cube = editor.ActiveFloor()->Obstacles()[1];
    const engine::Vec2 onCube = toPanel(cube->view->GetNode().Position());
    editor.floorManager->EditorRestartMove();  // the cube sits on its first waypoint for a moment
    const engine::Vec2 start = toPanel(editor.FloorToWorld({2.0f, 4.0f}));
    mouse(start, false);
    mouse(start, true);
    mouse(start, false);
    EXPECT_EQ(editor.selectedObstacle, 1) << "clicked at " << start.x << "," << start.y << " (cube seen at "
                                          << onCube.x << "," << onCube.y << ")";

    // Press on the handle of waypoint 2 (0, 3) and drag it to (-1, 2).
    const std::string before = Json(*editor.CollectLive());
    const engine::Vec2 from = toPanel(editor.FloorToWorld({0.0f, 3.0f}));
    const engine::Vec2 to = toPanel(editor.FloorToWorld({-1.0f, 2.0f}));
    mouse(from, false);
    mouse(from, true);
    for (int i = 1; i <= 4; ++i) mouse(from + (to - from) * (static_cast<float>(i) / 4.0f), true);
    mouse(to, false);
    const engine::Vec2 moved = editor.CollectLive()->obst[1].patrolData->wp[2];
    EXPECT_NEAR(moved.x, -1.0f, 0.03f);
    EXPECT_NEAR(moved.y, 2.0f, 0.03f);
    EXPECT_EQ(editor.CollectLive()->obst[1].patrolData->wp[0], engine::Vec2(2.0f, 4.0f)) << "only that waypoint";
    // Regression: the floor's first edit forgot the selection one step into the drag.
    EXPECT_EQ(editor.selectedObstacle, 1) << "the dragged obstacle stays selected";

    // One drag, one undo.
    ASSERT_TRUE(run.Click("undo"));
    EXPECT_EQ(Json(*editor.CollectLive()), before);
    EXPECT_EQ(editor.selectedObstacle, 1);

}

// A selection made on a floor before its first edit survives that edit.
TEST(FloorConfigEditor, ASelectionOnANewFloorSurvivesItsFirstFieldEdit) {
    EditorRun run(EditEasy(), WorkingCopy(Pack({FloorText("Pair", PATROL_SPHERE + ", " + PATROL_CUBE)})));
    ASSERT_TRUE(run.built);
    FloorConfigEditor& editor = *run.game.Editor();
    ASSERT_NE(StepOntoPackFloor(run), nullptr);
    editor.SelectObstacle(1);
    ASSERT_TRUE(editor.SetSpeed(1, 0, 2.5f));
    EXPECT_EQ(editor.selectedObstacle, 1);
    EXPECT_FLOAT_EQ(editor.CollectLive()->obst[1].patrolData->vel[0], 2.5f);
}

TEST(FloorConfigEditor, AddingAndDeletingRenumberAndGuardTheStep) {
    EditorRun run(EditEasy(), WorkingCopy(Pack({FloorText("A", PATROL_SPHERE), FloorText("B", PATROL_CUBE)})));
    ASSERT_TRUE(run.built);
    FloorConfigEditor& editor = *run.game.Editor();
    run.Frames(5);
    // The empty first floor is not from the pack: it can be added, not updated.
    run.Click("add sphere");
    run.Click("update");
    EXPECT_NE(editor.Message().find("not from the pack"), std::string::npos) << editor.Message();
    run.Click("add to pack");
    EXPECT_EQ(editor.Message(), "Added new level");
    // The pack held entries 0 and 1, so the new one is appended as 2 and the live floor takes that
    // index; from here on it can be updated.
    EXPECT_EQ(editor.ActiveFloor()->GetId(), 2);
    EXPECT_EQ(editor.StatusLine(), "packId: Easy index: 0 c: 3");
    run.Click("next level >");
    EXPECT_EQ(editor.StatusLine(), "packId: Easy index: 1 c: 3");

    // Two presses within 0.3 s step once.
    const Floor* before = run.game.Editor()->floorManager->Current();
    // Time moves only when frames run, so these two calls happen at the same moment and the second
    // falls inside the guard.
    editor.MoveToNextFloor();
    const Floor* after = run.game.Editor()->floorManager->Current();
    editor.MoveToNextFloor();
    EXPECT_NE(after, before);
    EXPECT_EQ(run.game.Editor()->floorManager->Current(), after);
    // Lets the guard time run out, so the next call steps again.
    run.Frames(20);
    editor.MoveToNextFloor();
    EXPECT_NE(run.game.Editor()->floorManager->Current(), after);

    // Deleting the active entry renumbers the floors above it and leaves the file one shorter.
    CompoundFloor* floor = editor.ActiveFloor();
    ASSERT_NE(floor, nullptr);
    // Read before the deletion, which sets the floor's id to -1 to cut it loose from the pack.
    const int id = floor->GetId();
    run.Click("delete");
    EXPECT_EQ(editor.Message(), "Deleted from pack. index " + std::to_string(id));
    EXPECT_EQ(floor->GetId(), -1);
    const PackReadResult read = PackJson::Read(ReadAll(run.Data() / "easyPack.txt"));
    ASSERT_TRUE(read.pack);
    // Two floors at the start, one added and one deleted.
    EXPECT_EQ(read.pack->FloorCount(), 2);
    // With two entries left the valid indices are 0 and 1. A live floor still holding 2 would have
    // missed the renumbering, and its next update would go past the end.
    for (const Floor* live : editor.floorManager->Floors()) EXPECT_LT(live->GetId(), 2);
}

TEST(FloorConfigEditor, PackIdsAreClampedAndEveryEditNeedsTheInjectedPack) {
    SceneOptions options;
    // Out of range on purpose: 7 is brought down to the last pack, the hard one.
    options.editPack = 7;
    EditorRun run(options);
    ASSERT_TRUE(run.built);
    EXPECT_EQ(run.game.Editor()->CurrentPackName(), "hardPack.txt");
    FloorConfigEditor& editor = *run.game.Editor();
    run.Frames(12);  // the first run is built 0.1 s after the scene starts
    // With the pack not injected, both the live edit and the write have to be refused, so the
    // obstacle count and the file are checked as well as the message.
    editor.InjectPack = false;
    const std::size_t before = editor.ActiveFloor()->Obstacles().size();
    run.Click("add cube");
    run.Click("add to pack");
    EXPECT_EQ(editor.Message(), "Error. Pack not injected.");
    EXPECT_EQ(editor.ActiveFloor()->Obstacles().size(), before);
    EXPECT_EQ(ReadAll(run.Data() / "hardPack.txt"), ReadAll(run.assets / "resources" / "hardPack.txt"));
}

TEST(FloorConfigEditor, TestThisFloorPlaysItInAnotherProcessAndShowsThePassRate) {
    EditorRun run(EditEasy(), WorkingCopy(Pack({FloorText("Open", "")})));
    ASSERT_TRUE(run.built);
    FloorConfigEditor& editor = *run.game.Editor();
    editor.playtestProgram = UPSLING_BINARY;
    editor.playtestAttempts = 2;
    ASSERT_NE(StepOntoPackFloor(run), nullptr);
    ASSERT_TRUE(run.Click("test this floor"));
    ASSERT_TRUE(editor.PlaytestRunning()) << editor.PlaytestResult();
    // The editor keeps running meanwhile; the result arrives with a later frame.
    for (int i = 0; i < 600 && editor.PlaytestRunning(); ++i) {
        run.Frames(1);
        usleep(100000);
    }
    ASSERT_FALSE(editor.PlaytestRunning()) << "the playtest still runs after 60 s (the editor kills it on exit)";
    EXPECT_EQ(editor.PlaytestResult(), "Pass rate 100% (2/2)");

    editor.playtestProgram = "/no/such/upsling";
    EXPECT_FALSE(editor.StartPlaytest());
    EXPECT_NE(editor.PlaytestResult().find("could not start"), std::string::npos) << editor.PlaytestResult();
}

}  // namespace
}  // namespace game
