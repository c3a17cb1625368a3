#pragma once
// The desktop's platform services.
//
// Reachability: a worker thread checks, every probeIntervalSeconds, whether
// the configured probe address answers a TCP connection (within
// probeTimeoutSeconds); with no network address configured (none, or a
// file:// one) it asks the system instead: is there a default route. A
// probe address should be one that is up whenever the network is: the host
// of a service the game fetches from is not (its outage is not the network's). The first check runs in
// Start() on the calling thread, so the game starts knowing the state. The
// worker is stopped and joined by the destructor; reads of the state are
// lock-free.
//
// Opening an address runs the desktop's opener ("xdg-open") as a child
// process with the address as its single argument (no shell), and believes
// its exit status: an opener that fails is a failure, never "Opened". Tests
// pass their own launcher.
//
// Local notifications and vibration have no desktop counterpart: they are
// logged (notifications at info, vibration at debug level). In a browser,
// vibration is navigator.vibrate where there is one.
//
// In the browser build there are no threads and no processes: reachability
// is the browser's online flag (the default route under node), read when
// asked, and the opener is a new tab.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/PlatformServices.h"

namespace engine {

struct ReachabilitySettings {
    std::string address;               // http(s)://host[:port]/… to probe; empty or file://: default route check
    double probeIntervalSeconds = 10.0;
    double probeTimeoutSeconds = 1.0;
};

// One check, on the calling thread: TCP connect to host:port, or the default
// route when host is empty. Public so tests can check it against a real socket.
NetworkReachability ProbeReachability(const std::string& host, int port, double timeoutSeconds);
// Host and port of an http(s) address (port 80/443 when absent); false for
// anything else.
bool SplitHostPort(const std::string& url, std::string& host, int& port);

class DesktopPlatformServices final : public PlatformServices {
public:
    // Runs the program with the arguments (argv[0] is the program); true
    // when it could be started.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

    DesktopPlatformServices(ApplicationInfo info, ReachabilitySettings reachability, Launcher launcher = {});
    ~DesktopPlatformServices() override;

    // First check now, then the worker. Without Start the state stays NotReachable.
    void Start();

    void ScheduleLocalNotification(int seconds, std::string_view text) override;
    void Vibrate(VibrationStrength strength) override;
    const Clock& GetClock() const override { return clock; }

    // Starts argv (found on PATH, no shell) and waits up to OPENER_VERDICT_WAIT for its exit
    // status: false when it cannot start or ends in failure; true when it
    // ends well or is still running then (it is reaped in the background).
    static bool LaunchDetached(const std::vector<std::string>& argv);
    static constexpr std::chrono::milliseconds OPENER_VERDICT_WAIT{1500};

protected:
    NetworkReachability ProbedReachability() const override;
    bool OpenValidatedURL(const std::string& url) override;

private:
    void ProbeLoop();
    NetworkReachability ProbeOnce() const;

    ReachabilitySettings settings;
    std::string host;
    int port = 0;
    Launcher launcher;
    SystemClock clock;
    std::atomic<NetworkReachability> probed{NetworkReachability::NotReachable};
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
#ifdef __EMSCRIPTEN__
    bool started = false;  // no worker there: reads probe again
#endif
    std::thread worker;
};

}  // namespace engine
