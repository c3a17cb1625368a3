/*
 * Tests how packs and text files are found, read, saved and converted on disk. Each test gets its
 * own temporary tree with separate data, assets and working folders, because the functions under
 * test resolve names against different ones: shipped packs under the assets, development packs
 * read from the working folder but saved under the assets, and working copies in the data folder.
 * Failures are checked through captured log lines as well as through return values. The conversion
 * test goes through the data folder from input files to output and parses the result again.
 */
#include "game/floors/FileHelper.h"

#include <filesystem>
#include <fstream>
#include <random>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/io/FileIO.h"
#include "engine/io/Paths.h"
#include "game/floors/PackJson.h"
#include "game/floors/PackJsonConvert.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Points the persistent data folder, the assets folder and the working folder
// at a fresh temporary tree, and puts all three back afterwards.
class FileHelperTest : public ::testing::Test {
protected:
    // The three current folders are saved before any of them is changed. The random suffix keeps
    // test processes that run at the same time out of each other's trees.
    void SetUp() override {
        savedData = engine::Paths::PersistentDataPath();
        savedAssets = engine::Paths::AssetsPath();
        savedCwd = fs::current_path();
        root = fs::temp_directory_path() / ("upsling-filehelper-" + std::to_string(std::random_device{}()));
        fs::create_directories(root / "data");
        fs::create_directories(root / "assets" / "resources");
        fs::create_directories(root / "work");
        engine::Paths::SetPersistentDataPath((root / "data").string());
        engine::Paths::SetAssetsPath((root / "assets").string());
        fs::current_path(root / "work");
    }
    // The working folder is moved back first, since some platforms refuse to delete a directory
    // that a process is working in. The error_code form of remove_all keeps a failed cleanup from
    // throwing.
    void TearDown() override {
        fs::current_path(savedCwd);
        engine::Paths::SetPersistentDataPath(savedData);
        engine::Paths::SetAssetsPath(savedAssets);
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // Creates the missing parent folders first, because an ofstream does not. Binary mode keeps
    // the bytes exactly as given, so text comparisons hold on any platform.
    static void Write(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    fs::path root;
    std::string savedData, savedAssets;
    fs::path savedCwd;
};

TEST_F(FileHelperTest, ShippedPackIsTheResourceNamedWithoutItsExtension) {
    Write(root / "assets" / "resources" / "easyPack.txt", R"({"id": 0, "floors": [{"name": "a", "height": 5}]})");
    engine::LogCapture log;
    const auto pack = FileHelper::LoadPack("easyPack.txt");
    ASSERT_TRUE(pack);
    EXPECT_EQ(pack->FloorCount(), 1);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    // The right side is an optional, and an empty optional never equals a string, so this also
    // fails if the file cannot be read at all.
    EXPECT_EQ(FileHelper::LoadTextAssetResource("easyPack").value_or(""), engine::FileIO::ReadText((root / "assets" / "resources" / "easyPack.txt").string()));
    EXPECT_FALSE(FileHelper::LoadTextAssetResource("nothing"));
}

TEST_F(FileHelperTest, ShippedPackThatCannotBeReadLogsItsFileName) {
    Write(root / "assets" / "resources" / "mediumPack.txt", "{\"id\": 1, \"floors\": [");
    // The names cover a resource that does not exist, one whose JSON is cut short, one with no dot
    // in it, and the empty name. Each has to come back empty and leave an error that ends in the
    // name as it was passed.
    for (const char* name : {"hardPack.txt", "mediumPack.txt", "txt", ""}) {
        engine::LogCapture log;
        EXPECT_FALSE(FileHelper::LoadPack(name)) << name;
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, std::string("FAILED TO FIND PACK ") + name)) << name;
    }
    engine::LogCapture log;
    FileHelper::LoadPack("mediumPack.txt");
    // The text has 21 characters, so column 22 is the position just past its end, where the parser
    // still expected more.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "mediumPack.txt: line 1, column 22")) << "the reason is logged too";
}

