/*
 * Fills one shop tile and switches its parts between owned, locked with a price, and locked with a
 * text. Init sets the look from the item's data; Unlock later turns a locked tile into an owned
 * one without needing that data again. Select and Deselect change only the mark and its flag,
 * which Init leaves as they were.
 */
#include "game/ui/ShopItemBtn.h"

#include "engine/scene/Links.h"
#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

void ShopItemBtn::DeclareLinks(engine::Links& links) const {
    links.Require("img", img)
        .Require("lockImg", lockImg)
        .Require("selectImg", selectImg)
        .Require("priceLabel", priceLabel)
        .Require("strLabel", strLabel)
        .Require("priceTag", priceTag)
        .Require("strTag", strTag)
        .Require("priceIcon", priceIcon);
}

void ShopItemBtn::Init(int id, const engine::Sprite& sprite, int price, const std::string& text, bool isLocked) {
    SkinId = id;
    Price = price;
    picture = sprite;
    img->sprite = sprite;
    IsLocked = isLocked;
    ShowPicture(isLocked);
    lockImg->GetNode().SetActive(isLocked);
    if (!isLocked) {
        priceLabel->SetActive(false);
        strLabel->SetActive(false);
        return;
    }
    // A text wins over the price: the number stays in Price but is not shown.
    if (!text.empty()) {
        // Fewer than three lock pictures are refused when the shop data loads.
        if (lockSprites.size() >= 3) {
            if (id == SPECIAL_B) lockImg->sprite = lockSprites[2];
            else if (id == SPECIAL_A) lockImg->sprite = lockSprites[1];
        }
        priceLabel->SetActive(false);
        strLabel->SetActive(true);
        strTag->SetText(text);
        return;
    }
    if (!lockSprites.empty()) lockImg->sprite = lockSprites[0];
    priceLabel->SetActive(true);
    priceTag->SetNumber(price);
    // Placed after the number is set, because the layout measures the width of the new digits.
    PlacePrice();
    strLabel->SetActive(false);
}

void ShopItemBtn::ShowPicture(bool locked) {
    img->GetNode().SetActive(true);
    img->color = locked ? lockedTint : engine::Color(1.0f);
}

void ShopItemBtn::PlacePrice() {
    auto* text = priceTag->GetRectTransform();
    if (!text) return;
    const float icon = priceIcon->sizeDelta.x;
    const float width = priceTag->PreferredSize().x;
    // Icon, gap and text are centred on zero as one group: with an icon of 40, a gap of 14 and a
    // text of 60, left is -57, the icon's centre goes to -37, and the text runs from -3 to 57.
    const float left = -(icon + priceGap + width) * 0.5f;
    priceIcon->anchoredPosition.x = left + icon * 0.5f;
    text->pivot = engine::Vec2(0.0f, 0.5f);
    text->anchoredPosition.x = left + icon + priceGap;
}

void ShopItemBtn::Select() {
    selectImg->SetActive(true);
    IsActive = true;
}

void ShopItemBtn::Deselect() {
    selectImg->SetActive(false);
    IsActive = false;
}

void ShopItemBtn::Unlock() {
    IsLocked = false;
    ShowPicture(false);
    lockImg->GetNode().SetActive(false);
    priceLabel->SetActive(false);
    strLabel->SetActive(false);
}

}  // namespace game
