/*
 * Tests how floor numbers turn into packs and stages, and how packs are loaded and their failures
 * reported. The fixture writes three small packs to a temporary assets folder, and Build then
 * creates a configuration with a difficulty table, followed by a picker that reads both. A stage
 * adds an offset to the floor number, the sum selects a table row, and that row's weights decide
 * the pack drawn. Other tests feed in broken packs, change the table and raise the remote fetch
 * event, or switch to development packs in the working folder.
 */
#include "game/floors/FloorPicker.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/io/FileIO.h"
#include "engine/io/Paths.h"
#include "engine/scene/Scene.h"
#include "game/core/GameConfig.h"
#include "game/services/RemoteConfigManager.h"
#include "tests/game/core/TuningFixture.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using upsling_test::Table;

// A pack whose floors are named "<prefix>0", "<prefix>1", ...
std::string PackText(int id, const std::string& prefix, int floors) {
    // PackText(0, "easy", 2) gives a pack with id 0 and the floors "easy0" and "easy1". The
    // separator goes before each floor but the first, since JSON allows no trailing comma.
    std::string text = "{\"id\": " + std::to_string(id) + ", \"floors\": [";
    for (int i = 0; i < floors; ++i) {
        if (i) text += ", ";
        text += "{\"name\": \"" + prefix + std::to_string(i) + "\", \"height\": 5}";
    }
    return text + "]}";
}

