#pragma once
// The advertising facade. Only what the tower and the floor stack touch
// exists so far: the floor pacing counter, the interstitial and rewarded
// video requests, which report nothing available until the mediation layer
// is filled in.

#include <functional>

#include "game/util/SingletonComponent.h"

namespace game {

enum class ShowAdStatus : int {
    None = 0,
    Success = 1,
    NoInternetAvailable = 2,
    NoAvailable = 3,
    Cancelled = 4,
    InitializeFailed = 5,
};

class AdvertisingManager : public SingletonComponent<AdvertisingManager> {
public:
    int FloorsCountWithoutInterstitial() const { return floorsCountWithoutInterstitial; }
    void SetFloorsCountWithoutInterstitial(int value) { floorsCountWithoutInterstitial = value; }

    virtual void ShowBanner() {}
    virtual bool IsInterstitialAvailable() const { return false; }
    // Rewarded video: the result popup's revive offer and its button read these.
    virtual bool IsVideoAvailable() const { return false; }
    virtual void ShowVideo(std::function<void(ShowAdStatus)> done) {
        if (done) done(ShowAdStatus::NoAvailable);
    }
    virtual void ShowInterstitial(std::function<void(ShowAdStatus)> done) {
        if (done) done(ShowAdStatus::NoAvailable);
    }

private:
    int floorsCountWithoutInterstitial = 0;
};

}  // namespace game
