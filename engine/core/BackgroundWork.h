#pragma once
// Work that can leave the main thread: started on its own thread where there
// are threads, done at once where there are none (the browser build has no
// pthreads), so callers keep one shape and a future that is ready by the time
// it is asked for there.

#include <exception>
#include <future>
#include <type_traits>
#include <utility>

namespace engine {

template <class F>
auto StartBackground(F&& work) -> std::future<std::invoke_result_t<F&>> {
#ifdef __EMSCRIPTEN__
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
    return std::async(std::launch::async, std::forward<F>(work));
#endif
}

}  // namespace engine