// Packs in a temporary assets folder, a configuration with a table and the
// picker created after it, as the scene does.
class FloorPickerTest : public ::testing::Test {
protected:
    // The packs have 3, 4 and 5 floors and different name prefixes, so both the name of a floor
    // and the range of valid indices show which pack it came from.
    void SetUp() override {
        root = fs::temp_directory_path() / ("upsling-picker-" + std::to_string(std::random_device{}()));
        fs::create_directories(root / "resources");
        engine::Paths::SetAssetsPath(root.string());
        WritePack("easyPack", PackText(0, "easy", 3));
        WritePack("mediumPack", PackText(1, "medium", 4));
        WritePack("hardPack", PackText(2, "hard", 5));
    }
    // The scene goes first, so the picker and configuration are gone before their files. The
    // statics member restores the assets path later, when the fixture itself is destroyed.
    void TearDown() override {
        scene.reset();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // Opening the stream truncates an existing file, so a test can replace a pack that SetUp
    // wrote.
    void WritePack(const std::string& name, const std::string& text) {
        std::ofstream(root / "resources" / (name + ".txt"), std::ios::binary) << text;
    }
    // May be called more than once in a test. Each call destroys the previous scene, so a
    // reference returned earlier must not be used afterwards; the picker member then points to the
    // new one.
    FloorPicker& Build(std::vector<DifficultyLevel> table, bool useNewFloors = false) {
        scene = std::make_unique<engine::Scene>();
        GameConfigValues values;
        values.diffuclties = std::move(table);
        config = &scene->CreateNode("config").AddComponent<GameConfig>(values);
        engine::Node& node = scene->CreateNode("picker");
        // The node is inactive while the picker is added, so that useNewFloors is set before the
        // picker wakes and loads its packs. Activating it earlier would load with the default
        // source.
        node.SetActive(false);
        picker = &node.AddComponent<FloorPicker>(config);
        picker->useNewFloors = useNewFloors;
        node.SetActive(true);
        // A fixed seed makes the draws repeat from run to run, so the statistical checks cannot
        // fail by chance on one run and pass on the next.
        picker->rnd.Seed(20240611);
        return *picker;
    }

    // Declared first and so destroyed last, which puts the tuning values back after everything
    // that uses them has gone.
    upsling_test::TuningStatics statics;
    fs::path root;
    std::unique_ptr<engine::Scene> scene;
    GameConfig* config = nullptr;
    FloorPicker* picker = nullptr;
};

// One row per pack so that a pick shows which row a floor number fell in.
std::vector<DifficultyLevel> RowPerPack() {
    // Floors 0 to 9 are Easy, 10 to 24 Medium, 25 to 44 Hard, and from 45 on Medium again.
    return {{0, {{LevelPackType::Easy, 1}}},
            {10, {{LevelPackType::Medium, 1}}},
            {25, {{LevelPackType::Hard, 1}}},
            {45, {{LevelPackType::Medium, 1}}}};
}

TEST_F(FloorPickerTest, WeightedPickFollowsTheRowWeights) {
    struct Case {
        std::vector<PackWeight> mix;
        std::array<double, 3> share;  // expected Easy, Medium, Hard
    };
    // The third mix shows that zero and negative weights count as no weight at all. The fourth
    // shows that entries for the same pack add up: Hard twice with 1 equals Easy once with 2, so
    // each gets half.
    const Case cases[] = {
        {{{LevelPackType::Easy, 3}, {LevelPackType::Medium, 1}}, {0.75, 0.25, 0.0}},
        {{{LevelPackType::Easy, 1}, {LevelPackType::Medium, 1}, {LevelPackType::Hard, 2}}, {0.25, 0.25, 0.5}},
        {{{LevelPackType::Easy, 0}, {LevelPackType::Medium, -4}, {LevelPackType::Hard, 1}}, {0.0, 0.0, 1.0}},
        {{{LevelPackType::Hard, 1}, {LevelPackType::Hard, 1}, {LevelPackType::Easy, 2}}, {0.5, 0.0, 0.5}},
    };
    constexpr int DRAWS = 20000;
    for (const Case& c : cases) {
        FloorPicker& p = Build({{0, c.mix}, {10, c.mix}});
        std::array<int, 3> counts{};
        for (int i = 0; i < DRAWS; ++i) {
            // The floor numbers run from 1 to 9, which all fall in the row starting at 0.
            const int pack = static_cast<int>(p.PickRandomPack(1 + i % 9));
            // Checked before the value is used as an index into counts.
            ASSERT_TRUE(pack >= 0 && pack < 3) << pack;
            ++counts[pack];
        }
        for (int k = 0; k < 3; ++k) {
            const double share = static_cast<double>(counts[k]) / DRAWS;
            // A pack without weight must never be drawn, so this is exact. For the others the
            // tolerance of 0.015 is over four standard deviations, since a share of one half over
            // 20000 draws varies by about 0.0035.
            if (c.share[k] == 0.0) {
                EXPECT_EQ(counts[k], 0) << "pack " << k;
            } else {
                EXPECT_NEAR(share, c.share[k], 0.015) << "pack " << k;
            }
        }
    }
}

TEST_F(FloorPickerTest, RowOfAFloorIsTheLastRowStartingAtOrBeforeIt) {
    FloorPicker& p = Build(Table({0, 10, 25, 45}));
    const std::map<int, int> rowOf = {{0, 0}, {9, 0}, {10, 1}, {12, 1}, {24, 1}, {25, 2},
                                      {44, 2}, {45, 3}, {46, 3}, {100000, 3}};
    for (const auto& [floor, row] : rowOf) EXPECT_EQ(p.FloorToDifficultyLevelIndex(floor), row) << floor;

    // The second table starts at 1, so floor 0 lies before every row. The new picker is read
    // through the member because p refers to the one that this call destroyed.
    Build(Table({1, 10}));
    EXPECT_EQ(picker->FloorToDifficultyLevelIndex(0), 0) << "a floor before the table uses the first row";
}

TEST_F(FloorPickerTest, StageOffsetContinuesTheTableNumbering) {
    FloorPicker& p = Build(RowPerPack());
    // Stage n starts where row n - 1 starts: stage 2 at 10 and stage 3 at 25. Stages under 1 use
    // the first row, and those beyond the table stay at the last start, 45.
    const std::map<int, int> offsetOf = {{-3, 0}, {0, 0}, {1, 0}, {2, 10}, {3, 25}, {4, 45}, {10, 45}};
    for (const auto& [stage, offset] : offsetOf) {
        engine::LogCapture log;
        p.SetStage(stage);
        EXPECT_EQ(p.stageLevelsOffset, offset) << "stage " << stage;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "stage levels offset " + std::to_string(offset)));
    }

    p.SetStage(1);
    EXPECT_EQ(p.PickRandomPack(12), LevelPackType::Medium);  // table floor 12: row 1
    p.SetStage(3);
    EXPECT_EQ(p.PickRandomPack(1), LevelPackType::Hard);     // table floor 26: row 2
    EXPECT_EQ(p.PickRandomPack(19), LevelPackType::Hard);    // table floor 44
    EXPECT_EQ(p.PickRandomPack(20), LevelPackType::Medium);  // table floor 45: row 3
    EXPECT_EQ(p.PickRandomPack(500), LevelPackType::Medium) << "past the table the last row stays";
}

