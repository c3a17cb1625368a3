#pragma once
// The shop's simpler wrapper over the same SDK: rewarded gems and its own
// interstitial counter (every INTERSTITIAL_STEP-th ask may show one). One
// instance: a later copy logs "Something wrong with AdsManager", is removed
// and stays disabled. Main thread.

#include <functional>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "game/util/SingletonComponent.h"

namespace game {

class MediationSdk;

class AdsManager : public engine::Component {
public:
    static constexpr int INTERSTITIAL_STEP = 4;
    static constexpr const char* APP_KEY = "5f3c9a1e";  // the build's SDK application key

    static AdsManager* Instance(const engine::Scene& scene) { return SingletonCore<AdsManager>::Registered(scene); }

    MediationSdk* sdk = nullptr;  // scene-set; optional (null: never enabled)

    void OnCreate() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    bool HasRewardedVideo() const;
    void ShowRewarded(std::function<void()> completeCallback, std::function<void()> skipCallback);
    bool HasInterstitial();
    void ShowInterstitial();
    bool IsEnabled() const { return inited && !adsDisabled && sdk; }
    void DisableAds() { adsDisabled = true; }
    void ShowBanner() {}
    void HideBanner() {}
    void ShowCrossPromo() {}
    void HideCrossPromo() {}

    int IntersitialCounter() const { return intersitialCounter; }

private:
    void Init();
    void OnRewardedComplete();
    void CustomGUI_OnDebugGUI();

    bool adsDisabled = false;
    bool inited = false;
    std::function<void()> rewardedComplete;
    std::function<void()> rewardedSkip;
    int intersitialCounter = 4;
    engine::EventToken rewardedToken, guiToken;
};

}  // namespace game
