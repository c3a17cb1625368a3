/*
 * Turns the owned skin and theme ids into JSON text and back, with one strict and one lenient
 * reader. FromJson lets the JSON library parse the text and refuses the whole record at the first
 * bad entry. Salvage scans the raw characters without parsing, so it can still pull ids out of
 * text that FromJson refuses. Nothing is kept between calls.
 */
#include "game/storage/PurchasedItems.h"

#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/io/JsonLimits.h"

namespace game {
namespace {

constexpr std::size_t MAX_TEXT_BYTES = 1024 * 1024;

// A missing member is success and leaves `out` untouched. On false, `out` may already hold the
// entries before the bad one, so the caller must drop it, as FromJson does.
bool ReadIds(const nlohmann::json& object, const char* member, std::vector<int>& out) {
    const auto it = object.find(member);
    if (it == object.end()) return true;
    if (!it->is_array()) return false;
    for (const auto& id : *it) {
        if (!id.is_number_integer()) return false;
        // Unsigned JSON numbers come back as uint64: compare without a cast.
        if (id.is_number_unsigned()) {
            // 2147483647 is the last id accepted; 2147483648 makes the whole record unreadable
            // instead of wrapping to a negative id.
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

// The integers of the list that follows `"member"` in text.
std::vector<int> SalvageIds(std::string_view text, std::string_view member) {
    std::vector<int> ids;
    const std::string quoted = "\"" + std::string(member) + "\"";
    const std::size_t name = text.find(quoted);
    if (name == std::string_view::npos) return ids;
    const std::size_t open = text.find('[', name + quoted.size());
    if (open == std::string_view::npos) return ids;
    std::size_t i = open + 1;
    while (i < text.size() && text[i] != ']') {
        const char c = text[i];
        // In `[3,1.5,7` the 3 is kept, 1.5 stops at its point and is skipped up to the comma, and
        // 7 is dropped because the text ends there and more digits may have been lost.
        if (c == '-' || (c >= '0' && c <= '9')) {
            std::size_t end = i + 1;
            while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
            // A fraction or an exponent makes it no id; so does a cut-off number.
            const bool whole = end < text.size() && text[end] != '.' && text[end] != 'e' && text[end] != 'E';
            const std::string digits(text.substr(i, end - i));
            // Eleven characters are enough for -2147483648 and far too few to overflow long long,
            // so stoll cannot throw; a lone minus would make it throw.
            if (whole && digits != "-" && digits.size() <= 11) {
                const long long v = std::stoll(digits);
                if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
                    ids.push_back(static_cast<int>(v));
            }
            while (end < text.size() && text[end] != ',' && text[end] != ']') ++end;
            // Stops on the comma or bracket, not past it, so the loop condition still sees the
            // closing bracket.
            i = end;
            continue;
        }
        if (c == '"') {  // a string entry: skip it whole
            // Digits or a bracket inside the string must not count as an id or as the end of the
            // list. A backslash steps over two characters, so an escaped quote does not close the
            // string.
            ++i;
            while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
        }
        ++i;
    }
    return ids;
}

}  // namespace

PurchasedItems PurchasedItems::Salvage(std::string_view text) {
    PurchasedItems items;
    items.skinIds = SalvageIds(text, "skinIds");
    items.themeIds = SalvageIds(text, "themeIds");
    return items;
}

std::string PurchasedItems::ToJson() const {
    nlohmann::ordered_json json;
    json["skinIds"] = skinIds;
    json["themeIds"] = themeIds;
    return json.dump();
}

std::optional<PurchasedItems> PurchasedItems::FromJson(std::string_view text) {
    // Two flat lists: anything nested deeper, or megabytes long, is damage.
    if (engine::json_limits::Check(text, MAX_TEXT_BYTES, 2)) return std::nullopt;
    const auto json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!json.is_object()) return std::nullopt;  // also a parse error (discarded value)
    PurchasedItems items;
    if (!ReadIds(json, "skinIds", items.skinIds) || !ReadIds(json, "themeIds", items.themeIds)) return std::nullopt;
    return items;
}

}  // namespace game
