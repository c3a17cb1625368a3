/*
 * Checks two sides of the desktop platform layer: handing an address to an external opener, and
 * telling whether the network answers. The address tests replace the process launcher with a
 * lambda that records its arguments or reports failure, while the real launcher is tried on its
 * own with small commands. The probe tests connect to a loopback port that Listener holds open or
 * has just closed. LogCapture lets the tests see that a refused or failed opening leaves a
 * warning.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/DesktopPlatform.h"
#include "engine/platform/FakePlatform.h"

namespace {

using engine::NetworkReachability;

// A listening TCP socket on 127.0.0.1 with a port chosen by the system.
class Listener {
public:
    // The port in the address stays 0, so bind picks a free one and getsockname reads it back.
    // Nothing here calls accept: the kernel completes the handshake from the listen queue, which
    // is enough for a probe's connect to succeed.
    Listener() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
        ::listen(fd, 4);
        socklen_t len = sizeof(a);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~Listener() { Close(); }
    void Close() {
        if (fd >= 0) ::close(fd);
        // Close also runs from the destructor, so the reset keeps it from closing a descriptor
        // number that has since been reused.
        fd = -1;
    }
    int port = 0;

private:
    int fd = -1;
};

struct OpenCase {
    const char* url;
    const char* handedOn;  // null: refused
};

class OpenUrlTest : public testing::TestWithParam<OpenCase> {};

// The opener gets exactly one argument after its name, and nothing that is
// not a plain web address reaches it.
TEST_P(OpenUrlTest, OnlyValidatedAddressesReachTheOpenerAsOneArgument) {
    std::vector<std::vector<std::string>> launched;
    // The recorder reports success for whatever it is given, so a false result from OpenURL comes
    // from the address check and not from launching.
    engine::DesktopPlatformServices platform({}, {}, [&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    });
    engine::LogCapture log;
    const bool opened = platform.OpenURL(GetParam().url);
    if (GetParam().handedOn) {
        ASSERT_TRUE(opened);
        ASSERT_EQ(launched.size(), 1u);
        EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", GetParam().handedOn}));
    } else {
        EXPECT_FALSE(opened);
        EXPECT_TRUE(launched.empty());
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    }
}

// A market link with a valid id is rewritten to the store's https page, while the other accepted
// addresses pass unchanged, even with the scheme in capitals. Cases are named by index because
// test names may not contain the punctuation of an address.
INSTANTIATE_TEST_SUITE_P(
    Addresses, OpenUrlTest,
    testing::Values(OpenCase{"market://details?id=com.upsling.game",
                             "https://play.google.com/store/apps/details?id=com.upsling.game"},
                    OpenCase{"https://example.org/a?b=c", "https://example.org/a?b=c"},
                    OpenCase{"HTTP://example.org", "HTTP://example.org"},
                    OpenCase{"mailto:team@example.org", "mailto:team@example.org"},
                    OpenCase{"market://details?id=x;touch /tmp/p", nullptr},
                    OpenCase{"market://details?id=", nullptr}, OpenCase{"https://a.org/ --new-window", nullptr},
                    OpenCase{"https://a.org/$(id)`x`", nullptr}, OpenCase{"file:///etc/passwd", nullptr},
                    OpenCase{"javascript:alert(1)", nullptr}, OpenCase{"--help", nullptr}, OpenCase{"", nullptr},
                    OpenCase{"https://a.org/\nsecond", nullptr}),
    [](const testing::TestParamInfo<OpenCase>& info) { return "Case" + std::to_string(info.index); });

TEST(PlatformServicesTest, MissingOpenerIsLoggedNotClaimedAsOpened) {
    engine::DesktopPlatformServices platform({}, {}, [](const std::vector<std::string>&) { return false; });
    engine::LogCapture log;
    EXPECT_FALSE(platform.OpenURL("https://example.org"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "No address opener"));
}

// Regression: a started opener counted as opened even when it then failed
// (no display, no browser), so a headless "rate" logged "Opened".
TEST(PlatformServicesTest, TheOpenersExitStatusDecides) {
    // These standard commands exit with 0 and 1, so the result can only be right if the launcher
    // waits for the process and reads its status.
    EXPECT_TRUE(engine::DesktopPlatformServices::LaunchDetached({"true"}));
    {
        engine::LogCapture log;
        EXPECT_FALSE(engine::DesktopPlatformServices::LaunchDetached({"false"}));
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "false failed"));
    }
    // A program that does not exist and an empty argument list, which names no program, both count
    // as failures.
    EXPECT_FALSE(engine::DesktopPlatformServices::LaunchDetached({"/no/such/opener"}));
    EXPECT_FALSE(engine::DesktopPlatformServices::LaunchDetached({}));
}

TEST(PlatformServicesTest, OverrideWinsOverTheProbeAndCanBeLifted) {
    engine::FakePlatformServices platform;
    platform.probed = NetworkReachability::ReachableViaLocalAreaNetwork;
    platform.SetReachabilityOverride(NetworkReachability::NotReachable);
    EXPECT_FALSE(platform.IsInternetReachable());
    // An empty optional lifts the override and the probed value shows again; the change to probed
    // below must then come through as well.
    platform.SetReachabilityOverride(std::nullopt);
    EXPECT_TRUE(platform.IsInternetReachable());
    platform.probed = NetworkReachability::NotReachable;
    EXPECT_FALSE(platform.IsInternetReachable());
}

TEST(ReachabilityProbeTest, AnsweringAddressIsReachableAClosedPortIsNot) {
    Listener open;
    EXPECT_EQ(engine::ProbeReachability("127.0.0.1", open.port, 1.0), NetworkReachability::ReachableViaLocalAreaNetwork);
    Listener closed;
    // The system has just handed out this port and Close releases it, so nothing is listening
    // there when the probe connects.
    const int closedPort = closed.port;
    closed.Close();
    EXPECT_EQ(engine::ProbeReachability("127.0.0.1", closedPort, 1.0), NetworkReachability::NotReachable);
    EXPECT_EQ(engine::ProbeReachability("no-such-host.invalid", 80, 1.0), NetworkReachability::NotReachable);
}

TEST(ReachabilityProbeTest, ServicesProbeTheConfiguredAddressAndStopPromptly) {
    // Declared before platform, so it is still listening until the worker has been stopped.
    Listener open;
    const auto begin = std::chrono::steady_clock::now();
    {
        engine::DesktopPlatformServices platform(
            {}, {"http://127.0.0.1:" + std::to_string(open.port) + "/cfg.json", 30.0, 1.0});
        EXPECT_FALSE(platform.IsInternetReachable());  // nothing checked before Start
        platform.Start();
        // Asked straight after Start with no waiting loop, so the first result must already count
        // here.
        EXPECT_TRUE(platform.IsInternetReachable());
    }
    // The worker waits 30 s between checks; leaving must not wait for it.
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5));
}

struct SplitCase {
    const char* url;
    bool ok;
    const char* host;
    int port;
};

// Without a port the scheme decides, so https gives 443. User names and the brackets around an
// IPv6 host are dropped, and ports outside 1 to 65535, such as 0 and 99999, are refused.
TEST(ReachabilityProbeTest, SplitsHostAndPortOfWebAddressesOnly) {
    const SplitCase cases[] = {
        {"http://127.0.0.1:8080/cfg.json", true, "127.0.0.1", 8080},
        {"https://cfg.example.org/x", true, "cfg.example.org", 443},
        {"http://user@h:81", true, "h", 81},
        {"http://[::1]:9000/a", true, "::1", 9000},
        {"http://h:0/", false, "", 0},
        {"http://h:99999/", false, "", 0},
        {"http://:80/", false, "", 0},
        {"file:///tmp/cfg.json", false, "", 0},
        {"ftp://h/", false, "", 0},
    };
    for (const SplitCase& c : cases) {
        std::string host;
        int port = 0;
        EXPECT_EQ(engine::SplitHostPort(c.url, host, port), c.ok) << c.url;
        // For a refused address only the return value is checked, so the contents of host and port
        // are left open.
        if (c.ok) {
            EXPECT_EQ(host, c.host) << c.url;
            EXPECT_EQ(port, c.port) << c.url;
        }
    }
}

}  // namespace
