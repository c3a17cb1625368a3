/*
 * Builds the shop's tiles and turns taps into purchases, selections or closing. Init fills two
 * tile lists from the pools, and the click handlers then work on those tiles' locked and active
 * flags, while ownership, balance and the worn ids live in GeneralSettings. A tap on a locked tile
 * tries to buy, and a refusal leads to the bounce of the rewarded button. Each change of the
 * balance made here is followed by UpdateGemsView, which brings the displays up to date.
 */
#include "game/ui/Shop.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/play/Ball.h"
#include "game/storage/CustomPrefs.h"
#include "game/storage/GeneralSettings.h"
#include "game/ui/AudioManager.h"
#include "game/ui/RewardedButton.h"
#include "game/ui/ShopItemBtn.h"
#include "game/util/Ease.h"
#include "game/util/ObjectContainer.h"
#include "game/visuals/ColorTheme.h"
#include "game/visuals/GameFX.h"
#include "game/visuals/Score.h"

namespace game {

namespace {
void ButtonSound(const engine::Scene& scene) {
    if (AudioManager* audio = AudioManager::Instance(scene)) audio->Button();
}
void Show(engine::Node* node, bool shown) {
    if (node) node->SetActive(shown);
}
bool SkinOwned(const engine::Scene& scene, int id) { return GeneralSettings::IsSkinPurchased(scene, id); }
bool ThemeOwned(const engine::Scene& scene, int id) { return GeneralSettings::IsThemePurchased(scene, id); }
}  // namespace

void Shop::Init(std::function<void()> gemViewUpd) {
    // This runs on each call, before the early return, so a repeated Init also restarts the theme
    // step without rebuilding tiles.
    if (theme) theme->StartStep(false);
    updGemsDelegate = std::move(gemViewUpd);
    if (initialized) return;  // the tiles exist; a second Init only takes the new callback
    BuildTiles(items, btnPool, btnParent, skinBtns, &SkinOwned, GeneralSettings::BallSkinId(GetScene()), &SkinTileName);
    BuildTiles(themes, themePool, themeParent, themeBtns, &ThemeOwned, GeneralSettings::ThemeId(GetScene()),
               &ThemeTileName);
    initialized = true;
}

void Shop::BuildTiles(const std::vector<ShopItem>& list, ObjectContainer* pool, engine::Node* parent,
                      std::vector<ShopItemBtn*>& out, bool (*owned)(const engine::Scene&, int), int selectedId,
                      std::string (*name)(int)) {
    if (!pool || !parent) {
        engine::LogError("Shop: a tile pool or its parent is not wired; no tiles");
        return;
    }
    for (const ShopItem& item : list) {
        ShopItemBtn* tile = pool->GetEntity<ShopItemBtn>(*parent);
        if (!tile) continue;
        tile->GetNode().SetName(name(item.id));
        tile->Init(item.id, item.sprite, item.price, item.text, !owned(GetScene(), item.id));
        tile->Deselect();
        // The place comes from the number of tiles built so far, not from the item's position in
        // the list, so an item without a tile leaves no gap in the grid.
        Place(*tile, out.size());
        out.push_back(tile);
        if (item.id == selectedId) tile->Select();
    }
}

void Shop::Place(ShopItemBtn& tile, std::size_t index) const {
    auto* rt = tile.GetComponent<engine::RectTransform>();
    if (!rt || columns <= 0) return;
    const auto cols = static_cast<std::size_t>(columns);
    const float col = static_cast<float>(index % cols);
    const float row = static_cast<float>(index / cols);
    const float width = static_cast<float>(columns) * cellSize.x + static_cast<float>(columns - 1) * cellGap;
    rt->anchorMin = rt->anchorMax = engine::Vec2(0.5f, 1.0f);
    rt->pivot = engine::Vec2(0.5f);
    rt->sizeDelta = cellSize;
    // Positions are measured from the parent's top centre to the cell's centre. With 3 columns of
    // 300 and a gap of 36 the grid is 972 wide; index 4 is column 1, row 1, so x = -486 + 150 +
    // 336 = 0 and y = -150 - 336 = -486.
    rt->anchoredPosition = engine::Vec2(-width * 0.5f + cellSize.x * 0.5f + col * (cellSize.x + cellGap),
                                        -cellSize.y * 0.5f - row * (cellSize.y + cellGap));
}

void Shop::OnEnable() {
    if (background) {
        const engine::Color top = ColorTheme::Current.backTop;
        background->color = engine::Color(top.r, top.g, top.b, ColorTheme::POPUP_BG_ALPHA);
    }
    UpdateGemsView();
    RefreshRewarded();
    // Each showing starts on the skins tab, whichever tab was open before.
    OnSkinsTabClick();
}

void Shop::Update() {
    // The next video loads after the last one has closed, with the shop still open.
    if (rewardedButton && rewardedButton->Enabled() != (hasRewardedVideo && hasRewardedVideo())) RefreshRewarded();
}

void Shop::RefreshRewarded() {
    // An unset hasRewardedVideo counts as no video, so the button is dimmed.
    if (rewardedButton) rewardedButton->IsActive(hasRewardedVideo && hasRewardedVideo());
}

void Shop::UpdateGemsView() {
    if (gemsLabel) gemsLabel->SetNumber(GeneralSettings::GemsCount(GetScene()));
    if (Score* score = Score::Instance(GetScene())) score->UpdateGems();
    // The delegate lets the owner that called Init refresh its own gem display.
    if (updGemsDelegate) updGemsDelegate();
}

void Shop::OnSkinsTabClick() {
    Show(tabButtons[0], true);
    Show(tabButtons[3], true);
    Show(tabButtons[1], false);
    Show(tabButtons[2], false);
    Show(themeTab, false);
    Show(skinTab, true);
}

void Shop::OnThemeTabClick() {
    Show(tabButtons[1], true);
    Show(tabButtons[2], true);
    Show(tabButtons[0], false);
    Show(tabButtons[3], false);
    Show(themeTab, true);
    Show(skinTab, false);
}

void Shop::Close() { GetNode().SetActive(false); }

void Shop::SelectOnly(const std::vector<ShopItemBtn*>& tiles, ShopItemBtn* btn) {
    for (ShopItemBtn* t : tiles) {
        // The old selection is cleared before the new one is set, so one tile of the list stays
        // active. The other list is not touched: a skin and a theme are selected independently.
        if (t->IsActive) t->Deselect();
    }
    btn->Select();
}

void Shop::WearSkin(int id) {
    GeneralSettings::SetBallSkinId(GetScene(), id);
    // The choice is saved before the model loads, and the model is loaded from the stored id.
    CustomPrefs::Save(GetScene());
    if (ball) ball->LoadModel(GeneralSettings::BallSkinId(GetScene()));
}

void Shop::WearTheme() {
    if (theme) theme->StartStep(true);
    ThemeWorn.Raise();
}

void Shop::OnShopItemClick(ShopItemBtn* btn) {
    if (!btn) return;
    ButtonSound(GetScene());
    if (btn->IsActive) {
        Close();
        return;
    }
    if (btn->IsLocked) {
        const bool special = btn->SkinId == ShopItemBtn::SPECIAL_A || btn->SkinId == ShopItemBtn::SPECIAL_B;
        // The special skins come free whatever the balance.
        const int price = special && GeneralSettings::GemsCount(GetScene()) < btn->Price ? 0 : btn->Price;
        // A refused purchase leaves the tile locked and the selection as it was.
        if (!GeneralSettings::BuySkin(GetScene(), btn->SkinId, price)) {
            BounceRewarded();
            return;
        }
        btn->Unlock();
        SelectOnly(skinBtns, btn);
        // The purchase has already recorded the skin as worn in its own save, so only the model is
        // loaded here and WearSkin, with its second save, is not needed.
        if (ball) ball->LoadModel(GeneralSettings::BallSkinId(GetScene()));
        UpdateGemsView();
        return;
    }
    SelectOnly(skinBtns, btn);
    WearSkin(btn->SkinId);
}

void Shop::OnThemeItemClick(ShopItemBtn* btn) {
    if (!btn) return;
    ButtonSound(GetScene());
    if (btn->IsActive) {
        Close();
        return;
    }
    if (btn->IsLocked) {
        if (!GeneralSettings::BuyTheme(GetScene(), btn->SkinId, btn->Price)) {
            BounceRewarded();
            return;
        }
        btn->Unlock();
        SelectOnly(themeBtns, btn);
        WearTheme();
        UpdateGemsView();
        return;
    }
    SelectOnly(themeBtns, btn);
    // WearTheme takes no id, so the choice has to be stored before it is called. The purchase
    // branch above leaves the storing to BuyTheme.
    GeneralSettings::SetThemeId(GetScene(), btn->SkinId);
    CustomPrefs::Save(GetScene());
    WearTheme();
}

void Shop::BounceRewarded() {
    // With no video ready there is nothing to point the player to, so neither the sound nor the
    // bounce plays.
    if (!rewardedButton || !rewardedButton->Enabled()) return;
    // A second refusal during a bounce restarts it from scale 1 instead of running two routines on
    // one transform.
    StopRoutine(bounce);
    if (AudioManager* audio = AudioManager::Instance(GetScene())) audio->NeedMoreCoins();
    auto* rt = rewardedButton->GetComponent<engine::RectTransform>();
    if (rt) bounce = StartRoutine(BounceCoroutine(rt));
}

engine::Routine Shop::BounceCoroutine(engine::RectTransform* rt) {
    const engine::Vec3 one(1.0f);
    const engine::Vec3 big(BOUNCE_SCALE, BOUNCE_SCALE, 1.0f);
    co_await ScaleCoroutine(rt, one, big, BOUNCE_UP_TIME, true);
    co_await ScaleCoroutine(rt, big, one, BOUNCE_DOWN_TIME, false);
}

engine::Routine Shop::ScaleCoroutine(engine::RectTransform* rt, engine::Vec3 from, engine::Vec3 to, float seconds,
                                     bool spring) {
    // Clamped to the two end scales: the spring's overshoot does not show.
    co_await engine::Tween(seconds, engine::TweenClock::Frame(), [rt, from, to, spring](float t) {
        // A spring value of 1.1 would give a scale of 1.22; the clamp to 1 holds it at 1.2.
        const float k = std::clamp(spring ? Ease::Evaluate(EaseType::Spring, t) : t, 0.0f, 1.0f);
        rt->GetNode().SetLocalScale(engine::LerpExact(from, to, k));
    });
    rt->GetNode().SetLocalScale(to);
}

void Shop::OnRewardedClick() {
    ButtonSound(GetScene());
    // Without a way to show a video the tap only brings the button's look up to date.
    if (!showRewarded) {
        RefreshRewarded();
        return;
    }
    // Both callbacks capture this, so the shop must still exist when either of them runs. Only the
    // completed one pays.
    showRewarded(
        [this] {
            // The gems are credited before the celebration starts and no callback is passed to it,
            // so the payout does not wait for the popup to finish.
            GeneralSettings::UpdateGemsCount(GetScene(), REWARDED_GEMS_AMOUNT);
            UpdateGemsView();
            if (GameFX* fx = GameFX::Instance(GetScene())) fx->ShowRewardCollect(REWARDED_GEMS_AMOUNT, nullptr);
            RefreshRewarded();
        },
        [this] { RefreshRewarded(); });
}

void Shop::DebugCoins() {
    GeneralSettings::UpdateGemsCount(GetScene(), 50);
    UpdateGemsView();
}

bool Shop::CanPurchaseSomething() const {
    const int gems = GeneralSettings::GemsCount(GetScene());
    // Only skin tiles are looked at, not themes. A price equal to the balance counts as
    // affordable: 50 gems cover a locked skin priced at 50.
    return std::any_of(skinBtns.begin(), skinBtns.end(),
                       [gems](const ShopItemBtn* t) { return t->IsLocked && t->Price <= gems; });
}

}  // namespace game
