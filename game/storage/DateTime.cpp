/*
 * Converts moments between the system clock, tick counts, local wall-clock time and the signed
 * integer kept in storage. Now and UtcNow both go through FromTimePoint and hold UTC ticks,
 * differing only in kind; the time-zone offset enters only in Ticks. ToBinary and FromBinary share
 * one bit layout and must change together, because dates already stored depend on it.
 */
#include "game/storage/DateTime.h"

#include <charconv>
#include <ctime>
#include <limits>

namespace game {
namespace {

using Ticks100ns = std::chrono::duration<std::int64_t, std::ratio<1, DateTime::TICKS_PER_SECOND>>;

constexpr std::uint64_t KIND_SHIFT = 62;
constexpr std::uint64_t TICKS_MASK = (std::uint64_t{1} << KIND_SHIFT) - 1;
// 2^62, one past the largest value the tick bits can hold. MAX_TICKS lies well below it, which
// leaves the top of the range free for wrapped negative moments.
constexpr std::int64_t TICKS_CEILING = std::int64_t{1} << KIND_SHIFT;
constexpr std::int64_t TICKS_PER_DAY = 86'400 * DateTime::TICKS_PER_SECOND;

// Rounds towards minus infinity, where plain division rounds towards zero: -15 / 10 gives -1, this
// gives -2. A moment before 1970 with a fraction of a second thus falls in the second that
// contains it. b must not be 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Offset of local time from UTC, in seconds, at the given UTC moment.
std::int64_t LocalOffsetSeconds(std::int64_t utcTicks) {
    const std::time_t unixSeconds =
        static_cast<std::time_t>(FloorDiv(utcTicks - DateTime::UNIX_EPOCH_TICKS, DateTime::TICKS_PER_SECOND));
    std::tm local{};
    // A moment the C library cannot convert is treated as having no offset, so its local time
    // equals UTC.
    if (!localtime_r(&unixSeconds, &local)) return 0;
    return local.tm_gmtoff;
}

}  // namespace

DateTime DateTime::Now() { return FromTimePoint(std::chrono::system_clock::now(), Kind::Local); }
DateTime DateTime::UtcNow() { return FromTimePoint(std::chrono::system_clock::now(), Kind::Utc); }

DateTime DateTime::FromTimePoint(std::chrono::system_clock::time_point moment, Kind kind) {
    const auto sinceUnix = std::chrono::floor<Ticks100ns>(moment.time_since_epoch()).count();
    return DateTime(sinceUnix + UNIX_EPOCH_TICKS, kind);
}

std::int64_t DateTime::Ticks() const {
    if (kind != Kind::Local) return ticks;
    // An offset of two hours, 7,200 seconds, adds 72,000,000,000 ticks. Near either end of the
    // calendar the sum can leave the valid range, hence the clamp below.
    const std::int64_t local = ticks + LocalOffsetSeconds(ticks) * TICKS_PER_SECOND;
    return local < 0 ? 0 : (local > MAX_TICKS ? MAX_TICKS : local);
}

std::chrono::system_clock::time_point DateTime::ToTimePoint() const {
    using Clock = std::chrono::system_clock;
    // The system clock spans far fewer years than the ticks do: clamp.
    // Whole seconds first: a clock counting microseconds (libc++) holds more
    // seconds than the ticks can, and its max() in ticks would overflow.
    constexpr std::int64_t clockSeconds = std::chrono::duration_cast<std::chrono::seconds>(Clock::duration::max()).count();
    constexpr std::int64_t tickSeconds = MAX_TICKS / TICKS_PER_SECOND + 1;
    constexpr std::int64_t limit = (clockSeconds < tickSeconds ? clockSeconds : tickSeconds) * TICKS_PER_SECOND;
    // With a nanosecond clock the limit is 9,223,372,036 seconds, about 292 years either side of
    // 1970, so MinValue() comes out as a moment in 1677.
    std::int64_t sinceUnix = ticks - UNIX_EPOCH_TICKS;
    if (sinceUnix > limit) sinceUnix = limit;
    if (sinceUnix < -limit) sinceUnix = -limit;
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(Ticks100ns(sinceUnix)));
}

double DateTime::SecondsBetween(const DateTime& from, const DateTime& to) {
    return static_cast<double>(to.ticks - from.ticks) / static_cast<double>(TICKS_PER_SECOND);
}

std::int64_t DateTime::ToBinary() const {
    switch (kind) {
        case Kind::Unspecified: return ticks;
        case Kind::Utc: return static_cast<std::int64_t>(static_cast<std::uint64_t>(ticks) | (std::uint64_t{1} << KIND_SHIFT));
        case Kind::Local: {
            // A slightly negative moment wraps into the top of the tick range.
            const std::int64_t stored = ticks < 0 ? ticks + TICKS_CEILING : ticks;
            // A moment one tick before year 1 is stored as 2^62 - 1 in the low bits. The cast to
            // unsigned keeps the kind bits from being shifted into a signed value.
            return static_cast<std::int64_t>(static_cast<std::uint64_t>(stored) | (std::uint64_t{2} << KIND_SHIFT));
        }
    }
    return ticks;
}

std::optional<DateTime> DateTime::FromBinary(std::int64_t binary) {
    const auto bits = static_cast<std::uint64_t>(binary);
    const std::uint64_t kindBits = bits >> KIND_SHIFT;
    std::int64_t t = static_cast<std::int64_t>(bits & TICKS_MASK);
    Kind kind = Kind::Unspecified;
    if (kindBits == 1) {
        kind = Kind::Utc;
    } else if (kindBits >= 2) {
        // 11 reads as local too: it marks a local time inside the repeated hour.
        kind = Kind::Local;
        // Undoes the wrap made by ToBinary: low bits of 2^62 - 1 become -1 again. One day is
        // enough room, since a time-zone offset is shorter than that, and no tick count up to
        // MAX_TICKS reaches this zone.
        if (t > TICKS_CEILING - TICKS_PER_DAY) t -= TICKS_CEILING;
    }
    if (t > MAX_TICKS) return std::nullopt;
    return DateTime(t, kind);
}

std::string DateTime::ToBinaryText() const { return std::to_string(ToBinary()); }

std::optional<DateTime> DateTime::FromBinaryText(std::string_view text) {
    std::int64_t binary = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, binary);
    // Trailing characters leave ptr short of end, and a number too large for 64 bits sets ec; both
    // are refused. from_chars also takes no leading space or plus sign.
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    return FromBinary(binary);
}

}  // namespace game
