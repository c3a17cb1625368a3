#pragma once
// A date as the settings store keeps it: 100 ns ticks since 0001-01-01 00:00
// plus a kind (unspecified, UTC or local).
//
// Stored form ("binary form"): a signed 64-bit integer whose low 62 bits are
// the ticks and whose top two bits are the kind: 00 unspecified, 01 UTC,
// 10 local. A local date stores its moment converted to UTC, so its number is
// negative; reading it back converts to local time again. "0" is MinValue().
//
// Representation: Utc and Local dates hold the moment itself (UTC ticks);
// only Ticks() applies the local time-zone offset, using the offset in force
// at that moment. Holding the moment keeps SetDate -> GetDate exact to the
// tick even inside the repeated hour when clocks go back. Unspecified dates
// (only MinValue in practice) hold their ticks as they are and are taken as
// UTC where a moment is needed.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

class DateTime {
public:
    enum class Kind : std::uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

    static constexpr std::int64_t TICKS_PER_SECOND = 10'000'000;
    static constexpr std::int64_t UNIX_EPOCH_TICKS = 621'355'968'000'000'000;  // 1970-01-01 00:00
    static constexpr std::int64_t MAX_TICKS = 3'155'378'975'999'999'999;       // 9999-12-31 23:59:59.9999999

    // The smallest date: 0001-01-01 00:00, unspecified kind.
    constexpr DateTime() = default;
    static constexpr DateTime MinValue() { return DateTime(); }

    // Local kind; the system clock, floored to the tick.
    static DateTime Now();
    static DateTime UtcNow();
    // A moment given as a system-clock point, as a local (or UTC) date.
    static DateTime FromTimePoint(std::chrono::system_clock::time_point moment, Kind kind = Kind::Local);

    Kind GetKind() const { return kind; }
    // Wall-clock ticks in the date's own clock: local time for a local date.
    std::int64_t Ticks() const;
    // The moment as UTC ticks.
    std::int64_t UtcTicks() const { return ticks; }
    std::chrono::system_clock::time_point ToTimePoint() const;
    // Seconds from `from` to `to` (negative when `to` is earlier): the real
    // time between the two moments, unaffected by daylight-saving changes.
    static double SecondsBetween(const DateTime& from, const DateTime& to);

    std::int64_t ToBinary() const;
    // Nothing when the ticks are out of range.
    static std::optional<DateTime> FromBinary(std::int64_t binary);
    // Decimal text of ToBinary(), as written to the store.
    std::string ToBinaryText() const;
    // Nothing unless the whole text is a decimal signed 64-bit integer that
    // FromBinary accepts.
    static std::optional<DateTime> FromBinaryText(std::string_view text);

    bool operator==(const DateTime&) const = default;

private:
    constexpr DateTime(std::int64_t ticks_, Kind kind_) : ticks(ticks_), kind(kind_) {}

    // Utc/Local: UTC ticks of the moment (a local date just after MinValue
    // east of Greenwich can be slightly negative). Unspecified: raw ticks.
    std::int64_t ticks = 0;
    Kind kind = Kind::Unspecified;
};

}  // namespace game
