#include "engine/core/NumberText.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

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

// Numbers with few digits take a shorter way than the C library's: it must
// give the very same value, sign of zero included, for every kind of them,
// and leave the ones just past its limits to the library.
TEST(NumberText, ShortNumbersReadExactlyAsTheCLibraryDoes) {
    std::mt19937 random(7);
    const auto same = [](auto got, auto expected, const std::string& text) {
        EXPECT_EQ(got, expected) << text;
        EXPECT_EQ(std::signbit(got), std::signbit(expected)) << text;
    };
    const char* fixed[] = {"-0", "-0.0", "0.000", "16777216", "16777217", "9007199254740993", "1e10", "1e11",
                           "3e-10", "3e-11", "0.1234567", "12345678.9", "1e22", "1e23", "0e999", "0.0000000001",
                           "4.35", "-1.1e-1", "00000000000000000000000012.5"};
    std::vector<std::string> texts(std::begin(fixed), std::end(fixed));
    for (int n = 0; n < 20000; ++n) {
        std::string text = random() % 4 == 0 ? "-" : "";
        const int digits = 1 + static_cast<int>(random() % 17);
        const int point = static_cast<int>(random() % (digits + 2)) - 1;  // -1: no point
        for (int d = 0; d < digits; ++d) {
            if (d == point) text += '.';
            text += static_cast<char>('0' + random() % 10);
        }
        if (random() % 3 == 0) text += "e" + std::to_string(static_cast<int>(random() % 41) - 20);
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        float f = 0.0f;
        ASSERT_EQ(engine::ReadFloat(text, f), text.size()) << text;
        same(f, std::strtof(text.c_str(), nullptr), text);
        double d = 0.0;
        ASSERT_EQ(engine::ReadDouble(text, d), text.size()) << text;
        same(d, std::strtod(text.c_str(), nullptr), text);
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
