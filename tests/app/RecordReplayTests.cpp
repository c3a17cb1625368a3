// --record writes a run's pointer events as a script; replaying it with the
// same seed must give the same run, so a player's odd run becomes a test.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/app/RunUpsling.h"

namespace {

using upsling_test::RunUpsling;
using upsling_test::TempDir;

struct RecordCase {
    const char* name;
    std::string input;  // what drives the recorded run
    std::string stop;
};

class RecordReplay : public ::testing::TestWithParam<RecordCase> {};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A summary can come out the same with every event a frame early or late (a
// miss is still a miss), so the replay is recorded too: each event must come
// back in the frame it was recorded in, at the same place.
TEST_P(RecordReplay, ReplayingTheRecordingGivesTheSameRunEventForEvent) {
    const RecordCase& c = GetParam();
    TempDir dir;
    const std::string record = (dir.path / "run.txt").string();
    const std::string again = (dir.path / "replay.txt").string();
    const std::string first = (dir.path / "first").string();
    const std::string second = (dir.path / "second").string();

    const auto recorded = RunUpsling("--headless " + c.input + " " + c.stop + " --seed 21 --data-dir " + first +
                                     " --record " + record);
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    const std::string text = ReadAll(record);
    ASSERT_NE(text.find(" up "), std::string::npos) << "no release was recorded:\n" << text;

    const auto replayed = RunUpsling("--headless --script " + record + " " + c.stop + " --seed 21 --data-dir " +
                                     second + " --record " + again);
    ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
    EXPECT_EQ(upsling_test::LastLine(replayed.out), upsling_test::LastLine(recorded.out));
    EXPECT_EQ(ReadAll(again), text) << "the replay's events differ from the recording's";
}

// The last argument turns a case's name into the test's suffix, so names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Runs, RecordReplay,
    ::testing::Values(RecordCase{"BotClimb", "--bot", "--floors 60"},
                      RecordCase{"ScriptedMissAndRestart",
                                 "--script " + std::string(UPSLING_TEST_DATA) + "/scripts/side-miss.txt",
                                 "--seconds 10"}),
    [](const ::testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.name); });

TEST(RecordReplay, ARecordingThatCannotBeWrittenFailsTheRun) {
    TempDir dir;
    std::ofstream(dir.path / "not-a-folder") << "x";  // a file where the recording's folder should be
    // The path runs through a regular file, so opening it fails whatever rights the user has.
    const auto r = RunUpsling("--headless --frames 30 --data-dir " + (dir.path / "data").string() + " --record " +
                              (dir.path / "not-a-folder" / "run.txt").string());
    EXPECT_NE(r.exitCode, 0);
    // A crash also gives a non-zero code, so the message must name the option too.
    EXPECT_NE(r.err.find("--record"), std::string::npos) << r.err;
}

}  // namespace
