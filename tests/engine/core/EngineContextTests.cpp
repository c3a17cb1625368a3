/*
 * Checks that nested engine contexts isolate process-wide state: time, screen, paths, and the
 * pointer queue and filter. The test fills an outer context, changes the same things in an inner
 * one, and reads the outer values again once the inner has been destroyed.
 */
#include <gtest/gtest.h>

#include "engine/core/EngineContext.h"
#include "engine/core/Time.h"
#include "engine/input/Pointer.h"
#include "engine/io/Paths.h"

namespace {

using engine::EngineContext;
using engine::PointerEvent;
using engine::PointerInput;
using engine::PointerPhase;
using engine::Screen;
using engine::Time;

// Counts the queued events by delivering them, which empties the queue, so a second call sees just
// what was pushed since. The listener refers to a local and is removed before returning.
int Dispatched() {
    int n = 0;
    const auto token = PointerInput::OnPointer.Subscribe([&n](const PointerEvent&) { ++n; });
    PointerInput::Dispatch();
    PointerInput::OnPointer.Unsubscribe(token);
    return n;
}

// What a test leaves behind in the process must not reach the next one.
TEST(EngineContext, BeginsFreshAndPutsEverythingBackWhenItEnds) {
    // Keeps the values this test sets from reaching later tests.
    EngineContext outer;
    Time::time = 12.5;
    Time::timeScale = 0.5f;
    Time::frameCount = 40;
    Screen::width = 300;
    Screen::height = 700;
    engine::Paths::SetAssetsPath("/outer/assets");
    engine::Paths::SetPersistentDataPath("/outer/data");
    PointerInput::Push({PointerPhase::Down, {1, 2}, 0});
    {
        EngineContext inner;
        EXPECT_EQ(Time::time, 0.0);
        EXPECT_EQ(Time::timeScale, 1.0f);
        EXPECT_EQ(Time::frameCount, 0);
        EXPECT_EQ(Dispatched(), 0) << "the outer scope's queued events leaked in";
        Time::time = 99.0;
        Time::timeScale = 0.0f;
        Screen::width = 1;
        engine::Paths::SetAssetsPath("/inner");
        engine::Paths::SetPersistentDataPath("/inner/data");
        PointerInput::SetFilter([](const PointerEvent&) { return false; });
        PointerInput::Push({PointerPhase::Up, {0, 0}, 0});
    }
    EXPECT_EQ(Time::time, 12.5);
    EXPECT_EQ(Time::timeScale, 0.5f);
    EXPECT_EQ(Time::frameCount, 40);
    EXPECT_EQ(Screen::width, 300);
    EXPECT_EQ(Screen::height, 700);
    EXPECT_EQ(engine::Paths::AssetsPath(), "/outer/assets");
    EXPECT_EQ(engine::Paths::PersistentDataPath(), "/outer/data");
    EXPECT_EQ(Dispatched(), 1) << "the outer queue must come back as it was";
    // The first count emptied the queue, and its event was pushed before the inner filter existed,
    // so a fresh push is needed to show that the filter is gone.
    PointerInput::Push({PointerPhase::Down, {1, 2}, 0});
    EXPECT_EQ(Dispatched(), 1) << "the inner filter must not outlive its scope";
}

}  // namespace
