// The log file stays bounded: it rotates by size and a line that repeats at
// every event is written once, then with its count.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/engine/storage/TempPrefsDir.h"

namespace {

namespace fs = std::filesystem;
using upsling_test::TempPrefsDir;

// The log is reached through static calls, so its echo setting, level and open file outlast a
// single test. The fixture turns the echo off before each test and puts both settings back
// afterwards.
class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::SetStderrEcho(false); }
    void TearDown() override {
        // TearDown runs before the fixture's members are destroyed, so the log is shut down while
        // dir still exists. A test may already have called Shutdown itself, so a second call has
        // to be tolerated.
        engine::Log::Shutdown();
        engine::Log::SetStderrEcho(true);
        engine::Log::SetLevel(engine::LogLevel::Info);
    }
    std::string Text(const std::string& name) const { return TempPrefsDir::ReadBytes(dir.Dir() / name); }
    static int Count(const std::string& text, const std::string& piece) {
        int n = 0;
        for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
        return n;
    }

    TempPrefsDir dir{"log"};
};

TEST_F(LogFileTest, RotatesBySizeAndKeepsAFewFiles) {
    constexpr std::size_t LIMIT = 4096;
    engine::Log::Init(dir.Dir().string(), engine::LogLevel::Info, LIMIT);
    const std::string pad(90, '.');
    // Each message has at least 97 characters, so 400 of them make over 38,000 bytes, more than
    // nine times the limit, which forces repeated rotation.
    for (int i = 0; i < 400; ++i) engine::LogInfo("line {} {}", i, pad);
    engine::Log::Flush();

    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(dir.Dir())) {
        ++files;
        EXPECT_LE(fs::file_size(entry.path()), LIMIT + 200) << entry.path();
    }
    EXPECT_EQ(files, engine::Log::FILES_KEPT);
    EXPECT_TRUE(fs::exists(dir.Dir() / "upsling.1.log"));
    EXPECT_NE(Text("upsling.log").find("line 399 "), std::string::npos) << "the newest lines are in upsling.log";
    EXPECT_EQ(Text("upsling.2.log").find("line 0 "), std::string::npos) << "the oldest were dropped";
}

TEST_F(LogFileTest, ARepeatedWarningIsWrittenOnceThenWithItsCount) {
    engine::Log::Init(dir.Dir().string(), engine::LogLevel::Info);
    for (int i = 0; i < 1234; ++i) {
        engine::LogWarning("could not write the thing");
        // This lands between repeats of the first warning, so repeats must be counted per finished
        // message text, not just for consecutive lines.
        if (i % 100 == 0) engine::LogWarning("another warning {}", i / 500);
    }
    // The totals marked "in all" are written at shutdown, so the file is read only after it.
    engine::Log::Shutdown();
    const std::string text = Text("upsling.log");
    EXPECT_EQ(Count(text, "could not write the thing"), 5) << text;  // once, at 10, 100, 1000 and at the end
    EXPECT_EQ(Count(text, "(seen 1000 times) could not write the thing"), 1);
    EXPECT_EQ(Count(text, "(seen 1234 times in all) could not write the thing"), 1);
    // i = 0..400: 5 times; 500..900: 5 times; 1000..1200: 3 times. Each once, then its total.
    EXPECT_EQ(Count(text, "another warning 0"), 2);
    EXPECT_EQ(Count(text, "(seen 5 times in all) another warning 0"), 1);
    EXPECT_EQ(Count(text, "(seen 3 times in all) another warning 2"), 1);
}

}  // namespace
