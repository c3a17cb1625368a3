/*
 * Runs coroutines in steps for a scheduler. Start takes over a coroutine's frame, records it in an
 * entry and resumes it at once. When the routine reaches a wait, Park notes the innermost
 * coroutine and queues a ticket, and a later Run call resumes it from there. A static pointer to
 * the scheduler now resuming, with its current index, tells Park which entry is waiting, so waits
 * work only during Resume. Entries are reused, and a generation number tells old tickets and
 * handles from new ones.
 */
#include "engine/scene/Routine.h"

#include <array>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Component.h"

namespace engine {

// ---- frame pool -----------------------------------------------------------
// Coroutine frames in 64-byte classes up to 2 KiB, recycled through free
// lists. Main thread only, like the routines themselves.
namespace {

constexpr std::size_t CLASS_BYTES = 64;
constexpr std::size_t CLASS_COUNT = 32;

struct FreeBlock {
    FreeBlock* next;
};
std::array<FreeBlock*, CLASS_COUNT> freeLists{};

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    // Rounds up to whole classes: 100 bytes give class 2, a 128-byte block kept in freeLists[1].
    // 2048 bytes is class 32, the last pooled one; 2049 gives 33 and goes to the heap.
    const std::size_t cls = (size + CLASS_BYTES - 1) / CLASS_BYTES;
    if (cls == 0 || cls > CLASS_COUNT) return ::operator new(size);
    if (FreeBlock* b = freeLists[cls - 1]) {
        freeLists[cls - 1] = b->next;
        return b;
    }
    return ::operator new(cls * CLASS_BYTES);
}

// Must derive the class exactly as operator new does, or a block would land in a list of the wrong
// size.
void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept {
    const std::size_t cls = (size + CLASS_BYTES - 1) / CLASS_BYTES;
    if (cls == 0 || cls > CLASS_COUNT) {
        ::operator delete(p);
        return;
    }
    auto* b = static_cast<FreeBlock*>(p);
    b->next = freeLists[cls - 1];
    freeLists[cls - 1] = b;
}

void Routine::promise_type::unhandled_exception() const noexcept {
    std::fputs("[error] an exception escaped a routine\n", stderr);
    std::terminate();
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    // Handing back a handle makes the awaiting routine continue without nesting another resume on
    // the stack. With no one waiting, the no-op handle returns control to Resume, which then sees
    // the root as done.
    if (auto c = h.promise().continuation) return c;
    return std::noop_coroutine();
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle) handle.destroy();
        handle = other.handle;
        other.handle = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (handle) handle.destroy();
}

std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<> caller) noexcept {
    // Must be set before the child runs, since its FinalAwaiter uses it to come back to the
    // caller.
    handle.promise().continuation = caller;
    return handle;
}

void NextFrame::await_suspend(std::coroutine_handle<> h) const { RoutineScheduler::Park(RoutineWait::Frame, h, 0.0f); }
void NextFixedStep::await_suspend(std::coroutine_handle<> h) const { RoutineScheduler::Park(RoutineWait::FixedStep, h, 0.0f); }
void EndOfFrame::await_suspend(std::coroutine_handle<> h) const { RoutineScheduler::Park(RoutineWait::EndOfFrame, h, 0.0f); }
void Seconds::await_suspend(std::coroutine_handle<> h) const { RoutineScheduler::Park(RoutineWait::Seconds, h, seconds); }

// ---- scheduler ------------------------------------------------------------

RoutineScheduler* RoutineScheduler::active = nullptr;

RoutineScheduler::RoutineScheduler() {
    entries.reserve(64);
    for (auto* v : {&frameWaiters, &fixedWaiters, &endWaiters, &secondsWaiters, &scratch, &secondsScratch}) v->reserve(64);
}

RoutineScheduler::~RoutineScheduler() { StopAll(); }

RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner) {
    // Without Release, the routine parameter would destroy the frame when Start is over.
    Routine::Handle root = routine.Release();
    if (!root) return {};
    std::uint32_t index;
    if (!freeIndices.empty()) {
        index = freeIndices.back();
        freeIndices.pop_back();
    } else {
        index = static_cast<std::uint32_t>(entries.size());
        entries.emplace_back();
    }
    Entry& e = entries[index];
    e.root = root;
    e.leaf = root;
    e.owner = owner;
    e.live = true;
    e.running = false;
    e.stopRequested = false;
    ++activeCount;
    if (owner) ++owner->routineCount;
    // Built before Resume, because the routine may end there and raise the generation, or start
    // others and move entries, leaving e dangling. For a routine that ended at once the returned
    // handle is already stale.
    const RoutineHandle handle{index, e.generation};
    Resume(index);
    return handle;
}

