#pragma once
// The owned ball skins and colour themes, in order of purchase (an id may
// repeat when bought twice). Stored under "purchaseKey" as compact JSON:
// {"skinIds":[0],"themeIds":[0,8]}.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct PurchasedItems {
    std::vector<int> skinIds;
    std::vector<int> themeIds;

    std::string ToJson() const;
    // Nothing when the text is not a JSON object, or when a member that is
    // present is not an array of 32-bit integers. A missing member reads as
    // an empty list, as a field-by-field reader would leave it.
    static std::optional<PurchasedItems> FromJson(std::string_view text);
    // What a damaged record still says: the 32-bit integers in the list after
    // each member's name, up to its closing bracket or the end of a cut-off
    // text; entries that are not integers are skipped. Never fails.
    static PurchasedItems Salvage(std::string_view text);

    bool operator==(const PurchasedItems&) const = default;
};

}  // namespace game
