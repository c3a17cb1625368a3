/*
 * Copies the simulated SDK's state onto the advert nodes once a frame. Update first advances the
 * SDK, then Refresh reads which card is showing, how long is left and whether it may be closed,
 * and changes only the nodes that differ. The SDK holds the advert state; this component remembers
 * just the card kind and second it last wrote as text. Close passes the player's press back to the
 * SDK, and the debug switches write into its settings.
 */
#include "game/services/HouseAdverts.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/Time.h"
#include "engine/platform/PlatformServices.h"
#include "game/util/DebugControls.h"
#include "engine/scene/Node.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/services/SimulatedMediationSdk.h"

namespace game {

void HouseAdverts::Start() {
    if (!RequireWired("HouseAdverts", {{"sdk", sdk},
                                       {"card", card},
                                       {"title", title},
                                       {"countdown", countdown},
                                       {"closeButton", closeButton},
                                       {"banner", banner}})) {
        // With a link missing the overlay switches are not registered, since their callback uses
        // sdk unchecked.
        return;
    }
    guiToken = DebugControls::AddOnDebugGUI(GetScene(), [this] { CustomGUI_OnDebugGUI(); });
}

void HouseAdverts::OnDestroy() {
    DebugControls::RemoveOnDebugGUI(GetScene(), guiToken);
    guiToken = {};
}

void HouseAdverts::CustomGUI_OnDebugGUI() {
    SimulatedAdSettings& s = sdk->Settings();
    const std::string fill = fmt::format("Ads fill {:.0f}%", s.fillRate * 100.0f);
    if (DebugControls::Button(engine::Rect{0.0f, 0.0f, 200.0f, 0.0f}, fill)) {
        // Steps 100%, 50%, 0% and back to 100%. The thresholds lie between the steps, so a rate
        // from elsewhere joins the cycle too: 0.8 goes to 0.5, and 0.2 goes to 1.
        s.fillRate = s.fillRate > 0.75f ? 0.5f : s.fillRate > 0.25f ? 0.0f : 1.0f;
    }
    const char* fail = s.fail == AdFailure::None ? "Ads fail: none" : s.fail == AdFailure::Load ? "Ads fail: load" : "Ads fail: show";
    if (DebugControls::Button(engine::Rect{0.0f, 0.0f, 200.0f, 0.0f}, fail)) {
        s.fail = s.fail == AdFailure::None ? AdFailure::Load : s.fail == AdFailure::Load ? AdFailure::Show : AdFailure::None;
    }
    if (platform) {
        // This reads the override, not the real network: "on" means only that no NotReachable
        // override is set.
        const bool offline = platform->ReachabilityOverride() == engine::NetworkReachability::NotReachable;
        if (DebugControls::Button(engine::Rect{0.0f, 0.0f, 200.0f, 0.0f}, offline ? "Internet: off" : "Internet: on")) {
            // An empty optional lifts the override instead of forcing the network to count as
            // reachable.
            platform->SetReachabilityOverride(offline ? std::nullopt
                                                      : std::optional(engine::NetworkReachability::NotReachable));
        }
    }
}

void HouseAdverts::Update() {
    sdk->Advance(engine::Time::unscaledDeltaTime);
    Refresh();
}

void HouseAdverts::Refresh() {
    using Card = SimulatedMediationSdk::Card;
    const Card showing = sdk->Showing();
    const bool bannerShown = sdk->BannerVisible() && !hideBanner;
    if (banner->ActiveSelf() != bannerShown) banner->SetActive(bannerShown);
    if (card->ActiveSelf() != (showing != Card::None)) card->SetActive(showing != Card::None);
    if (showing == Card::None) {
        // Forgets the last card, so the next one writes its texts even if it has the same kind and
        // second.
        shownKind = -1;
        return;
    }
    // A rewarded card counts down to its reward, an interstitial to its close button. With a delay
    // of 5 and 3.2 seconds shown, 1.8 is left and rounds up to 2, so 0 appears only when the time
    // has really run out.
    const double left = showing == Card::Rewarded
                            ? sdk->RewardRemaining()
                            : std::max(0.0, sdk->Settings().interstitialCloseDelaySeconds - sdk->SecondsShown());
    const int seconds = static_cast<int>(std::ceil(left));
    // Stands before the early return below, so the button follows the SDK even on frames where the
    // texts stay the same.
    if (closeButton->ActiveSelf() != sdk->CloseAllowed()) closeButton->SetActive(sdk->CloseAllowed());
    // Texts change only when the whole second does: no allocation on other frames.
    if (static_cast<int>(showing) == shownKind && seconds == shownSeconds) return;
    shownKind = static_cast<int>(showing);
    shownSeconds = seconds;
    title->text = showing == Card::Rewarded ? "Watch to earn your reward" : "Upsling: climb the tower";
    if (showing == Card::Rewarded) countdown->text = seconds > 0 ? fmt::format("Reward in {}", seconds) : "Reward earned!";
    else countdown->text = seconds > 0 ? fmt::format("Close in {}", seconds) : "";
}

// The point is written only when the result is true. It is the centre of the button: x 900 and
// width 100 give 950.
bool HouseAdverts::PatientClosePoint(engine::Vec2& screenPoint) const {
    if (!sdk->CloseAllowed()) return false;
    if (sdk->Showing() == SimulatedMediationSdk::Card::Rewarded && sdk->RewardRemaining() > 0.0) return false;
    // The SDK may allow closing before Refresh has switched the button on; until then there is
    // nothing to press.
    if (!closeButton->ActiveInHierarchy()) return false;
    const engine::RectTransform* rect = closeButton->GetComponent<engine::RectTransform>();
    if (!rect) return false;
    const engine::Rect r = rect->ScreenRect();
    screenPoint = engine::Vec2(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    return true;
}

void HouseAdverts::Close() {
    sdk->UserClose();
    // Updates the nodes at once instead of at the next Update.
    Refresh();
}

}  // namespace game
