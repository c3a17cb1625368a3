// The shop and the gift on the real game scene, headless, through the real
// UI path: presses of the menu's buttons and of the shop's tiles where they
// are on screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sqlite3.h>

#include "engine/input/Pointer.h"
#include "engine/platform/FakePlatform.h"
#include "engine/render/Render.h"
#include "engine/scene/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/bot/UiButtons.h"
#include "game/core/FloorManager.h"
#include "game/core/MenuScreen.h"
#include "game/core/Tower.h"
#include "game/floors/Floor.h"
#include "game/play/Ball.h"
#include "game/scene/EconomyPrefabs.h"
#include "game/scene/ShellPrefabs.h"
#include "game/services/HouseAdverts.h"
#include "game/services/SimulatedMediationSdk.h"
#include "game/storage/CustomPrefs.h"
#include "game/storage/GeneralSettings.h"
#include "game/ui/GiftButton.h"
#include "game/ui/RewardCollectPopup.h"
#include "game/ui/RewardedButton.h"
#include "game/ui/Shop.h"
#include "game/ui/ShopItemBtn.h"
#include "game/visuals/ColorTheme.h"
#include "tests/game/bot/GameRun.h"
#include "tests/UniqueName.h"

namespace game {
namespace {

// A value as the file on disk holds it (only what has been saved).
long long StoredInt(const std::filesystem::path& dir, const char* key, long long fallback) {
    // A connection of its own, so a value the game still holds in memory is not seen. Whatever
    // fails on the way, be it a missing file, table or row, leaves the fallback; the tests pass
    // -1, which none of their expected values equals.
    sqlite3* db = nullptr;
    long long value = fallback;
    if (sqlite3_open_v2((dir / "prefs.sqlite").string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
            if (sqlite3_step(st) == SQLITE_ROW) value = sqlite3_column_int64(st, 0);
        }
        // Finalizing null does nothing, so this also covers a failed prepare. It has to come
        // before the close, which refuses with SQLITE_BUSY while a statement is open.
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return value;
}

struct ShopRun {
    upsling_test::GameRun run;
    // prepare gets the directory before the game reads its store there; the relaunch test uses it
    // to put a saved store in place.
    explicit ShopRun(const std::function<void(const std::filesystem::path&)>& prepare = {}, SceneOptions options = {})
        : run(21, std::move(options), UPSLING_TEST_ASSETS, prepare) {
        // EXPECT, because gtest's fatal ASSERT macros return from the function and cannot be used
        // in a constructor.
        EXPECT_TRUE(run.built);
        Wait(0.5);  // the first run builds behind the menu
    }
    Shop& shop() const { return *run.game.Economy()->shop; }
    Ball& ball() const { return *run.game.GetTower()->ball; }
    // The condition is never true, so RunUntil goes on to its frame limit: 0.5 s is 30 frames, and
    // a part of a frame is cut.
    void Wait(double seconds) { run.RunUntil([] { return false; }, static_cast<long long>(seconds * 60.0)); }
    // A press where the button is on screen, then a few frames for it to act.
    bool Press(std::string_view name) {
        // The result is that of the press alone, taken before the wait. The six frames run in both
        // cases.
        const bool pressed = PushButtonPress(run.game.Scene(), name);
        Wait(0.1);
        return pressed;
    }
    // Skin and theme ids overlap, so the flag says which list is meant. Gives null if that list
    // has no such tile.
    ShopItemBtn* Tile(bool theme, int id) const {
        for (ShopItemBtn* t : theme ? shop().ThemeBtns() : shop().SkinBtns())
            if (t->SkinId == id) return t;
        return nullptr;
    }
    bool ShopOpen() const { return shop().GetNode().ActiveInHierarchy(); }
    void Gems(int amount) {
        // UpdateGemsCount takes a change, not a total: from a balance of 40, Gems(300) adds 260.
        // The menu's label has to be refreshed separately.
        GeneralSettings::UpdateGemsCount(run.game.Scene(), amount - GeneralSettings::GemsCount(run.game.Scene()));
        run.game.Shell()->menu->UpdateGemsView();
    }
};

TEST(ShopScenario, AFreshInstallShowsSkinZeroAndTwoThemesOwnedTheRestPriced) {
    ShopRun s;
    ASSERT_TRUE(s.Press(ButtonNames::SHOP));
    ASSERT_TRUE(s.ShopOpen());
    // Keeps the loop below from passing on an empty list.
    EXPECT_GE(s.shop().SkinBtns().size(), 10u);
    for (const ShopItemBtn* t : s.shop().SkinBtns()) {
        EXPECT_EQ(t->IsLocked, t->SkinId != 0) << "skin " << t->SkinId;
        EXPECT_EQ(t->IsActive, t->SkinId == 0) << "skin " << t->SkinId;
        // The two special skins are locked but come free, so no price is checked on them.
        if (t->IsLocked && t->SkinId != ShopItemBtn::SPECIAL_A && t->SkinId != ShopItemBtn::SPECIAL_B) {
            ASSERT_NE(t->priceTag, nullptr);
            EXPECT_EQ(t->priceTag->text, std::to_string(t->Price));
            EXPECT_TRUE(t->priceLabel->ActiveSelf());
        }
    }
    const auto& presets = s.run.game.GetTower()->theme;
    ASSERT_NE(presets, nullptr);
    for (const ShopItemBtn* t : s.shop().ThemeBtns())
        EXPECT_EQ(t->IsLocked, t->SkinId != 0 && t->SkinId != 8) << "theme " << t->SkinId;
}

TEST(ShopScenario, BuyingASkinPaysRecordsSavesAndWearsIt) {
    ShopRun s;
    s.Gems(300);
    ASSERT_TRUE(s.Press(ButtonNames::SHOP));
    ShopItemBtn* one = s.Tile(false, 1);
    ASSERT_NE(one, nullptr);
    // The skin has to be within the 300 gems, or the press below could not buy it and the later
    // checks would fail for the wrong reason.
    ASSERT_LE(one->Price, 300);
    ASSERT_TRUE(s.Press(Shop::SkinTileName(1)));
    EXPECT_EQ(GeneralSettings::GemsCount(s.run.game.Scene()), 300 - one->Price);
    EXPECT_FALSE(one->IsLocked);
    EXPECT_TRUE(one->IsActive);
    EXPECT_FALSE(s.Tile(false, 0)->IsActive) << "one selection at a time";
    EXPECT_EQ(s.ball().SkinId(), 1);
    EXPECT_EQ(s.ball().view->GetComponent<engine::MeshRenderer>()->skinName, "skins/1");
    // On disk already, not only in the store's buffer.
    const auto dir = s.run.dir.Dir();
    EXPECT_EQ(StoredInt(dir, "gemsVal", -1), 300 - one->Price);
    EXPECT_EQ(StoredInt(dir, "skinKey", -1), 1);
    EXPECT_TRUE(GeneralSettings::IsSkinPurchased(s.run.game.Scene(), 1));

    // An owned tile is selected (and worn) without paying; the selected one closes the shop.
    ASSERT_TRUE(s.Press(Shop::SkinTileName(0)));
    EXPECT_EQ(s.ball().SkinId(), 0);
    EXPECT_EQ(StoredInt(dir, "skinKey", -1), 0);
    EXPECT_EQ(GeneralSettings::GemsCount(s.run.game.Scene()), 300 - one->Price);
    ASSERT_TRUE(s.Press(Shop::SkinTileName(0)));
    EXPECT_FALSE(s.ShopOpen());
    EXPECT_EQ(s.ball().SkinId(), 0);
}

TEST(ShopScenario, ASkinTooDearBouncesTheRewardedButtonAndChangesNothing) {
    ShopRun s;
    s.Gems(10);
    s.shop().hasRewardedVideo = [] { return true; };
    ASSERT_TRUE(s.Press(ButtonNames::SHOP));
    ASSERT_TRUE(s.shop().rewardedButton->Enabled());
    ShopItemBtn* dear = s.Tile(false, 9);
    ASSERT_NE(dear, nullptr);
    // Pushed directly, as the six frames in Press would come on top: the look is meant for frame
    // 9, while the button is still swollen.
    ASSERT_TRUE(PushButtonPress(s.run.game.Scene(), Shop::SkinTileName(9)));
    s.Wait(0.15);
    EXPECT_TRUE(s.shop().IsBouncing());
    EXPECT_GT(s.shop().rewardedButton->GetNode().LocalScale().x, 1.05f);
    s.Wait(0.5);
    EXPECT_FALSE(s.shop().IsBouncing());
    EXPECT_FLOAT_EQ(s.shop().rewardedButton->GetNode().LocalScale().x, 1.0f);
    EXPECT_EQ(GeneralSettings::GemsCount(s.run.game.Scene()), 10);
    EXPECT_TRUE(dear->IsLocked);
    EXPECT_FALSE(GeneralSettings::IsSkinPurchased(s.run.game.Scene(), 9));
    EXPECT_EQ(s.ball().SkinId(), 0);
    EXPECT_TRUE(s.ShopOpen());

    // No video ready: the button is dimmed and a dear tile does not even bounce it.
    s.shop().hasRewardedVideo = [] { return false; };
    ASSERT_TRUE(s.Press(EconomyNames::CLOSE));
    ASSERT_TRUE(s.Press(ButtonNames::SHOP));
    EXPECT_FALSE(s.shop().rewardedButton->Enabled());
    // Press waits 6 frames, and above a bounce was still running after 9, so one started here
    // would be seen.
    ASSERT_TRUE(s.Press(Shop::SkinTileName(9)));
    EXPECT_FALSE(s.shop().IsBouncing());
}

TEST(ShopScenario, TheSpecialSkinsComeFree) {
    ShopRun s;
    ASSERT_TRUE(s.Press(ButtonNames::SHOP));
    ASSERT_TRUE(s.Press(Shop::SkinTileName(ShopItemBtn::SPECIAL_A)));
    EXPECT_TRUE(GeneralSettings::IsSkinPurchased(s.run.game.Scene(), ShopItemBtn::SPECIAL_A));
    EXPECT_EQ(s.ball().SkinId(), ShopItemBtn::SPECIAL_A);
    // The fresh store starts without gems, so a price would have blocked the purchase or shown in
    // the balance.
    EXPECT_EQ(GeneralSettings::GemsCount(s.run.game.Scene()), 0);
}

TEST(ShopScenario, AThemeBoughtWithTheWholeBalanceCrossFadesAndRecoloursTheFloors) {
    ShopRun s;
    ShopItemBtn* tile = nullptr;
    ASSERT_TRUE(s.Press(ButtonNames::SHOP));
    ASSERT_TRUE(s.Press(EconomyNames::THEMES_TAB));
    tile = s.Tile(true, 3);
    ASSERT_NE(tile, nullptr);
    // Exactly the price, which tests the edge: a balance equal to the price is enough and ends at
    // 0.
    s.Gems(tile->Price);
    int events = 0;
    // The handler refers to the local events, while OnApplyColorPreset is static and outlives this
    // test, hence the Unsubscribe below.
    const engine::EventToken token = ColorTheme::OnApplyColorPreset.Subscribe([&](const ColorPreset&) { ++events; });
    ASSERT_TRUE(s.Press(Shop::ThemeTileName(3)));
    s.Wait(2.0);
    ColorTheme::OnApplyColorPreset.Unsubscribe(token);
    EXPECT_EQ(GeneralSettings::GemsCount(s.run.game.Scene()), 0);
    EXPECT_EQ(GeneralSettings::ThemeId(s.run.game.Scene()), 3);
    EXPECT_EQ(StoredInt(s.run.dir.Dir(), "themeKey", -1), 3);
    EXPECT_EQ(events, 2) << "a cross-fade: once as it starts, once as it ends";
    ColorTheme& theme = *s.run.game.GetTower()->theme;
    // The theme id is the index into presets, here and in the relaunch test.
    const ColorPreset& preset = theme.presets[3];
    EXPECT_EQ(ColorTheme::Current.backTop, preset.backTop);
    // Every floor wears one of the new preset's obstacle variants.
    int checked = 0;
    for (const Floor* floor : s.run.game.GetTower()->floorManager->Floors()) {
        const engine::Material* m = floor->ObstacleMaterial();
        // Floors without an obstacle material or with a negative level are left out. checked
        // counts the rest, so the test fails if the loop compared nothing.
        if (!m || floor->Level() < 0) continue;
        bool match = false;
        // Floors may wear different variants, so one match among those of the preset is enough.
        for (const ObstaclePreset& v : *preset.obstaclePresets) match = match || m->GetColor("_Color") == v.obstacle;
        EXPECT_TRUE(match) << "floor at level " << floor->Level();
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

TEST(ShopScenario, ARewardedVideoPaysGemsAndShowsTheRewardPopup) {
    ShopRun s;
    int shown = 0;
    s.shop().hasRewardedVideo = [] { return true; };
    // The video is over at once: completed runs inside the press, so the gems and the popup are
    // there when Press returns. The second callback is ignored.
    s.shop().showRewarded = [&](std::function<void()> completed, std::function<void()>) {
        ++shown;
        completed();
    };
    ASSERT_TRUE(s.Press(ButtonNames::SHOP));
    ASSERT_TRUE(s.Press(EconomyNames::REWARDED));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(GeneralSettings::GemsCount(s.run.game.Scene()), Shop::REWARDED_GEMS_AMOUNT);
    EXPECT_EQ(s.shop().gemsLabel->text, std::to_string(Shop::REWARDED_GEMS_AMOUNT));
    RewardCollectPopup& reward = *s.run.game.Economy()->reward;
    EXPECT_TRUE(reward.IsBusy());
    EXPECT_EQ(reward.RewardGems(), Shop::REWARDED_GEMS_AMOUNT);
    // By now the label shows the amount. With the next 2.5 s the popup has about 4 s in which to
    // run through and close.
    s.Wait(1.5);
    EXPECT_EQ(reward.bonusLabel->text, "+ " + std::to_string(Shop::REWARDED_GEMS_AMOUNT));
    s.Wait(2.5);
    EXPECT_FALSE(reward.IsBusy()) << "it closes itself";
}

// Regression: the button was set when the shop opened and after each video,
// while the next one was still loading, and stayed dim until the shop was
// opened again. Over the simulated network with a load latency.
TEST(ShopScenario, TheRewardedButtonLightsUpWhenTheNextVideoHasLoadedWithTheShopOpen) {
    // Declared before the run, which is given a pointer to it, so that it is destroyed after the
    // run.
    engine::FakePlatformServices platform;
    SceneOptions options;
    options.platform = &platform;
    options.adOptions = "fill=1,latency=2";
    ShopRun s({}, options);
    SimulatedMediationSdk& network = *s.run.game.GetHouseAdverts()->sdk;
    RewardedButton& button = *s.shop().rewardedButton;
    const auto* group = button.GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    // Asks the network and not the button, so the test can tell a loaded video from a button that
    // has noticed it.
    const auto loaded = [&] { return network.IsRewardedVideoAvailable(); };

    ASSERT_FALSE(loaded()) << "the first video is still loading";
    ASSERT_TRUE(s.Press(ButtonNames::SHOP));
    EXPECT_FALSE(button.Enabled());
    // Round one covers the video that was loading when the shop opened, round two the one that
    // loads after a video was watched. The shop stays open throughout, so the button cannot owe
    // its state to a new opening.
    for (int video = 1; video <= 2; ++video) {
        ASSERT_TRUE(s.run.RunUntil(loaded, 4 * 60)) << video;
        s.Wait(0.05);
        EXPECT_TRUE(button.Enabled()) << "video " << video << " ready";
        EXPECT_FLOAT_EQ(group->alpha, 1.0f);
        // Not under the reward popup of the last video.
        ASSERT_TRUE(s.run.RunUntil([&] { return !s.run.game.Economy()->reward->IsBusy(); }, 6 * 60));
        const int had = GeneralSettings::GemsCount(s.run.game.Scene());
        ASSERT_TRUE(s.Press(EconomyNames::REWARDED)) << video;
        ASSERT_EQ(network.Showing(), SimulatedMediationSdk::Card::Rewarded);
        // The limit is the video's length plus one second, so a video that does not end fails the
        // test instead of hanging it.
        ASSERT_TRUE(s.run.RunUntil([&] { return network.RewardRemaining() <= 0.0; },
                                   static_cast<long long>((network.Settings().rewardedSeconds + 1.0) * 60.0)));
        s.run.Frame();  // the close button shows
        ASSERT_TRUE(s.Press(ButtonNames::ADVERT_CLOSE));
        EXPECT_EQ(GeneralSettings::GemsCount(s.run.game.Scene()), had + Shop::REWARDED_GEMS_AMOUNT);
        EXPECT_FALSE(loaded());
        EXPECT_FALSE(button.Enabled()) << "dim while the next video loads";
        EXPECT_EQ(FindPressableButton(s.run.game.Scene(), EconomyNames::REWARDED), nullptr);
        ASSERT_TRUE(s.ShopOpen());
    }
}

// Regression: a tap just beside a menu button reached the play field and
// started a run. Through the pointer queue, as a finger's taps arrive.
TEST(ShopScenario, ATapJustBesideAMenuButtonPressesItInsteadOfStartingARun) {
    struct Case {
        const char* name;
        // The button reaches 80 units from its centre, so -110 lies 30 outside its left edge, 105
        // lies 25 outside, and 250 lies 170 above it, too far to count as the button.
        engine::Vec2 fromCentre;  // canvas units from the shop button's centre (160 units square)
        bool opensShop;
    };
    const Case cases[] = {
        {"left of it", {-110, 0}, true},
        {"just above it", {0, 105}, true},
        {"in the gap to the gift button, nearer the shop", {105, 0}, true},
        {"well above it: the press starts a run", {0, 250}, false},
    };
    for (const Case& c : cases) {
        // A new game for each case, since a case leaves either the shop open or a run started.
        ShopRun s;
        const engine::Selectable* shopButton = FindPressableButton(s.run.game.Scene(), ButtonNames::SHOP);
        ASSERT_NE(shopButton, nullptr);
        const auto& rect = *shopButton->GetComponent<engine::RectTransform>();
        // The offset is in canvas units and the pointer in screen units, so it is scaled before it
        // is added to the centre.
        const engine::Vec2 at =
            rect.ScreenRect().Center() + c.fromCentre * engine::RectTransformUtility::CanvasScaleFactor(rect);
        // Down and up are queued at one point before a frame runs, which makes a tap.
        engine::PointerInput::Push({engine::PointerPhase::Down, at, 0});
        engine::PointerInput::Push({engine::PointerPhase::Up, at, 0});
        s.Wait(0.3);
        EXPECT_EQ(s.ShopOpen(), c.opensShop) << c.name;
        // The menu stays open with the shop and closes when a run starts, so the two checks tell
        // both outcomes apart.
        EXPECT_EQ(s.run.game.Shell()->menu->IsOpened(), c.opensShop) << c.name;
    }
}

TEST(ShopScenario, TheMenuGiftPaysThroughThePopupAndRefreshesTheGemView) {
    ShopRun s([](const std::filesystem::path&) {});
    GeneralSettings::SetHighScore(s.run.game.Scene(), 5);
    GiftButton& gift = *s.run.game.Economy()->gift;
    // The gift was set up before the score was stored, and without a score it offers nothing;
    // CheckState makes it look again.
    gift.CheckState();
    ASSERT_TRUE(s.Press(ButtonNames::GIFT));
    // Paid at the press, not at the end of the popup. The four seconds below let the popup finish,
    // after which the menu's label must show the new count.
    EXPECT_EQ(GeneralSettings::GemsCount(s.run.game.Scene()), GameConfig::GIFT_GEMS);
    EXPECT_FALSE(s.Press(ButtonNames::GIFT)) << "waiting for the next one";
    s.Wait(4.0);
    EXPECT_EQ(s.run.game.Shell()->menu->gemsLabel->text, std::to_string(GameConfig::GIFT_GEMS));
    EXPECT_EQ(StoredInt(s.run.dir.Dir(), "giftIndexKey", -1), 1);
}

TEST(ShopScenario, TheSkinAndThemeChosenAreStillWornAfterARelaunch) {
    std::filesystem::path saved = std::filesystem::temp_directory_path() /
                                  (upsling_test::UniqueName("upsling-shop-relaunch-") + ".sqlite");
    {
        // The inner scope ends the first game before the second is built; the copy in saved lies
        // outside its directory and carries the state across.
        ShopRun s;
        s.Gems(5000);
        ASSERT_TRUE(s.Press(ButtonNames::SHOP));
        ASSERT_TRUE(s.Press(Shop::SkinTileName(4)));
        ASSERT_TRUE(s.Press(EconomyNames::THEMES_TAB));
        ASSERT_TRUE(s.Press(Shop::ThemeTileName(2)));
        s.Wait(1.0);
        // The store and its write-ahead log, as a device keeps them between launches.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            // In write-ahead mode the latest commits can still be in the -wal file, so the main
            // file alone might lack the purchases. A file that does not exist is skipped.
            const auto from = s.run.dir.Dir() / (std::string("prefs.sqlite") + suffix);
            if (std::filesystem::exists(from))
                std::filesystem::copy_file(from, saved.string() + suffix, std::filesystem::copy_options::overwrite_existing);
        }
    }
    ShopRun again([&](const std::filesystem::path& dir) {
        for (const char* suffix : {"", "-wal", "-shm"}) {
            if (std::filesystem::exists(saved.string() + suffix))
                std::filesystem::copy_file(saved.string() + suffix, dir / (std::string("prefs.sqlite") + suffix));
        }
    });
    // prepare has run by the time the constructor returns, so the copy is no longer needed.
    // Removing a missing file is not an error.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(saved.string() + suffix);
    // Checked before the shop is opened, so the skin and the colours were put on at launch and not
    // by a tile.
    EXPECT_EQ(again.ball().SkinId(), 4);
    EXPECT_EQ(ColorTheme::Current.backTop, again.run.game.GetTower()->theme->presets[2].backTop);
    ASSERT_TRUE(again.Press(ButtonNames::SHOP));
    EXPECT_TRUE(again.Tile(false, 4)->IsActive);
    EXPECT_FALSE(again.Tile(false, 4)->IsLocked);
    EXPECT_TRUE(again.Tile(true, 2)->IsActive);
}

}  // namespace
}  // namespace game
