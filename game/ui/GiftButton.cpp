#include "game/ui/GiftButton.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Clock.h"
#include "engine/platform/PlatformServices.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/storage/CustomPrefs.h"
#include "game/storage/GeneralSettings.h"
#include "game/visuals/GameFX.h"

namespace game {

void GiftButton::OnCreate() {
    button = GetComponent<engine::Button>();
}

void GiftButton::OnEnable() { CheckState(); }

void GiftButton::OnApplicationPause(bool paused) {
    if (!paused) CheckState();
}

DateTime GiftButton::Now() const {
    if (now) return now();
    // The platform's wall clock, which tests set; the system's without one.
    if (const engine::PlatformServices* platform = GetScene().Platform())
        return DateTime::FromTimePoint(platform->GetClock().WallNow());
    if (const engine::Clock* clock = GetScene().Clock()) return DateTime::FromTimePoint(clock->WallNow());
    return DateTime::Now();
}

// Switches the label's parent, so whatever sits beside the text goes with it; a label without a
// parent is switched itself.
void GiftButton::SetShown(engine::Text* label, bool shown) {
    if (!label) return;
    engine::Node* parent = label->GetNode().Parent();
    (parent ? *parent : label->GetNode()).SetActive(shown);
}

void GiftButton::CheckState() {
    available = false;
    timeLeft = 0.0f;
    if (button) button->interactable = false;
    SetShown(timerLabel, false);
    SetShown(collectLabel, false);
    const int collected = GeneralSettings::GiftsCollected(GetScene());
    if (collected > 0) {
        const DateTime now = Now();
        double elapsed = DateTime::SecondsBetween(GeneralSettings::GiftCollectTime(GetScene()), now);
        if (elapsed < 0.0) {
            // A clock set back: the collection seems to lie ahead. It is taken
            // as now and saved, so the wait runs one interval from the moment
            // this is noticed instead of starting over at every look.
            engine::LogWarning("GiftButton: the last gift was collected {:.0f} s in the future; counting from now",
                               -elapsed);
            GeneralSettings::SetGiftCollectTime(GetScene(), now);
            CustomPrefs::Save(GetScene());
            elapsed = 0.0;
        }
        const int interval = GetActiveInterval();
        const double left = interval - elapsed;
        engine::LogInfo("GiftButton: elapsed {:.0f} s, left {:.0f} s", elapsed, left);
        if (look) look->alpha = 1.0f;
        if (left >= 0.0) {
            StartCountdown(static_cast<float>(left));
            return;
        }
        MakeAvailable();
        return;
    }
    // Before the first gift: nothing to offer until a run has scored.
    const bool scored = GeneralSettings::HighScore(GetScene()) > 0;
    if (look) {
        look->alpha = scored ? 1.0f : 0.0f;
        look->blocksRaycasts = scored;
    }
    if (scored) MakeAvailable();
}

int GiftButton::GetActiveInterval() const {
    if (GiftItntervals.empty()) return DEFAULT_INTERVAL;
    const int n = GeneralSettings::GiftsCollected(GetScene());
    if (n >= 0 && static_cast<std::size_t>(n) < GiftItntervals.size()) return GiftItntervals[static_cast<std::size_t>(n)];
    return GiftItntervals.back();
}

void GiftButton::MakeAvailable() {
    available = true;
    timeLeft = 0.0f;
    if (button) button->interactable = true;
    SetShown(timerLabel, false);
    SetShown(collectLabel, true);
}

void GiftButton::StartCountdown(float left) {
    available = false;
    timeLeft = left < 0.0f ? 1.0f : left;
    // RefreshLabel never computes a negative second, so -1 forces the first text of each countdown
    // to be written.
    shownSeconds = -1;
    SetShown(timerLabel, true);
    engine::LogInfo("time left: {:.0f}", timeLeft);
    RefreshLabel();
}

void GiftButton::Update() {
    if (!(timeLeft > 0.0f)) return;
    timeLeft -= engine::Time::deltaTime;
    RefreshLabel();
    // At exactly 0 too: a countdown that lands on 0 must not stall.
    if (timeLeft <= 0.0f) MakeAvailable();
}

void GiftButton::RefreshLabel() {
    if (!timerLabel) return;
    // Only when the shown second changes: no string work every frame.
    const long long shown = timeLeft > 0.0f ? static_cast<long long>(timeLeft) : 0;
    if (shown == shownSeconds) return;
    shownSeconds = shown;
    timerLabel->SetText(FormatTime(static_cast<float>(shown)));
}

std::string GiftButton::FormatTime(float seconds) {
    // Zero, negative and non-finite input gives 00:00:00, which keeps NaN and infinity away from
    // the cast; 3725 gives 01:02:05.
    const long long whole = std::isfinite(seconds) && seconds > 0.0f ? static_cast<long long>(seconds) : 0;
    return fmt::format("{:02}:{:02}:{:02}", whole / 3600, (whole / 60) % 60, whole % 60);
}

bool GiftButton::Collect(std::function<void()> gemViewUpdate) {
    // A second tap before the first has taken effect pays nothing.
    if (!available) return false;
    const int gems = GIFT_GEMS;
    GeneralSettings::CollectGift(GetScene(), gems, Now());
    available = false;
    if (button) button->interactable = false;
    SetShown(collectLabel, false);
    StartCountdown(static_cast<float>(GetActiveInterval()));
    std::function<void()> refresh = gemViewUpdate ? std::move(gemViewUpdate) : gemViewUpd;
    // The gem view is refreshed after every gift, the first included.
    if (GameFX* fx = GameFX::Instance(GetScene())) fx->ShowRewardCollect(gems, refresh);
    else if (refresh) refresh();
    return true;
}

}  // namespace game
