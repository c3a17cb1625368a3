/*
 * Drives a button's alpha and touch response from one flag, which is set by callers or, when
 * tracking, by the advertising manager's answer.
 */
#include "game/ui/RewardedButton.h"

#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "game/services/AdvertisingManager.h"

namespace game {

void RewardedButton::Find() {
    if (found) return;
    found = true;
    canvas = GetComponent<engine::CanvasGroup>();
    // After this the canvas is present, while the button may stay null.
    if (!canvas) canvas = &GetNode().AddComponent<engine::CanvasGroup>();
    button = GetComponent<engine::Button>();
}

void RewardedButton::IsActive(bool isActive) {
    Find();
    enabled = isActive;
    if (button) button->interactable = isActive;
    canvas->alpha = isActive ? 1.0f : disableAlpha;
}

void RewardedButton::OnEnable() {
    if (!trackAvailability) return;
    const AdvertisingManager* ads = AdvertisingManager::InstanceIfExist(GetScene());
    // Applied without comparing, since the look may not match the flag yet; Update then writes
    // only on a change.
    IsActive(ads && ads->IsVideoAvailable());
}

void RewardedButton::Update() {
    if (!trackAvailability) return;
    const AdvertisingManager* ads = AdvertisingManager::InstanceIfExist(GetScene());
    const bool available = ads && ads->IsVideoAvailable();
    if (available != enabled) IsActive(available);
}

}  // namespace game
