#pragma once
// Game time, advanced by the application loop once per frame. Game code reads
// these instead of any OS clock. Main thread.

#include <cstdint>

namespace engine {

struct Time {
    static inline float deltaTime = 0.0f;          // scaled seconds since the last frame; 0 while frozen
    static inline float unscaledDeltaTime = 0.0f;  // real seconds since the last frame, clamped to 1/3
    static inline float fixedDeltaTime = 0.02f;    // scaled seconds per fixed step
    static inline float timeScale = 1.0f;          // 0 freezes game time
    static inline double time = 0.0;               // scaled seconds since start (inside a fixed step: fixed time)
    static inline double unscaledTime = 0.0;
    static inline double fixedTime = 0.0;          // scaled time of the last fixed step
    static inline std::int64_t frameCount = 0;
    static inline int targetFrameRate = 60;
    static inline bool inFixedStep = false;

    static constexpr float MAX_FRAME_TIME = 1.0f / 3.0f;

    // Back to the state of a fresh process (tests, new sessions).
    static void Reset() {
        deltaTime = unscaledDeltaTime = 0.0f;
        fixedDeltaTime = 0.02f;
        timeScale = 1.0f;
        time = unscaledTime = fixedTime = 0.0;
        frameCount = 0;
        targetFrameRate = 60;
        inFixedStep = false;
    }
};

}  // namespace engine
