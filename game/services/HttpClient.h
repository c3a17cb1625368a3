#pragma once
// What the services' HTTP requests share (desktop builds: engine/io/Http.h).

#include <string>
#include <utility>

namespace game {

// An http(s) address as the client takes it: the origin, and the path ("/" when none).
inline std::pair<std::string, std::string> SplitHttpAddress(const std::string& url) {
    const std::size_t hostStart = url.find("://") + 3;
    const std::size_t pathStart = url.find('/', hostStart);
    return {url.substr(0, pathStart), pathStart == std::string::npos ? "/" : url.substr(pathStart)};
}

}  // namespace game
