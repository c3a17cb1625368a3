#pragma once
// Seedable random numbers (xoshiro256**). Every random source of the game and
// engine takes its seed from Random::NextSeed(): with --seed the whole run is
// repeatable, without it the sequence starts from the clock.
// Not thread-safe: one source per user, main thread.

#include <cstdint>

#include "engine/math/Math.h"

namespace engine {

class Random {
public:
    explicit Random(std::uint64_t seed = NextSeed());

    void Seed(std::uint64_t seed);
    std::uint64_t NextU64();
    // [0, 1)
    float Value();
    // [minInclusive, maxExclusive); returns min when max <= min.
    int Range(int minInclusive, int maxExclusive);
    // [min, max]
    float Range(float min, float max);
    Vec3 OnUnitSphere();
    Vec3 InsideUnitSphere();
    Vec2 InsideUnitCircle();

    // The process-wide base seed. Seeding it restarts the seed sequence, so
    // sources created afterwards are repeatable.
    static void SeedGlobal(std::uint64_t seed);
    static void SeedGlobalFromClock();
    static std::uint64_t NextSeed();
    // A shared source for code with no source of its own.
    static Random& Shared();

private:
    std::uint64_t s[4];
};

}  // namespace engine
