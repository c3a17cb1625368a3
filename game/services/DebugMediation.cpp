/*
 * Draws each fake advert as an overlay button for as long as its flag is set. The show methods set
 * the flags, and a press on a full-screen button clears its flag and reports to the base class.
 */
#include "game/services/DebugMediation.h"

#include "engine/input/Pointer.h"
#include "game/tools/CustomGUI.h"

namespace game {

void DebugMediation::InitializeInternal() {
    isInterstitialActive = isVideoActive = isBannerActive = false;
    guiToken = CustomGUI::AddOnDebugGUI([this] { CustomGUI_OnDebugGUI(); });
}

void DebugMediation::ShutdownInternal() {
    CustomGUI::RemoveOnDebugGUI(guiToken);
    guiToken = {};
}

void DebugMediation::CustomGUI_OnDebugGUI() {
    const float w = static_cast<float>(engine::Screen::width);
    const float h = static_cast<float>(engine::Screen::height);
    if (isBannerActive) CustomGUI::Button(engine::Rect{0.0f, h - BANNER_HEIGHT, w, BANNER_HEIGHT}, "BANNER");
    if (isVideoActive && CustomGUI::Button(engine::Rect{0.0f, 0.0f, w, h}, "VIDEO")) {
        // Cleared before the report, so a callback that shows another video keeps its new flag.
        isVideoActive = false;
        SendVideoStatusCallback(ShowAdStatus::Success);
    }
    if (isInterstitialActive && CustomGUI::Button(engine::Rect{0.0f, 0.0f, w, h}, "INTERSTITIAL")) {
        isInterstitialActive = false;
        SendInterstitialStatusCallback(ShowAdStatus::Success);
    }
}

}  // namespace game
