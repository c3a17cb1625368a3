#pragma once
// Counts heap allocations by replacing the global operator new. Include it in
// exactly one source file of a benchmark program (each bench/*.cpp is one
// program) and read allocationCount around the code being measured.

#include <atomic>
#include <cstdlib>
#include <new>

inline std::atomic<long long> allocationCount{0};

// GCC flags malloc/free inside a replaced operator new/delete pair as a
// mismatch; the pair is consistent, so the warning is silenced here only.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    ++allocationCount;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
