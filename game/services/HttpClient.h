#pragma once
// What the services' HTTP requests share (desktop builds: cpp-httplib).

#include <algorithm>
#include <ctime>
#include <string>
#include <utility>

#ifndef __EMSCRIPTEN__
#include <httplib.h>
#endif

namespace game {

// An http(s) address as the client takes it: the origin, and the path ("/" when none).
inline std::pair<std::string, std::string> SplitHttpAddress(const std::string& url) {
    const std::size_t hostStart = url.find("://") + 3;
    const std::size_t pathStart = url.find('/', hostStart);
    return {url.substr(0, pathStart), pathStart == std::string::npos ? "/" : url.substr(pathStart)};
}

#ifndef __EMSCRIPTEN__
// Connecting, and each read and write, may take this long (at least 0.1 s).
inline void SetTimeouts(httplib::Client& client, double seconds) {
    const double timeout = std::max(0.1, seconds);
    const auto sec = static_cast<time_t>(timeout);
    const auto usec = static_cast<time_t>((timeout - static_cast<double>(sec)) * 1e6);
    client.set_connection_timeout(sec, usec);
    client.set_read_timeout(sec, usec);
    client.set_write_timeout(sec, usec);
}
#endif

}  // namespace game