TEST_F(FloorPickerTest, TransitionFloorsStandAtRowStartsAndThenEveryLastStageLength) {
    FloorPicker& p = Build(Table({0, 10, 25, 45}));
    struct Case {
        int stage, floor, result;
    };
    // The result is the number of the stage that begins there, or -1. The start of row i gives i +
    // 1, so 10 gives 2 and 45 gives 4. After the table the last length, 45 - 25 = 20, repeats: 65
    // gives 5, 85 gives 6, and 2045 is 100 lengths further than 45 and gives 104. With stage 3 the
    // offset is 25, so provider floor 20 is table floor 45.
    const Case cases[] = {
        {1, 0, -1},  // table floor 0 is never a transition, though row 0 starts there
        {1, 1, -1},  {1, 9, -1},  {1, 10, 2}, {1, 11, -1}, {1, 25, 3}, {1, 45, 4},
        {1, 46, -1}, {1, 65, 5},  {1, 75, -1}, {1, 85, 6},  {1, 64, -1}, {1, 2045, 104},
        {3, 1, -1},  {3, 20, 4},  {3, 40, 5}, {3, 30, -1},  // offset 25
        {10, 20, 5},  // offset stops at the last row: 45
    };
    for (const Case& c : cases) {
        p.SetStage(c.stage);
        EXPECT_EQ(p.IsNextState(c.floor), c.result) << "stage " << c.stage << ", provider floor " << c.floor;
    }
}

TEST_F(FloorPickerTest, StageLengthRepeatsTheLastOneAfterTheTable) {
    FloorPicker& p = Build(Table({0, 10, 25, 45}));
    // The length of stage n is the start of row n less the start of row n - 1: 10, 15, then 20.
    // Stage 0 is treated like stage 1, and stages past the last row keep 20.
    const std::map<int, int> lengthOf = {{0, 10}, {1, 10}, {2, 15}, {3, 20}, {4, 20}, {7, 20}};
    for (const auto& [stage, length] : lengthOf) EXPECT_EQ(p.GetLevelsInStage(stage), length) << stage;
}

TEST_F(FloorPickerTest, FloorsComeFromThePickedPackUniformly) {
    FloorPicker& p = Build(Table({0, 10}));
    ASSERT_TRUE(p.PacksLoaded()) << p.LoadError();
    std::set<std::string> seen;
    // With five floors, 500 draws miss a given one with a chance of 0.8 to the power 500, so a
    // name absent from the set means its index cannot be drawn.
    for (int i = 0; i < 500; ++i) {
        const int index = p.PickRandomIndexFromPack(LevelPackType::Hard);
        const auto floor = p.GetFloor(LevelPackType::Hard, index);
        ASSERT_TRUE(floor) << index;
        seen.insert(floor->name);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"hard0", "hard1", "hard2", "hard3", "hard4"}));
    // The Easy pack has three floors, so 2 is its last valid index. An index out of range, or a
    // type that has no pack in the list, gives an empty result and not some other floor.
    EXPECT_FALSE(p.GetFloor(LevelPackType::Easy, 3)) << "one past the end";
    EXPECT_FALSE(p.GetFloor(LevelPackType::Easy, -1));
    EXPECT_FALSE(p.GetFloor(LevelPackType::Transit, 0));
}

