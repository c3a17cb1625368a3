#pragma once
// The two clocks the game may read besides game time: a wall clock (dates a
// player sees, daily gifts) and a monotonic clock (intervals that must not
// jump when the user changes the system time: advert pacing, fetch throttles).
// SystemClock reads the OS; ManualClock is set and advanced by tests. Both are
// read on the main thread; SystemClock is safe from any thread.

#include <chrono>

namespace engine {

class Clock {
public:
    using WallTime = std::chrono::system_clock::time_point;
    virtual ~Clock() = default;
    virtual WallTime WallNow() const = 0;
    // Seconds since an arbitrary origin; never goes backwards.
    virtual double MonotonicSeconds() const = 0;
};

class SystemClock final : public Clock {
public:
    WallTime WallNow() const override { return std::chrono::system_clock::now(); }
    double MonotonicSeconds() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
};

// Starts at the Unix epoch + 1.7e9 s and monotonic 1000 s, so a zero reads as
// "never set" in tests that print values.
class ManualClock final : public Clock {
public:
    WallTime WallNow() const override { return wall; }
    double MonotonicSeconds() const override { return monotonic; }

    // Moves both clocks forward (negative seconds are ignored: time does not run back).
    void Advance(double seconds) {
        if (!(seconds > 0.0)) return;
        monotonic += seconds;
        wall += std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(seconds));
    }
    // The user changes the system time: only the wall clock moves, either way.
    void SetWall(WallTime value) { wall = value; }

private:
    WallTime wall = WallTime(std::chrono::seconds(1'700'000'000));
    double monotonic = 1000.0;
};

}  // namespace engine
