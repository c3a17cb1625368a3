#pragma once
// Timed routines: C++20 coroutines that wait for frames, fixed steps, the end
// of a frame or seconds of game time, always resuming on the main thread.
//
//   engine::Routine Pulse() {
//       co_await engine::Seconds(0.5f);
//       co_await FadeCoroutine();   // runs FadeCoroutine to its end first
//   }
//   handle = StartRoutine(Pulse());  // on a Component; runs to its first wait now
//
// Ownership: a started routine belongs to the scheduler of its component's
// scene; the handle is a weak reference that knows when it is stale. Stopping
// a routine destroys its frame and every routine it is awaiting. A lambda's
// captures are not part of the coroutine frame: never write a capturing lambda
// as a coroutine; use a member function or a free function with parameters.
// Frames come from a small pool, so starting routines in steady play does not
// reach the heap.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Coroutine.h"

namespace engine {

class Component;

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        std::coroutine_handle<> continuation;  // the routine awaiting this one, if any

        Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        [[noreturn]] void unhandled_exception() const noexcept;

        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size) noexcept;
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle(other.handle) { other.handle = nullptr; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(handle); }

    // Awaiting a routine runs it to completion as part of the caller.
    bool await_ready() const noexcept { return !handle || handle.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> caller) noexcept;
    void await_resume() const noexcept {}

    // Takes the frame out of this object (the scheduler owns it from then on).
    Handle Release() noexcept {
        Handle h = handle;
        handle = nullptr;
        return h;
    }

private:
    explicit Routine(Handle h) : handle(h) {}
    Handle handle;
};

// Weak reference to a started routine. Default-constructed = none.
struct RoutineHandle {
    std::uint32_t index = UINT32_MAX;
    std::uint32_t generation = 0;
    bool IsNone() const { return index == UINT32_MAX; }
};

enum class RoutineWait : std::uint8_t { None, Frame, FixedStep, EndOfFrame, Seconds };

// Awaitables. Use them only inside a started routine.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};
struct NextFixedStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};
// Waits until game time has advanced by `seconds` (scaled; never completes
// while time is frozen, except a wait of 0 or less, which ends next frame).
// Always waits at least one frame. The overshoot is not carried over.
struct Seconds {
    explicit Seconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

// Runs the routines of one scene. Owned by the Scene; main thread only.
class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine until its first wait. owner may be null (scene-level).
    RoutineHandle Start(Routine routine, Component* owner);
    // Stale or none handles are ignored. A routine may stop itself: it then
    // ends at its next wait.
    void Stop(RoutineHandle handle);
    void StopAllOwnedBy(const Component* owner);
    void StopAll();
    bool IsRunning(RoutineHandle handle) const;
    std::size_t ActiveCount() const { return activeCount; }

    // Frame phases (called by the application loop through the scene).
    void RunFixedStepWaiters();
    void RunFrameWaiters();  // next-frame and seconds waiters
    void RunEndOfFrameWaiters();

    // Called by the awaitables.
    static void Park(RoutineWait wait, std::coroutine_handle<> leaf, float seconds);

private:
    struct Entry {
        Routine::Handle root;
        std::coroutine_handle<> leaf;  // the innermost routine, to resume
        Component* owner = nullptr;
        double wakeTime = 0.0;
        std::int64_t parkedFrame = 0;
        std::uint32_t generation = 1;
        bool live = false;
        bool running = false;
        bool stopRequested = false;
    };
    struct Ticket {
        std::uint32_t index;
        std::uint32_t generation;
    };

    bool IsCurrent(const Ticket& t) const { return entries[t.index].live && entries[t.index].generation == t.generation; }
    void Resume(std::uint32_t index);
    void Free(std::uint32_t index);
    void RunList(std::vector<Ticket>& list);

    std::vector<Entry> entries;
    std::vector<std::uint32_t> freeIndices;
    std::vector<Ticket> frameWaiters, fixedWaiters, endWaiters, secondsWaiters, scratch, secondsScratch;
    std::size_t activeCount = 0;
    std::uint32_t current = UINT32_MAX;  // entry being resumed

    static RoutineScheduler* active;  // the scheduler resuming a routine right now
};

}  // namespace engine
