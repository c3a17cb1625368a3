/*
 * Shows and hides the menu and keeps its labels, toggle and shop button in step with stored data.
 * OnCreate checks the references and fills the labels, then Start applies the saved skin, sets up
 * the shop and reads the sound state. Open and Close share one fade handle and one coroutine, so
 * the latest call replaces a fade still running. Changes to the gem balance come back through
 * UpdateGemsView, which is also handed to the shop and the gift button as a callback.
 */
#include "game/core/MenuScreen.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/render/Render.h"
#include "engine/scene/Node.h"
#include "engine/scene/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/play/Ball.h"
#include "game/services/SystemUtils.h"
#include "game/storage/GeneralSettings.h"
#include "game/ui/AudioManager.h"
#include "game/ui/CustomToggle.h"
#include "game/ui/FMPopup.h"
#include "game/ui/GiftButton.h"
#include "game/ui/Shop.h"
#include "game/ui/ShopButton.h"
#include "game/visuals/ColorTheme.h"
#include "game/visuals/Score.h"

namespace game {

namespace {
void ButtonSound(const engine::Scene& scene) {
    if (AudioManager* audio = AudioManager::Instance(scene)) audio->Button();
}
}  // namespace

void MenuScreen::OnCreate() {
    isOpened = true;
    wired = RequireWired("MenuScreen", {{"ball", ball},
                                        {"menuObj", menuObj},
                                        {"soundToggle", soundToggle},
                                        {"dragTip", dragTip},
                                        {"canvas", canvas}});
    if (!wired) return;
    if (theme) theme->StartStep(false);
    RefreshBest();
    UpdateGemsView();
}

void MenuScreen::UpdateGemsView() {
    // Every gem count on screen reads the store: the menu's, the game's HUD
    // (the run behind the menu is already built) and the shop's.
    if (gemsLabel) gemsLabel->SetNumber(GeneralSettings::GemsCount(GetScene()));
    if (Score* score = Score::Instance(GetScene())) score->UpdateGems();
    if (shop && shop->gemsLabel) shop->gemsLabel->SetNumber(GeneralSettings::GemsCount(GetScene()));
    // A shop button that is inactive in the hierarchy is left alone, so its pulse is judged again
    // only by a later call made while it is active.
    if (!shopButton || !shop || !shopButton->GetNode().ActiveInHierarchy()) return;
    const bool affordable = shop->CanPurchaseSomething();
    // Pulse is called only when the button is not pulsing yet, so repeated refreshes do not start
    // it again. StopPulse is also called when newLabel is set without a pulse.
    if (affordable && !shopButton->IsPulsing()) shopButton->Pulse();
    else if (!affordable && (shopButton->IsPulsing() || shopButton->newLabel)) shopButton->StopPulse();
}

void MenuScreen::Start() {
    // The stored choice; an id without a model keeps skin 0 on.
    ball->LoadModel(0);
    // Skin 0 is already on at this point, so a stored 0 needs no second load.
    if (const int skin = GeneralSettings::BallSkinId(GetScene()); skin != 0) ball->LoadModel(skin);
    // OnShopClick makes the same check, so whichever runs first initialises the shop and the other
    // leaves it alone.
    if (shop && !shop->IsInitialized()) shop->Init([this] { UpdateGemsView(); });
    UpdateGemsView();
    const AudioManager* audio = AudioManager::Instance(GetScene());
    soundToggle->UpdateState(audio ? audio->SoundEnabled() : AudioManager::SoundIsOnSetting(GetScene()));
}

void MenuScreen::RefreshBest() {
    if (bestLabel) bestLabel->SetNumber(GeneralSettings::HighScore(GetScene()), {}, "BEST ");
}

void MenuScreen::Open() {
    if (!wired) return;
    // Must come before UpdateGemsView below, which passes over a shop button under an inactive
    // root.
    menuObj->SetActive(true);
    // A short fade rather than a pop; the menu takes touches at once.
    StopRoutine(fade);
    // A menu caught while fading out at alpha 0.4 rises from 0.4, while one at full alpha starts
    // again from 0. The old fade has to be stopped first, or it would go on pulling alpha to 0 and
    // then deactivate the node.
    fade = StartRoutine(CloseCr(canvas, canvas->alpha < 1.0f ? canvas->alpha : 0.0f, 1.0f, FADE_TIME, 0.0f));
    isOpened = true;
    RefreshBest();
    UpdateGemsView();
    ShowTip();
}

void MenuScreen::ShowTip() {
    if (!wired) return;
    if (camera) {
        const engine::Vec3 ballPos = ball->GetNode().Position();
        // The hint follows the ball's height and depth but stays at world x 0: a ball at y 10 puts
        // it at y 12.5.
        const engine::Vec3 world(0.0f, ballPos.y + TIP_ABOVE_BALL, ballPos.z);
        if (auto* rt = dragTip->GetComponent<engine::RectTransform>()) {
            const engine::Vec3 screen = camera->WorldToScreenPoint(world);
            const float scale = engine::RectTransformUtility::CanvasScaleFactor(*rt);
            // The hint is anchored at the bottom-left of its canvas.
            rt->anchorMin = rt->anchorMax = engine::Vec2(0.0f);
            rt->pivot = engine::Vec2(0.5f);
            // Screen pixels become canvas units through the scale: 540 pixels at a scale of 2 give
            // 270.
            rt->anchoredPosition = engine::Vec2(screen.x, screen.y) / scale;
        }
    }
    // Without a camera the hint still opens, at whatever position it already has.
    dragTip->Open();
}

void MenuScreen::Close() {
    // Changed at once, not when the fade ends, so IsOpened is already false while the menu is
    // still fading.
    isOpened = false;
    if (!wired) return;
    StopRoutine(fade);
    fade = StartRoutine(CloseCr(canvas, canvas->alpha, 0.0f, FADE_TIME, 0.0f));
    dragTip->Close();
}

// Serves both directions despite its name; the target alpha decides whether the node stays active.
// The group must outlive the routine, which keeps only a pointer to it.
engine::Routine MenuScreen::CloseCr(engine::CanvasGroup* group, float from, float to, float duration, float delay) {
    if (delay > 0.0f) co_await engine::Seconds(delay);
    co_await engine::Tween(duration, engine::TweenClock::Frame(),
                           [group, from, to](float t) { group->alpha = engine::LerpExact(from, to, t); });
    group->alpha = to;
    // Tests the target, not the current alpha: Close passes 0 and the node is switched off, Open
    // passes 1 and it stays on.
    if (to < 0.01f) group->GetNode().SetActive(false);
}

void MenuScreen::OnSoundToggleClick(bool isOn) {
    AudioManager* audio = AudioManager::Instance(GetScene());
    if (audio) audio->SetSoundEnabled(isOn);
    else AudioManager::SetSoundIsOnSetting(GetScene(), isOn);
    // With a manager the toggle shows the state read back from it, not the requested one.
    if (wired) soundToggle->UpdateState(audio ? audio->SoundEnabled() : isOn);
    ButtonSound(GetScene());
}

void MenuScreen::SetRatePage(std::string page) {
    ratePage = std::move(page);
    if (rateButton) rateButton->SetActive(!ratePage.empty());
}

bool MenuScreen::OnRateClick() {
    ButtonSound(GetScene());
    return SystemUtils::OpenAppRate(GetScene(), ratePage);
}

void MenuScreen::OnGiftCollectClick() {
    ButtonSound(GetScene());
    if (giftButton) giftButton->Collect([this] { UpdateGemsView(); });
}

void MenuScreen::OnShopClick() {
    ButtonSound(GetScene());
    if (!shop) return;
    // Covers a shop that was not yet initialised when Start ran.
    if (!shop->IsInitialized()) shop->Init([this] { UpdateGemsView(); });
    shop->GetNode().SetActive(true);
}

void MenuScreen::OnShopCloseClick() {
    ButtonSound(GetScene());
    if (shop) shop->GetNode().SetActive(false);
    // Purchases can change both the balance and what is still affordable, so the labels and the
    // pulse are brought up to date on closing.
    UpdateGemsView();
}
void MenuScreen::OnLeaderboardsClick() { ButtonSound(GetScene()); }

}  // namespace game