// A field of the wrong type costs only that field. The floor stays in the list, so the count is 2
// and later floors keep their index, and the log has a warning rather than an error.
TEST_F(FileHelperTest, ShippedPackWithABadFieldLoadsWithAWarning) {
    Write(root / "assets" / "resources" / "hardPack.txt",
          R"({"id": 2, "floors": [{"height": "x"}, {"height": 6}]})");
    engine::LogCapture log;
    const auto pack = FileHelper::LoadPack("hardPack.txt");
    ASSERT_TRUE(pack);
    EXPECT_EQ(pack->FloorCount(), 2);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "hardPack.txt: floor 0: height: expected a number, got string"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(FileHelperTest, DevelopmentPacksReadFromTheWorkingFolderAndSaveToTheDataFolder) {
    EXPECT_FALSE(FileHelper::LoadFloorsFromFile("Easy"));
    Write(root / "work" / "Assets" / "Resources" / "Floors" / "Easy.json", "{\"id\": 0}");
    EXPECT_EQ(FileHelper::LoadFloorsFromFile("Easy").value_or(""), "{\"id\": 0}");

    FileHelper::SaveFloors("Medium", "{\"id\": 1}");
    EXPECT_EQ(engine::FileIO::ReadText((root / "assets" / "Resources" / "Floors" / "Medium.json").string()).value_or(""),
              "{\"id\": 1}");
    // An empty name or empty text must write nothing. Without that rule the first call would leave
    // a file called just ".json" and the second an empty Hard.json.
    FileHelper::SaveFloors("", "{\"id\": 1}");
    FileHelper::SaveFloors("Hard", "");
    EXPECT_FALSE(fs::exists(root / "assets" / "Resources" / "Floors" / "Hard.json"));
    EXPECT_FALSE(fs::exists(root / "assets" / "Resources" / "Floors" / ".json"));
}

// Missing and empty files both give a pack of the requested type, so a new pack can start from
// nothing. Text that is present but does not parse gives no pack and an error with the position.
TEST_F(FileHelperTest, MissingOrEmptyDevelopmentPackIsAnEmptyPackOfThatType) {
    const auto missing = FileHelper::LoadFloorsPack(LevelPackType::Hard);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->id, LevelPackType::Hard);
    EXPECT_EQ(missing->FloorCount(), 0);

    Write(root / "work" / "Assets" / "Resources" / "Floors" / "Medium.json", "");
    const auto empty = FileHelper::LoadFloorsPack(LevelPackType::Medium);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->id, LevelPackType::Medium);

    Write(root / "work" / "Assets" / "Resources" / "Floors" / "Easy.json", "not json");
    engine::LogCapture log;
    EXPECT_FALSE(FileHelper::LoadFloorsPack(LevelPackType::Easy));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Easy.json: line 1, column"));
}

TEST_F(FileHelperTest, SaveFloorsFailureIsLoggedWithItsReason) {
    // A file where the folder should be makes the write fail.
    Write(root / "assets" / "Resources", "in the way");
    engine::LogCapture log;
    FileHelper::SaveFloors("Easy", "{}");
    // An assertion rather than an expectation, because calling back() on an empty list of lines
    // would be undefined.
    ASSERT_EQ(log.Count(engine::LogLevel::Error), 1);
    const std::string& line = log.Lines().back().message;
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    EXPECT_EQ(line.rfind("ERROR save floors Easy\n", 0), 0u) << line;
    EXPECT_GT(line.size(), std::string("ERROR save floors Easy\n").size()) << "the failure's text follows";
}

TEST_F(FileHelperTest, WorkingCopiesLiveInThePersistentDataFolder) {
    EXPECT_FALSE(FileHelper::LoadTextFromFile("easyPack.txt"));
    EXPECT_TRUE(FileHelper::SaveTextToFile("easyPack.txt", "one"));
    // The second save has to replace the first text, not append to it.
    EXPECT_TRUE(FileHelper::SaveTextToFile("easyPack.txt", "two"));
    EXPECT_EQ(FileHelper::LoadTextFromFile("easyPack.txt").value_or(""), "two");
    EXPECT_TRUE(fs::exists(root / "data" / "easyPack.txt"));
}

