/*
 * Checks the shuffle by counting its outcomes over thousands of runs, and the plane geometry
 * helpers by worked cases. The random generators have fixed seeds and carry on from one trial to
 * the next, so the counts repeat exactly between runs.
 */
#include <gtest/gtest.h>

#include <map>

#include "game/util/Extensions.h"

namespace game {
namespace {

TEST(Shuffle, TwoElementsSwapAboutHalfTheTimeAndShortListsStay) {
    engine::Random r(3);
    int swapped = 0;
    const int trials = 4000;
    for (int i = 0; i < trials; ++i) {
        std::vector<int> v{1, 2};
        Extensions::Shuffle(v, r);
        swapped += v[0] == 2 ? 1 : 0;
    }
    // Allows 1800 to 2200 swaps out of 4000, where pure chance strays by only about 32.
    EXPECT_NEAR(swapped / static_cast<double>(trials), 0.5, 0.05);

    std::vector<int> empty;
    Extensions::Shuffle(empty, r);
    EXPECT_TRUE(empty.empty());
    std::vector<int> one{7};
    Extensions::Shuffle(one, r);
    EXPECT_EQ(one, std::vector<int>{7});
}

TEST(Shuffle, EveryOrderOfThreeIsReachedEvenly) {
    engine::Random r(5);
    std::map<std::vector<int>, int> counts;
    for (int i = 0; i < 6000; ++i) {
        std::vector<int> v{0, 1, 2};
        Extensions::Shuffle(v, r);
        ++counts[v];
    }
    ASSERT_EQ(counts.size(), 6u);
    // 6000 trials over six orders give 1000 each; 150 is about five standard deviations, so a
    // biased shuffle shows but chance does not.
    for (const auto& [order, n] : counts) EXPECT_NEAR(n, 1000, 150);
}

TEST(StuffUtility, LineAndSegmentIntersection) {
    using engine::Vec2;
    struct Case {
        const char* what;
        Vec2 a, b, s, e;
        bool hits;
        Vec2 at;
    };
    // In the second row the line through (2, 0) and (3, 1) is y = x - 2, which meets y = 5 at x =
    // 7, beyond both points. A segment that only touches the line with its end counts as a miss.
    const Case cases[] = {
        {"vertical line through a horizontal segment", {0, -5}, {0, -4}, {-1, 1}, {1, 1}, true, {0, 1}},
        {"line beyond its end points still counts", {2, 0}, {3, 1}, {0, 5}, {10, 5}, true, {7, 5}},
        {"segment ending exactly on the line", {0, 0}, {0, 1}, {0, 2}, {3, 2}, false, {}},
        {"segment wholly on one side", {0, 0}, {0, 1}, {1, 0}, {2, 5}, false, {}},
        {"parallel", {0, 0}, {1, 0}, {0, 1}, {5, 1}, false, {}},
    };
    for (const Case& c : cases) {
        // The starting value lies far from every expected point, so a hit that forgot to write its
        // result would fail.
        Vec2 at{-99, -99};
        EXPECT_EQ(StuffUtility::IntersectionLineAndLineSegment(c.a, c.b, c.s, c.e, at), c.hits) << c.what;
        if (c.hits) {
            EXPECT_NEAR(at.x, c.at.x, 1e-5) << c.what;
            EXPECT_NEAR(at.y, c.at.y, 1e-5) << c.what;
        }
    }
}

TEST(StuffUtility, SignedAngle) {
    EXPECT_FLOAT_EQ(StuffUtility::Angle({1, 0}, {0, 1}), 90.0f);
    EXPECT_FLOAT_EQ(StuffUtility::Angle({0, 1}, {1, 0}), -90.0f);
    EXPECT_EQ(StuffUtility::Angle({2, 2}, {1, 1}), 0.0f);
    // The tiny positive y keeps the vector just above the axis, which settles the sign as +180 and
    // not -180.
    EXPECT_NEAR(StuffUtility::Angle({1, 0}, {-1, 1e-7f}), 180.0f, 1e-3);
    EXPECT_EQ(VectorExtension::ToVector3({1, 2}), engine::Vec3(1, 2, 0));
    EXPECT_EQ(VectorExtension::ToVector2({1, 2, 3}), engine::Vec2(1, 2));
}

}  // namespace
}  // namespace game
