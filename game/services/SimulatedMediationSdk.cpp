/*
 * Plays an advertising SDK with simulated delays, raising the events that a real one would send. A
 * load goes from StartLoad, through Advance counting down its remaining time, to FinishLoad, which
 * picks success or an error. Advance must be given the elapsed seconds, as it moves both the loads
 * and the time a card has been up. Interstitials and rewarded videos share one card and one timer,
 * so only one can be open until UserClose ends it. Rewarded videos reload themselves, while
 * interstitials and banners wait for a load call.
 */
#include "game/services/SimulatedMediationSdk.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/platform/PlatformServices.h"

namespace game {

SimulatedMediationSdk::SimulatedMediationSdk(SimulatedAdSettings s, const engine::PlatformServices* p, std::uint32_t seed)
    : settings(s), platform(p), random(seed) {}

// Without a platform the network counts as reachable.
bool SimulatedMediationSdk::Reachable() const { return !platform || platform->IsInternetReachable(); }

void SimulatedMediationSdk::Init(const std::string& /*appKey*/, const std::vector<std::string>& units) {
    // A second wrapper initialising the same SDK changes nothing.
    if (initialized) return;
    // Set before the load starts, since a zero latency raises the availability event inside this
    // call.
    initialized = true;
    adUnits = units;
    engine::LogDebug("House adverts: initialised ({} ad units)", units.size());
    if (std::find(units.begin(), units.end(), "rewardedvideo") != units.end() || units.empty()) {
        StartLoad(Kind::Rewarded, settings.loadLatencySeconds);
    }
}

void SimulatedMediationSdk::ValidateIntegration() {
    ++validations;
    engine::LogInfo("House adverts: integration valid, version {}", Version());
}

void SimulatedMediationSdk::StartLoad(Kind kind, double delay) {
    Load& load = kind == Kind::Interstitial ? interstitial : kind == Kind::Rewarded ? rewarded : banner;
    // A request while a load is running or an advert is ready does nothing and raises no event.
    if (load.loading || load.ready) return;
    load.loading = true;
    load.remaining = std::max(0.0, delay);
    if (load.remaining <= 0.0) FinishLoad(kind);  // answers inside the call
}

void SimulatedMediationSdk::FinishLoad(Kind kind) {
    Load& load = kind == Kind::Interstitial ? interstitial : kind == Kind::Rewarded ? rewarded : banner;
    // Cleared before the events, so that a handler's request for another load is not turned away
    // as already loading.
    load.loading = false;
    SdkError error;
    // The random draw is made only when neither the network nor the injected failure has decided.
    // With a fillRate of 0.25, a draw of 0.3 finds no advert.
    if (!Reachable()) {
        error = {ERROR_NO_INTERNET, "No internet connection"};
    } else if (settings.fail == AdFailure::Load) {
        error = {ERROR_INJECTED, "Load failed (injected)"};
    } else if (std::uniform_real_distribution<float>(0.0f, 1.0f)(random) >= settings.fillRate) {
        error = {ERROR_NO_FILL, "No ads to show"};
    }
    const bool ok = error.code == 0;
    switch (kind) {
        case Kind::Interstitial:
            interstitial.ready = ok;
            if (ok) InterstitialAdReadyEvent.Raise();
            else InterstitialAdLoadFailedEvent.Raise(error);
            break;
        case Kind::Rewarded:
            rewarded.ready = ok;
            RewardedVideoAvailabilityChangedEvent.Raise(ok);
            // The SDK keeps trying by itself.
            if (!ok) {
                // The fields are set directly because StartLoad would answer inside the call at
                // zero latency and, while loads keep failing, recurse without end. This way the
                // retry waits for a later Advance.
                rewarded.loading = true;
                rewarded.remaining = std::max<double>(REWARDED_RELOAD_SECONDS, settings.loadLatencySeconds);
            }
            break;
        case Kind::Banner:
            // ready stays false for a banner, so StartLoad accepts another request later;
            // bannerLoaded keeps the result.
            banner.ready = false;
            bannerLoaded = ok;
            if (ok) BannerAdLoadedEvent.Raise();
            else BannerAdLoadFailedEvent.Raise(error);
            break;
    }
}

void SimulatedMediationSdk::Advance(double seconds) {
    // Written as a negation so that NaN is refused along with zero and negative steps.
    if (!(seconds > 0.0)) return;
    for (Kind kind : {Kind::Interstitial, Kind::Rewarded, Kind::Banner}) {
        Load& load = kind == Kind::Interstitial ? interstitial : kind == Kind::Rewarded ? rewarded : banner;
        if (!load.loading) continue;
        load.remaining -= seconds;
        if (load.remaining <= 0.0) FinishLoad(kind);
    }
    if (card == Card::None) return;
    shown += seconds;
    // Summed steps can fall a hair short of the limit, hence TIME_EPSILON; rewardEarned keeps the
    // events to once per card.
    if (card == Card::Rewarded && !rewardEarned && shown + TIME_EPSILON >= settings.rewardedSeconds) {
        rewardEarned = true;
        RewardedVideoAdEndedEvent.Raise();
        if (!settings.rewardedAfterClose) RewardedVideoAdRewardedEvent.Raise();
    }
}

bool SimulatedMediationSdk::CloseAllowed() const {
    switch (card) {
        case Card::None: return false;
        case Card::Interstitial: return shown + TIME_EPSILON >= settings.interstitialCloseDelaySeconds;
        case Card::Rewarded: return true;  // closing early forfeits the reward
    }
    return false;
}

double SimulatedMediationSdk::RewardRemaining() const {
    if (card != Card::Rewarded) return 0.0;
    return rewardEarned ? 0.0 : std::max(0.0, static_cast<double>(settings.rewardedSeconds) - shown);
}

void SimulatedMediationSdk::UserClose() {
    if (!CloseAllowed()) return;
    // The card is cleared before the events, so a handler already sees the screen free and can
    // show the next advert.
    const Card closing = card;
    card = Card::None;
    shown = 0.0;
    if (closing == Card::Interstitial) {
        InterstitialAdClosedEvent.Raise();
        return;
    }
    // Copied before the reset, as the reward may still have to be reported after the closed event.
    const bool earned = rewardEarned;
    rewardEarned = false;
    RewardedVideoAdClosedEvent.Raise();
    if (earned && settings.rewardedAfterClose) RewardedVideoAdRewardedEvent.Raise();
    StartLoad(Kind::Rewarded, settings.loadLatencySeconds);
}

void SimulatedMediationSdk::UserClickBanner() {
    if (BannerVisible()) BannerAdClickedEvent.Raise();
}

void SimulatedMediationSdk::LoadBanner(BannerSize, BannerPosition) {
    bannerLoaded = false;
    StartLoad(Kind::Banner, settings.loadLatencySeconds);
}

void SimulatedMediationSdk::DestroyBanner() {
    bannerLoaded = false;
    bannerDisplayed = false;
    // Also drops a load in progress: Advance skips it from now on, so it ends without a loaded or
    // failed event.
    banner = Load{};
}

void SimulatedMediationSdk::LoadInterstitial() { StartLoad(Kind::Interstitial, settings.loadLatencySeconds); }

void SimulatedMediationSdk::ShowInterstitial() {
    if (card != Card::None || !interstitial.ready) {
        InterstitialAdShowFailedEvent.Raise(SdkError{ERROR_NO_FILL, "No interstitial ready"});
        return;
    }
    // The advert is used up even when the show then fails, so the next one needs a new
    // LoadInterstitial.
    interstitial.ready = false;
    if (settings.fail == AdFailure::Show) {
        InterstitialAdShowFailedEvent.Raise(SdkError{ERROR_INJECTED, "Show failed (injected)"});
        return;
    }
    card = Card::Interstitial;
    shown = 0.0;
    InterstitialAdOpenedEvent.Raise();
    InterstitialAdShowSucceededEvent.Raise();
}

void SimulatedMediationSdk::ShowRewardedVideo() {
    if (card != Card::None || !rewarded.ready) {
        RewardedVideoAdShowFailedEvent.Raise(SdkError{ERROR_NO_FILL, "No video ready"});
        return;
    }
    rewarded.ready = false;
    RewardedVideoAvailabilityChangedEvent.Raise(false);
    if (settings.fail == AdFailure::Show) {
        RewardedVideoAdShowFailedEvent.Raise(SdkError{ERROR_INJECTED, "Show failed (injected)"});
        StartLoad(Kind::Rewarded, settings.loadLatencySeconds);
        return;
    }
    card = Card::Rewarded;
    shown = 0.0;
    rewardEarned = false;
    RewardedVideoAdOpenedEvent.Raise();
    RewardedVideoAdStartedEvent.Raise();
}

}  // namespace game