TEST_F(FileHelperTest, NamesCannotLeaveTheirFolder) {
    Write(root / "secret.txt", "secret");
    Write(root / "assets" / "secret.json", "secret");
    // These are a climb out of the folder, a climb hidden behind a subfolder, an absolute path and
    // the empty name. The second one resolves to "../secret.txt", so a check of the first
    // component alone would let it through.
    for (const std::string& name :
         std::vector<std::string>{"../secret.txt", "a/../../secret.txt", (root / "secret.txt").string(), ""}) {
        engine::LogCapture log;
        EXPECT_FALSE(FileHelper::LoadTextFromFile(name)) << name;
        EXPECT_FALSE(FileHelper::SaveTextToFile(name, "x")) << name;
        EXPECT_FALSE(FileHelper::LoadFloorsFromFile(name)) << name;
    }
    engine::LogCapture log;
    FileHelper::SaveFloors("../../escape", "{}");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ERROR save floors ../../escape\n"));
    EXPECT_FALSE(fs::exists(root / "escape.json"));
    // The file outside the folder still has its old text, so none of the refused saves wrote to
    // it.
    EXPECT_EQ(engine::FileIO::ReadText((root / "secret.txt").string()).value_or(""), "secret");
    // A subfolder is allowed, since the path stays inside its folder.
    EXPECT_TRUE(FileHelper::IsSafeName("packs/easyPack.txt"));
}

// Waypoints of obstacles are rounded to three decimals: 1.23456 becomes 1.235, -2.0004 becomes
// -2.0 and 0.0005 becomes 0.001. Spawner paths in the same floor keep all their digits, which
// shows the rounding is applied by field and not to every number in the file.
TEST_F(FileHelperTest, ConvertRoundsObstacleWaypointsOnlyAndWritesPack2) {
    Write(root / "data" / "easy.txt", R"({"id": 0, "floors": [{"height": 5,
        "obst": [{"patrolData": {"wp": [{"x": 1.23456, "y": -2.0004}, {"x": 0.0005, "y": 3}], "vel": [2.5]},
                  "view": {"shape": 1, "size": {"x": 1, "y": 1, "z": 1}}}],
        "spawners": [{"dist": {"x": 2.5}, "steps": {"wp": [{"x": -6.12345, "y": 2.98765}, {"x": 6, "y": 2}]}}]}]})");
    // There is deliberately no medium.txt. This pack is valid although it has no floors, and its
    // output proves that the conversion goes on after the missing one.
    Write(root / "data" / "hard.txt", R"({"id": 2, "floors": []})");
    engine::LogCapture log;
    PackJsonConvert::ConvertAll();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "medium.txt")) << "a missing input is reported and skipped";
    EXPECT_FALSE(fs::exists(root / "data" / "mediumPack2.txt"));
    EXPECT_TRUE(fs::exists(root / "data" / "hardPack2.txt"));

    const auto text = FileHelper::LoadTextFromFile("easyPack2.txt");
    ASSERT_TRUE(text);
    const auto r = PackJson::Read(*text);
    ASSERT_TRUE(r.pack);
    const FloorData& floor = *(*r.pack->floors)[0];
    const auto& wp = floor.obst.at(0).patrolData->wp;
    EXPECT_EQ(wp[0], engine::Vec2(1.235f, -2.0f));
    EXPECT_EQ(wp[1], engine::Vec2(0.001f, 3.0f));
    EXPECT_EQ(floor.obst[0].patrolData->vel, std::vector<float>{2.5f});
    EXPECT_EQ(floor.spawners.at(0).steps->wp[0], engine::Vec2(-6.12345f, 2.98765f)) << "spawner paths stay";
    // Looks at the raw text, because parsing would hide the number format: a whole value is
    // written with its decimal, as -2.0.
    EXPECT_NE(text->find(R"({"x":1.235,"y":-2.0})"), std::string::npos) << *text;
}

}  // namespace
}  // namespace game
