/*
 * Decides which addresses may leave the program, and gives the reachability states their names.
 * OpenURL sends its text through ResolveOpenableURL, which returns the exact string to open or
 * nothing, and only a returned string reaches the platform's OpenValidatedURL. The check touches
 * no member, so it can be asked without opening anything.
 */
#include "engine/platform/PlatformServices.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"

namespace engine {

std::string_view ToString(NetworkReachability value) {
    switch (value) {
        case NetworkReachability::NotReachable: return "NotReachable";
        case NetworkReachability::ReachableViaCarrierDataNetwork: return "ReachableViaCarrierDataNetwork";
        case NetworkReachability::ReachableViaLocalAreaNetwork: return "ReachableViaLocalAreaNetwork";
    }
    return "NotReachable";
}

namespace {

constexpr std::string_view STORE_PREFIX = "market://details?id=";
constexpr std::string_view STORE_WEB_PAGE = "https://play.google.com/store/apps/details?id=";
constexpr std::size_t MAX_URL_LENGTH = 2048;

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.substr(0, prefix.size()) == prefix;
}

bool IsIdentifierChar(char c) {
    // The cast is needed because std::isalnum is undefined for negative values, which bytes above
    // 0x7f become where char is signed.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_';
}

// Printable ASCII without blanks or quotes: nothing an opener could read as
// a second argument or an option.
bool IsSafeUrlChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u > 0x20 && u < 0x7f && c != '"' && c != '\'' && c != '\\' && c != '`';
}

}  // namespace

std::optional<std::string> PlatformServices::ResolveOpenableURL(std::string_view url) {
    if (url.empty() || url.size() > MAX_URL_LENGTH) return std::nullopt;
    if (StartsWith(url, STORE_PREFIX)) {
        const std::string_view id = url.substr(STORE_PREFIX.size());
        // These characters cannot start a second query parameter: the id "a.b&x=1" is refused at
        // the '&'.
        if (id.empty() || !std::all_of(id.begin(), id.end(), IsIdentifierChar)) return std::nullopt;
        return std::string(STORE_WEB_PAGE) + std::string(id);
    }
    if (!std::all_of(url.begin(), url.end(), IsSafeUrlChar)) return std::nullopt;
    std::string lower(url.substr(0, std::min<std::size_t>(url.size(), 8)));
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    if (StartsWith(lower, "https://") || StartsWith(lower, "http://") || StartsWith(lower, "mailto:")) {
        return std::string(url);
    }
    return std::nullopt;
}

bool PlatformServices::OpenURL(std::string_view url) {
    const std::optional<std::string> resolved = ResolveOpenableURL(url);
    if (!resolved) {
        LogWarning("Not opening the address \"{}\": only http, https, mailto and store addresses open", url);
        return false;
    }
    return OpenValidatedURL(*resolved);
}

}  // namespace engine
