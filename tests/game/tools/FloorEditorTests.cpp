// The design-time floor tool on the real scene: floors from the pack files
// of an assets folder, new floors with the default obstacles, saving back
// atomically with a backup, and ids that never meet the game's.
#include "game/tools/FloorEditor.h"

#include <gtest/gtest.h>

#include "game/floors/CompoundFloor.h"
#include "game/floors/Obstacle.h"
#include "game/floors/ObstacleView.h"
#include "game/floors/PackJson.h"
#include "game/tools/DesignerFloor.h"
#include "game/tools/PackValidator.h"
#include "tests/game/tools/EditorRun.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using upsling_test::EditorRun;
using upsling_test::ReadAll;
using upsling_test::WriteAll;

// A copy of the shipped assets whose packs the test may change.
class DesignRun {
public:
    // The order matters: the assets are copied first, then prepare edits the copied packs, and
    // only then is EditorRun constructed. Whatever prepare writes is therefore what the editor
    // finds when it loads, and the shipped files stay untouched.
    explicit DesignRun(const std::function<void(const fs::path& resources)>& prepare = {}) {
        fs::copy(UPSLING_TEST_ASSETS, assets.Dir(), fs::copy_options::recursive);
        // Calling an empty std::function throws, so the default argument has to be skipped here.
        if (prepare) prepare(assets.Dir() / "resources");
        SceneOptions options;
        options.design = true;
        run = std::make_unique<EditorRun>(options, [this](const fs::path&) {
            engine::Paths::SetAssetsPath(assets.Dir().string());
        });
        run->assets = assets.Dir();
    }
    fs::path Pack(const char* name) const { return assets.Dir() / "resources" / name; }
    // Dereferences Designer() without a check, so each test asserts run->built before asking for
    // the editor.
    FloorEditor& Editor() const { return *run->game.Designer(); }

    // Declared before run because members are destroyed in reverse order: the scene goes first,
    // while the directory it was pointed at still has its owner.
    upsling_test::TempPrefsDir assets{"design-assets"};
    std::unique_ptr<EditorRun> run;
};

TEST(FloorEditor, ShowsPackFloorsWithIdsTheGameNeverUses) {
    DesignRun d;
    ASSERT_TRUE(d.run->built);
    FloorEditor& editor = d.Editor();
    ASSERT_NE(editor.CurrentFloor(), nullptr) << "the first easy floor is on show";
    for (LevelPackType type : {LevelPackType::Easy, LevelPackType::Medium, LevelPackType::Hard}) {
        const int count = editor.FloorsPacksMap().at(type).FloorCount();
        ASSERT_GT(count, 0);
        // Indices start at zero, so count - 1 is the last floor of the pack, the highest index the
        // editor must accept.
        ASSERT_TRUE(editor.CreateFloor(type, count - 1));
        const int id = editor.CurrentFloor()->GetId();
        // The game's ids: -1, pack indices, index + type x 1000 from the picker, floor counts.
        EXPECT_LT(id, FloorEditor::DESIGNER_ID_BASE + 1) << ToString(type);
        // GetFloor gives the pack's record, CurrentFloor the floor built from it; equal sizes mean
        // no obstacle was dropped or added in building.
        EXPECT_EQ(editor.CurrentFloor()->Obstacles().size(), editor.GetFloor(type, count - 1)->obst.size());
    }
    // The same index in two packs must give two ids, so the pack type has to take part in the id.
    EXPECT_NE(FloorEditor::DesignerFloorId(LevelPackType::Easy, 5), FloorEditor::DesignerFloorId(LevelPackType::Medium, 5));
    DesignerFloor* shown = editor.CurrentFloor();
    EXPECT_FALSE(editor.CreateFloor(LevelPackType::Hard, 999));
    EXPECT_EQ(editor.CurrentFloor(), shown) << "an entry that does not exist leaves the floor on show";
}

