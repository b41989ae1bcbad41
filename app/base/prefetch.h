#pragma once

// Asks the processor to start loading memory into its cache ahead of its use, so that a pass over
// thousands of records spread across the heap has the next ones on their way while it works on
// this one, rather than waiting for each in turn. A hint only: it never faults (any address will
// do, null included) and changes no result; a compiler without the builtin leaves it out.

#include <cstddef>

inline void prefetchToRead(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(address, 0);
#else
  (void)address;
#endif
}

// For memory about to be written: a shared text whose count a copy is about to raise.
inline void prefetchToWrite(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(address, 1);
#else
  (void)address;
#endif
}

// Every cache line that `object` itself lies on (not what it points to).
template <class T>
void prefetchObject(const T& object) {
  constexpr std::size_t kLine = 64;
  const auto* bytes = reinterpret_cast<const char*>(&object);
  for (std::size_t offset = 0; offset < sizeof(T); offset += kLine) prefetchToRead(bytes + offset);
  prefetchToRead(bytes + sizeof(T) - 1);
}
