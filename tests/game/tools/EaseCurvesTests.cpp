// `upsling curves`: the CSV holds the values of the game's own curve
// functions on the stated grid; the picture shows every curve in its cell.
#include "game/tools/EaseCurves.h"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/io/ImageCanvas.h"
#include "game/util/Ease.h"

namespace game {
namespace {

// Each curve takes 101 consecutive rows, t from 0.00 to 1.00 with both ends included, and the
// curves follow in the order of the enumeration.
TEST(EaseCurves, CsvListsEveryCurveOnTheHundredthGrid) {
    std::ostringstream out;
    WriteEaseCsv(out);
    std::istringstream in(out.str());
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "ease,name,t,value");
    int rows = 0;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string ease, name, t, value;
        ASSERT_TRUE(std::getline(fields, ease, ',') && std::getline(fields, name, ',') && std::getline(fields, t, ',') &&
                    std::getline(fields, value));
        // The row number alone gives the curve and the step: row 2272 is curve 22 (22 * 101 =
        // 2222) at step 50, so t is 0.50. The header was read before the loop and is not counted.
        const int e = rows / 101, step = rows % 101;
        ASSERT_EQ(std::stoi(ease), e) << line;
        EXPECT_EQ(name, EaseName(static_cast<EaseType>(e))) << line;
        EXPECT_NEAR(std::stod(t), step / 100.0, 1e-9) << line;
        // Values are written with six decimals, so rounding can shift one by up to 0.0000005; the
        // tolerance leaves room for that.
        EXPECT_NEAR(std::stod(value), Ease::Evaluate(static_cast<EaseType>(e), static_cast<float>(step) / 100.0f), 1e-6)
            << line;
        ++rows;
    }
    // The loop passes on a file that stops early, so the total has to be checked separately.
    EXPECT_EQ(rows, EASE_TYPE_COUNT * 101);
    // The loop compares the file with Ease::Evaluate itself and would follow any change in that
    // function. These literal rows hold the numbers still; the spring one also shows that a value
    // above 1 is written unclipped.
    EXPECT_NE(out.str().find("22,Spring,0.50,1.051016\n"), std::string::npos);
    EXPECT_NE(out.str().find("31,EaseInOutElastic,1.00,1.000000\n"), std::string::npos);
}

TEST(EaseCurves, NamesFollowTheEnumeration) {
    EXPECT_EQ(EaseName(EaseType::Linear), "Linear");
    EXPECT_EQ(EaseName(EaseType::Spring), "Spring");
    EXPECT_EQ(EaseName(EaseType::EaseOutBounce), "EaseOutBounce");
    // A value without a name comes back as its number, so the function has an answer for any cast
    // integer.
    EXPECT_EQ(EaseName(static_cast<EaseType>(40)), "40");
}

TEST(EaseCurves, EveryCellOfThePictureHoldsItsCurve) {
    const engine::ImageCanvas sheet = DrawEaseCurves();
    // Cells: 8 across, 4 down, 210 x 200 pixels from (24, 64); the plot inside from (38, 90).
    for (int e = 0; e < EASE_TYPE_COUNT; ++e) {
        // Curve 22 sits in column 6 of row 2, so its plot starts at x = 24 + 1260 + 14 = 1298 and
        // y = 64 + 400 + 26 = 490. The numbers repeat the layout of the drawing and have to change
        // with it.
        const int x0 = 24 + 210 * (e % 8) + 14, y0 = 64 + 200 * (e / 8) + 26;
        int curvePixels = 0;
        for (int y = y0; y < y0 + 160; ++y) {
            for (int x = x0; x < x0 + 182; ++x) {
                const engine::Color c = sheet.PixelAt(x, y);
                // The curve's blue, or the overshoot's red.
                if ((c.b > 0.6f && c.r < 0.4f) || (c.r > 0.7f && c.g < 0.4f)) ++curvePixels;
            }
        }
        // The plot is 182 pixels wide, so a line drawn across it colours about one pixel per
        // column or more; 150 allows for some gaps but not for a missing curve.
        EXPECT_GT(curvePixels, 150) << "curve " << e << " is missing from its cell";
    }
}

}  // namespace
}  // namespace game
