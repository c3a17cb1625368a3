// The --bot and --script options of the executable, as a user runs them.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class BotCli : public ::testing::Test {
protected:
    BotCli() : dir(fs::temp_directory_path() / ("upsling-botcli-" + std::to_string(::getpid()))) {
        fs::create_directories(dir / "data");
    }
    ~BotCli() override { fs::remove_all(dir); }

    CliRun Upsling(const std::string& args) {
        const fs::path errPath = dir / "stderr.txt";
        const std::string cmd = std::string(UPSLING_BINARY) + " " + args + " --data-dir " + (dir / "data").string() +
                                " 2>" + errPath.string();
        CliRun r;
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return r;
        char buf[4096];
        while (std::fgets(buf, sizeof buf, p)) r.out += buf;
        const int status = pclose(p);
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(errPath);
        r.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return r;
    }
    fs::path Script(const std::string& text) {
        const fs::path path = dir / "moves.txt";
        std::ofstream(path) << text;
        return path;
    }
    static nlohmann::json Summary(const std::string& out) {
        std::string t = out;
        while (!t.empty() && t.back() == '\n') t.pop_back();
        const auto nl = t.rfind('\n');
        return nlohmann::json::parse(nl == std::string::npos ? t : t.substr(nl + 1), nullptr, false);
    }

    fs::path dir;
};

TEST_F(BotCli, BadScriptLineIsBadUsageAndNothingRuns) {
    const fs::path script = Script("0 down 540 1100\n0.1 press 540 900\n");
    const CliRun r = Upsling("--headless --frames 60 --script " + script.string());
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find(script.string() + ":2:"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("press"), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << "no run, no summary: " << r.out;
    EXPECT_FALSE(fs::exists(dir / "data" / "prefs.sqlite")) << "nothing ran";
}

TEST_F(BotCli, ScriptedShotLandsOnTheSecondFloor) {
    const fs::path script = Script("# one straight pull\n0.5 down 540 1100\n0.55 drag 540 860\n0.6 up 540 860\n");
    const CliRun r = Upsling("--headless --seconds 3 --seed 2 --script " + script.string());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto summary = Summary(r.out);
    ASSERT_FALSE(summary.is_discarded()) << r.out;
    EXPECT_EQ(summary["floors"], 1);
    EXPECT_EQ(summary["deaths"], 0);
}

TEST_F(BotCli, BotStopsAfterTheLandingsAskedFor) {
    const CliRun r = Upsling("--headless --bot --floors 12 --seed 4");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto summary = Summary(r.out);
    ASSERT_FALSE(summary.is_discarded()) << r.out;
    EXPECT_EQ(summary["floors"], 12);
    EXPECT_EQ(summary["exit"], "floors");
    EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
}

TEST_F(BotCli, BotAndScriptDoNotMix) {
    const fs::path script = Script("0 down 1 1\n");
    EXPECT_EQ(Upsling("--headless --bot --script " + script.string()).exitCode, 2);
}

}  // namespace
