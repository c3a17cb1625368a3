#include "game/storage/DateTime.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using game::DateTime;
using namespace std::chrono;

constexpr std::int64_t TICKS_2020 = 637'134'336'000'000'000;  // 2020-01-01 00:00 UTC
constexpr std::int64_t TICKS_PER_HOUR = 3600 * DateTime::TICKS_PER_SECOND;

DateTime At(sys_days day, seconds time = seconds{0}, DateTime::Kind kind = DateTime::Kind::Local) {
    return DateTime::FromTimePoint(sys_time<seconds>(day) + time, kind);
}

// Sets the process time zone (a POSIX TZ rule, no tz database needed) and
// restores the previous one.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz) {
        if (const char* old = std::getenv("TZ")) previous = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (previous) setenv("TZ", previous->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<std::string> previous;
};

TEST(DateTimeTest, KnownMomentHasTheKnownBinaryForm) {
    const DateTime local = At(sys_days{year{2020} / 1 / 1});
    EXPECT_EQ(local.UtcTicks(), TICKS_2020);
    EXPECT_EQ(local.ToBinaryText(), "-8586237700854775808");  // ticks with bit 63 set
    const DateTime utc = At(sys_days{year{2020} / 1 / 1}, seconds{0}, DateTime::Kind::Utc);
    EXPECT_EQ(utc.ToBinaryText(), "5248820354427387904");  // ticks with bit 62 set

    const auto decoded = DateTime::FromBinaryText("-8586237700854775808");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->GetKind(), DateTime::Kind::Local);
    EXPECT_EQ(decoded->UtcTicks(), TICKS_2020);
    EXPECT_EQ(decoded->ToTimePoint(), sys_days{year{2020} / 1 / 1});
}

TEST(DateTimeTest, ZeroIsTheSmallestDate) {
    const auto zero = DateTime::FromBinaryText("0");
    ASSERT_TRUE(zero);
    EXPECT_EQ(*zero, DateTime::MinValue());
    EXPECT_EQ(zero->GetKind(), DateTime::Kind::Unspecified);
    EXPECT_EQ(zero->Ticks(), 0);
}

// The ticks span years 1..9999, wider than a nanosecond system clock and
// narrower than a microsecond one: the ends must clamp, never wrap around.
TEST(DateTimeTest, TimePointsAtTheEndsOfTheRangeKeepTheirOrder) {
    const auto first = DateTime::MinValue().ToTimePoint();
    const auto last = DateTime::FromBinaryText(std::to_string(DateTime::MAX_TICKS))->ToTimePoint();
    const auto y1900 = sys_days{year{1900} / 1 / 1};
    const auto y2200 = sys_days{year{2200} / 1 / 1};
    EXPECT_LT(first, y1900);
    EXPECT_GT(last, y2200);
    EXPECT_EQ(At(sys_days{year{2020} / 1 / 1}, seconds{0}, DateTime::Kind::Utc).ToTimePoint(), sys_days{year{2020} / 1 / 1});
}

TEST(DateTimeTest, BinaryFormRoundTripsExactly) {
    // A local moment just after year 1 east of Greenwich lies before 0 UTC
    // and is stored wrapped into the top of the tick range.
    const auto wrapped = DateTime::FromBinary(static_cast<std::int64_t>(
        (std::uint64_t{1} << 63) | ((std::uint64_t{1} << 62) - static_cast<std::uint64_t>(TICKS_PER_HOUR))));
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(wrapped->UtcTicks(), -TICKS_PER_HOUR);

    const std::vector<DateTime> dates = {
        DateTime::MinValue(),
        DateTime::Now(),
        DateTime::UtcNow(),
        // as fine as this system clock counts (nanoseconds here, microseconds on libc++)
        DateTime::FromTimePoint(
            time_point_cast<system_clock::duration>(sys_time<nanoseconds>(nanoseconds{1'234'567'891'234'567'800}))),
        At(sys_days{year{1970} / 1 / 1}),
        At(sys_days{year{2262} / 4 / 11}),
        *wrapped,
    };
    for (const DateTime& date : dates) {
        const auto back = DateTime::FromBinaryText(date.ToBinaryText());
        ASSERT_TRUE(back) << date.ToBinaryText();
        EXPECT_EQ(*back, date) << date.ToBinaryText();
    }
}

TEST(DateTimeTest, TextThatIsNotABinaryDateIsRejected) {
    const std::vector<std::string> texts = {
        "", "abc", "12x", " 12", "12 ", "+12", "1.5", "9223372036854775808", "-9223372036854775809",
        std::to_string(DateTime::MAX_TICKS + 1),  // ticks past year 9999
    };
    for (const auto& text : texts) EXPECT_FALSE(DateTime::FromBinaryText(text)) << "'" << text << "'";
}

TEST(DateTimeTest, LocalDatesReadInTheCurrentTimeZone) {
    ScopedTimeZone zone("XYZ-3");  // three hours east of UTC, no daylight saving
    const DateTime date = *DateTime::FromBinaryText("-8586237700854775808");
    EXPECT_EQ(date.Ticks(), TICKS_2020 + 3 * TICKS_PER_HOUR);
    EXPECT_EQ(date.UtcTicks(), TICKS_2020);
}

TEST(DateTimeTest, RepeatedHourWhenClocksGoBackStaysTwoMoments) {
    ScopedTimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    // 00:30 and 01:30 UTC on 2021-10-31 both read 02:30 on the local clock.
    const DateTime first = At(sys_days{year{2021} / 10 / 31}, minutes{30});
    const DateTime second = At(sys_days{year{2021} / 10 / 31}, minutes{90});
    EXPECT_EQ(first.Ticks(), second.Ticks());
    EXPECT_NE(first.ToBinaryText(), second.ToBinaryText());
    EXPECT_EQ(*DateTime::FromBinaryText(first.ToBinaryText()), first);
    EXPECT_EQ(*DateTime::FromBinaryText(second.ToBinaryText()), second);
    EXPECT_EQ(DateTime::SecondsBetween(first, second), 3600.0);
    // Summer and winter offsets.
    EXPECT_EQ(At(sys_days{year{2021} / 7 / 1}).Ticks() - At(sys_days{year{2021} / 7 / 1}).UtcTicks(), 2 * TICKS_PER_HOUR);
    EXPECT_EQ(At(sys_days{year{2021} / 1 / 1}).Ticks() - At(sys_days{year{2021} / 1 / 1}).UtcTicks(), TICKS_PER_HOUR);
}

}  // namespace
