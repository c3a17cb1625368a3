/*
 * Copies or moves the engine's process-wide statics into members in the initializer list, then
 * resets part of them in the constructor body; the destructor writes the saved values back. The
 * capture has to come first, since Time::Reset overwrites what the list reads. Screen and the two
 * folders are saved but not reset, so code in the scope starts with the outer values.
 */
#include "engine/core/EngineContext.h"

#include "engine/core/Time.h"
#include "engine/io/Paths.h"

namespace engine {

EngineContext::EngineContext()
    : time{Time::deltaTime, Time::unscaledDeltaTime, Time::fixedDeltaTime, Time::timeScale, Time::time,
           Time::unscaledTime, Time::fixedTime, Time::frameCount, Time::targetFrameRate, Time::inFixedStep},
      screenWidth(Screen::width),
      screenHeight(Screen::height),
      screenX(Screen::x),
      screenY(Screen::y),
      safeArea(Screen::safeArea),
      pointerFilter(std::move(PointerInput::filter)),
      pointerQueue(std::move(PointerInput::queue)),
      keyQueue(std::move(KeyboardInput::queue)),
      assetsPath(Paths::AssetsPath()),
      dataPath(Paths::PersistentDataPath()) {
    Time::Reset();
    // A moved-from std::function holds an unspecified value, so the filter is set to null by hand.
    PointerInput::filter = nullptr;
    PointerInput::queue.clear();
    KeyboardInput::queue.clear();
}

EngineContext::~EngineContext() {
    Time::deltaTime = time.deltaTime;
    Time::unscaledDeltaTime = time.unscaledDeltaTime;
    Time::fixedDeltaTime = time.fixedDeltaTime;
    Time::timeScale = time.timeScale;
    Time::time = time.time;
    Time::unscaledTime = time.unscaledTime;
    Time::fixedTime = time.fixedTime;
    Time::frameCount = time.frameCount;
    Time::targetFrameRate = time.targetFrameRate;
    Time::inFixedStep = time.inFixedStep;
    Screen::width = screenWidth;
    Screen::height = screenHeight;
    Screen::x = screenX;
    Screen::y = screenY;
    Screen::safeArea = safeArea;
    // Events still queued inside the scope are dropped here, not merged with the saved ones.
    PointerInput::filter = std::move(pointerFilter);
    PointerInput::queue = std::move(pointerQueue);
    KeyboardInput::queue = std::move(keyQueue);
    Paths::SetAssetsPath(assetsPath);
    Paths::SetPersistentDataPath(dataPath);
}

}  // namespace engine