// One broken pack and the two places where its problem must appear. The log and LoadError are
// matched separately because their wording can differ for the same problem.
struct BadPack {
    const char* resource;
    const char* text;      // null: no such file; "@syntax": the shared broken fixture
    const char* logged;    // on the error log
    const char* reported;  // in LoadError
};
// GoogleTest finds this overload by argument lookup and uses it to print the parameter. A null
// text is replaced, since streaming a null char pointer is undefined.
void PrintTo(const BadPack& p, std::ostream* os) { *os << p.resource << " (" << (p.text ? p.text : "missing") << ")"; }

class FloorPickerBadPack : public FloorPickerTest, public ::testing::WithParamInterface<BadPack> {};

TEST_P(FloorPickerBadPack, IsLoggedAndReportedAsALoadFailure) {
    const BadPack& c = GetParam();
    // SetUp has already written a valid pack under this name, so it is removed first. With a null
    // text nothing is written back and the resource is missing.
    fs::remove(root / "resources" / (std::string(c.resource) + ".txt"));
    if (c.text) {
        const std::string text =
            std::string(c.text) == "@syntax"
                ? engine::FileIO::ReadText(std::string(UPSLING_TEST_DATA) + "/packs/broken_syntax.txt").value_or("")
                : std::string(c.text);
        // A fixture that cannot be read turns into empty text above. Stopping here keeps that from
        // passing as just another broken pack.
        ASSERT_FALSE(text.empty());
        WritePack(c.resource, text);
    }
    // The capture starts before Build, because the packs are loaded while the picker wakes.
    engine::LogCapture log;
    FloorPicker& p = Build(Table({0, 10}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.logged));
    EXPECT_FALSE(p.PacksLoaded());
    EXPECT_NE(p.LoadError().find(c.reported), std::string::npos) << p.LoadError();
    // With a single bad pack the error has to stay on one line, so a newline would mean that a
    // good pack was reported too.
    EXPECT_EQ(p.LoadError().find('\n'), std::string::npos) << "only the bad pack is reported: " << p.LoadError();
    ASSERT_EQ(p.packs.size(), 3u) << "the slot stays, so the others keep their index";
    // The slot of the bad pack may be empty or have no floors and is then skipped. A pack that did
    // load must sit at the index equal to its id, because lookups go by type.
    for (int k = 0; k < 3; ++k) {
        if (p.packs[k] && p.packs[k]->FloorCount() > 0) {
            EXPECT_EQ(static_cast<int>(p.packs[k]->id), k);
        }
    }
}

// Test names must be unique and may hold only letters, digits and underscores, and easyPack occurs
// four times, so the kind of fault is appended. The kinds follow the order of the parameter list
// below, so a case inserted there needs its name at the same place here.
std::string BadPackName(const ::testing::TestParamInfo<BadPack>& info) {
    static const char* const kinds[] = {"Missing",        "SyntaxError",     "NotAnObject", "NoFloors",
                                        "EndsTheStageEarly", "FrozenObstacle", "NoView",      "WrongType"};
    return std::string(info.param.resource) + kinds[info.index % 8];
}

