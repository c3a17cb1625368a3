#include "engine/core/BackgroundWork.h"

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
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

// A picture whose drawing is still queued for after the first frame: asking
// for it draws it then, rather than waiting for ever on the one thread.
TEST(BackgroundWork, AQueuedPictureIsDrawnWhenFirstAskedFor) {
    std::promise<engine::PixelImage> drawn;
    engine::GeneratedTextures::PutPending("tests/queued", drawn.get_future());
    auto worker = engine::StartBackground(
        [&drawn] {
            engine::PixelImage image;
            image.width = image.height = 2;
            image.rgba.assign(16, 255);
            drawn.set_value(std::move(image));
        },
        WithoutThreads::AfterFirstFrame);
    const engine::PixelImage* image = engine::GeneratedTextures::Find("tests/queued");
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->Valid());
    worker.wait();
    engine::GeneratedTextures::Clear();
}

}  // namespace
