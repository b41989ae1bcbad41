#pragma once

#include <cstddef>

// Keeps large freed blocks in the process's heap instead of handing them back to the system.
//
// The ledger, the stock report and the start-up load build lists of tens of megabytes. Left to
// itself, glibc maps fresh memory for each such block and unmaps it when it is freed, so every
// ledger refresh pays a page fault per 4 KiB twice over (on a large shop, seconds instead of a
// few hundred milliseconds). Worker threads share the one heap for the same reason. Called once, first thing, by the application (and by the benchmarks
// that measure what the application does). Does nothing where the C library has no such setting.
void keepLargeBlocksInHeap();

// Grows the heap at once by about `bytes` (up to a few hundred megabytes) and asks the system to
// back that room with huge pages, for a load about to fill it with many small blocks.
//
// Filled 4 KiB at a time, the room costs one page fault per page: on a large shop's start-up
// load about a hundred thousand of them, a third of the decoding threads' time, more in a virtual
// machine. In huge pages it costs one per 2 MiB. The room stays in the heap (keepLargeBlocksInHeap)
// and takes memory only as it is used. Does nothing where the system has no such request.
void growHeapInHugePages(std::size_t bytes);

// Hands the heap's free pages back to the system, keeping the blocks in use where they are.
//
// The heap keeps what is freed (keepLargeBlocksInHeap), so a page that built a large list and was
// left would go on taking that memory until something else used it. Called where a large
// structure has just gone (a page left, a start-up load's leftovers): the next one to be built
// pays its page faults again, once. Does nothing where the C library cannot do it.
void releaseFreeMemory();