// For the tall floor the limit is 16 - 1 = 15, so 20 fails. In the case with two zero speeds the
// log names the second one, vel[1], while LoadError gives the first and only counts the rest. A
// height given as a string, which FileHelper alone accepts with a warning, is an error once the
// picker loads the pack.
INSTANTIATE_TEST_SUITE_P(
    Packs, FloorPickerBadPack,
    ::testing::Values(
        BadPack{"mediumPack", nullptr, "FAILED TO FIND PACK mediumPack.txt", "mediumPack.txt: no such resource"},
        BadPack{"hardPack", "@syntax", "FAILED TO FIND PACK hardPack.txt", "hardPack.txt: line "},
        BadPack{"easyPack", "[1, 2]", "FAILED TO FIND PACK easyPack.txt", "easyPack.txt"},
        BadPack{"easyPack", R"({"id": 0, "floors": []})", "easyPack.txt: the pack has no floors",
                "easyPack.txt: the pack has no floors"},
        // The rules validate-packs applies: the game used to play these.
        BadPack{"mediumPack", R"({"id": 1, "floors": [{"height": 5}, {"height": 20}]})",
                "mediumPack.txt: floor 1: height: height 20 is taller than 15",
                "mediumPack.txt: floor 1: height: height 20 is taller than 15 (transit floor height 16 less 1)"},
        BadPack{"hardPack",
                R"({"id": 2, "floors": [{"height": 5, "obst": [{"moveType": 0, "patrolData":
                    {"wp": [{"x": -1, "y": 1}, {"x": 1, "y": 1}], "vel": [0, 0]},
                    "view": {"size": {"x": 1, "y": 1, "z": 1}}}]}]})",
                "hardPack.txt: floor 0: obst[0].patrolData.vel[1]: speed 0 never ends the segment",
                "hardPack.txt: floor 0: obst[0].patrolData.vel[0]: speed 0 never ends the segment (and 1 more; "},
        BadPack{"easyPack",
                R"({"id": 0, "floors": [{"height": 5, "obst": [{"moveType": 0, "patrolData":
                    {"wp": [{"x": -1, "y": 1}, {"x": 1, "y": 1}], "vel": [1, 1]}}]}]})",
                "easyPack.txt: floor 0: obst[0]: empty obstacle: no view",
                "easyPack.txt: floor 0: obst[0]: empty obstacle: no view"},
        BadPack{"easyPack", R"({"id": 0, "floors": [{"height": "5"}]})",
                "easyPack.txt: floor 0: height: expected a number, got string",
                "easyPack.txt: floor 0: height: expected a number, got string"}),
    BadPackName);

TEST_F(FloorPickerTest, ShippedPacksLoad) {
    // Replaces the temporary folder from SetUp, so that Build reads the real packs.
    engine::Paths::SetAssetsPath(UPSLING_TEST_ASSETS);
    engine::LogCapture log;
    FloorPicker& p = Build(Table({0, 10}));
    EXPECT_TRUE(p.PacksLoaded()) << p.LoadError();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(p.packs[k]);
        EXPECT_EQ(static_cast<int>(p.packs[k]->id), k) << "the list is indexed by pack type";
    }
}

TEST_F(FloorPickerTest, RemoteFetchRebuildsTheWeightsFromTheCurrentTable) {
    FloorPicker& p = Build(RowPerPack());
    // A row's weights are stored as a list in which each pack's id is repeated as often as its
    // weight, so a uniform draw from the list follows the weights. Hard with 2 and Easy with 1
    // become {2, 2, 0}.
    EXPECT_EQ(p.weights, (std::vector<std::vector<int>>{{0}, {1}, {2}, {1}}));
    config->difficulties.difficulties = {{0, {{LevelPackType::Hard, 2}, {LevelPackType::Easy, 1}}},
                                         {10, {{LevelPackType::Easy, 1}}}};
    RemoteConfigManager::OnRemoteFetchComplete.Raise();
    EXPECT_EQ(p.weights, (std::vector<std::vector<int>>{{2, 2, 0}, {0}}));

    scene.reset();  // the picker's subscription goes with it
    // Raising the event after the scene has gone would call into a destroyed picker if its
    // subscription had stayed behind.
    RemoteConfigManager::OnRemoteFetchComplete.Raise();
    EXPECT_FALSE(RemoteConfigManager::OnRemoteFetchComplete.HasListeners());
}

