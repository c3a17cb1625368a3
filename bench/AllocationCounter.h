#pragma once
// Counts heap allocations, whichever way they are made: the global operator
// new is replaced, Bullet's allocator hook is set, and (on glibc) malloc,
// calloc and realloc are replaced too, each counted once. Include it in
// exactly one source file of a benchmark program (each bench/*.cpp is one
// program) and read allocationCount around the code being measured; the
// per-route counts say where allocations come from. threadAllocationCount is
// the calling thread's share: a frame's own, while a worker draws meanwhile.

#include <atomic>
#include <cstdlib>
#include <new>

inline std::atomic<long long> allocationCount{0};        // every route below
inline std::atomic<long long> newAllocationCount{0};     // operator new
inline std::atomic<long long> bulletAllocationCount{0};  // Bullet's btAlignedAlloc
inline std::atomic<long long> mallocAllocationCount{0};  // malloc, calloc, realloc called directly
inline thread_local long long threadAllocationCount = 0;  // every route, on this thread

#if defined(__GLIBC__)
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* malloc(std::size_t size) noexcept {
    ++allocationCount;
    ++threadAllocationCount;
    ++mallocAllocationCount;
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
    ++allocationCount;
    ++threadAllocationCount;
    ++mallocAllocationCount;
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) noexcept {
    ++allocationCount;
    ++threadAllocationCount;
    ++mallocAllocationCount;
    return __libc_realloc(p, size);
}
}
namespace allocation_counter {
inline void* RawAlloc(std::size_t size) { return __libc_malloc(size); }
}  // namespace allocation_counter
#else
namespace allocation_counter {
inline void* RawAlloc(std::size_t size) { return std::malloc(size); }
}  // namespace allocation_counter
#endif

// Bullet's allocator hook (LinearMath/btAlignedAllocator.h); the engine keeps
// Bullet's headers private, so it is declared here.
using btAllocFunc = void*(std::size_t size);
using btFreeFunc = void(void* memblock);
void btAlignedAllocSetCustom(btAllocFunc* allocFunc, btFreeFunc* freeFunc);

namespace allocation_counter {
inline void* BulletAlloc(std::size_t size) {
    ++allocationCount;
    ++threadAllocationCount;
    ++bulletAllocationCount;
    return RawAlloc(size);
}
inline void BulletFree(void* p) { std::free(p); }
inline const bool bulletHooked = (btAlignedAllocSetCustom(BulletAlloc, BulletFree), true);
}  // namespace allocation_counter

// GCC flags malloc/free inside a replaced operator new/delete pair as a
// mismatch; the pair is consistent, so the warning is silenced here only.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    ++allocationCount;
    ++threadAllocationCount;
    ++newAllocationCount;
    if (void* p = allocation_counter::RawAlloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
