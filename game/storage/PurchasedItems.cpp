/*
 * Turns the two id lists into JSON text and back. FromJson parses without exceptions and sends
 * each list through ReadIds, so one bad list rejects the whole text.
 */
#include "game/storage/PurchasedItems.h"

#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

namespace game {
namespace {

// Appends as it goes: on false, out may hold the ids read before the bad one. FromJson drops them
// with its local items.
bool ReadIds(const nlohmann::json& object, const char* member, std::vector<int>& out) {
    const auto it = object.find(member);
    if (it == object.end()) return true;
    if (!it->is_array()) return false;
    for (const auto& id : *it) {
        if (!id.is_number_integer()) return false;
        // Unsigned JSON numbers come back as uint64: compare without a cast.
        if (id.is_number_unsigned()) {
            // 2147483648 is refused here; a bare cast to int would turn it negative.
            if (id.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
            out.push_back(static_cast<int>(id.get<std::uint64_t>()));
            continue;
        }
        const auto value = id.get<std::int64_t>();
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return false;
        out.push_back(static_cast<int>(value));
    }
    return true;
}

}  // namespace

std::string PurchasedItems::ToJson() const {
    // ordered_json writes members in insertion order, so the text is the same for equal lists.
    nlohmann::ordered_json json;
    json["skinIds"] = skinIds;
    json["themeIds"] = themeIds;
    return json.dump();
}

std::optional<PurchasedItems> PurchasedItems::FromJson(std::string_view text) {
    const auto json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!json.is_object()) return std::nullopt;  // also a parse error (discarded value)
    PurchasedItems items;
    if (!ReadIds(json, "skinIds", items.skinIds) || !ReadIds(json, "themeIds", items.themeIds)) return std::nullopt;
    return items;
}

}  // namespace game
