// Level pack files: any text is read without crashing, and a pack that reads
// cleanly writes back to text that reads as the same pack.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/floors/PackJson.h"
#include "fuzz/Expand.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzz::Expand(data, size);
    const game::PackReadResult first = game::PackJson::Read(text);
    if (!first.pack || !first.problems.empty()) return 0;
    const game::PackReadResult again = game::PackJson::Read(game::PackJson::Write(*first.pack));
    if (!again.pack || !again.problems.empty()) std::abort();
    if (game::PackJson::Write(*again.pack) != game::PackJson::Write(*first.pack)) std::abort();
    return 0;
}
