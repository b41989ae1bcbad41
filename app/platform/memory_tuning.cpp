#include "platform/memory_tuning.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void keepLargeBlocksInHeap() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_MAX, 0);
  // Freed memory above this much at the top of the heap goes back to the system.
  mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
#endif
}
