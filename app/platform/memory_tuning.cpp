#include "platform/memory_tuning.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#endif

namespace {

// Freed memory above this much at the top of the heap goes back to the system.
constexpr std::size_t kTrimThreshold = std::size_t(512) * 1024 * 1024;

}  // namespace

void keepLargeBlocksInHeap() {
#if defined(__GLIBC__)
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, int(kTrimThreshold));
  // One arena for every thread: a worker thread's own arena lives in mapped heaps that are
  // mapped afresh and given back as its blocks come and go, so the ledger built on a worker
  // would pay the page faults this function exists to avoid.
  mallopt(M_ARENA_MAX, 1);
#endif
}

void growHeapInHugePages(std::size_t bytes) {
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
  // Below the trim threshold, so that the room is not handed back as soon as it is freed.
  const std::size_t size = std::min(bytes, kTrimThreshold / 8 * 7);
  constexpr std::uintptr_t kHugePage = std::uintptr_t(2) * 1024 * 1024;
  void* room = std::malloc(size);  // taken from the top of the heap, which grows by it
  if (!room) return;
  const auto first = (reinterpret_cast<std::uintptr_t>(room) + kHugePage - 1) & ~(kHugePage - 1);
  const auto last = (reinterpret_cast<std::uintptr_t>(room) + size) & ~(kHugePage - 1);
  // Only advice: where the system refuses it, the room fills 4 KiB at a time as before.
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
  std::free(room);  // back into the top of the heap, advice and all
#else
  (void)bytes;
#endif
}

void releaseFreeMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}
