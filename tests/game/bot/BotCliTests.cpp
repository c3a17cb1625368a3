// The --bot and --script options of the executable, as a user runs them.
#include <gtest/gtest.h>


#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/app/RunUpsling.h"

namespace {

namespace fs = std::filesystem;

// Gives a test its own scratch folder, named after the process id so that test processes running
// side by side do not collide. GoogleTest builds a new fixture for each test and the destructor
// removes the folder, so no saved data carries over.
class BotCli : public ::testing::Test {
protected:
    BotCli() : dir(fs::temp_directory_path() / ("upsling-botcli-" + std::to_string(::getpid()))) {
        fs::create_directories(dir / "data");
    }
    ~BotCli() override { fs::remove_all(dir); }

    upsling_test::Outcome Upsling(const std::string& args) {
        return upsling_test::RunUpsling(args + " --data-dir " + (dir / "data").string());
    }
    fs::path Script(const std::string& text) {
        const fs::path path = dir / "moves.txt";
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the path reaches the executable.
        std::ofstream(path) << text;
        return path;
    }
    static nlohmann::json Summary(const std::string& out) { return upsling_test::Summary(out); }

    fs::path dir;
};

TEST_F(BotCli, BadScriptLineIsBadUsageAndNothingRuns) {
    const fs::path script = Script("0 down 540 1100\n0.1 press 540 900\n");
    const upsling_test::Outcome r = Upsling("--headless --frames 60 --script " + script.string());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(script.string() + ":2:"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("press"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << "no run, no summary: " << r.out;
    EXPECT_FALSE(fs::exists(dir / "data" / "prefs.sqlite")) << "nothing ran";
}

TEST_F(BotCli, ScriptedShotLandsOnTheSecondFloor) {
    // x stays at 540 through the pull, so the shot has no sideways part. Release at 0.6 s leaves
    // 2.4 s of the run for the flight.
    const fs::path script = Script("# one straight pull\n0.5 down 540 1100\n0.55 drag 540 860\n0.6 up 540 860\n");
    const upsling_test::Outcome r = Upsling("--headless --seconds 3 --seed 2 --script " + script.string());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto summary = Summary(r.out);
    // Output that does not parse as JSON gives a discarded value, which must not be indexed.
    ASSERT_FALSE(summary.is_discarded()) << r.out;
    EXPECT_EQ(summary["floors"], 1);
    EXPECT_EQ(summary["deaths"], 0);
}

TEST_F(BotCli, BotStopsAfterTheLandingsAskedFor) {
    const upsling_test::Outcome r = Upsling("--headless --bot --floors 12 --seed 4");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto summary = Summary(r.out);
    ASSERT_FALSE(summary.is_discarded()) << r.out;
    EXPECT_EQ(summary["floors"], 12);
    EXPECT_EQ(summary["exit"], "floors");
    EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
}

TEST_F(BotCli, BotAndScriptDoNotMix) {
    // The script itself is well formed, so exit code 2 comes from the pair of options and not from
    // a parse error.
    const fs::path script = Script("0 down 1 1\n");
    EXPECT_EQ(Upsling("--headless --bot --script " + script.string()).exitCode, 2);
}

}  // namespace
