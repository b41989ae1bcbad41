#pragma once

#include "records/stock_batch_allocation.h"

#include <QList>
#include <cstdint>
#include <initializer_list>
#include <utility>

// A sale line's batch allocations, in the order taken. A large shop holds half a million lines,
// nearly each taking its stock from one batch: a QList of one costs 24 bytes in the line and a
// heap block of 96 (its header, room and the allocator's share). This holds one pointer in the
// line to a block of exactly the allocations it holds, their count in front: 8 bytes and 80. An
// empty list holds no block.
//
// It reads as a list of allocations does (size, isEmpty, iteration, indexing, append, clear) and
// takes a QList or a braced list of them. A copy copies the block; a move takes it.
class SaleLineAllocations {
public:
  using value_type = StockBatchAllocation;
  using iterator = StockBatchAllocation*;
  using const_iterator = const StockBatchAllocation*;

  SaleLineAllocations() = default;
  SaleLineAllocations(std::initializer_list<StockBatchAllocation> allocations);
  SaleLineAllocations(const QList<StockBatchAllocation>& allocations);
  SaleLineAllocations(const SaleLineAllocations& other);
  SaleLineAllocations(SaleLineAllocations&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
  SaleLineAllocations& operator=(const SaleLineAllocations& other);
  SaleLineAllocations& operator=(SaleLineAllocations&& other) noexcept;
  ~SaleLineAllocations() { release(); }

  qsizetype size() const { return block_ ? qsizetype(block_->size) : 0; }
  bool isEmpty() const { return size() == 0; }
  iterator begin() { return data(); }
  iterator end() { return data() + size(); }
  const_iterator begin() const { return data(); }
  const_iterator end() const { return data() + size(); }
  const StockBatchAllocation& operator[](qsizetype i) const { return data()[i]; }
  StockBatchAllocation& operator[](qsizetype i) { return data()[i]; }
  const StockBatchAllocation& at(qsizetype i) const { return data()[i]; }

  // Room for `count` allocations in all, so that appending up to that many moves none of them.
  void reserve(qsizetype count);
  void append(StockBatchAllocation allocation) { emplace_back() = std::move(allocation); }
  void push_back(StockBatchAllocation allocation) { append(std::move(allocation)); }
  // A new default allocation at the end, to be filled in place.
  StockBatchAllocation& emplace_back();
  void clear() { release(); }

  QList<StockBatchAllocation> toList() const { return {begin(), end()}; }

  friend bool operator==(const SaleLineAllocations& a, const SaleLineAllocations& b);

private:
  struct Block {
    std::uint32_t size = 0;
    std::uint32_t capacity = 0;
  };
  // The allocations lie right after the block's head.
  static constexpr std::size_t kHead = alignof(StockBatchAllocation) > sizeof(Block) ? alignof(StockBatchAllocation)
                                                                                      : sizeof(Block);

  StockBatchAllocation* data() const {
    return block_ ? reinterpret_cast<StockBatchAllocation*>(reinterpret_cast<char*>(block_) + kHead) : nullptr;
  }
  // A block with room for `capacity`, holding none yet.
  static Block* allocate(qsizetype capacity);
  // Copies `count` allocations from `from` into a block of their own.
  void assign(const StockBatchAllocation* from, qsizetype count);
  void release();

  Block* block_ = nullptr;
};

// Adds a line's allocations to a list of them.
QList<StockBatchAllocation>& operator+=(QList<StockBatchAllocation>& list, const SaleLineAllocations& more);
