#pragma once
// What is truly process-wide in the engine, held in one scope: game time
// (Time), the play area (Screen), the pointer queue and its filter
// (PointerInput), the key queue (KeyboardInput), and the assets and data folders (Paths). An EngineContext
// captures all of it when it begins, starts a fresh clock and empty input
// queues, and puts everything back when it ends, so a test fixture or a second
// session in one process (the pack playtest) restores nothing by hand.
// Contexts nest; end them in reverse order (they are scopes). Main thread.
//
//   struct Fixture : ::testing::Test {
//       engine::EngineContext context;  // first: ends last
//       engine::PhysicsWorld world;
//       engine::Scene scene{{.physics = &world}};
//   };
//
// Per-scene services (physics, preferences, audio, clocks, platform) are not
// here: they belong to the scene (engine/scene/Scene.h).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/input/Keyboard.h"
#include "engine/input/Pointer.h"

namespace engine {

class EngineContext {
public:
    EngineContext();
    ~EngineContext();
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;

private:
    struct TimeState {
        float deltaTime, unscaledDeltaTime, fixedDeltaTime, timeScale;
        double time, unscaledTime, fixedTime;
        std::int64_t frameCount;
        int targetFrameRate;
        bool inFixedStep;
    };
    TimeState time;
    int screenWidth, screenHeight, screenX, screenY;
    ScreenInsets safeArea;
    std::function<bool(const PointerEvent&)> pointerFilter;
    std::vector<PointerEvent> pointerQueue;
    std::vector<KeyEvent> keyQueue;
    std::string assetsPath, dataPath;
};

}  // namespace engine
