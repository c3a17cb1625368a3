#pragma once
// Work that can leave the main thread: started on its own thread where there
// are threads. Where there are none (the browser build has no pthreads) it is
// done at once; for OnFirstUse, when its future is first asked for (the
// future then reports std::future_status::deferred), so callers keep one
// shape; for AfterFirstFrame, by RunQueuedWork, which the browser's frame
// callback calls once the first frame is on screen, or earlier when its
// future is asked for (that future is deferred too).

#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

enum class WithoutThreads { AtOnce, OnFirstUse, AfterFirstFrame };

namespace detail {
// Without threads: the work queued for after the first frame.
inline std::vector<std::function<void()>>& QueuedWork() {
    static std::vector<std::function<void()>> queue;
    return queue;
}

// Done once, by the queue or by whoever asks for the result first.
template <class F, class Result>
struct OnceWork {
    explicit OnceWork(F&& f) : work(std::move(f)) {}
    void Run() {
        if (ran) return;
        ran = true;
        try {
            if constexpr (std::is_void_v<Result>) {
                work();
                done.set_value();
            } else {
                done.set_value(work());
            }
        } catch (...) {
            done.set_exception(std::current_exception());
        }
    }
    F work;
    bool ran = false;
    std::promise<Result> done;
};
}  // namespace detail

// Does the work queued for after the first frame; false when there was none.
// Where there are threads nothing is ever queued.
inline bool RunQueuedWork() {
    auto& queue = detail::QueuedWork();
    if (queue.empty()) return false;
    // A job may queue more: those wait for the next call.
    std::vector<std::function<void()>> now;
    now.swap(queue);
    for (auto& job : now) job();
    return true;
}

template <class F>
auto StartBackground(F&& work, WithoutThreads without = WithoutThreads::AtOnce)
    -> std::future<std::invoke_result_t<F&>> {
#ifdef __EMSCRIPTEN__
    if (without == WithoutThreads::OnFirstUse) return std::async(std::launch::deferred, std::forward<F>(work));
    using Once = detail::OnceWork<std::decay_t<F>, std::invoke_result_t<F&>>;
    auto once = std::make_shared<Once>(std::decay_t<F>(std::forward<F>(work)));
    if (without == WithoutThreads::AtOnce) {
        once->Run();
        return once->done.get_future();
    }
    detail::QueuedWork().push_back([once] { once->Run(); });
    return std::async(std::launch::deferred, [once, result = once->done.get_future()]() mutable {
        once->Run();
        return result.get();
    });
#else
    (void)without;
    return std::async(std::launch::async, std::forward<F>(work));
#endif
}

}  // namespace engine
