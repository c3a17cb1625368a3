// A purchase or a gift collect cut short by SIGKILL (no handler, no exit
// path) in a child process: the store it leaves holds the payment and the
// item, or the gems and the gift, together or not at all.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "engine/scene/Scene.h"
#include "engine/storage/PreferenceStore.h"
#include "game/storage/GeneralSettings.h"
#include "tests/app/RunUpsling.h"
#include "tests/engine/storage/TempPrefsDir.h"

namespace {

using game::DateTime;
using game::GeneralSettings;

// Runs body in a child with its own store on path; the child never returns.
pid_t Child(const std::string& path, void (*body)(const engine::Scene&)) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    engine::PreferenceStore store(path);
    engine::Scene scene({.prefs = &store});
    GeneralSettings::ResetCacheForTests();
    body(scene);
    _exit(0);
}

bool KilledBySigkill(pid_t pid) {
    const int status = upsling_test::Wait(pid, "the store's child process", 60);
    return status >= 0 && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

struct Reopened {
    explicit Reopened(const std::string& path) : store(path), scene({.prefs = &store}) {
        GeneralSettings::ResetCacheForTests();
    }
    ~Reopened() { GeneralSettings::ResetCacheForTests(); }
    engine::PreferenceStore store;
    engine::Scene scene;  // the one the checks read the store through
};

constexpr int PRICE = 300;

TEST(PurchaseKill, KilledRightAfterBuyingKeepsTheItemAndThePayment) {
    upsling_test::TempPrefsDir dir("kill-buy");
    const pid_t pid = Child(dir.PrefsPath(), [](const engine::Scene& scene) {
        GeneralSettings::UpdateGemsCount(scene, 500);
        GeneralSettings::BuySkin(scene, 5, PRICE);
        raise(SIGKILL);
    });
    ASSERT_TRUE(KilledBySigkill(pid));
    Reopened r(dir.PrefsPath());
    EXPECT_EQ(GeneralSettings::GemsCount(r.scene), 500 - PRICE) << "the payment is saved with the item";
    EXPECT_TRUE(GeneralSettings::IsSkinPurchased(r.scene, 5));
    EXPECT_EQ(GeneralSettings::BallSkinId(r.scene), 5);
}

TEST(PurchaseKill, KilledRightAfterAGiftKeepsTheGemsTheCountAndTheTime) {
    upsling_test::TempPrefsDir dir("kill-gift");
    const pid_t pid = Child(dir.PrefsPath(), [](const engine::Scene& scene) {
        GeneralSettings::CollectGift(
            scene, 50,
            DateTime::FromTimePoint(std::chrono::system_clock::time_point(std::chrono::seconds(1'750'000'000))));
        raise(SIGKILL);
    });
    ASSERT_TRUE(KilledBySigkill(pid));
    Reopened r(dir.PrefsPath());
    EXPECT_EQ(GeneralSettings::GemsCount(r.scene), 50);
    EXPECT_EQ(GeneralSettings::GiftsCollected(r.scene), 1) << "else the same gift could be collected again";
    EXPECT_NE(GeneralSettings::GiftCollectTime(r.scene), DateTime::MinValue());
}

// Killed at a random moment of a long run of grants and purchases: the store
// is always between two whole transactions.
TEST(PurchaseKill, KilledAnywhereInAShoppingSpreeLeavesWholeTransactions) {
    std::mt19937 random(1234);
    for (int round = 0; round < 4; ++round) {
        upsling_test::TempPrefsDir dir("kill-spree");
        const pid_t pid = Child(dir.PrefsPath(), [](const engine::Scene& scene) {
            for (int id = 100;; ++id) {
                GeneralSettings::UpdateGemsCount(scene, PRICE);
                GeneralSettings::BuySkin(scene, id, PRICE);
            }
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(5, 60)(random)));
        kill(pid, SIGKILL);
        ASSERT_TRUE(KilledBySigkill(pid));
        Reopened r(dir.PrefsPath());
        const std::vector<int>& owned = GeneralSettings::Purchased(r.scene).skinIds;
        const int gems = GeneralSettings::GemsCount(r.scene);
        SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(owned.size()) + " skins owned");
        EXPECT_TRUE(gems == 0 || gems == PRICE) << gems << " gems: a payment was lost or taken twice";
        if (owned.size() > 1) {
            EXPECT_EQ(GeneralSettings::BallSkinId(r.scene), owned.back()) << "bought but not worn";
        }
    }
}

}  // namespace
