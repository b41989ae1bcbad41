#pragma once

#include <QtGlobal>
#include <cstdint>
#include <limits>
#include <utility>

// The positions of the held records with one key of a HeldIndex, ascending. A large shop's indexes
// hold some hundreds of thousands of keys, nearly each naming one record, so this takes one word:
// the one position itself, or the address of a block holding several (their count and room in
// front), or a mark for none. A small Qt array of one took four words, and lost a heap block when
// one holding several was move-assigned onto another (Qt 6.4).
//
// It reads as a list of positions does: size, isEmpty, first, iteration (the positions can be
// written through it, as a list's can), append, insert and removeOne.
class HeldPositions {
public:
  HeldPositions() = default;
  // `count` positions, each 0, to be written through the iterators.
  explicit HeldPositions(qsizetype count);
  HeldPositions(const HeldPositions& other);
  HeldPositions(HeldPositions&& other) noexcept : word_(std::exchange(other.word_, kNone)) {}
  HeldPositions& operator=(const HeldPositions& other);
  HeldPositions& operator=(HeldPositions&& other) noexcept;
  ~HeldPositions() { release(); }

  qsizetype size() const;
  bool isEmpty() const { return word_ == kNone; }
  qsizetype first() const { return *begin(); }
  const qsizetype* begin() const { return const_cast<HeldPositions*>(this)->begin(); }
  const qsizetype* end() const { return begin() + size(); }
  qsizetype* begin();
  qsizetype* end() { return begin() + size(); }

  void append(qsizetype position) { insert(size(), position); }
  // Puts `position` at place `index` (0 to size()).
  void insert(qsizetype index, qsizetype position);
  // Takes out the first place holding `position`, if any.
  void removeOne(qsizetype position);

  friend bool operator==(const HeldPositions& a, const HeldPositions& b);

private:
  struct Block {
    qsizetype size = 0;
    qsizetype capacity = 0;
  };
  // Positions are never negative; a block's address, inverted, always is (and never this).
  static constexpr qsizetype kNone = std::numeric_limits<qsizetype>::min();

  bool isBlock() const { return word_ < 0 && word_ != kNone; }
  Block* block() const { return reinterpret_cast<Block*>(~std::uintptr_t(word_)); }
  static qsizetype* positionsOf(Block* block) { return reinterpret_cast<qsizetype*>(block + 1); }
  // A block of room `capacity` holding the `size` positions from `from`.
  static Block* allocate(qsizetype capacity, const qsizetype* from, qsizetype size);
  void hold(Block* block) { word_ = qsizetype(~reinterpret_cast<std::uintptr_t>(block)); }
  void release();

  // The one position, an inverted block address, or kNone.
  qsizetype word_ = kNone;
};
