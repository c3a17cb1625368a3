// The game killed at random moments (SIGKILL: no handler, no exit path) must
// leave a preference store that opens, passes SQLite's integrity check, and
// never holds less progress than an earlier kill left behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <sqlite3.h>

#include "tests/app/RunUpsling.h"

namespace {

namespace fs = std::filesystem;

// Progress a bot run only ever adds to (no shop spends gems in bot play).
struct Progress {
    long long gems = 0;
    long long stage = 1;
};

std::string QueryText(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
        if (const unsigned char* t = sqlite3_column_text(st, 0)) out = reinterpret_cast<const char*>(t);
    }
    sqlite3_finalize(st);
    return out;
}

long long QueryInt(sqlite3* db, const char* key, long long fallback) {
    sqlite3_stmt* st = nullptr;
    long long value = fallback;
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
        if (sqlite3_step(st) == SQLITE_ROW) value = sqlite3_column_int64(st, 0);
    }
    sqlite3_finalize(st);
    return value;
}

// The highest stage the game's log says was reached (each line is written
// just after that stage was saved).
long long HighestStageLogged(const fs::path& log) {
    std::ifstream in(log);
    long long highest = 1;
    std::string line;
    while (std::getline(in, line)) {
        const auto at = line.find("Stage ");
        if (at == std::string::npos || line.find(" reached", at) == std::string::npos) continue;
        highest = std::max(highest, std::atoll(line.c_str() + at + 6));
    }
    return highest;
}

using upsling_test::Spawn;

TEST(KillHarness, StoreSurvivesTwentyKillsAndProgressNeverGoesBack) {
    upsling_test::TempDir dir;
    const fs::path data = dir.path / "data";
    std::mt19937 rng(20261223);  // fixed: the same moments every run
    std::uniform_int_distribution<int> delayMs(40, 700);
    // Progress saved by an orderly run first: every kill then lands on a store
    // that has something to lose, however slow the build is to start.
    const auto seed = upsling_test::RunUpsling("--headless --bot --floors 15 --seed 99 --data-dir " + data.string());
    ASSERT_EQ(seed.exitCode, 0) << seed.err;
    Progress seen;
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2((data / "prefs.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        seen = Progress{QueryInt(db, "gemsVal", 0), QueryInt(db, "c_stage", 1)};
        sqlite3_close(db);
    }
    ASSERT_GT(seen.gems, 0) << "the orderly run saved no gems: the harness would test nothing";
    ASSERT_GT(HighestStageLogged(data / "upsling.log"), 1) << "no stage reached: the stage check would test nothing";
    for (int kill = 0; kill < 20; ++kill) {
        const pid_t pid = Spawn({UPSLING_BINARY, "--headless", "--bot", "--seconds", "100000", "--seed",
                                 std::to_string(kill + 1), "--data-dir", data.string()});
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(rng)));
        ::kill(pid, SIGKILL);
        upsling_test::Wait(pid, "the game killed at kill " + std::to_string(kill), 30);

        const fs::path prefs = data / "prefs.sqlite";
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(prefs.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK) << "kill " << kill;
        EXPECT_EQ(QueryText(db, "PRAGMA integrity_check"), "ok") << "kill " << kill;
        const Progress now{QueryInt(db, "gemsVal", 0), QueryInt(db, "c_stage", 1)};
        sqlite3_close(db);
        EXPECT_GE(now.gems, seen.gems) << "gems went back after kill " << kill;
        EXPECT_GE(now.stage, seen.stage) << "stage went back after kill " << kill;
        EXPECT_GE(now.stage, HighestStageLogged(data / "upsling.log")) << "a stage reached was lost by kill " << kill;
        seen = now;
    }
    for (const auto& entry : fs::directory_iterator(data)) {
        EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos)
            << "the store was moved aside: " << entry.path();
    }
    // The game itself still starts on the store the kills left.
    const auto r = upsling_test::RunUpsling("--headless --frames 10 --data-dir " + data.string());
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

// SIGINT and SIGTERM stop a headless run the way its limits do: the summary
// is printed, the exit code is 0, and what the run reached is saved (before,
// the process died with 143 and lost the stage reached since the last gem).
class SignalStop : public testing::TestWithParam<int> {};

TEST_P(SignalStop, EndsAHeadlessRunAsANormalStopThatSavesAndSummarises) {
    upsling_test::TempDir dir;
    const fs::path data = dir.path / "data";
    const fs::path out = dir.path / "stdout.txt";
    const pid_t pid = Spawn({UPSLING_BINARY, "--headless", "--bot", "--seconds", "100000", "--seed", "5", "--data-dir",
                             data.string()},
                            out.string());
    ASSERT_GT(pid, 0);
    // The remote values are cached as the first frame takes them over, so the
    // run is playing by then; a slow (sanitizer, loaded) start must not be
    // mistaken for a lost signal.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(data / "remote_config_cache.json") && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::kill(pid, GetParam());
    const int status = upsling_test::Wait(pid, "the game stopped by a signal");
    ASSERT_GE(status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself";
    EXPECT_EQ(WEXITSTATUS(status), 0);

    std::ifstream in(out);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto summary = upsling_test::Summary(text);
    ASSERT_TRUE(summary.is_object()) << text;
    EXPECT_EQ(summary["exit"], "signal");
    EXPECT_GT(summary["frames"].get<long long>(), 0);

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((data / "prefs.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    const long long stage = QueryInt(db, "c_stage", 1), gems = QueryInt(db, "gemsVal", 0);
    const long long best = QueryInt(db, "hsKey", 0);
    sqlite3_close(db);
    EXPECT_EQ(stage, summary["stage"].get<long long>()) << "the stage reached is what the next start finds";
    EXPECT_EQ(gems, summary["gems"].get<long long>());
    // Regression: the run the signal ended did not count for the best.
    EXPECT_EQ(best, summary["best"].get<long long>());
    EXPECT_GE(best, summary["score"].get<long long>());
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalStop, testing::Values(SIGTERM, SIGINT),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM ? "Terminate" : "Interrupt");
                         });

}  // namespace
