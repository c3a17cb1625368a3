#pragma once
// The outcome of a request to show an interstitial or a rewarded video.

namespace game {

enum class ShowAdStatus : int {
    None = 0,
    Success = 1,              // rewarded: watched to the end; interstitial: shown and closed
    NoInternetAvailable = 2,  // no reachability at the time of the request; nothing shown
    NoAvailable = 3,          // nothing of that kind ready (or the pacing holds an interstitial back)
    Cancelled = 4,            // rewarded closed before its end, or the show failed
    InitializeFailed = 5,     // the adapter is not initialised
    Busy = 6,                 // another full-screen advert is up; nothing shown
};

const char* ToString(ShowAdStatus status);

}  // namespace game
