/*
 * Overlay presses and pointer releases meet in PressVideo and PressInterstitial, which lower the
 * advert's flag, settle the overlay hold and then report Success to the base class. The flags are
 * the whole state of an advert: showing raises one, and drawing and pointer filtering only read
 * them. Without a scene no buttons are registered, but TakePointer still works.
 */
#include "game/services/DebugMediation.h"

#include "game/util/DebugControls.h"

namespace game {

engine::Rect DebugMediation::BannerRect() {
    return engine::Rect{0.0f, 0.0f, static_cast<float>(engine::Screen::width), BANNER_HEIGHT};
}

engine::Rect DebugMediation::FullScreenRect() {
    return engine::Rect{0.0f, 0.0f, static_cast<float>(engine::Screen::width),
                        static_cast<float>(engine::Screen::height)};
}

void DebugMediation::InitializeInternal() {
    isInterstitialActive = isVideoActive = isBannerActive = false;
    if (scene) guiToken = DebugControls::AddOnDebugGUI(*scene, [this] { CustomGUI_OnDebugGUI(); });
}

void DebugMediation::ShutdownInternal() {
    if (scene) DebugControls::RemoveOnDebugGUI(*scene, guiToken);
    guiToken = {};
    isInterstitialActive = isVideoActive = false;
    // Releases the overlay if an advert was still up; no status is sent from here.
    Hold(false);
}

void DebugMediation::Hold(bool up) {
    // Only changes are passed on, so showing a second advert while one is up does not ask for the
    // overlay twice.
    if (up == holding) return;
    holding = up;
    DebugControls::HoldOverlay(up);
}

void DebugMediation::ShowVideoInternal() {
    isVideoActive = true;
    Hold(true);
}

void DebugMediation::ShowInterstitialInternal() {
    isInterstitialActive = true;
    Hold(true);
}

void DebugMediation::PressVideo() {
    if (!isVideoActive) return;
    // Lowered before the callback: a callback that shows another video raises the flag again, and
    // clearing it afterwards would lose that video.
    isVideoActive = false;
    // The overlay stays held if an interstitial is still up.
    Hold(FullScreenUp());
    SendVideoStatusCallback(ShowAdStatus::Success);
}

void DebugMediation::PressInterstitial() {
    if (!isInterstitialActive) return;
    isInterstitialActive = false;
    Hold(FullScreenUp());
    SendInterstitialStatusCallback(ShowAdStatus::Success);
}

bool DebugMediation::TakePointer(const engine::PointerEvent& e) {
    if (!FullScreenUp()) return true;
    if (e.phase == engine::PointerPhase::Up) {
        // One release presses one advert, the video first when both are up.
        if (isVideoActive) PressVideo();
        else PressInterstitial();
    }
    // Presses and moves are withheld too, and so is the release that has just closed the advert,
    // so the game below sees no part of the touch.
    return false;
}

void DebugMediation::CustomGUI_OnDebugGUI() {
    if (isBannerActive) DebugControls::ScreenButton(BannerRect(), "BANNER");
    if (isVideoActive && DebugControls::ScreenButton(FullScreenRect(), "VIDEO")) PressVideo();
    if (isInterstitialActive && DebugControls::ScreenButton(FullScreenRect(), "INTERSTITIAL")) PressInterstitial();
}

}  // namespace game
