/*
 * Draws every random value from NextU64, which steps four words of state that Seed fills from a
 * single number. A separate counter, seedSequence, yields a new seed at each NextSeed call, so the
 * order in which sources are created decides which seed each one gets.
 */
#include "engine/core/Random.h"

#include <chrono>
#include <cmath>

namespace engine {
namespace {

// Advances the caller's x as well as returning a mixed value, so repeated calls on one variable
// give a sequence.
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t ClockSeed() {
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
           static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

std::uint64_t seedSequence = ClockSeed();

__extension__ typedef unsigned __int128 U128;

std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

Random::Random(std::uint64_t seed) { Seed(seed); }

void Random::Seed(std::uint64_t seed) {
    std::uint64_t x = seed;
    // The mixing maps different inputs to different outputs, so at most one word can be zero; four
    // zero words would make the generator return zero forever.
    for (auto& v : s) v = SplitMix(x);
}

std::uint64_t Random::NextU64() {
    const std::uint64_t result = Rotl(s[1] * 5, 7) * 9;
    const std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
}

// Keeps the top 24 bits, which a float holds exactly. The largest result is 16777215/16777216,
// still below 1.
float Random::Value() { return static_cast<float>(NextU64() >> 40) * (1.0f / 16777216.0f); }

int Random::Range(int minInclusive, int maxExclusive) {
    // An empty range returns without a draw, so the sequence does not advance.
    if (maxExclusive <= minInclusive) return minInclusive;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Lemire's multiply-shift: no modulo bias worth measuring for our spans.
    const U128 m = static_cast<U128>(NextU64()) * span;
    // The high 64 bits are the draw scaled to the span. For Range(3, 7) the span is 4, and a draw
    // of 2^63 gives 2, so the result is 5.
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(m >> 64));
}

float Random::Range(float min, float max) {
    const float u = static_cast<float>(NextU64() >> 40) * (1.0f / 16777215.0f);  // [0, 1]
    return min + (max - min) * u;
}

Vec3 Random::OnUnitSphere() {
    const float z = Range(-1.0f, 1.0f);
    const float a = Range(0.0f, 2.0f * PI);
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

// The cube root spreads points evenly by volume: a Value of 0.125 gives radius 0.5, which encloses
// one eighth of the ball.
Vec3 Random::InsideUnitSphere() { return OnUnitSphere() * std::cbrt(Value()); }

Vec2 Random::InsideUnitCircle() {
    const float a = Range(0.0f, 2.0f * PI);
    // Area grows with the square of the radius, so 0.25 must map to 0.5.
    const float r = std::sqrt(Value());
    return {r * std::cos(a), r * std::sin(a)};
}

void Random::SeedGlobal(std::uint64_t seed) {
    Shared();  // construct it first, so its own seeding does not shift the sequence
    seedSequence = seed;
    // Shared takes the first seed of the new sequence; other sources that already exist keep their
    // state.
    Shared().Seed(NextSeed());
}

void Random::SeedGlobalFromClock() { SeedGlobal(ClockSeed()); }

std::uint64_t Random::NextSeed() { return SplitMix(seedSequence); }

Random& Random::Shared() {
    static Random shared(NextSeed());
    return shared;
}

}  // namespace engine
