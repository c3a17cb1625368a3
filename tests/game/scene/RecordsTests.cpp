// The records: the best ten runs kept in the store, shown by the menu's
// leaderboard button, across launches.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Text.h"
#include "game/bot/UiButtons.h"
#include "game/core/AppManager.h"
#include "game/core/GameScreen.h"
#include "game/core/Tower.h"
#include "game/scene/ShellPrefabs.h"
#include "game/services/HouseAdverts.h"
#include "game/storage/Leaderboards.h"
#include "game/storage/CustomPrefs.h"
#include "game/ui/RecordsScreen.h"
#include "tests/app/RunUpsling.h"
#include "tests/game/bot/GameRun.h"

namespace {

using game::Leaderboards;
using game::RunRecord;

TEST(Records, TheBestTenAreKeptBestFirstAndARevivedRunReplacesItsOwnRecord) {
    std::vector<RunRecord> records;
    for (int i = 0; i < 12; ++i) Leaderboards::Merge(records, {i * 10, 1, i, 1000 + i, i});
    ASSERT_EQ(records.size(), Leaderboards::MAX_RECORDS);
    EXPECT_EQ(records.front().score, 110);
    EXPECT_EQ(records.back().score, 20) << "the two lowest fell off";
    // The run of score 50 went on after a revive and scored more: one record, moved up.
    Leaderboards::Merge(records, {150, 2, 9, 2000, 5});
    EXPECT_EQ(records.size(), Leaderboards::MAX_RECORDS);
    EXPECT_EQ(records.front(), (RunRecord{150, 2, 9, 2000, 5}));
    EXPECT_EQ(std::count_if(records.begin(), records.end(), [](const RunRecord& r) { return r.run == 5; }), 1);
    // Equal scores: the earlier run first.
    std::vector<RunRecord> ties;
    Leaderboards::Merge(ties, {7, 1, 1, 300, 1});
    Leaderboards::Merge(ties, {7, 1, 1, 200, 2});
    EXPECT_EQ(ties.front().run, 2);
}

TEST(Records, StoredTextSurvivesARoundTripAndBadTextIsSkipped) {
    const std::vector<RunRecord> records = {{120, 3, 40, 1767225600, 9}, {8, 1, 2, 1767225700, 10}};
    EXPECT_EQ(Leaderboards::Decode(Leaderboards::Encode(records)), records);
    // Written exactly as stores already on players' disks hold it.
    EXPECT_EQ(Leaderboards::Encode(records), "[[120,3,40,1767225600,9],[8,1,2,1767225700,10]]");
    EXPECT_EQ(Leaderboards::Encode({}), "[]");
    struct Case {
        const char* text;
        std::size_t kept;
    };
    const Case cases[] = {
        {"", 0},
        {"not json", 0},
        {"{\"a\":1}", 0},
        {"[[1,1,1,1,1],[1,2],\"x\",[-5,1,1,1,1],[1,0,1,1,1],[1.5,1,1,1,1],[9,1,1,1,2]]", 2},
        {"[[99999999999,1,1,1,1]]", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Leaderboards::Decode(c.text).size(), c.kept) << c.text;
}

// A death in the records is saved with it: nothing is left waiting in the
// store, and a run that does not make the ten leaves the store untouched.
TEST(Records, ADeathThatMakesTheTenIsSavedAtOnceAndOneThatDoesNotWritesNothing) {
    upsling_test::GameRun run(3);
    ASSERT_TRUE(run.built);
    run.RunUntil([] { return false; }, 5);
    game::Tower* tower = run.game.Scene().FindComponent<game::Tower>();
    ASSERT_NE(tower, nullptr);
    engine::PreferenceStore& store = game::CustomPrefs::Store(run.game.Scene());
    for (int i = 0; i < static_cast<int>(Leaderboards::MAX_RECORDS); ++i) {
        if (i > 0) run.game.Shell()->game->StartNew(true);
        ASSERT_TRUE(game::CustomPrefs::Save(run.game.Scene()));
        tower->PlayerDied.Raise(100 + i);
        EXPECT_EQ(store.PendingChangeCount(), 0u) << "run " << i << " waits in the store";
    }
    ASSERT_EQ(Leaderboards::Records(run.game.Scene()).size(), Leaderboards::MAX_RECORDS);
    const std::string stored = store.GetString(Leaderboards::recordsKey, "");
    struct Case {
        const char* what;
        int score;
        bool enters;
    };
    // The lowest kept is 100, and of two equal scores the earlier run stays.
    const Case cases[] = {{"below the ten", 3, false}, {"equal to the lowest", 100, false}, {"above the lowest", 150, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run.game.Shell()->game->StartNew(true);
        ASSERT_TRUE(game::CustomPrefs::Save(run.game.Scene()));
        tower->PlayerDied.Raise(c.score);
        EXPECT_EQ(store.PendingChangeCount(), 0u);
        const std::vector<RunRecord> records = Leaderboards::Records(run.game.Scene());
        ASSERT_EQ(records.size(), Leaderboards::MAX_RECORDS);
        EXPECT_EQ(records.front().score == c.score, c.enters);
        EXPECT_EQ(store.GetString(Leaderboards::recordsKey, "") != stored, c.enters);
        EXPECT_EQ(records.back().score, c.enters ? 101 : 100);
    }
}

// SIGKILL (no handler, no exit path) right after a death, in a child that
// builds the whole game: the next start reads that run's record.
TEST(RecordsKill, ARecordSurvivesAProcessKilledRightAfterTheDeath) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        {
            upsling_test::GameRun run(3);
            game::Tower* tower = run.built ? run.game.Scene().FindComponent<game::Tower>() : nullptr;
            if (tower) {
                run.RunUntil([] { return false; }, 5);
                tower->PlayerDied.Raise(42);
                const std::string dir = run.dir.Dir().string();
                if (write(fds[1], dir.data(), dir.size()) < 0) _exit(3);
            }
            close(fds[1]);
            raise(SIGKILL);
        }
        _exit(2);
    }
    close(fds[1]);
    std::string dir;
    char buffer[512];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) dir.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    const int status = upsling_test::Wait(pid, "the game killed after a death", 60);
    ASSERT_TRUE(status >= 0 && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    ASSERT_FALSE(dir.empty()) << "the child built no game";
    std::vector<RunRecord> records;
    {
        engine::PreferenceStore store((std::filesystem::path(dir) / "prefs.sqlite").string());
        engine::Scene scene({.prefs = &store});
        records = Leaderboards::Records(scene);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    ASSERT_EQ(records.size(), 1u) << "the run's record was lost with the process";
    EXPECT_EQ(records.front().score, 42);
}

TEST(Records, TheLeaderboardButtonShowsEachRunsDeathAcrossLaunchesWithTheBestMarked) {
    upsling_test::TempPrefsDir kept{"records"};
    {
        upsling_test::GameRun run(3);
        ASSERT_TRUE(run.built);
        run.RunUntil([] { return false; }, 5);
        game::Tower* tower = run.game.Scene().FindComponent<game::Tower>();
        ASSERT_NE(tower, nullptr);
        // Two deaths of one run (a revive between them) and one of the next.
        tower->PlayerDied.Raise(12);
        tower->PlayerDied.Raise(30);
        ASSERT_EQ(Leaderboards::Records(run.game.Scene()).size(), 1u) << "a revived run keeps one record";
        run.game.Shell()->game->StartNew(true);
        tower->PlayerDied.Raise(7);
        ASSERT_EQ(Leaderboards::Records(run.game.Scene()).size(), 2u);
        run.game.SavePreferences();  // as at exit or when the window loses focus
        std::filesystem::copy(run.dir.Dir(), kept.Dir(), std::filesystem::copy_options::recursive |
                                                             std::filesystem::copy_options::overwrite_existing);
    }
    upsling_test::GameRun again(3, {}, UPSLING_TEST_ASSETS, [&](const std::filesystem::path& dir) {
        std::filesystem::copy(kept.Dir(), dir, std::filesystem::copy_options::recursive |
                                                   std::filesystem::copy_options::overwrite_existing);
    });
    ASSERT_TRUE(again.built);
    game::RecordsScreen* screen = again.game.GetRecordsScreen();
    ASSERT_NE(screen, nullptr);
    again.RunUntil([] { return false; }, 30);
    EXPECT_FALSE(screen->IsOpen());
    ASSERT_TRUE(game::PushButtonPress(again.game.Scene(), "leaderboard"));
    again.RunUntil([&] { return screen->IsOpen(); }, 10);
    ASSERT_TRUE(screen->IsOpen());
    EXPECT_TRUE(screen->rows[0].node->ActiveSelf());
    EXPECT_EQ(screen->rows[0].score->text, "30");
    EXPECT_TRUE(screen->rows[0].bestMark->ActiveSelf()) << "the best run is marked";
    EXPECT_TRUE(screen->rows[1].node->ActiveSelf());
    EXPECT_EQ(screen->rows[1].score->text, "7");
    EXPECT_FALSE(screen->rows[1].bestMark->ActiveSelf());
    EXPECT_FALSE(screen->rows[2].node->ActiveSelf());
    EXPECT_FALSE(screen->empty->ActiveSelf());
    ASSERT_TRUE(game::PushButtonPress(again.game.Scene(), "records_close"));
    again.RunUntil([&] { return !screen->IsOpen(); }, 10);
    EXPECT_FALSE(screen->IsOpen());
    // Escape on the records (or the shop) goes back to the menu; it does not quit from under them.
    ASSERT_TRUE(game::PushButtonPress(again.game.Scene(), "leaderboard"));
    again.RunUntil([&] { return screen->IsOpen(); }, 10);
    again.game.Shell()->app->OnBack();
    EXPECT_FALSE(screen->IsOpen());
    EXPECT_FALSE(again.game.QuitRequested());
    ASSERT_TRUE(game::PushButtonPress(again.game.Scene(), "shop"));
    again.RunUntil([] { return false; }, 30);
    again.game.Shell()->app->OnBack();
    again.RunUntil([] { return false; }, 30);
    EXPECT_FALSE(again.game.QuitRequested());
    again.game.Shell()->app->OnBack();
    EXPECT_TRUE(again.game.QuitRequested()) << "Escape on the bare menu still quits";
}

}  // namespace

namespace {

// The floor editors show the floor being edited: no menu over it, no advert banner.
TEST(EditorLook, TheEditorsShowNoMenuAndNoBannerWhilePlayShowsBoth) {
    struct Case {
        const char* name;
        int editPack;
        bool design;
        bool menuAndBanner;
    };
    const Case cases[] = {{"play", -1, false, true}, {"floor editor", 0, false, false}, {"design tool", -1, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::SceneOptions options;
        options.editPack = c.editPack;
        options.design = c.design;
        upsling_test::GameRun run(5, options);
        ASSERT_TRUE(run.built);
        game::HouseAdverts* adverts = run.game.GetHouseAdverts();
        ASSERT_NE(adverts, nullptr);
        // Long enough for the banner to load and show in play.
        run.RunUntil([] { return false; }, 600);
        EXPECT_EQ(adverts->banner->ActiveInHierarchy(), c.menuAndBanner);
        const engine::Node* menu = run.game.Scene().FindNode("MenuCanvas");
        EXPECT_EQ(menu && menu->ActiveInHierarchy(), c.menuAndBanner);
    }
}

}  // namespace
