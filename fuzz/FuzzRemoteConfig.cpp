// Fetched remote-configuration bodies: any body is read or refused; the
// values read come back the same from a body of their texts, and every
// strict conversion of a value keeps its promises.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "game/services/RemoteConfigService.h"
#include "game/services/RemoteValue.h"
#include "fuzz/Expand.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string body = fuzz::Expand(data, size);
    const auto values = game::ParseRemoteConfigBody(body);
    if (!values) return 0;
    nlohmann::json texts = nlohmann::json::object();
    for (const auto& [key, text] : *values) {
        texts[key] = text;
        if (const auto i = game::ParseRemoteInteger(text, -1000, 1000); i && (*i < -1000 || *i > 1000)) std::abort();
        if (const auto d = game::ParseRemoteDouble(text); d && !std::isfinite(*d)) std::abort();
        if (const auto b = game::ParseRemoteBool(text)) {
            const bool yes = text == "true" || text == "True" || text == "1";
            const bool no = text == "false" || text == "False" || text == "0";
            if (*b ? !yes : !no) std::abort();
        }
    }
    const auto again = game::ParseRemoteConfigBody(texts.dump());
    if (!again || *again != *values) std::abort();
    return 0;
}
