// The stored purchases record: any stored text reads or is refused, and what
// reads writes back to the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/storage/PurchasedItems.h"
#include "fuzz/Expand.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzz::Expand(data, size);
    const auto items = game::PurchasedItems::FromJson(text);
    if (!items) return 0;
    const auto again = game::PurchasedItems::FromJson(items->ToJson());
    if (!again || !(*again == *items)) std::abort();
    return 0;
}
