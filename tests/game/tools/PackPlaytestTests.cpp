// The pack playtest on the real headless game scene: the auto-player passes
// an open floor every time, never passes a wall, and the verdict reaches the
// exit code and the JSON table.
#include "game/scene/PlaytestScenes.h"
#include "game/tools/PackPlaytest.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/io/ImageFile.h"
#include "engine/io/Paths.h"
#include "game/floors/PackJson.h"
#include "tests/game/core/TuningFixture.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// A cube that barely moves: a fixed block for the purposes of a fixture.
std::string Block(float x, float y, float width) {
    return R"({"moveType": 0, "patrolData": {"wp": [{"x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) +
           R"(}, {"x": )" + std::to_string(x + 0.01f) + R"(, "y": )" + std::to_string(y) +
           R"(}], "vel": [0.1, 0.1]}, "view": {"shape": 1, "size": {"x": )" + std::to_string(width) +
           R"(, "y": 1, "z": 1}}})";
}

const std::string OPEN_FLOOR = R"({"name": "Open", "height": 6})";
// Four wide cubes edge to edge across the screen and past both edges.
const std::string WALL_FLOOR = [] {
    std::string obst;
    for (int i = 0; i < 4; ++i) obst += (i ? ", " : "") + Block(-3.0f + 2.0f * static_cast<float>(i), 3.0f, 2.4f);
    return R"({"name": "Wall", "height": 6, "obst": [)" + obst + "]}";
}();
// Anchors on one point: the ball can reach the line but never land between them.
const std::string NO_SLING_FLOOR =
    R"({"name": "No Sling", "height": 6, "slingData": {"useCustomSling": true,
        "leftPointPosition": {"x": 0, "y": 0, "z": 0}, "rightPointPosition": {"x": 0, "y": 0, "z": 0}}})";

std::string Pack(const std::vector<std::string>& floors) {
    std::string text = R"({"id": 0, "floors": [)";
    for (std::size_t i = 0; i < floors.size(); ++i) text += (i ? ", " : "") + floors[i];
    return text + "]}";
}

FloorData ReadFloor(const std::string& floorJson) {
    const PackReadResult read = PackJson::Read(Pack({floorJson}));
    EXPECT_TRUE(read.pack && read.problems.empty()) << floorJson;
    return read.pack && read.pack->FloorCount() == 1 ? *(*read.pack->floors)[0] : FloorData{};
}

class PackPlaytestTest : public ::testing::Test {
protected:
    PackPlaytestTest() {
        engine::Paths::SetAssetsPath(UPSLING_TEST_ASSETS);
        dir = fs::temp_directory_path() / ("upsling-playtest-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
        options.attempts = 2;  // enough to show the rates; every attempt builds a scene
    }
    ~PackPlaytestTest() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    std::string Write(const std::string& name, const std::string& text) const {
        const fs::path file = dir / name;
        std::ofstream(file) << text;
        return file.string();
    }

    upsling_test::TuningStatics statics;
    fs::path dir;
    PackPlaytestOptions options;
};

TEST_F(PackPlaytestTest, OutcomeOfEachFixtureFloor) {
    PackPlaytest playtest(MakePlaytestScenes());
    std::string error;
    ASSERT_TRUE(playtest.Load(error)) << error;
    struct Case {
        const std::string* floor;
        int attempts;
        AttemptOutcome outcome;  // of every attempt
    };
    for (const Case c : {Case{&OPEN_FLOOR, 4, AttemptOutcome::Passed}, Case{&WALL_FLOOR, 2, AttemptOutcome::Hit},
                         // Touching the line outside the anchors is no landing.
                         Case{&NO_SLING_FLOOR, 1, AttemptOutcome::Setup}}) {
        const FloorData floor = ReadFloor(*c.floor);
        options.attempts = c.attempts;
        const FloorPlayResult r = playtest.PlayFloorAttempts(0, floor, options);
        EXPECT_EQ(r.attempts, c.attempts) << floor.name;
        EXPECT_EQ(r.passes, c.outcome == AttemptOutcome::Passed ? c.attempts : 0) << floor.name;
        EXPECT_EQ(r.outcomes[static_cast<std::size_t>(c.outcome)], c.attempts) << floor.name << ": " << ToString(c.outcome);
    }
}

TEST_F(PackPlaytestTest, SeedsMeetTheFloorAtDifferentMomentsAndReplay) {
    // A long bar sweeping the screen: how long the bot waits for the open
    // side depends on where the bar is when the ball arrives.
    const FloorData floor = ReadFloor(
        R"({"name": "Sweep", "height": 6, "obst": [{"moveType": 0, "patrolData": {"wp": [{"x": -4.5, "y": 3},
            {"x": 4.5, "y": 3}], "vel": [2, 2]}, "view": {"shape": 1, "size": {"x": 6, "y": 0.5, "z": 1}}}]})");
    PackPlaytest playtest(MakePlaytestScenes());
    std::string error;
    ASSERT_TRUE(playtest.Load(error)) << error;
    std::vector<float> waits;
    for (unsigned long long seed = 1; seed <= 3; ++seed) {
        const AttemptResult a = playtest.PlayFloor(floor, seed, options);
        EXPECT_EQ(a.outcome, AttemptOutcome::Passed) << seed;
        waits.push_back(a.waitSeconds);
    }
    EXPECT_NE(*std::min_element(waits.begin(), waits.end()), *std::max_element(waits.begin(), waits.end()))
        << "attempts that all play the same moment measure one attempt";
    // Nothing of one attempt leaks into the next.
    EXPECT_FLOAT_EQ(playtest.PlayFloor(floor, 2, options).waitSeconds, waits[1]);
}

