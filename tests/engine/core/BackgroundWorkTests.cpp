#include "engine/core/BackgroundWork.h"

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

#include "engine/ui/GeneratedTextures.h"

namespace {

using engine::WithoutThreads;

// Work left for after the first frame is done exactly once: by the queue, or
// by the first to ask for its result, whichever comes first; its exceptions
// reach whoever asks. Where there are threads it simply runs on one.
TEST(BackgroundWork, WorkForAfterTheFirstFrameIsDoneOnceByWhoeverComesFirst) {
    std::atomic<int> runs{0};
    auto asked = engine::StartBackground([&runs] { return ++runs * 10; }, WithoutThreads::AfterFirstFrame);
#ifdef __EMSCRIPTEN__
    EXPECT_EQ(runs.load(), 0);
    EXPECT_EQ(asked.wait_for(std::chrono::seconds(0)), std::future_status::deferred);
#endif
    EXPECT_EQ(asked.get(), 10);
    engine::RunQueuedWork();
    EXPECT_EQ(runs.load(), 1);

    auto queued = engine::StartBackground([&runs] { return ++runs * 10; }, WithoutThreads::AfterFirstFrame);
    engine::RunQueuedWork();
#ifdef __EMSCRIPTEN__
    EXPECT_EQ(runs.load(), 2);
#endif
    EXPECT_EQ(queued.get(), 20);
    EXPECT_EQ(runs.load(), 2);
    EXPECT_FALSE(engine::RunQueuedWork());

    auto failing = engine::StartBackground([]() -> int { throw std::runtime_error("no picture"); },
                                           WithoutThreads::AfterFirstFrame);
    engine::RunQueuedWork();
    EXPECT_THROW(failing.get(), std::runtime_error);
}

engine::PixelImage Square(int side) {
    engine::PixelImage image;
    image.width = image.height = side;
    image.rgba.assign(static_cast<std::size_t>(side * side * 4), 255);
    return image;
}

// A picture put as work is drawn only when something shows it: a run with no
// window draws none. Asking draws it at once, once; a failing drawing gives
// an empty picture instead of an exception on the screen that shows it.
TEST(GeneratedPictures, WorkIsDrawnOnlyWhenAskedForAndOnce) {
    engine::GeneratedTextures::Clear();  // what a scene built earlier in this process put and never showed
    std::atomic<int> draws{0};
    engine::GeneratedTextures::PutLater("tests/later", [&draws] { ++draws; return Square(2); });
    engine::GeneratedTextures::PutLater("tests/failing", []() -> engine::PixelImage { throw std::runtime_error("x"); });
    EXPECT_EQ(draws.load(), 0);
    EXPECT_EQ(engine::GeneratedTextures::NotDrawnCount(), 2);
    const engine::PixelImage* image = engine::GeneratedTextures::Find("tests/later");
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->Valid());
    EXPECT_EQ(engine::GeneratedTextures::Find("tests/later"), image);
    EXPECT_EQ(draws.load(), 1);
    const engine::PixelImage* failed = engine::GeneratedTextures::Find("tests/failing");
    ASSERT_NE(failed, nullptr);
    EXPECT_FALSE(failed->Valid());
    EXPECT_EQ(engine::GeneratedTextures::NotDrawnCount(), 0);
    EXPECT_EQ(engine::GeneratedTextures::Find("tests/none"), nullptr);
    engine::GeneratedTextures::Clear();
}

// A window starts the drawing in the background; asking meanwhile gets each
// picture drawn exactly once, by the worker or by the asker. Clearing (as the
// process's end does) stops the worker after the picture in hand instead of
// drawing the rest for nobody.
TEST(GeneratedPictures, TheBackgroundDrawsEachOnceAndStopsWhenCleared) {
    std::atomic<int> draws{0};
    for (int i = 0; i < 8; ++i) {
        engine::GeneratedTextures::PutLater("tests/bg-" + std::to_string(i), [&draws] { ++draws; return Square(4); });
    }
    engine::GeneratedTextures::DrawLaterInBackground();
    for (int i = 0; i < 8; ++i) {
        const engine::PixelImage* image = engine::GeneratedTextures::Find("tests/bg-" + std::to_string(i));
        ASSERT_NE(image, nullptr);
        EXPECT_TRUE(image->Valid());
    }
#ifdef __EMSCRIPTEN__
    engine::RunQueuedWork();
#endif
    EXPECT_EQ(draws.load(), 8);
    engine::GeneratedTextures::Clear();

    std::atomic<bool> release{false};
    std::atomic<int> slow{0};
    for (int i = 0; i < 4; ++i) {
        engine::GeneratedTextures::PutLater("tests/slow-" + std::to_string(i), [&release, &slow] {
            ++slow;
            while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return Square(1);
        });
    }
    engine::GeneratedTextures::DrawLaterInBackground();
#ifndef __EMSCRIPTEN__
    while (slow.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::thread releaser([&release] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        release.store(true);
    });
    engine::GeneratedTextures::Clear();  // waits for the picture in hand only
    releaser.join();
    EXPECT_EQ(slow.load(), 1);
#else
    release.store(true);
    engine::GeneratedTextures::Clear();
    EXPECT_FALSE(engine::RunQueuedWork() && slow.load() > 0);
#endif
}

}  // namespace
