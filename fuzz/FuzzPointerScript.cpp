// Pointer scripts (--script): any text parses or is refused with a reason;
// what parses keeps the format's promises.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "game/bot/PointerScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<game::ScriptEvent> events;
    std::string error;
    if (!game::PointerScript::Parse(text, "fuzz.txt", events, error)) {
        if (error.empty() || !events.empty()) std::abort();
        return 0;
    }
    double previous = 0.0;
    for (const game::ScriptEvent& e : events) {
        if (!std::isfinite(e.seconds) || e.seconds < previous) std::abort();
        if (!std::isfinite(e.canvas.x) || !std::isfinite(e.canvas.y)) std::abort();
        previous = e.seconds;
    }
    return 0;
}
