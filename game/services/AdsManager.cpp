/*
 * Runs the SDK from start-up to teardown and decides when a request may reach it. OnCreate claims
 * the scene's single registered slot, Start initialises the SDK only for the instance holding it,
 * and OnDestroy releases what those two took. Later calls pass through IsEnabled, so before Init
 * has finished they do nothing or answer false. HasInterstitial and the two show methods share one
 * counter, which paces the interstitials.
 */
#include "game/services/AdsManager.h"

#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/services/MediationSdk.h"
#include "game/util/DebugControls.h"

namespace game {

void AdsManager::OnCreate() {
    if (AdsManager* registered = Instance(GetScene()); registered && registered != this) {
        engine::LogError("Something wrong with AdsManager");
        adsDisabled = true;
        GetNode().GetScene().Destroy(*this);
        return;
    }
    SingletonCore<AdsManager>::Register(*this);
    GetNode().SetPersistent(true);
}

void AdsManager::Start() {
    if (Instance(GetScene()) == this) Init();
}

// A rejected copy leaves at the first test: it never ran Init, so it has no subscriptions to give
// back and must not unregister the real instance.
void AdsManager::OnDestroy() {
    if (Instance(GetScene()) != this) return;
    SingletonCore<AdsManager>::Unregister(*this);
    if (sdk && inited) sdk->RewardedVideoAdRewardedEvent.Unsubscribe(rewardedToken);
    DebugControls::RemoveOnDebugGUI(GetScene(), guiToken);
}

void AdsManager::Init() {
    if (inited || !sdk) return;
    sdk->SetClientSideCallbacks(true);
    rewardedToken = sdk->RewardedVideoAdRewardedEvent.Subscribe([this] { OnRewardedComplete(); });
    sdk->Init(APP_KEY, {});
    sdk->LoadBanner(BannerSize::BANNER, BannerPosition::BOTTOM);
    sdk->DisplayBanner();
    inited = true;
    guiToken = DebugControls::AddOnDebugGUI(GetScene(), [this] { CustomGUI_OnDebugGUI(); });
    engine::LogInfo("AdsManager: SDK initialised");
}

void AdsManager::OnApplicationPause(bool paused) {
    if (IsEnabled()) sdk->OnApplicationPause(paused);
}

bool AdsManager::HasRewardedVideo() const { return IsEnabled() && sdk->IsRewardedVideoAvailable(); }

void AdsManager::ShowRewarded(std::function<void()> completeCallback, std::function<void()> skipCallback) {
    if (!IsEnabled()) return;
    if (sdk->IsRewardedVideoAvailable()) {
        rewardedComplete = std::move(completeCallback);
        rewardedSkip = std::move(skipCallback);
        intersitialCounter = 0;
        sdk->ShowRewardedVideo();
    } else if (skipCallback) {
        skipCallback();
    }
}

// The callback is moved to a local and the member cleared before the call, so it runs once per
// show, and a callback that calls ShowRewarded again does not have its new one wiped.
void AdsManager::OnRewardedComplete() {
    std::function<void()> complete = std::move(rewardedComplete);
    rewardedComplete = nullptr;
    if (complete) complete();
}

// Asking changes state: each enabled call counts. After a show resets the counter to 0, asks one
// to three give false and the fourth passes (4 > 3) if an interstitial is ready. If none is ready
// the count stays up, so the next ask can pass. The counter starts at 4, so the first ask already
// passes the count.
bool AdsManager::HasInterstitial() {
    if (!IsEnabled()) return false;
    intersitialCounter += 1;
    return intersitialCounter > INTERSTITIAL_STEP - 1 && sdk->IsInterstitialReady();
}

void AdsManager::ShowInterstitial() {
    if (!IsEnabled()) return;
    intersitialCounter = 0;
    sdk->ShowInterstitial();
}

void AdsManager::CustomGUI_OnDebugGUI() {
    if (IsEnabled() && DebugControls::Button(engine::Rect{200.0f, 0.0f, 200.0f, 200.0f}, "Validate ads")) {
        sdk->ValidateIntegration();
    }
}

}  // namespace game
