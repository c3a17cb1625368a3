#pragma once
// An adapter that fakes adverts with debug overlay buttons: "BANNER" along
// the bottom edge while the banner is shown, a full-screen "VIDEO" or
// "INTERSTITIAL" button while one is up; pressing it reports Success. Every
// kind is always available. A drop-in replacement for tests and for looking
// at the game without the house adverts.
//
// A full-screen advert holds the game still until it is pressed, so it asks
// for the overlay while it is up (DebugControls::HoldOverlay), and it also takes
// the pointer itself (TakePointer, the scene's pointer filter): a touch
// anywhere, a bot's or a script's included, presses it even where no overlay
// is drawn (headless).

#include "engine/core/Event.h"
#include "engine/input/Pointer.h"
#include "engine/ui/RectTransform.h"
#include "game/services/AdvertisingMediation.h"

namespace game {

class DebugMediation final : public AdvertisingMediation {
public:
    static constexpr float BANNER_HEIGHT = 150.0f;

    explicit DebugMediation(const engine::PlatformServices* platform) : AdvertisingMediation(platform) {}
    ~DebugMediation() override { Shutdown(); }

    bool IsVideoAvailable() const override { return true; }
    bool IsInterstitialAvailable() const override { return true; }
    bool IsBannerAvailable() const override { return true; }
    std::string SDKVersion() const override { return ""; }

    bool isInterstitialActive = false;
    bool isVideoActive = false;
    bool isBannerActive = false;

    // The overlay's drawing callback (public so tests can drive it headless).
    void CustomGUI_OnDebugGUI();
    // False when the event went to a full-screen advert (its release presses it).
    bool TakePointer(const engine::PointerEvent& e);
    bool FullScreenUp() const { return isVideoActive || isInterstitialActive; }
    // Where the buttons are, in play-area pixels (origin bottom left).
    static engine::Rect BannerRect();
    static engine::Rect FullScreenRect();

protected:
    void InitializeInternal() override;
    void LoadAdsInternal() override {}
    void ShowVideoInternal() override;
    void ShowInterstitialInternal() override;
    void ShutdownInternal() override;
    void ShowBannerInternal() override { isBannerActive = true; }
    void HideBannerInternal() override { isBannerActive = false; }
    void PauseApplicationInternal(bool) override {}

private:
    void PressVideo();
    void PressInterstitial();
    void Hold(bool wasUp);

    engine::EventToken guiToken;
    bool holding = false;  // the overlay is held for a full-screen advert
};

}  // namespace game
