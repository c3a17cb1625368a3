#pragma once
// What the game asks of the device it runs on: is the internet reachable,
// who are we (application identifier and version), open an address, post a
// local notification, vibrate, and the wall and monotonic clocks. One object
// per process, owned by whoever builds the scene and handed to the services
// that need it; a desktop build uses DesktopPlatformServices, tests use
// FakePlatformServices, a browser build gets its own implementation.
//
// Reachability is a cached state: reading it never blocks (a probe, where
// there is one, runs elsewhere). A debug override (the --offline switch, the
// debug overlay) wins over the probe.
//
// Opening an address never goes through a shell: the address is validated
// here and handed on as one argument. A phone store address
// ("market://details?id=…") becomes the store's web page; other schemes than
// http, https and mailto are refused with a log line.
//
// Main thread, except where an implementation says otherwise.

#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/Clock.h"

namespace engine {

enum class NetworkReachability : int {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};

enum class PlatformKind : int { Desktop = 0, Browser = 1, Phone = 2 };

enum class VibrationStrength : int { Light = 0, Medium = 1, Heavy = 2, Feel = 3 };

std::string_view ToString(NetworkReachability value);

struct ApplicationInfo {
    std::string identifier = "com.upsling.game";  // reverse-domain name; the store pages are built from it
    std::string version = "0.0.0";
    PlatformKind kind = PlatformKind::Desktop;
};

class PlatformServices {
public:
    explicit PlatformServices(ApplicationInfo info) : info(std::move(info)) {}
    virtual ~PlatformServices() = default;
    PlatformServices(const PlatformServices&) = delete;
    PlatformServices& operator=(const PlatformServices&) = delete;

    // The override when one is set, else the last probed state.
    NetworkReachability InternetReachability() const {
        return reachabilityOverride ? *reachabilityOverride : ProbedReachability();
    }
    bool IsInternetReachable() const { return InternetReachability() != NetworkReachability::NotReachable; }
    void SetReachabilityOverride(std::optional<NetworkReachability> value) { reachabilityOverride = value; }
    std::optional<NetworkReachability> ReachabilityOverride() const { return reachabilityOverride; }

    const std::string& ApplicationIdentifier() const { return info.identifier; }
    const std::string& ApplicationVersion() const { return info.version; }
    PlatformKind Kind() const { return info.kind; }

    // Validates and maps the address (see the header), then asks the
    // platform's opener. False when refused or when there is no opener.
    bool OpenURL(std::string_view url);
    // The address OpenURL would hand on, or nothing when it refuses it.
    static std::optional<std::string> ResolveOpenableURL(std::string_view url);

    virtual void ScheduleLocalNotification(int seconds, std::string_view text) = 0;
    virtual void Vibrate(VibrationStrength strength) = 0;

    virtual const Clock& GetClock() const = 0;

protected:
    virtual NetworkReachability ProbedReachability() const = 0;
    // Receives an address already validated by OpenURL.
    virtual bool OpenValidatedURL(const std::string& url) = 0;

private:
    ApplicationInfo info;
    std::optional<NetworkReachability> reachabilityOverride;
};

}  // namespace engine
