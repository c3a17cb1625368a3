// The game on a disk that fills up or is read-only: what was saved is read,
// what could not be saved is said once, and the exit code tells the truth.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/ExitCode.h"
#include "tests/app/RunUpsling.h"
#include "tests/engine/storage/SmallDisk.h"

namespace {

using upsling_test::RunUpsling;
using upsling_test::SmallDisk;
using upsling_test::Summary;

// Counts matches, not lines: two on one line give 2, and the search resumes one character on, so
// overlapping matches count too.
int CountLines(const std::string& text, const std::string& piece) {
    int n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

// Each test starts from a store that an ordinary 60-floor run left on the small disk; that run's
// summary, kept in saved, is the yardstick for later runs.
class NothingLost : public ::testing::Test {
protected:
    void SetUp() override {
        if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
        const auto first = RunUpsling("--headless --bot --floors 60 --seed 3 --data-dir " + Data());
        ASSERT_EQ(first.exitCode, 0) << first.err;
        saved = Summary(first.out);
        // Progress must be above its starting values, or a run that read nothing back could still
        // match it.
        ASSERT_GT(saved["gems"].get<int>(), 0);
        ASSERT_GT(saved["stage"].get<int>(), 1);
    }
    std::string Data() const { return (disk.Dir() / "data").string(); }

    SmallDisk disk{4096};
    nlohmann::json saved;
};

TEST_F(NothingLost, AFullDiskRunPlaysOnSaysSoOnceExitsNotSavedAndTheNextStartHasWhatWasSavedBefore) {
    // Filled only after SetUp's run has saved, so a store already exists and it is the later saves
    // that find no room.
    disk.Fill(0);
    const auto full = RunUpsling("--headless --bot --floors 300 --seed 4 --data-dir " + Data());
    EXPECT_EQ(full.exitCode, engine::ToInt(engine::ExitCode::NotSaved)) << full.err;
    const auto played = Summary(full.out);
    ASSERT_TRUE(played.is_object()) << full.out;
    EXPECT_GT(played["gems"].get<int>(), saved["gems"].get<int>()) << "the run kept its progress in memory";
    // Each message must appear exactly once, however many saves fail over the 300 floors.
    EXPECT_EQ(CountLines(full.err, "could not save"), 1) << full.err;
    EXPECT_EQ(CountLines(full.err, "save(s) failed in a row"), 1) << full.err;

    disk.Free();
    const auto next = RunUpsling("--headless --frames 5 --data-dir " + Data());
    EXPECT_EQ(next.exitCode, 0) << next.err;
    // Without --bot nothing plays during these five frames, so the totals must equal the first
    // run's, not the larger ones the full-disk run held in memory.
    EXPECT_EQ(Summary(next.out)["gems"], saved["gems"]);
    EXPECT_EQ(Summary(next.out)["stage"], saved["stage"]);
}

TEST_F(NothingLost, AReadOnlyFolderShowsTheStoredProgress) {
    ASSERT_TRUE(disk.SetReadOnly(true));
    const auto readOnly = RunUpsling("--headless --bot --floors 20 --seed 5 --data-dir " + Data());
    const auto played = Summary(readOnly.out);
    ASSERT_TRUE(played.is_object()) << readOnly.out << readOnly.err;
    // At least, not equal: the bot may add to the stored gems in memory.
    EXPECT_GE(played["gems"].get<int>(), saved["gems"].get<int>()) << "the stored gems were read";
    EXPECT_GE(played["stage"].get<int>(), saved["stage"].get<int>());
    EXPECT_EQ(readOnly.exitCode, engine::ToInt(engine::ExitCode::NotSaved));
    EXPECT_EQ(CountLines(readOnly.err, "read-only"), 1) << readOnly.err;
    EXPECT_LE(CountLines(readOnly.err, "could not save"), 1) << readOnly.err;
    ASSERT_TRUE(disk.SetReadOnly(false));
}

}  // namespace
