/*
 * Answers whether the network is reachable by opening a TCP connection or looking for a default
 * route, and hands addresses to a separate opener program. The constructor turns the configured
 * address into a host and port that stay fixed afterwards. Start stores a first probe result and
 * may launch a worker that keeps refreshing it; readers take the latest value from an atomic. The
 * mutex and condition variable serve only to stop that worker. The browser build swaps probe,
 * vibration and opener for calls into the page.
 */
#include "engine/platform/DesktopPlatform.h"

#include <fcntl.h>
#include <netdb.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

// Handed to posix_spawnp so that the opener inherits this process's environment.
extern char** environ;

namespace engine {

namespace {

// A usable default route is a line with an all-zero destination, the up flag set and an interface
// other than loopback.
bool HasDefaultRoute() {
    std::ifstream routes("/proc/net/route");
    if (!routes) return true;  // no way to tell on this system: do not claim offline
    std::string line;
    std::getline(routes, line);  // header
    while (std::getline(routes, line)) {
        std::istringstream fields(line);
        std::string iface, destination, gateway;
        unsigned flags = 0;
        // The flags column is hexadecimal text: "0003" gives 3, whose lowest bit means up. A line
        // too short to hold flags leaves them at 0 and does not match.
        fields >> iface >> destination >> gateway >> std::hex >> flags;
        constexpr unsigned RTF_UP_FLAG = 0x1;
        if (destination == "00000000" && (flags & RTF_UP_FLAG) && iface != "lo") return true;
    }
    return false;
}

// The socket is non-blocking, so the wait happens in poll, where it can be bounded. A refused
// connection counts as a failure.
bool ConnectWithin(const addrinfo& a, double timeoutSeconds) {
    const int fd = ::socket(a.ai_family, a.ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a.ai_protocol);
    if (fd < 0) return false;
    bool ok = false;
    if (::connect(fd, a.ai_addr, a.ai_addrlen) == 0) {
        ok = true;
    } else if (errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        // 1.0 s becomes 1000 ms. Zero, negative and sub-millisecond timeouts become 1 ms, because
        // poll takes a negative value as "wait without limit".
        const int ms = static_cast<int>(timeoutSeconds * 1000.0);
        if (::poll(&p, 1, ms > 0 ? ms : 1) == 1) {
            // Poll also wakes when the connect has failed; only SO_ERROR tells the two outcomes
            // apart.
            int error = 0;
            socklen_t len = sizeof(error);
            ok = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
        }
    }
    ::close(fd);
    return ok;
}

#ifdef __EMSCRIPTEN__
// The browser knows whether it is online; a page can open no TCP socket to
// probe with. Under node there is no such flag: the default route decides.
EM_JS(int, BrowserOnline, (), {
    if (typeof navigator === "object" && typeof navigator.onLine === "boolean") return navigator.onLine ? 1 : 0;
    return -1;
});

// A short buzz where the browser has one (phones); nothing elsewhere.
EM_JS(void, BrowserVibrate, (int ms), {
    if (typeof navigator === "object" && typeof navigator.vibrate === "function") navigator.vibrate(ms);
});

// Opens the address in a new tab; false when the page may not (a blocked
// popup) or there is no page.
EM_JS(int, BrowserOpen, (const char* url), {
    if (typeof window !== "object") return 0;
    return window.open(UTF8ToString(url), "_blank", "noopener") !== null ? 1 : 0;
});
#endif

}  // namespace

// Writes host only on success, but port already holds the scheme's default once the scheme
// matches, even if the address is refused later. Schemes match in lower case only.
bool SplitHostPort(const std::string& url, std::string& host, int& port) {
    std::string rest;
    if (url.rfind("http://", 0) == 0) {
        rest = url.substr(7);
        port = 80;
    } else if (url.rfind("https://", 0) == 0) {
        rest = url.substr(8);
        port = 443;
    } else {
        return false;
    }
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (const auto at = rest.rfind('@'); at != std::string::npos) rest = rest.substr(at + 1);
    std::string hostPart = rest;
    // An IPv6 address has colons of its own, so its port is looked for only after the bracket:
    // "[::1]:8080" gives host "::1" and port 8080.
    if (!rest.empty() && rest.front() == '[') {  // [v6]:port
        const auto close = rest.find(']');
        if (close == std::string::npos) return false;
        hostPart = rest.substr(1, close - 1);
        rest = rest.substr(close + 1);
        if (!rest.empty() && rest.front() != ':') return false;
        if (!rest.empty()) rest = rest.substr(1);
        else rest.clear();
        if (!rest.empty()) {
            char* end = nullptr;
            const long p = std::strtol(rest.c_str(), &end, 10);
            if (*end != '\0' || p <= 0 || p > 65535) return false;
            port = static_cast<int>(p);
        }
    } else if (const auto colon = rest.rfind(':'); colon != std::string::npos) {
        hostPart = rest.substr(0, colon);
        const std::string portText = rest.substr(colon + 1);
        char* end = nullptr;
        const long p = std::strtol(portText.c_str(), &end, 10);
        // The number must run to the end of the text and lie in 1 to 65535: "80a", "0" and "70000"
        // are all refused.
        if (portText.empty() || *end != '\0' || p <= 0 || p > 65535) return false;
        port = static_cast<int>(p);
    }
    if (hostPart.empty()) return false;
    host = hostPart;
    return true;
}

NetworkReachability ProbeReachability(const std::string& host, int port, double timeoutSeconds) {
    if (host.empty()) {
        return HasDefaultRoute() ? NetworkReachability::ReachableViaLocalAreaNetwork
                                 : NetworkReachability::NotReachable;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || !found) {
        return NetworkReachability::NotReachable;
    }
    bool reached = false;
    // Addresses are tried in the resolver's order until one answers. The timeout applies to each
    // attempt, so three silent addresses at 1 s take about 3 s, besides the name lookup.
    for (const addrinfo* a = found; a && !reached; a = a->ai_next) reached = ConnectWithin(*a, timeoutSeconds);
    ::freeaddrinfo(found);
    return reached ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

DesktopPlatformServices::DesktopPlatformServices(ApplicationInfo info, ReachabilitySettings reachability,
                                                 Launcher launcherFn)
    : PlatformServices(std::move(info)), settings(std::move(reachability)), launcher(std::move(launcherFn)) {
    // An empty host is what selects the default route check, so an address that cannot be split
    // falls back to it.
    if (!settings.address.empty() && !SplitHostPort(settings.address, host, port)) host.clear();
    if (!launcher) launcher = &DesktopPlatformServices::LaunchDetached;
}

DesktopPlatformServices::~DesktopPlatformServices() {
    {
        // Setting the flag under the mutex keeps the worker from missing the wake-up between
        // testing the flag and going to sleep.
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    // The worker uses this object's members, so it must end before they are destroyed. A probe
    // already running is waited for.
    if (worker.joinable()) worker.join();
}

// Reads only members left unchanged after construction, which lets the worker call it without
// holding the mutex.
NetworkReachability DesktopPlatformServices::ProbeOnce() const {
#ifdef __EMSCRIPTEN__
    if (const int online = BrowserOnline(); online >= 0) {
        return online ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
    }
    return ProbeReachability({}, 0, settings.probeTimeoutSeconds);
#else
    return ProbeReachability(host, port, settings.probeTimeoutSeconds);
#endif
}

void DesktopPlatformServices::Start() {
    if (worker.joinable()) return;
    // Relaxed order is enough: the value stands alone and no other data is published with it.
    probed.store(ProbeOnce(), std::memory_order_relaxed);
#ifdef __EMSCRIPTEN__
    started = true;  // no threads: each read asks again, which costs nothing there
#else
    // With an interval of zero or less, the first result stays until Start is called again.
    if (settings.probeIntervalSeconds > 0.0) worker = std::thread([this] { ProbeLoop(); });
#endif
}

NetworkReachability DesktopPlatformServices::ProbedReachability() const {
#ifdef __EMSCRIPTEN__
    if (started) return ProbeOnce();
#endif
    return probed.load(std::memory_order_relaxed);
}

void DesktopPlatformServices::ProbeLoop() {
    const auto interval = std::chrono::duration<double>(settings.probeIntervalSeconds);
    std::unique_lock lock(mutex);
    while (!stopping) {
        // Waits before probing, since Start has just done so. True means stopping; false means the
        // interval has passed, so early wake-ups cause no extra probe.
        if (wake.wait_for(lock, interval, [this] { return stopping; })) break;
        // Unlocked during the probe so that the destructor can set the flag without waiting for
        // the network.
        lock.unlock();
        probed.store(ProbeOnce(), std::memory_order_relaxed);
        lock.lock();
    }
}

void DesktopPlatformServices::ScheduleLocalNotification(int seconds, std::string_view text) {
    LogInfo("Local notification in {} s not shown on this platform: {}", seconds, text);
}

void DesktopPlatformServices::Vibrate(VibrationStrength strength) {
#ifdef __EMSCRIPTEN__
    static constexpr int MILLISECONDS[] = {12, 25, 50, 8};  // Light, Medium, Heavy, Feel
    // The table follows the enum's order, and the mask keeps the index within its four entries.
    BrowserVibrate(MILLISECONDS[static_cast<int>(strength) & 3]);
#else
    LogDebug("Vibration ({}) has no counterpart on this platform", static_cast<int>(strength));
#endif
}

bool DesktopPlatformServices::OpenValidatedURL(const std::string& url) {
    // The browser branch of LaunchDetached accepts exactly this two-element form, so both must
    // change together.
    if (launcher({"xdg-open", url})) {
        LogInfo("Opened {}", url);
        return true;
    }
    LogWarning("No address opener on this system, or it failed; not opened: {}", url);
    return false;
}

bool DesktopPlatformServices::LaunchDetached(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
#ifdef __EMSCRIPTEN__
    // No processes in a browser: the opener is the page's own new tab.
    return argv.size() == 2 && argv[0] == "xdg-open" && BrowserOpen(argv[1].c_str()) != 0;
#else
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // These pointers borrow the strings in argv, which outlive the spawn call. The list must end
    // in a null pointer.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
    // An opener that cannot open (no display, no browser) says so by its exit
    // status, within moments; one still running by then has started a
    // browser in the foreground and is taken as having opened it.
    const auto giveUp = std::chrono::steady_clock::now() + OPENER_VERDICT_WAIT;
    while (std::chrono::steady_clock::now() < giveUp) {
        int status = 0;
        // WNOHANG returns 0 while the child still runs, so the loop looks again every 10 ms,
        // blocking the caller meanwhile.
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
            LogWarning("{} failed ({} {})", argv[0], WIFEXITED(status) ? "exit status" : "signal",
                       WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status));
            return false;
        }
        if (done < 0 && errno != EINTR) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Reap the opener so no zombie is left behind; it ends once it handed the address on.
    std::thread([pid] {
        // Holds only a copy of the pid, so this thread may outlive the services object.
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
#endif
}

}  // namespace engine
