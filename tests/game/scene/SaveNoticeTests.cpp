// The whole scene on a disk that fills up mid-run: one line on screen, once.
#include <memory>

#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/storage/GeneralSettings.h"
#include "game/ui/SaveNotice.h"
#include "tests/engine/storage/SmallDisk.h"
#include "tests/game/bot/GameRun.h"

namespace {

using upsling_test::GameRun;
using upsling_test::SmallDisk;

TEST(SaveNotice, AFullDiskShowsOneLineOnceAndTheGemsStayInPlay) {
    // Declared before run, so when the test returns early the game is destroyed first and the disk
    // under its data directory last.
    std::unique_ptr<SmallDisk> disk;
    GameRun run(7, {}, UPSLING_TEST_ASSETS, [&](const std::filesystem::path& data) {
        // GameRun hands over its data directory before the game is built, so the small disk is in
        // place by the time the store opens. The check of disk below relies on this callback
        // having run inside the constructor.
        disk = std::make_unique<SmallDisk>(1024, data);
    });
    if (!disk->Mounted()) GTEST_SKIP() << disk->Why();
    ASSERT_TRUE(run.built);
    game::SaveNotice* notice = run.game.GetSaveNotice();
    ASSERT_NE(notice, nullptr);
    run.Frame();
    EXPECT_FALSE(notice->Shown());
    EXPECT_EQ(notice->group->alpha, 0.0f);

    disk->Fill(0);
    const int before = game::GeneralSettings::GemsCount(run.game.Scene());
    game::GeneralSettings::UpdateGemsCount(run.game.Scene(), 5);
    run.Frame();
    EXPECT_TRUE(notice->Shown());
    EXPECT_EQ(notice->label->text, "progress cannot be saved: disk full");
    EXPECT_EQ(notice->group->alpha, 1.0f);
    // The failed save does not take the gems back: the count in play still rises by 5.
    EXPECT_EQ(game::GeneralSettings::GemsCount(run.game.Scene()), before + 5);

    // It goes after its show time and stays gone while the saves go on failing.
    const long long showFrames = static_cast<long long>((notice->showSeconds + notice->fadeSeconds) * 60.0f) + 10;
    // A gem is added at frames 0, 20, 40 and so on, so saves keep failing through the whole show
    // and fade. A notice that started over on each failure would still be visible after the loop.
    for (long long i = 0; i < showFrames; ++i) {
        if (i % 20 == 0) game::GeneralSettings::UpdateGemsCount(run.game.Scene(), 1);
        run.Frame();
    }
    EXPECT_EQ(notice->group->alpha, 0.0f);
    game::GeneralSettings::UpdateGemsCount(run.game.Scene(), 1);
    run.Frame();
    EXPECT_EQ(notice->group->alpha, 0.0f);

    // The game shuts down while the disk is still full, and the disk is released only after that.
    run.game.Shutdown();
    EXPECT_TRUE(run.game.ProgressLost());
    disk.reset();
}

}  // namespace
