/*
 * Manages the single heap block behind a sale line's allocations: a head with size and capacity,
 * then the elements in the same memory. Copies go through assign and growth through reserve; both
 * take raw memory from allocate and construct the elements in place. release is the counterpart
 * that destroys them and frees the block. The size in the head must equal the number of
 * constructed elements, since release destroys exactly that many.
 */
#include "records/sale_line_allocations.h"

#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>

SaleLineAllocations::SaleLineAllocations(std::initializer_list<StockBatchAllocation> allocations) {
  assign(allocations.begin(), qsizetype(allocations.size()));
}

SaleLineAllocations::SaleLineAllocations(const QList<StockBatchAllocation>& allocations) {
  assign(allocations.constData(), allocations.size());
}

SaleLineAllocations::SaleLineAllocations(const SaleLineAllocations& other) { assign(other.data(), other.size()); }

SaleLineAllocations& SaleLineAllocations::operator=(const SaleLineAllocations& other) {
  if (this != &other) {
    // The copy is made first, so if it throws, this list keeps its old allocations.
    SaleLineAllocations copy(other);
    *this = std::move(copy);
  }
  return *this;
}

SaleLineAllocations& SaleLineAllocations::operator=(SaleLineAllocations&& other) noexcept {
  if (this != &other) {
    release();
    block_ = std::exchange(other.block_, nullptr);
  }
  return *this;
}

void SaleLineAllocations::reserve(qsizetype count) {
  if (count <= (block_ ? qsizetype(block_->capacity) : 0)) return;
  Block* grown = allocate(count);
  StockBatchAllocation* target = reinterpret_cast<StockBatchAllocation*>(reinterpret_cast<char*>(grown) + kHead);
  const qsizetype held = size();
  StockBatchAllocation* source = data();
  // The elements move across before release destroys the moved-from ones and frees their memory.
  // References and iterators into the old block are invalid afterwards.
  for (qsizetype i = 0; i < held; ++i) new (target + i) StockBatchAllocation(std::move(source[i]));
  grown->size = std::uint32_t(held);
  release();
  block_ = grown;
}

StockBatchAllocation& SaleLineAllocations::emplace_back() {
  const qsizetype held = size();
  // Lists of a line grow by one now and then (a line is built once, then copied): room for one
  // more is enough, and keeps the block exact.
  if (!block_ || qsizetype(block_->capacity) == held) reserve(held + 1);
  StockBatchAllocation* added = new (data() + held) StockBatchAllocation();
  // Counted only once constructed, so release never destroys an element that does not exist.
  ++block_->size;
  return *added;
}

bool operator==(const SaleLineAllocations& a, const SaleLineAllocations& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

SaleLineAllocations::Block* SaleLineAllocations::allocate(qsizetype capacity) {
  // The head stores 32-bit counts; a larger capacity would be cut short by the cast below.
  if (capacity > qsizetype(std::numeric_limits<std::uint32_t>::max()))
    throw std::length_error("too many batch allocations for one sale line");
  void* bytes = ::operator new(kHead + std::size_t(capacity) * sizeof(StockBatchAllocation));
  return new (bytes) Block{.size = 0, .capacity = std::uint32_t(capacity)};
}

void SaleLineAllocations::assign(const StockBatchAllocation* from, qsizetype count) {
  release();
  if (count == 0) return;
  Block* block = allocate(count);
  StockBatchAllocation* target = reinterpret_cast<StockBatchAllocation*>(reinterpret_cast<char*>(block) + kHead);
  try {
    // The block's own size is the loop counter, so when a copy throws it tells how many exist. The
    // catch hands the block to release to destroy just those, because a constructor that throws
    // gets no destructor call to do it.
    for (; block->size < std::uint32_t(count); ++block->size) new (target + block->size) StockBatchAllocation(from[block->size]);
  } catch (...) {
    block_ = block;
    release();
    throw;
  }
  block_ = block;
}

void SaleLineAllocations::release() {
  if (!block_) return;
  StockBatchAllocation* held = data();
  for (std::uint32_t i = 0; i < block_->size; ++i) held[i].~StockBatchAllocation();
  block_->~Block();
  ::operator delete(static_cast<void*>(block_));
  block_ = nullptr;
}

QList<StockBatchAllocation>& operator+=(QList<StockBatchAllocation>& list, const SaleLineAllocations& more) {
  list.reserve(list.size() + more.size());
  for (const StockBatchAllocation& allocation : more) list.append(allocation);
  return list;
}
