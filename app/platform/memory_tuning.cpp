#include "platform/memory_tuning.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void keepLargeBlocksInHeap() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_MAX, 0);
  // Freed memory above this much at the top of the heap goes back to the system.
  mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
  // One arena for every thread: a worker thread's own arena lives in mapped heaps that are
  // mapped afresh and given back as its blocks come and go, so the ledger built on a worker
  // would pay the page faults this function exists to avoid.
  mallopt(M_ARENA_MAX, 1);
#endif
}
