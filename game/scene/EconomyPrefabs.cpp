/*
 * Builds the reward popup, the parts that dress the menu's gift and shop buttons, the menu's gem
 * count and the whole shop screen, then ties them together. BuildEconomy is the way in: it makes
 * the popup first, fits out the buttons it was handed and builds the shop last. The helpers above
 * it each make one kind of piece and hand back the component that later code has to reach. After
 * the build, control runs through subscribed handlers and stored callbacks that hold plain
 * pointers and references, so the menu, the tower and the scene must outlive the widgets that call
 * them.
 */
#include "game/scene/EconomyPrefabs.h"

#include <algorithm>

#include <imgui.h>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Text.h"
#include "game/core/MenuScreen.h"
#include "game/core/Tower.h"
#include "game/scene/TilePictures.h"
#include "game/scene/UiBuild.h"
#include "game/services/AdsManager.h"
#include "game/storage/GeneralSettings.h"
#include "game/tools/DebugGamePanel.h"
#include "game/ui/GiftButton.h"
#include "game/ui/IphoneXOffset.h"
#include "game/ui/RewardCollectPopup.h"
#include "game/ui/RewardedButton.h"
#include "game/ui/Shop.h"
#include "game/ui/ShopButton.h"
#include "game/ui/ShopItemBtn.h"
#include "game/util/ObjectContainer.h"
#include "game/visuals/ColorTheme.h"
#include "game/visuals/GameFX.h"
#include "game/visuals/VisualPrefabs.h"
#include "game/visuals/VisualSettings.h"