TEST(FloorEditor, ANewFloorMadeWithThePanelIsSavedBackWithABackupAndStaysValid) {
    DesignRun d;
    ASSERT_TRUE(d.run->built);
    FloorEditor& editor = d.Editor();
    // Read before any click, as this text serves three checks: the file is unchanged until the
    // save, the backup equals it, and the old floors survive.
    const std::string before = ReadAll(d.Pack("easyPack.txt"));
    const int count = editor.FloorsPacksMap().at(LevelPackType::Easy).FloorCount();

    d.run->Frames(2);
    // The new floor comes first so that the three adds land on it and not on the floor shown at
    // the start. Cube before sphere also fixes the order of obst[0] and obst[1] checked after the
    // save.
    for (const char* button : {"new floor", "add cube", "add sphere", "add spawner"}) ASSERT_TRUE(d.run->Click(button));
    ASSERT_NE(editor.CurrentFloor(), nullptr);
    // The new floor is appended: with count floors at 0 to count - 1, its index is count.
    EXPECT_EQ(editor.CurrentIndex(), count);
    EXPECT_EQ(editor.CurrentFloor()->Obstacles().size(), 2u);
    EXPECT_EQ(editor.CurrentFloor()->Spawners().size(), 1u);
    EXPECT_EQ(ReadAll(d.Pack("easyPack.txt")), before) << "nothing is written before save";
    ASSERT_TRUE(d.run->Click("save pack"));

    EXPECT_EQ(ReadAll(d.Pack("easyPack.txt.bak")), before);
    const std::string saved = ReadAll(d.Pack("easyPack.txt"));
    EXPECT_TRUE(PackValidator::CheckText("easyPack.txt", saved, 16.0f).problems.empty());
    const PackReadResult read = PackJson::Read(saved);
    ASSERT_TRUE(read.pack);
    ASSERT_EQ(read.pack->FloorCount(), count + 1);
    const FloorData& added = *read.pack->floors->back();
    EXPECT_EQ(added.name, "New Floor Easy");
    EXPECT_EQ(added.height, 6.0f);
    ASSERT_EQ(added.obst.size(), 2u);
    EXPECT_EQ(added.obst[0].view->shape, ObstacleShape::Cube);
    EXPECT_EQ(added.obst[0].patrolData->wp, (std::vector<engine::Vec2>{{-3.2f, 4.3f}, {3.2f, 4.3f}}));
    EXPECT_EQ(added.obst[1].view->shape, ObstacleShape::Sphere);
    ASSERT_EQ(added.spawners.size(), 1u);
    EXPECT_EQ(added.spawners[0].view->size, engine::Vec3(0.9f));
    EXPECT_FALSE(added.slingData) << "a full-width sling is left out, as designers write it";
    // The floors that were there are written back as they were read.
    const PackReadResult original = PackJson::Read(before);
    // Floors are compared as re-serialised JSON, so differences in file layout don't matter, only
    // content. The loop stops before index count, which is the added floor.
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(PackJson::ToJson(*(*read.pack->floors)[static_cast<std::size_t>(i)]),
                  PackJson::ToJson(*(*original.pack->floors)[static_cast<std::size_t>(i)]))
            << "floor " << i;
    }
}

TEST(FloorEditor, APackFileThatDidNotLoadIsNeverSavedOver) {
    // Well-formed JSON, but obst is a number where a list belongs, so the load fails on the
    // content and not on the syntax.
    const std::string damaged = R"({"id": 2, "floors": [{"height": 6, "obst": 5}]})";
    DesignRun d([&](const fs::path& resources) { WriteAll(resources / "hardPack.txt", damaged); });
    ASSERT_TRUE(d.run->built);
    FloorEditor& editor = d.Editor();
    EXPECT_EQ(editor.FloorsPacksMap().count(LevelPackType::Hard), 0u);
    EXPECT_NE(editor.Message().find("did not load"), std::string::npos) << editor.Message();

    DesignerFloor* shown = editor.CurrentFloor();
    EXPECT_FALSE(editor.CreateNewFloor(LevelPackType::Hard));
    EXPECT_EQ(editor.CurrentFloor(), shown) << "the floor on show stays when there is no pack";
    // Without this, the comparison above would also hold for two null pointers.
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(editor.SaveChanges(LevelPackType::Hard));
    EXPECT_EQ(ReadAll(d.Pack("hardPack.txt")), damaged);
    // A refused save must stop before the backup step too.
    EXPECT_FALSE(fs::exists(d.Pack("hardPack.txt.bak")));
}

TEST(DesignerFloor, DefaultsAreTheEditorsRecords) {
    const ObstacleData cube = DesignerFloor::GetDefaultCube();
    const ObstacleData sphere = DesignerFloor::GetDefaultSphere();
    const SpawnerData spawner = DesignerFloor::GetDefaultSpawner();
    ASSERT_FALSE(IsEmpty(cube));
    ASSERT_FALSE(IsEmpty(sphere));
    ASSERT_FALSE(IsEmpty(spawner));
    EXPECT_EQ(cube.view->shape, ObstacleShape::Cube);
    EXPECT_EQ(sphere.view->shape, ObstacleShape::Sphere);
    EXPECT_EQ(cube.patrolData->vel, (std::vector<float>{5.5f, 5.5f}));
    EXPECT_TRUE(cube.patrolData->ease.empty());
    EXPECT_EQ(spawner.dist, engine::Vec3(2.5f, 0.0f, 0.0f));
    EXPECT_EQ(spawner.steps->wp, (std::vector<engine::Vec2>{{-6.0f, 2.0f}, {6.0f, 2.0f}}));
    // One ease per waypoint, two here, while the default cube leaves its list empty.
    EXPECT_EQ(spawner.steps->ease, (std::vector<EaseType>{EaseType::Linear, EaseType::Linear}));
    // Each call parses afresh: changing one default never changes the next.
    cube.patrolData->wp[0].x = 99.0f;
    // The write above goes through patrolData even though cube is const, so a default shared
    // between calls would show 99 here instead of -3.2.
    EXPECT_EQ(DesignerFloor::GetDefaultCube().patrolData->wp[0].x, -3.2f);
}

}  // namespace
}  // namespace game
