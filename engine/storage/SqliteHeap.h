#pragma once
// SQLite's memory through size-class free lists: a save in steady play reuses
// the blocks the last one gave back instead of reaching malloc (Debian's
// SQLite has no lookaside buffers to do that itself).

namespace engine {

// Installs the recycling heap once per process. It must come before
// SQLite's first use; later it is refused by SQLite and the system heap
// stays. Returns whether the recycling heap is the one in use.
bool UseRecyclingSqliteHeap();

}  // namespace engine
