#pragma once
// One tile of the shop: a skin or a theme. Locked, it shows the item's
// picture dimmed under a lock picture and either its price in gems or, for
// the two special skins, a text; owned, it shows the item's picture in full;
// the item in use carries a selection mark.
// The shop reacts to its taps (onClick, wired by the scene). Main thread.

#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/math/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/Sprite.h"

namespace engine {
class Image;
class Node;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class ShopItemBtn : public engine::Component {
public:
    static constexpr int SPECIAL_A = 1000;  // lockSprites[1]
    static constexpr int SPECIAL_B = 1001;  // lockSprites[2]

    bool IsLocked = true;
    bool IsActive = false;  // selected
    int SkinId = 0;         // the item id, for themes too
    int Price = 0;

    // Scene references.
    engine::Image* img = nullptr;      // the item's picture
    engine::Image* lockImg = nullptr;
    std::vector<engine::Sprite> lockSprites;  // at least 3: priced lock, item 1000, item 1001
    engine::Node* selectImg = nullptr;
    engine::Node* priceLabel = nullptr;
    engine::Node* strLabel = nullptr;
    engine::Text* priceTag = nullptr;
    engine::Text* strTag = nullptr;
    // The gem before the price: the two are centred as one group, a gap apart.
    engine::RectTransform* priceIcon = nullptr;
    float priceGap = 14.0f;
    // A locked item's picture: a dim preview of what the gems would buy.
    engine::Color lockedTint{0.32f, 0.33f, 0.4f, 0.85f};

    const engine::Sprite& Texture() const { return picture; }

    void DeclareLinks(engine::Links& links) const override;
    void Init(int id, const engine::Sprite& sprite, int price, const std::string& text, bool isLocked);
    void Select();
    void Deselect();
    void Unlock();

private:
    engine::Sprite picture;
    void ShowPicture(bool locked);
    void PlacePrice();
};

}  // namespace game