TEST_F(PackPlaytestTest, VerdictAndExitCode) {
    struct Case {
        std::string name;
        std::string text;  // empty: the file does not exist
        int code;
        std::string line;  // a line the report must hold
    };
    const std::vector<Case> cases = {
        {"open.txt", Pack({OPEN_FLOOR}), 0, "open.txt: floor 0 \"Open\": 2/2 passed (100%)"},
        {"mixed.txt", Pack({OPEN_FLOOR, WALL_FLOOR}), 1,
         "mixed.txt: floor 1 \"Wall\": pass rate 0% is below 50% (2 of 2 failed: 2 hit)"},
        // Playable, but a static problem still fails the file.
        {"static.txt",
         Pack({R"({"name": "Stuck", "height": 6, "obst": [{"moveType": 0, "patrolData": {"wp": [{"x": -3.5, "y": 3},
               {"x": -3.4, "y": 3}], "vel": [0, 1]}, "view": {"shape": 0, "size": {"x": 0.5, "y": 0.5, "z": 0.5}}}]})"}),
         1, "static.txt: floor 0: obst[0].patrolData.vel[0]: speed 0 never ends the segment"},
        {"syntax.txt", "{\"floors\": [", 1, "syntax.txt: line 1"},
        {"missing.txt", "", 1, "missing.txt: cannot open the file"},
    };
    for (const Case& c : cases) {
        const std::string file = c.text.empty() ? (dir / c.name).string() : Write(c.name, c.text);
        std::ostringstream out;
        EXPECT_EQ(RunPackPlaytest(MakePlaytestScenes(), {file}, options, out), c.code) << c.name << "\n" << out.str();
        EXPECT_NE(out.str().find(c.line), std::string::npos) << c.name << "\n" << out.str();
    }
}

TEST_F(PackPlaytestTest, JsonCarriesThePerFloorRates) {
    const std::string open = Write("open.txt", Pack({OPEN_FLOOR}));
    const std::string mixed = Write("mixed.txt", Pack({OPEN_FLOOR, WALL_FLOOR}));
    options.json = true;
    std::ostringstream out;
    EXPECT_EQ(RunPackPlaytest(MakePlaytestScenes(), {open, mixed}, options, out), 1);
    const nlohmann::json j = nlohmann::json::parse(out.str(), nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << out.str();
    EXPECT_FALSE(j.at("ok").get<bool>());
    EXPECT_EQ(j.at("attempts").get<int>(), 2);
    ASSERT_EQ(j.at("packs").size(), 2u);
    EXPECT_TRUE(j["packs"][0]["problems"].empty());
    const auto& floors = j["packs"][1]["floors"];
    ASSERT_EQ(floors.size(), 2u);
    EXPECT_EQ(floors[0]["name"], "Open");
    EXPECT_DOUBLE_EQ(floors[0]["rate"].get<double>(), 1.0);
    EXPECT_EQ(floors[1]["name"], "Wall");
    EXPECT_DOUBLE_EQ(floors[1]["rate"].get<double>(), 0.0);
    EXPECT_EQ(floors[1]["failures"]["hit"].get<int>(), 2);
    EXPECT_DOUBLE_EQ(j["packs"][1]["min"].get<double>(), 0.0);
    EXPECT_DOUBLE_EQ(j["packs"][1]["max"].get<double>(), 1.0);
    ASSERT_EQ(j["packs"][1]["problems"].size(), 1u) << "the wall is the one problem";
}

TEST_F(PackPlaytestTest, ThePngShowsEveryFloorWithItsBar) {
    const std::string mixed = Write("mixed.txt", Pack({OPEN_FLOOR, WALL_FLOOR}));
    options.png = (dir / "rates.png").string();
    std::ostringstream out;
    EXPECT_EQ(RunPackPlaytest(MakePlaytestScenes(), {mixed}, options, out), 1);
    engine::ImageData image;
    std::string error;
    ASSERT_TRUE(engine::ReadImageFile(options.png, image, error)) << error;
    // Rows from y = 90, 22 pixels each; the bar spans x = 240 to 440.
    const auto pixel = [&](int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * image.width + x) * 4;
        return engine::Color(image.rgba[i] / 255.0f, image.rgba[i + 1] / 255.0f, image.rgba[i + 2] / 255.0f, 1.0f);
    };
    const engine::Color open = pixel(390, 90 + 10);
    EXPECT_TRUE(open.g > 0.5f && open.r < 0.4f) << "the open floor passes in full: a green bar to the end";
    const engine::Color wall = pixel(390, 90 + 22 + 10);
    EXPECT_TRUE(wall.r > 0.8f && wall.g > 0.8f) << "the wall passes never: only the grey track";
}

}  // namespace
}  // namespace game
