#pragma once

// Keeps large freed blocks in the process's heap instead of handing them back to the system.
//
// The ledger, the stock report and the start-up load build lists of tens of megabytes. Left to
// itself, glibc maps fresh memory for each such block and unmaps it when it is freed, so every
// ledger refresh pays a page fault per 4 KiB twice over (on a large shop, seconds instead of a
// few hundred milliseconds). Worker threads share the one heap for the same reason. Called once, first thing, by the application (and by the benchmarks
// that measure what the application does). Does nothing where the C library has no such setting.
void keepLargeBlocksInHeap();
