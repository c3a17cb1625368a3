/*
 * Serves SQLite's memory requests from lists of freed blocks, one list per size class, and
 * installs these functions through sqlite3_config. Release pushes a block onto its class's list
 * and the next Allocate of that class pops it, so malloc is reached only when the list is empty or
 * the request is above 64 KiB. The header in front of the payload is left alone by both steps, so
 * a block keeps its class for life. One mutex guards the lists.
 */
#include "engine/storage/SqliteHeap.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <sqlite3.h>

namespace engine {
namespace {

// Blocks of 16 bytes to 64 KiB in powers of two; larger ones go straight to
// malloc. Each block carries a 16-byte header with its class, which keeps the
// payload 16-byte aligned.
constexpr int CLASS_COUNT = 13;
constexpr std::size_t SMALLEST = 16;
constexpr std::size_t HEADER = 16;
constexpr int LARGE = -1;

struct Header {
    int sizeClass;
    int size;  // what was asked for a large block
};
static_assert(sizeof(Header) <= HEADER);

struct FreeBlock {
    FreeBlock* next;
};

std::mutex heapMutex;
std::array<FreeBlock*, CLASS_COUNT> freeLists{};  // reachable to the end: kept, not leaked

std::size_t ClassSize(int c) { return SMALLEST << c; }

// Rounds up to the next class: 20 bytes give class 1 (32 bytes), 65536 gives class 12, and 65537
// runs off the end and is LARGE.
int ClassOf(std::size_t n) {
    int c = 0;
    while (c < CLASS_COUNT && ClassSize(c) < n) ++c;
    return c < CLASS_COUNT ? c : LARGE;
}

Header* HeaderOf(void* p) { return reinterpret_cast<Header*>(static_cast<char*>(p) - HEADER); }

void* Allocate(int n) {
    if (n <= 0) return nullptr;
    const int c = ClassOf(static_cast<std::size_t>(n));
    if (c != LARGE) {
        std::lock_guard lock(heapMutex);
        if (FreeBlock* b = freeLists[static_cast<std::size_t>(c)]) {
            freeLists[static_cast<std::size_t>(c)] = b->next;
            // The header still holds the class from the first allocation, so it needs no
            // rewriting.
            return b;
        }
    }
    const std::size_t payload = c == LARGE ? static_cast<std::size_t>(n) : ClassSize(c);
    void* raw = std::malloc(HEADER + payload);
    if (!raw) return nullptr;
    auto* h = static_cast<Header*>(raw);
    h->sizeClass = c;
    h->size = n;
    return static_cast<char*>(raw) + HEADER;
}

void Release(void* p) {
    if (!p) return;
    Header* h = HeaderOf(p);
    if (h->sizeClass == LARGE) {
        std::free(h);
        return;
    }
    // The link overwrites the start of the payload, which even the smallest class has room for.
    auto* b = static_cast<FreeBlock*>(p);
    std::lock_guard lock(heapMutex);
    b->next = freeLists[static_cast<std::size_t>(h->sizeClass)];
    freeLists[static_cast<std::size_t>(h->sizeClass)] = b;
}

int Size(void* p) {
    if (!p) return 0;
    const Header* h = HeaderOf(p);
    return h->sizeClass == LARGE ? h->size : static_cast<int>(ClassSize(h->sizeClass));
}

void* Resize(void* p, int n) {
    if (!p) return Allocate(n);
    if (n <= Size(p)) {
        Header* h = HeaderOf(p);
        if (h->sizeClass != LARGE) return p;  // still fits its block
    }
    // A large block is moved even when it shrinks, and the copy may then land in a size class.
    void* q = Allocate(n);
    if (!q) return nullptr;  // SQLite keeps the old block
    std::memcpy(q, p, static_cast<std::size_t>(std::min(n, Size(p))));
    Release(p);
    return q;
}

int Roundup(int n) {
    const int c = ClassOf(static_cast<std::size_t>(n));
    // Large sizes go up to a multiple of 8: 70001 becomes 70008.
    return c == LARGE ? (n + 7) & ~7 : static_cast<int>(ClassSize(c));
}

int Init(void*) { return SQLITE_OK; }
void Shutdown(void*) {}

}  // namespace

bool UseRecyclingSqliteHeap() {
    // The initialiser runs once, so later calls return the first outcome without configuring
    // again.
    static const bool installed = [] {
        static const sqlite3_mem_methods methods{Allocate, Release, Resize, Size, Roundup, Init, Shutdown, nullptr};
        return sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) == SQLITE_OK;
    }();
    return installed;
}

}  // namespace engine
