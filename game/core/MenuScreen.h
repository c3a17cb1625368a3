#pragma once
// The main menu, shown over the live tower at launch and after each run: the
// title, the best score, the drag hint near the ball and the menu's buttons.
// It does not cover the play field: a drag outside its buttons reaches the
// tower, and the first one closes the menu. Opening and closing fade the
// menu's group. Main thread.

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

namespace engine {
class Camera;
class CanvasGroup;
class Node;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class Ball;
class ColorTheme;
class CustomToggle;
class FMPopup;
class GiftButton;
class Shop;
class ShopButton;

class MenuScreen : public engine::Component {
public:
    static constexpr float FADE_TIME = 0.15f;     // seconds
    static constexpr float TIP_ABOVE_BALL = 2.5f;  // world units

    // Scene references; required unless marked optional (checked once in OnCreate).
    Ball* ball = nullptr;
    FMPopup* topControls = nullptr;   // optional
    engine::Node* menuObj = nullptr;  // the menu's root (carries `canvas`)
    CustomToggle* soundToggle = nullptr;
    FMPopup* dragTip = nullptr;
    engine::CanvasGroup* canvas = nullptr;
    ColorTheme* theme = nullptr;             // optional
    engine::Camera* camera = nullptr;        // places the drag hint; optional
    engine::Text* bestLabel = nullptr;       // optional
    engine::Text* gemsLabel = nullptr;       // the menu's gem view; optional
    GiftButton* giftButton = nullptr;        // optional
    Shop* shop = nullptr;                    // optional: set up when the menu starts
    ShopButton* shopButton = nullptr;        // optional: pulses while something is affordable
    engine::Node* rateButton = nullptr;      // optional: shown only while a rating page is set

    bool IsOpened() const { return isOpened; }

    void DeclareLinks(engine::Links& links) const override;
    void OnCreate() override;
    void Start() override;

    void Open();
    void Close();
    void ShowTip();
    // Every gem view shows the stored balance (the menu's, the HUD's, the
    // shop's); the shop button pulses while a skin is affordable.
    void UpdateGemsView();
    // The page "rate" opens; empty hides the rate button.
    void SetRatePage(std::string page);
    const std::string& RatePage() const { return ratePage; }

    // Button handlers.
    bool OnRateClick();  // false when the page did not open
    void OnGiftCollectClick();
    void OnShopClick();
    void OnShopCloseClick();
    void OnLeaderboardsClick();
    void OnSoundToggleClick(bool isOn);

    engine::Routine CloseCr(engine::CanvasGroup* group, float from, float to, float duration, float delay);

private:
    void RefreshBest();
    engine::RoutineHandle fade;
    bool isOpened = true;
    std::string ratePage;
};

}  // namespace game
