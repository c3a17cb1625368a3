/*
 * Switches one tile between its owned, priced and text looks by showing and hiding nodes, and
 * holds the flags the shop reads on a tap. Every scene reference is checked before use, so a
 * partly wired tile still works.
 */
#include "game/ui/ShopItemBtn.h"

#include "engine/scene/Node.h"
#include "engine/ui/Image.h"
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
    // Both the copy and the image are set even for a locked tile, so Unlock only has to change
    // what is shown.
    picture = sprite;
    if (img) img->sprite = sprite;
    IsLocked = isLocked;
    Show(img ? &img->GetNode() : nullptr, !isLocked);
    Show(lockImg ? &lockImg->GetNode() : nullptr, isLocked);
    if (!isLocked) {
        Show(priceLabel, false);
        Show(strLabel, false);
        return;
    }
    // A text takes the place of the price on screen only; Price keeps its value and is still what
    // the shop charges by.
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
    Show(strLabel, false);
}

// Marks this tile alone; clearing the previous one is up to the shop.
void ShopItemBtn::Select() {
    Show(selectImg, true);
    IsActive = true;
}

void ShopItemBtn::Deselect() {
    Show(selectImg, false);
    IsActive = false;
}

// Changes the display and the flag, nothing stored. The shop calls it only after the purchase has
// succeeded.
void ShopItemBtn::Unlock() {
    IsLocked = false;
    Show(img ? &img->GetNode() : nullptr, true);
    Show(lockImg ? &lockImg->GetNode() : nullptr, false);
    Show(priceLabel, false);
    Show(strLabel, false);
}

}  // namespace game
