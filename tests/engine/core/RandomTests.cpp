/*
 * Checks the random source's range limits, its spread over many draws and its repeatability from a
 * global seed.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Random.h"

namespace {

TEST(Random, IntegerRangesExcludeTheUpperBoundAndCoverTheRest) {
    engine::Random r(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = r.Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    // The five are -2, -1, 0, 1 and 2.
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(r.Range(4, 4), 4) << "empty range gives the lower bound";
    EXPECT_EQ(r.Range(5, 1), 5);
}

TEST(Random, FloatRangesAndUnitSphere) {
    engine::Random r(11);
    // Starts the wrong way round so that the first draw replaces both.
    float lo = 1, hi = 0;
    for (int i = 0; i < 5000; ++i) {
        const float v = r.Range(0.0f, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        ASSERT_NEAR(glm::length(r.OnUnitSphere()), 1.0f, 1e-5f);
        ASSERT_LT(r.Value(), 1.0f);
    }
    EXPECT_LT(lo, 0.01f);
    EXPECT_GT(hi, 0.99f);
}

TEST(Random, SameGlobalSeedGivesTheSameSources) {
    engine::Random::SeedGlobal(42);
    engine::Random a;
    const int a1 = a.Range(0, 1000000);
    const float shared1 = engine::Random::Shared().Value();
    // Reseeding has to come before b is built, and the draws repeat the earlier order: a new
    // source first, then the shared one.
    engine::Random::SeedGlobal(42);
    engine::Random b;
    EXPECT_EQ(b.Range(0, 1000000), a1);
    EXPECT_EQ(engine::Random::Shared().Value(), shared1);
    engine::Random::SeedGlobal(43);
    engine::Random c;
    EXPECT_NE(c.Range(0, 1000000), a1);
}

}  // namespace
