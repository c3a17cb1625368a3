#pragma once
// The menu's daily gift: available once the player has scored, then again
// after a waiting time that grows with the gifts already taken
// (GiftItntervals[n] after the n-th, the last entry repeating, one day when
// the list is empty). While waiting it counts down on frame time, and it
// recomputes the time left from the stored collection time whenever it is
// enabled again or the application resumes, so time outside the game
// counts. A stored collection time in the future (the clock was set back)
// is replaced by now and saved, so the wait is at most one interval from the
// moment that is noticed. The wall clock is the scene platform's, which
// tests set.
//
// Collect pays only while the gift is available, and stores the gems, the
// gift count and its time in one save. Main thread.

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "game/storage/DateTime.h"

namespace engine {
class Button;
class CanvasGroup;
class Text;
}  // namespace engine

namespace game {

class GiftButton : public engine::Component {
public:
    static constexpr int DEFAULT_INTERVAL = 86400;  // seconds: one day
    static inline int GIFT_GEMS = 0;  // GameConfig.GIFT_GEMS, gems per gift: copied from GameConfig at start

    std::vector<int> GiftItntervals;            // seconds, scene-set
    engine::Text* timerLabel = nullptr;         // its parent is shown while counting down
    engine::Text* collectLabel = nullptr;       // its parent is shown while the gift can be taken
    engine::CanvasGroup* look = nullptr;        // optional: hides the button until a first gift is possible
    std::function<DateTime()> now;              // optional: replaces the scene platform's wall clock
    std::function<void()> gemViewUpd;           // the menu's gem view, refreshed after each gift (optional)

    float TimeLeft() const { return timeLeft; }
    bool IsAvailable() const { return available; }

    void OnCreate() override;
    void OnEnable() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

    void CheckState();
    // Seconds to wait after the gifts collected so far.
    int GetActiveInterval() const;
    // Pays the gift if it is available; false (nothing changes) otherwise.
    bool Collect(std::function<void()> gemViewUpd);

    // "HH:MM:SS" with total hours (25 hours stay 25), seconds cut.
    static std::string FormatTime(float seconds);

private:
    DateTime Now() const;
    void MakeAvailable();
    void StartCountdown(float left);
    void SetShown(engine::Text* label, bool shown);
    void RefreshLabel();

    engine::Button* button = nullptr;
    float timeLeft = 0.0f;  // seconds; counting only while above 0
    bool available = false;
    long long shownSeconds = -1;
};

}  // namespace game
