/*
 * Uses the standard <coroutine> where it exists and otherwise defines the same names in std over
 * compiler builtins. A handle is just a pointer to a coroutine frame: copying it copies the
 * pointer, and nothing is freed until destroy is called. The typed handle adds access to the
 * promise and converts to the untyped one, which the awaiters accept.
 */
#pragma once
// std::coroutine_handle and friends on every standard library. The
// WebAssembly toolchain's libc++ has no <coroutine> (only an experimental
// header that clang 14 warns about): there the few names the routines use are
// defined over the compiler's coroutine builtins, as <coroutine> does.

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <cstddef>
#include <functional>
#include <memory>

namespace std {

// The compiler looks here for a coroutine's promise type, which the return type R must supply as a
// nested promise_type.
template <class R, class... Args>
struct coroutine_traits {
    using promise_type = typename R::promise_type;
};

template <class Promise = void>
struct coroutine_handle;

// The untyped handle, able to resume or destroy a frame without knowing its promise.
template <>
struct coroutine_handle<void> {
    constexpr coroutine_handle() noexcept = default;
    constexpr coroutine_handle(nullptr_t) noexcept {}
    coroutine_handle& operator=(nullptr_t) noexcept {
        frame = nullptr;
        return *this;
    }
    constexpr void* address() const noexcept { return frame; }
    // The address must come from address() of a handle; nothing checks it.
    static constexpr coroutine_handle from_address(void* address) noexcept {
        coroutine_handle h;
        h.frame = address;
        return h;
    }
    constexpr explicit operator bool() const noexcept { return frame != nullptr; }
    // Valid only for a non-null handle whose coroutine is suspended; true once it waits at its
    // final suspend point.
    bool done() const { return __builtin_coro_done(frame); }
    void operator()() const { resume(); }
    void resume() const { __builtin_coro_resume(frame); }
    // Frees the frame, leaving every other copy of the handle dangling.
    void destroy() const { __builtin_coro_destroy(frame); }

private:
    void* frame = nullptr;
};

template <class Promise>
struct coroutine_handle {
    constexpr coroutine_handle() noexcept = default;
    constexpr coroutine_handle(nullptr_t) noexcept {}
    coroutine_handle& operator=(nullptr_t) noexcept {
        frame = nullptr;
        return *this;
    }
    // The promise lives inside the frame, so the builtin can step from one to the other using the
    // promise's alignment. The last argument gives the direction: true from promise to frame,
    // false from frame to promise, as promise() does.
    static coroutine_handle from_promise(Promise& promise) noexcept {
        coroutine_handle h;
        h.frame = __builtin_coro_promise(std::addressof(promise), alignof(Promise), true);
        return h;
    }
    constexpr void* address() const noexcept { return frame; }
    static constexpr coroutine_handle from_address(void* address) noexcept {
        coroutine_handle h;
        h.frame = address;
        return h;
    }
    constexpr operator coroutine_handle<>() const noexcept { return coroutine_handle<>::from_address(frame); }
    constexpr explicit operator bool() const noexcept { return frame != nullptr; }
    bool done() const { return __builtin_coro_done(frame); }
    void operator()() const { resume(); }
    void resume() const { __builtin_coro_resume(frame); }
    void destroy() const { __builtin_coro_destroy(frame); }
    Promise& promise() const { return *static_cast<Promise*>(__builtin_coro_promise(frame, alignof(Promise), false)); }

private:
    void* frame = nullptr;
};

// Typed handles convert to the untyped one, so this single operator compares them too, by frame
// address.
constexpr bool operator==(coroutine_handle<> a, coroutine_handle<> b) noexcept { return a.address() == b.address(); }

template <class Promise>
struct hash<coroutine_handle<Promise>> {
    size_t operator()(const coroutine_handle<Promise>& h) const noexcept { return hash<void*>()(h.address()); }
};

struct noop_coroutine_promise {};

// A handle to a coroutine that does nothing: resuming or destroying it has no effect and it is
// never done. It suits places that must return some handle when there is nothing to run.
template <>
struct coroutine_handle<noop_coroutine_promise> {
    constexpr operator coroutine_handle<>() const noexcept { return coroutine_handle<>::from_address(frame); }
    constexpr explicit operator bool() const noexcept { return true; }
    constexpr bool done() const noexcept { return false; }
    constexpr void operator()() const noexcept {}
    constexpr void resume() const noexcept {}
    constexpr void destroy() const noexcept {}
    noop_coroutine_promise& promise() const noexcept {
        return *static_cast<noop_coroutine_promise*>(
            __builtin_coro_promise(frame, alignof(noop_coroutine_promise), false));
    }
    constexpr void* address() const noexcept { return frame; }

private:
    friend coroutine_handle noop_coroutine() noexcept;
    // Private, with noop_coroutine as the only friend, so a handle always has a real frame and its
    // bool conversion can be constantly true.
    coroutine_handle() noexcept : frame(__builtin_coro_noop()) {}
    void* frame;
};

using noop_coroutine_handle = coroutine_handle<noop_coroutine_promise>;

inline noop_coroutine_handle noop_coroutine() noexcept { return noop_coroutine_handle(); }

// Reports ready at once, so co_await carries on without suspending.
struct suspend_never {
    constexpr bool await_ready() const noexcept { return true; }
    constexpr void await_suspend(coroutine_handle<>) const noexcept {}
    constexpr void await_resume() const noexcept {}
};

// Is never ready, so co_await suspends, and the void await_suspend hands control back to whoever
// resumed the coroutine.
struct suspend_always {
    constexpr bool await_ready() const noexcept { return false; }
    constexpr void await_suspend(coroutine_handle<>) const noexcept {}
    constexpr void await_resume() const noexcept {}
};

}  // namespace std
#endif
