/*
 * Answers the PlatformServices hooks from public fields that a test sets, and appends requests to
 * vectors that it reads back. OpenURL still runs the base class's address check first, so a
 * refused address never reaches opened, and a store address arrives there as its web page.
 */
#pragma once
// Platform services for tests: reachability set by hand, a ManualClock,
// opened addresses, notifications and vibrations recorded.

#include <string>
#include <vector>

#include "engine/platform/PlatformServices.h"

namespace engine {

class FakePlatformServices final : public PlatformServices {
public:
    explicit FakePlatformServices(ApplicationInfo info = {}) : PlatformServices(std::move(info)) {}

    NetworkReachability probed = NetworkReachability::ReachableViaLocalAreaNetwork;
    // When false, OpenURL returns false even for a good address and nothing is recorded.
    bool openerPresent = true;
    ManualClock clock;
    std::vector<std::string> opened;
    std::vector<std::pair<int, std::string>> notifications;
    std::vector<VibrationStrength> vibrations;

    void ScheduleLocalNotification(int seconds, std::string_view text) override {
        notifications.emplace_back(seconds, std::string(text));
    }
    void Vibrate(VibrationStrength strength) override { vibrations.push_back(strength); }
    const Clock& GetClock() const override { return clock; }

protected:
    NetworkReachability ProbedReachability() const override { return probed; }
    bool OpenValidatedURL(const std::string& url) override {
        if (!openerPresent) return false;
        opened.push_back(url);
        return true;
    }
};

}  // namespace engine
