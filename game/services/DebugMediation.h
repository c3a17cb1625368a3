#pragma once
// An adapter that fakes adverts with debug overlay buttons: "BANNER" along
// the bottom edge while the banner is shown, a full-screen "VIDEO" or
// "INTERSTITIAL" button while one is up; pressing it reports Success. Every
// kind is always available. A drop-in replacement for tests and for looking
// at the game without the house adverts.

#include "engine/core/Event.h"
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

protected:
    void InitializeInternal() override;
    void LoadAdsInternal() override {}
    void ShowVideoInternal() override { isVideoActive = true; }
    void ShowInterstitialInternal() override { isInterstitialActive = true; }
    void ShutdownInternal() override;
    void ShowBannerInternal() override { isBannerActive = true; }
    void HideBannerInternal() override { isBannerActive = false; }
    void PauseApplicationInternal(bool) override {}

private:
    engine::EventToken guiToken;
};

}  // namespace game
