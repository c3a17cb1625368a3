#pragma once
// Inputs are capped at 64 KB, too short to nest a hundred thousand deep or to
// be megabytes long. An input that starts with the byte 0x01 is therefore a
// recipe: a 3-byte little-endian count, a 1-byte unit length, the unit, then
// the rest; it stands for the unit repeated count times followed by the rest
// (at most MAX_EXPANDED bytes). Any other input is taken as it is.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

inline constexpr std::size_t MAX_EXPANDED = 24 * 1024 * 1024;

inline std::string Expand(const std::uint8_t* data, std::size_t size) {
    const std::string raw(reinterpret_cast<const char*>(data), size);
    if (size < 5 || data[0] != 0x01) return raw;
    const std::size_t count = data[1] | (std::size_t{data[2]} << 8) | (std::size_t{data[3]} << 16);
    const std::size_t unitLength = data[4];
    if (unitLength == 0 || 5 + unitLength > size) return raw;
    const std::string unit = raw.substr(5, unitLength);
    const std::string rest = raw.substr(5 + unitLength);
    std::string text;
    text.reserve(std::min(MAX_EXPANDED, unit.size() * count + rest.size()));
    for (std::size_t i = 0; i < count && text.size() + unit.size() <= MAX_EXPANDED; ++i) text += unit;
    text += rest;
    return text;
}

}  // namespace fuzz