namespace game {

namespace {

using engine::Color;
using engine::Icon;
using engine::Vec2;

using ui_build::ACCENT;
using ui_build::Child;
using ui_build::Fill;
using ui_build::INK;
using ui_build::Label;
using ui_build::Place;
using ui_build::WHITE;
const Color GEM(0.45f, 0.95f, 1.0f, 1.0f);
const Color TILE(0.0f, 0.0f, 0.05f, 0.35f);

// A picture is decoration: it is taken out of raycasts, so one laid over a button does not catch
// the press meant for the button. The Image is returned so the caller can keep it or reach its
// node.
engine::Image& Picture(engine::Node& parent, std::string_view name, Vec2 anchor, Vec2 position, Vec2 size,
                       const engine::Sprite& sprite, Color color = WHITE) {
    engine::Node& node = Child(parent, name);
    Place(node, anchor, position, size);
    auto& img = node.AddComponent<engine::Image>();
    img.sprite = sprite;
    img.color = color;
    img.raycastTarget = false;
    return img;
}

// The rounded or round back is the button's own Image on the same node, and unlike in Picture its
// raycastTarget is left alone, because this is the surface that takes the press. Captions and
// icons are added by the caller as children.
engine::Button& MakeButton(engine::Node& parent, std::string_view name, Vec2 anchor, Vec2 position, Vec2 size,
                           const engine::Sprite& back, Color color) {
    engine::Node& node = Child(parent, name);
    Place(node, anchor, position, size);
    auto& img = node.AddComponent<engine::Image>();
    img.sprite = back;
    img.color = color;
    auto& button = node.AddComponent<engine::Button>();
    button.pressedScale = 0.94f;
    return button;
}

// A gem count: the number with a gem after it, right-aligned at the anchor.
engine::Text& GemCount(engine::Node& parent, std::string_view name, Vec2 anchor, Vec2 position, float fontSize) {
    // All sizes follow the font size. At 64 the box is 384 by 83.2, the gem is 64 wide at the
    // right edge, and the number's box is 294.4 wide and shifted 76.8 to the left, which leaves
    // 12.8 between number and gem. The label is returned, not the box, so callers that need the
    // box or the gem go through its parent.
    engine::Node& node = Child(parent, name);
    Place(node, anchor, position, Vec2(fontSize * 6.0f, fontSize * 1.3f));
    Picture(node, "Gem", Vec2(1.0f, 0.5f), Vec2(0.0f), Vec2(fontSize), engine::Sprite::Shape(engine::SpriteShape::Gem),
            GEM);
    return Label(node, "Count", Vec2(1.0f, 0.5f), Vec2(-fontSize * 1.2f, 0.0f), Vec2(fontSize * 4.6f, fontSize * 1.2f),
                 fontSize, "0", WHITE, engine::TextAnchor::MiddleRight);
}

// A test aid: gems on demand from the debug overlay, for as long as the shop exists.
class DebugCoinsButton final : public engine::Component {
public:
    // Assigned by BuildEconomy after AddComponent returns, so the handler tests it on each call
    // instead of relying on it being there when it subscribes.
    Shop* shop = nullptr;
    void OnCreate() override {
        token = DebugGamePanel::DebugCoinsHook.Subscribe([this] {
            if (shop && ImGui::Button("+50 gems", ImVec2(-1.0f, 0.0f))) shop->DebugCoins();
        });
    }
    // The hook is static and outlives the scene, while the handler captures this. Without the
    // unsubscribe the overlay would go on calling into a destroyed component.
    void OnDestroy() override { DebugGamePanel::DebugCoinsHook.Unsubscribe(token); }

private:
    engine::EventToken token;
};

// ---- the reward popup ----

RewardCollectPopup& MakeRewardPopup(engine::Scene& scene, const RewardPopupSettings& s, ColorTheme* theme) {
    // The popup has a canvas of its own at order 40, above the shop's 25, so a reward collected
    // while the shop is open shows over it. The component sits on the root, which stays active;
    // Body and Flash below it are what get switched on and off.
    engine::Node& canvas = MakeCanvas(scene, nullptr, "RewardCanvas", REWARD_CANVAS_ORDER);
    engine::Node& root = Child(canvas, "RewardCollectPopup");
    Fill(root);
    auto& popup = root.AddComponent<RewardCollectPopup>();
    popup.flashPulseUp = s.flashPulseUp;
    popup.flashPulseDown = s.flashPulseDown;
    popup.duration = s.duration;
    popup.curveUp = s.curveUp;
    popup.curveDown = s.curveDown;
    popup.curveText = s.curveText;
    popup.curveDownText = s.curveDownText;

    engine::Node& body = Child(root, "Body");
    Fill(body);
    popup.canvasGroup = &body.AddComponent<engine::CanvasGroup>();
    // Starts transparent and deaf to presses as well as inactive, so that switching the body on
    // does not by itself flash a finished popup onto the screen.
    popup.canvasGroup->alpha = 0.0f;
    popup.canvasGroup->interactable = false;
    engine::Node& back = Child(body, "Backdrop");
    Fill(back);
    popup.image = &back.AddComponent<engine::Image>();
    popup.image->color = Color(0.1f, 0.1f, 0.15f, 0.94f);  // tinted with the theme when it opens
    engine::Node& gems = Child(body, "Gems");
    Fill(gems);
    // The gems start stacked on the centre, and their transforms are handed to the popup in index
    // order. A count of zero leaves the list empty and the popup with its text alone.
    for (int i = 0; i < s.gemImages; ++i) {
        engine::Image& gem = Picture(gems, "Gem" + std::to_string(i), Vec2(0.5f), Vec2(0.0f), Vec2(150.0f),
                                     engine::Sprite::Shape(engine::SpriteShape::Gem), GEM);
        popup.gemsRts.push_back(gem.GetComponent<engine::RectTransform>());
    }
    engine::Node& bonus = Child(body, "Bonus");
    popup.bonusRt = &Place(bonus, Vec2(0.5f), Vec2(0.0f, 60.0f), Vec2(900.0f, 300.0f));
    popup.bonusLabel = &Label(bonus, "Text", Vec2(0.5f), Vec2(0.0f), Vec2(900.0f, 260.0f), 220.0f, "+ 0", ACCENT);
    // Over the theme-tinted backdrop: the theme's HUD colour reads on every theme, the accent does not.
    if (theme) theme->hud.push_back({popup.bonusLabel, 1.0f});
    // Switched off after the pointers into it are stored, so the popup can reach its parts while
    // they are hidden.
    body.SetActive(false);

    // A sibling made after Body, not a child of it: it lies over the body and has its own group,
    // so its alpha can change without touching the body's.
    engine::Node& flash = Child(root, "Flash");
    Fill(flash);
    popup.flashGroup = &flash.AddComponent<engine::CanvasGroup>();
    popup.flashGroup->alpha = 0.0f;
    // The flash fills the screen. If it blocked raycasts, it would swallow presses for as long as
    // it is active, even when fully transparent.
    popup.flashGroup->blocksRaycasts = false;
    flash.AddComponent<engine::Image>().raycastTarget = false;
    flash.SetActive(false);
    return popup;
}

// ---- the gift button on the menu ----

GiftButton& MakeGift(engine::Node& buttonNode, const ShopSettings& s) {
    // Expects the node to be inactive, as BuildEconomy makes it, so that the interval, the group
    // and both labels are set before the component wakes.
    auto& gift = buttonNode.AddComponent<GiftButton>();
    gift.GiftItntervals = s.GiftItntervals;
    gift.look = &buttonNode.AddComponent<engine::CanvasGroup>();
    // Above the button: the countdown while waiting, a badge while it can be taken.
    engine::Node& timer = Child(buttonNode, "GiftTimer");
    Place(timer, Vec2(0.5f), Vec2(0.0f, 125.0f), Vec2(300.0f, 70.0f));
    auto& timerBack = timer.AddComponent<engine::Image>();
    timerBack.sprite = engine::Sprite::Rounded(30.0f);
    timerBack.color = Color(0.0f, 0.0f, 0.0f, 0.35f);
    timerBack.raycastTarget = false;
    gift.timerLabel = &Label(timer, "Text", Vec2(0.5f), Vec2(0.0f), Vec2(280.0f, 60.0f), 46.0f, "00:00:00");
    engine::Node& collect = Child(buttonNode, "GiftCollect");
    // The same spot as the timer, so the two must not show together. Both start hidden, and the
    // gift button holds the labels through which it reaches them.
    Place(collect, Vec2(0.5f), Vec2(0.0f, 125.0f), Vec2(220.0f, 70.0f));
    auto& collectBack = collect.AddComponent<engine::Image>();
    collectBack.sprite = engine::Sprite::Rounded(30.0f);
    collectBack.color = ACCENT;
    collectBack.raycastTarget = false;
    gift.collectLabel = &Label(collect, "Text", Vec2(0.5f), Vec2(0.0f), Vec2(200.0f, 60.0f), 46.0f, "FREE", INK);
    timer.SetActive(false);
    collect.SetActive(false);
    return gift;
}

// ---- the shop ----

// A tile of `cell` canvas units: the picture above, the price or text along the bottom.
ShopItemBtn& MakeTile(engine::Node& parent, const std::vector<engine::Icon>& locks, float cell) {
    // Everything on the tile is a fraction of `cell`, so the shop can change the cell size without
    // touching the layout here. Tiles start at the top middle of their parent with no offset;
    // placing them in the grid is left to the shop.
    engine::Node& node = Child(parent, "Tile");
    Place(node, Vec2(0.5f, 1.0f), Vec2(0.0f), Vec2(cell));
    auto& back = node.AddComponent<engine::Image>();
    back.sprite = engine::Sprite::Rounded(40.0f);
    back.color = TILE;
    auto& button = node.AddComponent<engine::Button>();
    button.pressedScale = 0.95f;
    auto& tile = node.AddComponent<ShopItemBtn>();
    for (const engine::Icon icon : locks) tile.lockSprites.push_back(engine::Sprite::FromIcon(icon));
    // With a cell of 222 the pad is 13.32, the picture 146.52 square and raised by 22.2, and the
    // strip along the bottom 195.36 by 48.84 with text of size 39.96.
    const float pad = cell * 0.06f;
    tile.img = &Picture(node, "Picture", Vec2(0.5f), Vec2(0.0f, cell * 0.1f), Vec2(cell * 0.66f), engine::Sprite{});
    tile.lockImg = &Picture(node, "Lock", Vec2(0.5f), Vec2(0.0f, cell * 0.1f), Vec2(cell * 0.36f),
                            engine::Sprite::FromIcon(Icon::Lock), Color(1.0f, 1.0f, 1.0f, 0.9f));
    // One size for every price: the widest, "15000", fits beside its gem.
    engine::Node& price = Child(node, "Price");
    Place(price, Vec2(0.5f, 0.0f), Vec2(0.0f, pad), Vec2(cell - 2.0f * pad, cell * 0.22f));
    engine::Image& priceGem = Picture(price, "Gem", Vec2(0.5f), Vec2(-70.0f, 0.0f), Vec2(cell * 0.16f),
                                      engine::Sprite::Shape(engine::SpriteShape::Gem), GEM);
    tile.priceIcon = priceGem.GetComponent<engine::RectTransform>();
    tile.priceGap = cell * 0.05f;
    tile.priceTag = &Label(price, "Text", Vec2(0.5f), Vec2(0.0f), Vec2(cell * 0.66f, cell * 0.2f), cell * 0.18f, "0",
                           WHITE, engine::TextAnchor::MiddleLeft);
    tile.priceTag->shrinkToFit = false;
    tile.priceLabel = &price;
    engine::Node& str = Child(node, "Text");
    // Exactly the rectangle of Price. They are two nodes so that either can be hidden whole, gem
    // included; the tile gets both through priceLabel and strLabel.
    Place(str, Vec2(0.5f, 0.0f), Vec2(0.0f, pad), Vec2(cell - 2.0f * pad, cell * 0.22f));
    tile.strTag = &Label(str, "Text", Vec2(0.5f), Vec2(0.0f), Vec2(cell - 2.0f * pad, cell * 0.2f), cell * 0.18f, "",
                         ACCENT);
    tile.strLabel = &str;
    engine::Node& select = Child(node, "Selected");
    Place(select, Vec2(1.0f, 1.0f), Vec2(-8.0f, -8.0f), Vec2(cell * 0.28f));
    auto& mark = select.AddComponent<engine::Image>();
    mark.sprite = engine::Sprite::Shape(engine::SpriteShape::Circle);
    mark.color = ACCENT;
    mark.raycastTarget = false;
    Picture(select, "Check", Vec2(0.5f), Vec2(0.0f), Vec2(cell * 0.18f), engine::Sprite::FromIcon(Icon::Check), INK);
    // The mark's node is kept rather than its image, so that switching it also takes the check
    // picture along.
    tile.selectImg = &select;
    select.SetActive(false);
    return tile;
}

// A tab header: its selected look (accent) and its plain look, each with the caption.
void MakeTab(engine::Node& parent, std::string_view name, float x, std::string_view caption, engine::Node*& selected,
             engine::Node*& plain, engine::Button*& button) {
    // The button's own image has alpha 0: it gives the tab its press area, while what is seen
    // comes from the two children below.
    button = &MakeButton(parent, name, Vec2(0.5f, 1.0f), Vec2(x, -445.0f), Vec2(440.0f, 110.0f),
                         engine::Sprite::Rounded(44.0f), Color(1.0f, 1.0f, 1.0f, 0.0f));
    engine::Node& node = button->GetNode();
    // Pass 0 builds the selected look and pass 1 the plain one, both filling the button. Neither
    // is hidden here, so the caller must show one and hide the other through the pointers it gets
    // back.
    for (int look = 0; look < 2; ++look) {
        engine::Node& l = Child(node, look == 0 ? "Selected" : "Plain");
        Fill(l);
        auto& img = l.AddComponent<engine::Image>();
        img.sprite = engine::Sprite::Rounded(44.0f);
        img.color = look == 0 ? ACCENT : TILE;
        img.raycastTarget = false;
        Label(l, "Caption", Vec2(0.5f), Vec2(0.0f), Vec2(400.0f, 100.0f), 60.0f, caption, look == 0 ? INK : WHITE);
        (look == 0 ? selected : plain) = &l;
    }
}

// Builds the screen under an inactive root and returns it still closed. Children are made from
// back to front: base, tint, shade, then the controls. The menu, the tower and the presets may be
// null and are tested; the ball and the theme are passed on as they are. Handlers may hold a
// reference to the shop because their buttons live under its own root.
Shop& MakeShop(engine::Scene& scene, const ShopSettings& s, const EconomyWiring& w) {
    engine::Node& canvas = MakeCanvas(scene, nullptr, "ShopCanvas", SHOP_CANVAS_ORDER);
    engine::Node& root = Child(canvas, "Shop");
    Fill(root);
    root.SetActive(false);  // closed until the menu opens it
    auto& shop = root.AddComponent<Shop>();
    // The pointer is captured by value, since the variable ends with the if. Wearing a theme then
    // repaints the tower at once; with no tower wired nothing is subscribed.
    if (Tower* tower = w.tower) shop.ThemeWorn.Subscribe([tower] { tower->UpdateColorTheme(); });
    shop.ball = w.ball;
    shop.theme = w.theme;
    // Four rows end above the banner strip at the bottom of the screen, with room to spare.
    const float cell = 222.0f;
    shop.cellSize = Vec2(cell);
    shop.cellGap = 20.0f;
    // Opaque: nothing of the menu shows through (the tint above it is translucent).
    engine::Node& base = Child(root, "Base");
    Fill(base);
    base.AddComponent<engine::Image>().color = Color(0.02f, 0.03f, 0.08f, 1.0f);
    engine::Node& back = Child(root, "Background");
    Fill(back);
    shop.background = &back.AddComponent<engine::Image>();
    shop.background->color = Color(0.1f, 0.1f, 0.15f, 0.94f);
    // The theme's light backdrops would wash out white prices: a shade over the
    // tint, dense enough that the menu does not ghost through.
    engine::Node& shade = Child(root, "Shade");
    Fill(shade);
    auto& shadeImg = shade.AddComponent<engine::Image>();
    shadeImg.color = Color(0.02f, 0.03f, 0.08f, 0.75f);
    shadeImg.raycastTarget = false;

    // Everything follows the notch offset, the grid included.
    engine::Node& top = ui_build::TopGroup(root);

    engine::Button& close = MakeButton(top, EconomyNames::CLOSE, Vec2(0.0f, 1.0f), Vec2(50.0f, -50.0f), Vec2(130.0f),
                                       engine::Sprite::Shape(engine::SpriteShape::Circle), WHITE);
    Picture(close.GetNode(), "Icon", Vec2(0.5f), Vec2(0.0f), Vec2(68.0f), engine::Sprite::FromIcon(Icon::Close), INK);
    MenuScreen* menu = w.menu;
    // The menu pointer is copied into the handler because the wiring struct need not live longer
    // than the build. With a menu, closing goes through it so that it learns of the change;
    // without one, the shop closes itself.
    close.onClick.Subscribe([menu, &shop] {
        if (menu) menu->OnShopCloseClick();
        else shop.Close();
    });
#ifndef NDEBUG
    // Debug builds only: the same test aid on the screen itself.
    engine::Button& coins = MakeButton(top, "shop_debug_coins", Vec2(0.0f, 1.0f), Vec2(50.0f, -200.0f),
                                       Vec2(130.0f, 80.0f), engine::Sprite::Rounded(30.0f),
                                       Color(1.0f, 1.0f, 1.0f, 0.18f));
    Label(coins.GetNode(), "Text", Vec2(0.5f), Vec2(0.0f), Vec2(120.0f, 70.0f), 44.0f, "+50");
    coins.onClick.Subscribe([&shop] { shop.DebugCoins(); });
#endif
    // Rows from the top: close and title, the balance (a row of its own, so seven
    // digits stay clear of the title), the rewarded button, the tabs, the grid.
    Label(top, "Title", Vec2(0.5f, 1.0f), Vec2(0.0f, -45.0f), Vec2(500.0f, 140.0f), 110.0f, "SHOP");
    // The count ends a little right of the middle and grows to the left.
    shop.gemsLabel = &GemCount(top, "Gems", Vec2(0.5f, 1.0f), Vec2(84.0f, -200.0f), 64.0f);
    // The label's parent is the box made by GemCount. With its pivot moved to the top right
    // corner, x = 84 becomes the place of the right edge, so the 384-wide box reaches from 300
    // left of the middle to 84 right of it.
    if (engine::Node* gems = shop.gemsLabel->GetNode().Parent()) {
        if (auto* rt = gems->GetComponent<engine::RectTransform>()) rt->pivot = Vec2(1.0f, 1.0f);
    }

    engine::Button& rewarded = MakeButton(top, EconomyNames::REWARDED, Vec2(0.5f, 1.0f), Vec2(0.0f, -300.0f),
                                          Vec2(560.0f, 120.0f), engine::Sprite::Rounded(56.0f), ACCENT);
    rewarded.GetNode().AddComponent<engine::CanvasGroup>();
    Picture(rewarded.GetNode(), "Video", Vec2(0.5f), Vec2(-170.0f, 0.0f), Vec2(90.0f),
            engine::Sprite::FromIcon(Icon::Video), INK);
    // The caption is made from the shop's own constant, so a change of the amount shows here
    // without a second edit.
    Label(rewarded.GetNode(), "Amount", Vec2(0.5f), Vec2(50.0f, 0.0f), Vec2(300.0f, 110.0f), 80.0f,
          "+ " + std::to_string(Shop::REWARDED_GEMS_AMOUNT), INK);
    Picture(rewarded.GetNode(), "Gem", Vec2(0.5f), Vec2(210.0f, 0.0f), Vec2(64.0f),
            engine::Sprite::Shape(engine::SpriteShape::Gem), INK);
    shop.rewardedButton = &rewarded.GetNode().AddComponent<RewardedButton>();
    // The shop decides when the button is usable, from the wrapper's answer.
    shop.rewardedButton->trackAvailability = false;
    rewarded.onClick.Subscribe([&shop] { shop.OnRewardedClick(); });

    engine::Button* skinsTab = nullptr;
    engine::Button* themesTab = nullptr;
    // The order in tabButtons is a contract with the shop: 0 and 1 are the selected looks of skins
    // and themes, 2 and 3 the plain ones, so tab i has its plain look at i + 2. At x = -230 and
    // 230 with a width of 440, the two tabs leave 20 between them.
    MakeTab(top, EconomyNames::SKINS_TAB, -230.0f, "SKINS", shop.tabButtons[0], shop.tabButtons[2], skinsTab);
    MakeTab(top, EconomyNames::THEMES_TAB, 230.0f, "THEMES", shop.tabButtons[1], shop.tabButtons[3], themesTab);
    skinsTab->onClick.Subscribe([&shop] {
        shop.OnSkinsTabClick();
    });
    themesTab->onClick.Subscribe([&shop] { shop.OnThemeTabClick(); });

    engine::Node& grid = Child(top, "Grid");
    // Four rows of 222 with three gaps of 20 make a height of 948, starting 580 below the top of
    // the group, just under the tabs.
    Place(grid, Vec2(0.5f, 1.0f), Vec2(0.0f, -580.0f), Vec2(1000.0f, 4.0f * cell + 3.0f * shop.cellGap));
    // Both tabs fill the same grid area and lie on top of each other, so the shop has to show one
    // at a time. The skin and theme tiles use these same nodes as their parents.
    shop.skinTab = &Child(grid, "SkinTab");
    Fill(*shop.skinTab);
    shop.themeTab = &Child(grid, "ThemeTab");
    Fill(*shop.themeTab);
    shop.btnParent = shop.skinTab;
    shop.themeParent = shop.themeTab;
    // Copied out of the settings and the wiring, because the pool factories below keep them and
    // can run long after this call has returned.
    const std::vector<engine::Icon> locks = s.lockSprites;
    const std::vector<std::string> faces = w.displayFaces;
    // Inactive, so tiles waiting under it are neither drawn nor pressed.
    engine::Node& pools = Child(root, "Pools");
    pools.SetActive(false);
    shop.btnPool = &Child(pools, "SkinPool").AddComponent<ObjectContainer>([&shop, locks, faces](engine::Node& p) -> engine::Node& {
        ShopItemBtn& tile = MakeTile(p, locks, shop.cellSize.x);
        ui_build::SetDisplayFaces(tile.GetNode(), faces);
        // Subscribed once, when the tile is made, and it passes the tile rather than an item: no
        // item is known at this point, and a pooled tile is not tied to one.
        tile.GetComponent<engine::Button>()->onClick.Subscribe([&shop, &tile] { shop.OnShopItemClick(&tile); });
        return tile.GetNode();
    });
    // A pool apart from the skins', although the tiles look alike, because the click handler is
    // fixed when a tile is made and here leads to OnThemeItemClick.
    shop.themePool = &Child(pools, "ThemePool").AddComponent<ObjectContainer>([&shop, locks, faces](engine::Node& p) -> engine::Node& {
        ShopItemBtn& tile = MakeTile(p, locks, shop.cellSize.x);
        ui_build::SetDisplayFaces(tile.GetNode(), faces);
        tile.GetComponent<engine::Button>()->onClick.Subscribe([&shop, &tile] { shop.OnThemeItemClick(&tile); });
        return tile.GetNode();
    });

    // Tile pictures: skins in the colours of the stored theme, each theme as itself.
    ColorPreset skinLook;
    // These two colours count only when there are no presets; otherwise the whole look is replaced
    // below.
    skinLook.ball = Color(0.95f, 0.55f, 0.3f, 1.0f);
    skinLook.ballRim = Color(1.0f, 0.9f, 0.7f, 1.0f);
    if (w.presets && !w.presets->presets.empty()) {
        const int stored = GeneralSettings::ThemeId(scene);
        const auto& list = w.presets->presets;
        // A stored id outside the list falls back to the first preset: with five presets, both -1
        // and 5 give index 0. The list is known not to be empty here.
        skinLook = list[stored >= 0 && static_cast<std::size_t>(stored) < list.size() ? static_cast<std::size_t>(stored) : 0];
    }
    TilePictureBatch pictures;
    for (const ShopItemData& item : s.items)
        shop.items.push_back({item.id, item.price, item.text, pictures.Skin(item.id, skinLook)});
    // A theme's id is its index in the presets. An id without a preset still gets its entry, with
    // an empty picture, so the list keeps its length and order.
    for (const ShopItemData& item : s.themes) {
        engine::Sprite picture;
        if (w.presets && item.id >= 0 && static_cast<std::size_t>(item.id) < w.presets->presets.size())
            picture = pictures.Theme(item.id, w.presets->presets[static_cast<std::size_t>(item.id)]);
        shop.themes.push_back({item.id, item.price, item.text, picture});
    }
    return shop;
}

}  // namespace

// The popup and the shop are made in any case; parts.gift and parts.shopButton stay null when
// their nodes are not wired. Without a menu the pieces are still built and returned, just not
// handed to it.
EconomyParts BuildEconomy(engine::Scene& scene, const ShopSettings& settings, const EconomyWiring& w) {
    EconomyParts parts;
    RewardCollectPopup& reward = MakeRewardPopup(scene, settings.reward, w.theme);
    parts.reward = &reward;
    // The effects are looked up once, now, so a GameFX has to be in the scene before this call for
    // collected rewards to reach the popup. The amount and callback are set before Open, so it
    // opens on the right number.
    if (GameFX* fx = GameFX::Instance(scene)) {
        fx->rewardCollect = [&reward](int value, std::function<void()> callback) {
            reward.SetReward(value, std::move(callback));
            reward.Open();
        };
    }
    MenuScreen* menu = w.menu;
    if (w.giftButton) {
        // The gift decides when its button is usable; it wakes once wired.
        const bool active = w.giftButton->ActiveSelf();
        w.giftButton->SetActive(false);
        parts.gift = &MakeGift(*w.giftButton, settings);
        // Puts back the state the caller had chosen instead of forcing it on, so a hidden button
        // stays hidden. If it was active, this is the moment the fully wired gift wakes.
        w.giftButton->SetActive(active);
        if (menu) menu->giftButton = parts.gift;
    }
    if (w.shopButton) {
        auto& pulse = w.shopButton->AddComponent<ShopButton>();
        const ShopButtonSettings& b = settings.shopButton;
        pulse.autoPulse = b.autoPulse;
        pulse.maxScale = b.maxScale;
        pulse.pulseUpTime = b.pulseUpTime;
        pulse.pulseDownTime = b.pulseDownTime;
        pulse.pulseInterval = b.pulseInterval;
        pulse.easeUp = b.easeUp;
        pulse.easeDown = b.easeDown;
        // The button's own transform, so the badge, being a child, moves along with whatever the
        // pulse does to it.
        pulse.rt = w.shopButton->GetComponent<engine::RectTransform>();
        engine::Node& badge = Child(*w.shopButton, "New");
        Place(badge, Vec2(0.5f), Vec2(55.0f, 70.0f), Vec2(120.0f, 56.0f));
        auto& badgeBack = badge.AddComponent<engine::Image>();
        badgeBack.sprite = engine::Sprite::Rounded(26.0f);
        badgeBack.color = Color(0.95f, 0.25f, 0.35f, 1.0f);
        badgeBack.raycastTarget = false;
        Label(badge, "Text", Vec2(0.5f), Vec2(0.0f), Vec2(110.0f, 50.0f), 38.0f, "NEW");
        badge.SetActive(false);
        pulse.newLabel = &badge;
        parts.shopButton = &pulse;
        if (auto* button = w.shopButton->GetComponent<engine::Button>()) button->interactable = true;
        if (menu) menu->shopButton = &pulse;
    }
    if (w.menuTop && menu) {
        menu->gemsLabel = &GemCount(*w.menuTop, "Gems", Vec2(1.0f, 1.0f), Vec2(GEM_COUNTER_RIGHT, GEM_COUNTER_TOP), 64.0f);
        // Painted as the HUD's counter is, so the crossfade between the two shows one.
        if (w.theme) {
            w.theme->hud.push_back({menu->gemsLabel, 1.0f});
            // Relies on the name "Gem" given in GemCount. Were it renamed there, the lookup would
            // find nothing and the icon would keep its fixed colour with no message.
            if (engine::Node* icon = menu->gemsLabel->GetNode().Parent()->Find("Gem"))
                w.theme->hud.push_back({icon->GetComponent<engine::Image>(), 1.0f});
        }
    }

    Shop& shop = MakeShop(scene, settings, w);
    parts.shop = &shop;
    // Rewarded gems through the shop's advert wrapper; without one no video is ever ready.
    shop.hasRewardedVideo = [&scene] {
        // Looked up on each call rather than kept, so the answer follows whichever manager the
        // scene has at the time.
        const AdsManager* ads = AdsManager::Instance(scene);
        return ads && ads->HasRewardedVideo();
    };
    shop.showRewarded = [&scene](std::function<void()> completed, std::function<void()> skipped) {
        AdsManager* ads = AdsManager::Instance(scene);
        // With no manager, or a disabled one, the skipped callback runs at once, so the shop's
        // request still gets an answer. The callbacks are moved only in the branch that hands them
        // over, which leaves `skipped` intact for the other.
        if (ads && ads->IsEnabled()) ads->ShowRewarded(std::move(completed), std::move(skipped));
        else if (skipped) skipped();
    };
    if (menu) menu->shop = &shop;
    // Placed on the canvas above the shop, because the shop's root is inactive while closed and a
    // component there would depend on it being opened.
    shop.GetNode().Parent()->AddComponent<DebugCoinsButton>().shop = &shop;
    return parts;
}

}  // namespace game
