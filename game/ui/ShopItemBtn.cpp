#include "game/ui/ShopItemBtn.h"

#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

namespace {
void Show(engine::Node* node, bool shown) {
    if (node) node->SetActive(shown);
}
}  // namespace

void ShopItemBtn::Init(int id, const engine::Sprite& sprite, int price, const std::string& text, bool isLocked) {
    SkinId = id;
    Price = price;
    picture = sprite;
    if (img) img->sprite = sprite;
    IsLocked = isLocked;
    ShowPicture(isLocked);
    Show(lockImg ? &lockImg->GetNode() : nullptr, isLocked);
    if (!isLocked) {
        Show(priceLabel, false);
        Show(strLabel, false);
        return;
    }
    if (!text.empty()) {
        // Fewer than three lock pictures are refused when the shop data loads.
        if (lockImg && lockSprites.size() >= 3) {
            if (id == SPECIAL_B) lockImg->sprite = lockSprites[2];
            else if (id == SPECIAL_A) lockImg->sprite = lockSprites[1];
        }
        Show(priceLabel, false);
        Show(strLabel, true);
        if (strTag) strTag->SetText(text);
        return;
    }
    if (lockImg && !lockSprites.empty()) lockImg->sprite = lockSprites[0];
    Show(priceLabel, true);
    if (priceTag) priceTag->SetNumber(price);
    PlacePrice();
    Show(strLabel, false);
}

void ShopItemBtn::ShowPicture(bool locked) {
    if (!img) return;
    img->GetNode().SetActive(true);
    img->color = locked ? lockedTint : engine::Color(1.0f);
}

void ShopItemBtn::PlacePrice() {
    if (!priceTag || !priceIcon) return;
    auto* text = priceTag->GetRectTransform();
    if (!text) return;
    const float icon = priceIcon->sizeDelta.x;
    const float width = priceTag->PreferredSize().x;
    const float left = -(icon + priceGap + width) * 0.5f;
    priceIcon->anchoredPosition.x = left + icon * 0.5f;
    text->pivot = engine::Vec2(0.0f, 0.5f);
    text->anchoredPosition.x = left + icon + priceGap;
}

void ShopItemBtn::Select() {
    Show(selectImg, true);
    IsActive = true;
}

void ShopItemBtn::Deselect() {
    Show(selectImg, false);
    IsActive = false;
}

void ShopItemBtn::Unlock() {
    IsLocked = false;
    ShowPicture(false);
    Show(lockImg ? &lockImg->GetNode() : nullptr, false);
    Show(priceLabel, false);
    Show(strLabel, false);
}

}  // namespace game
