#pragma once
// Work that can leave the main thread: started on its own thread where there
// are threads. Where there are none (the browser build has no pthreads) it is
// done at once, or, for OnFirstUse, when its future is first asked for (the
// future then reports std::future_status::deferred), so callers keep one shape.

#include <exception>
#include <future>
#include <type_traits>
#include <utility>

namespace engine {

enum class WithoutThreads { AtOnce, OnFirstUse };

template <class F>
auto StartBackground(F&& work, WithoutThreads without = WithoutThreads::AtOnce)
    -> std::future<std::invoke_result_t<F&>> {
#ifdef __EMSCRIPTEN__
    if (without == WithoutThreads::OnFirstUse) return std::async(std::launch::deferred, std::forward<F>(work));
    using Result = std::invoke_result_t<F&>;
    std::promise<Result> done;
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
    return done.get_future();
#else
    (void)without;
    return std::async(std::launch::async, std::forward<F>(work));
#endif
}

}  // namespace engine