void RoutineScheduler::Resume(std::uint32_t index) {
    // A routine may start another while it runs, so Resume nests. Restoring both values lets the
    // outer routine park under its own entry afterwards.
    RoutineScheduler* previousActive = active;
    const std::uint32_t previousCurrent = current;
    active = this;
    current = index;
    entries[index].running = true;
    const std::coroutine_handle<> leaf = entries[index].leaf;
    leaf.resume();
    // entries may have grown while the routine ran: index again.
    Entry& e = entries[index];
    e.running = false;
    current = previousCurrent;
    active = previousActive;
    // Tests the root, not the leaf: an awaited child that finishes hands over to its caller within
    // the same resume.
    if (e.root.done() || e.stopRequested) Free(index);
}

void RoutineScheduler::Free(std::uint32_t index) {
    Entry& e = entries[index];
    if (!e.live) return;
    Routine::Handle root = e.root;
    Component* owner = e.owner;
    e.root = nullptr;
    e.leaf = nullptr;
    e.owner = nullptr;
    e.live = false;
    // Tickets still queued for this entry are not searched for; the new generation makes IsCurrent
    // reject them when their list runs.
    ++e.generation;
    --activeCount;
    freeIndices.push_back(index);
    if (owner) --owner->routineCount;
    // Destroying the root destroys every routine it awaits (they live in its frame).
    root.destroy();
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (handle.IsNone() || handle.index >= entries.size()) return;
    Entry& e = entries[handle.index];
    if (!e.live || e.generation != handle.generation) return;
    // A frame cannot be destroyed while its code is on the stack, so Resume frees it once control
    // is back.
    if (e.running) {
        e.stopRequested = true;  // freed when it next suspends
        return;
    }
    Free(handle.index);
}

void RoutineScheduler::StopAllOwnedBy(const Component* owner) {
    if (!owner || owner->routineCount == 0) return;
    for (std::uint32_t i = 0; i < entries.size(); ++i) {
        Entry& e = entries[i];
        if (!e.live || e.owner != owner) continue;
        if (e.running) e.stopRequested = true;
        else Free(i);
    }
}

void RoutineScheduler::StopAll() {
    for (std::uint32_t i = 0; i < entries.size(); ++i) {
        if (!entries[i].live) continue;
        if (entries[i].running) entries[i].stopRequested = true;
        else Free(i);
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    if (handle.IsNone() || handle.index >= entries.size()) return false;
    const Entry& e = entries[handle.index];
    return e.live && e.generation == handle.generation && !e.stopRequested;
}

void RoutineScheduler::Park(RoutineWait wait, std::coroutine_handle<> leaf, float seconds) {
    RoutineScheduler* s = active;
    assert(s && s->current != UINT32_MAX && "awaited a wait outside a started routine: start it with StartRoutine");
    if (!s || s->current == UINT32_MAX) {
        std::fputs("[error] a routine waited outside the scheduler\n", stderr);
        std::abort();
    }
    Entry& e = s->entries[s->current];
    e.leaf = leaf;
    const Ticket t{s->current, e.generation};
    switch (wait) {
        case RoutineWait::Frame: s->frameWaiters.push_back(t); break;
        case RoutineWait::FixedStep: s->fixedWaiters.push_back(t); break;
        case RoutineWait::EndOfFrame: s->endWaiters.push_back(t); break;
        case RoutineWait::Seconds:
            // With time at 10.0 and a wait of 0.5, wakeTime is 10.5. The frame number is kept too,
            // so that a wait of zero cannot end in the frame it began.
            e.wakeTime = Time::time + static_cast<double>(seconds);
            e.parkedFrame = Time::frameCount;
            s->secondsWaiters.push_back(t);
            break;
        case RoutineWait::None: break;
    }
}

void RoutineScheduler::RunList(std::vector<Ticket>& list) {
    if (list.empty()) return;
    // Routines parked while this list runs go to the fresh list: next time.
    scratch.swap(list);
    for (const Ticket& t : scratch) {
        // An earlier routine in this pass may have stopped this one, so each ticket is checked
        // just before its turn.
        if (IsCurrent(t) && !entries[t.index].stopRequested) Resume(t.index);
    }
    scratch.clear();
}

void RoutineScheduler::RunFixedStepWaiters() { RunList(fixedWaiters); }
void RoutineScheduler::RunEndOfFrameWaiters() { RunList(endWaiters); }

void RoutineScheduler::RunFrameWaiters() {
    RunList(frameWaiters);
    if (secondsWaiters.empty()) return;
    secondsScratch.swap(secondsWaiters);
    for (const Ticket& t : secondsScratch) {
        if (!IsCurrent(t) || entries[t.index].stopRequested) continue;
        const Entry& e = entries[t.index];
        // If frames then fall at 10.2, 10.4 and 10.6, the wait until 10.5 ends at 10.6. Tickets
        // not yet due are queued again.
        if (e.parkedFrame < Time::frameCount && Time::time >= e.wakeTime) Resume(t.index);
        else secondsWaiters.push_back(t);
    }
    secondsScratch.clear();
}

}  // namespace engine
