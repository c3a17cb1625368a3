#include "engine/core/NumberText.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <cmath>
#include <limits>
#include <string_view>

#include <gtest/gtest.h>

namespace {

struct ReadCase {
    std::string_view text;
    std::size_t length;  // 0: rejected
    double value;
};

// What the mesh, pack and pointer-script readers rely on: the exact grammar
// (no space, plus or hex), the stop at the first character that is not part
// of the number, and out-of-range numbers refused.
TEST(NumberText, ReadsTheSameGrammarEverywhere) {
    const ReadCase cases[] = {
        {"0", 1, 0.0},
        {"-1.5", 4, -1.5},
        {"0.1 2.0", 3, 0.1},
        {".5", 2, 0.5},
        {"5.", 2, 5.0},
        {"1e3", 3, 1000.0},
        {"2.5E-2x", 6, 0.025},
        {"1e", 1, 1.0},
        {"1e+", 1, 1.0},
        {"7/8", 1, 7.0},
        {"", 0, 0.0},
        {"-", 0, 0.0},
        {".", 0, 0.0},
        {"+1", 0, 0.0},
        {" 1", 0, 0.0},
        {"e5", 0, 0.0},
        {"1e999", 0, 0.0},
    };
    for (const ReadCase& c : cases) {
        double d = -42.0;
        EXPECT_EQ(engine::ReadDouble(c.text, d), c.length) << c.text;
        EXPECT_EQ(d, c.length ? c.value : -42.0) << c.text;
        float f = -42.0f;
        const std::size_t floatLength = engine::ReadFloat(c.text, f);
        if (c.length) {
            EXPECT_EQ(f, static_cast<float>(c.value)) << c.text;
        }
        EXPECT_EQ(floatLength, c.length) << c.text;
    }
    float f = 0.0f;
    EXPECT_EQ(engine::ReadFloat("1e39", f), 0u);  // fits a double, not a float
    EXPECT_EQ(engine::ReadFloat("-inf", f), 4u);
    EXPECT_TRUE(std::isinf(f) && f < 0);
    EXPECT_EQ(engine::ReadFloat("nan", f), 3u);
    EXPECT_TRUE(std::isnan(f));
}

TEST(NumberText, ReadsTheNearestFloatAndLongText) {
    float f = 0.0f;
    ASSERT_EQ(engine::ReadFloat("0.1", f), 3u);
    EXPECT_EQ(f, 0.1f);
    ASSERT_EQ(engine::ReadFloat("16777217", f), 8u);  // halfway: ties to even
    EXPECT_EQ(f, 16777216.0f);
    const std::string_view longText = "1.0000000000000000000000000000000000000000000000000000000000000000000000001";
    double d = 0.0;
    EXPECT_EQ(engine::ReadDouble(longText, d), longText.size());
    EXPECT_EQ(d, 1.0);
}

// Short decimals take a quicker path than long ones: both must land on the
// same float as the C library's reader, bit for bit, either side of the limits.
TEST(NumberText, ShortAndLongDecimalsReadAsTheCLibraryReadsThem) {
    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i) {
        const int digits = 1 + static_cast<int>(random() % 17);
        std::string text = random() % 2 ? "-" : "";
        for (int d = 0; d < digits; ++d) text += static_cast<char>('0' + random() % 10);
        const int point = static_cast<int>(random() % static_cast<unsigned>(digits + 14));
        if (point < digits) text.insert(text.size() - static_cast<std::size_t>(point), ".");
        else text.insert(text[0] == '-' ? 1 : 0, "0." + std::string(static_cast<std::size_t>(point - digits), '0'));
        float f = 0.0f;
        double d = 0.0;
        ASSERT_EQ(engine::ReadFloat(text, f), text.size()) << text;
        ASSERT_EQ(engine::ReadDouble(text, d), text.size()) << text;
        const float wantFloat = std::strtof(text.c_str(), nullptr);
        const double wantDouble = std::strtod(text.c_str(), nullptr);
        ASSERT_EQ(std::memcmp(&f, &wantFloat, sizeof f), 0) << text << ": " << f << " vs " << wantFloat;
        ASSERT_EQ(std::memcmp(&d, &wantDouble, sizeof d), 0) << text << ": " << d << " vs " << wantDouble;
    }
}

TEST(NumberText, ShortestDecimalReadsBackAsTheSameFloat) {
    const float values[] = {1.234f, 0.1f, -3.0f, 1e-7f, 123456.79f, 3.4028235e38f, 0.0f};
    const double expected[] = {1.234, 0.1, -3.0, 1e-7, 123456.79, 3.4028235e38, 0.0};
    for (std::size_t i = 0; i < std::size(values); ++i) {
        EXPECT_EQ(engine::ShortestDecimal(values[i]), expected[i]) << values[i];
        EXPECT_EQ(static_cast<float>(engine::ShortestDecimal(values[i])), values[i]);
    }
    EXPECT_TRUE(std::isinf(engine::ShortestDecimal(std::numeric_limits<float>::infinity())));
}

}  // namespace