TEST_F(FloorPickerTest, ARowWithNothingToPickFallsBackToEasyWithAnError) {
    engine::LogCapture log;
    // Row 1 has only a zero weight and row 2 has no entries at all. Both are reported when the
    // weights are built, and both draw Easy, while row 0 is unaffected.
    FloorPicker& p = Build({{0, {{LevelPackType::Hard, 1}}}, {10, {{LevelPackType::Hard, 0}}}, {20, {}}});
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "difficulty row 1 has no pack with a positive weight"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "difficulty row 2 has no pack with a positive weight"));
    EXPECT_EQ(p.PickRandomPack(5), LevelPackType::Hard);
    EXPECT_EQ(p.PickRandomPack(15), LevelPackType::Easy);
    EXPECT_EQ(p.PickRandomPack(25), LevelPackType::Easy);
}

TEST_F(FloorPickerTest, ATableTooShortForAStageLengthGivesNoTransitionsPastIt) {
    // A stage length is the distance between two row starts, so a single row gives none and the
    // length is 0. There is then nothing to repeat, and no floor is a transition. Stage 5 falls
    // back to the start of the only row, which is 0.
    FloorPicker& p = Build(Table({0}));
    EXPECT_EQ(p.GetLevelsInStage(1), 0);
    EXPECT_EQ(p.IsNextState(10), -1);
    EXPECT_EQ(p.IsNextState(1), -1);
    p.SetStage(5);
    EXPECT_EQ(p.stageLevelsOffset, 0);
    EXPECT_EQ(p.PickRandomPack(7), LevelPackType::Easy);
}

TEST_F(FloorPickerTest, DevelopmentSwitchReadsPacksFromTheWorkingFolder) {
    // Its destructor runs when the test body ends, before TearDown deletes the tree that the
    // working folder lies in.
    struct RestoreCwd {
        fs::path saved = fs::current_path();
        ~RestoreCwd() { fs::current_path(saved); }
    } restoreCwd;  // also when an assertion ends the test early
    fs::create_directories(root / "work" / "Assets" / "Resources" / "Floors");
    std::ofstream(root / "work" / "Assets" / "Resources" / "Floors" / "Easy.json") << PackText(0, "dev", 2);
    std::ofstream(root / "work" / "Assets" / "Resources" / "Floors" / "Medium.json") << PackText(1, "devm", 1);
    std::ofstream(root / "work" / "Assets" / "Resources" / "Floors" / "Hard.json") << PackText(2, "devh", 1);
    fs::current_path(root / "work");
    {
        FloorPicker& p = Build(Table({0, 10}), true);
        EXPECT_TRUE(p.PacksLoaded()) << p.LoadError();
        ASSERT_TRUE(p.GetFloor(LevelPackType::Easy, 1));
        EXPECT_EQ(p.GetFloor(LevelPackType::Easy, 1)->name, "dev1") << "not the shipped easy pack";
    }
    // Done between the two scopes, because packs are read when a picker is built: only the second
    // picker sees the file missing.
    fs::remove(root / "work" / "Assets" / "Resources" / "Floors" / "Hard.json");
    {
        // A missing development file is an empty pack: nothing to draw from.
        FloorPicker& p = Build(Table({0, 10}), true);
        EXPECT_FALSE(p.PacksLoaded());
        EXPECT_NE(p.LoadError().find("Hard.json: the pack has no floors"), std::string::npos) << p.LoadError();
        ASSERT_EQ(p.packs.size(), 3u);
        // The empty pack still carries the Hard id and keeps its slot, so the list remains indexed
        // by type even though the load counts as failed.
        EXPECT_EQ(p.packs[2]->id, LevelPackType::Hard);
    }
}

}  // namespace
}  // namespace game
