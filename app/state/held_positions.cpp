/*
 * Stores a list of positions in one word, moving to a heap block once there are two or more.
 * Insert and removeOne switch between the forms, and begin() hides which one is in use. The object
 * owns its block: copies allocate their own, moves take it over and leave the source empty.
 */
#include "state/held_positions.h"

#include <algorithm>
#include <cstring>
#include <new>

HeldPositions::HeldPositions(qsizetype count) {
  if (count == 1) {
    word_ = 0;
  } else if (count > 1) {
    Block* made = allocate(count, nullptr, 0);
    std::fill_n(positionsOf(made), count, qsizetype(0));
    made->size = count;
    hold(made);
  }
}

HeldPositions::HeldPositions(const HeldPositions& other) : word_(other.word_) {
  if (other.isBlock()) hold(allocate(other.size(), other.begin(), other.size()));
}

HeldPositions& HeldPositions::operator=(const HeldPositions& other) {
  // The copy is made in full before the old block is released, so a failed allocation leaves this
  // list unchanged.
  if (this != &other) *this = HeldPositions(other);
  return *this;
}

HeldPositions& HeldPositions::operator=(HeldPositions&& other) noexcept {
  if (this != &other) {
    release();
    word_ = std::exchange(other.word_, kNone);
  }
  return *this;
}

qsizetype HeldPositions::size() const {
  if (word_ == kNone) return 0;
  return isBlock() ? block()->size : 1;
}

qsizetype* HeldPositions::begin() {
  if (word_ == kNone) return nullptr;
  // A single position is read from the word itself, as an array of one. An insert or removal can
  // make the pointer invalid.
  return isBlock() ? positionsOf(block()) : &word_;
}

void HeldPositions::insert(qsizetype index, qsizetype position) {
  Q_ASSERT(position >= 0 && index >= 0 && index <= size());
  if (word_ == kNone) {
    word_ = position;
    return;
  }
  if (!isBlock() || block()->size == block()->capacity) {
    const qsizetype held = size();
    // Room goes from one inline position to 2, then 4, then 8. The old positions are copied before
    // release() frees or resets where they live.
    Block* grown = allocate(std::max<qsizetype>(2, held * 2), begin(), held);
    release();
    hold(grown);
  }
  Block* at = block();
  qsizetype* positions = positionsOf(at);
  // Inserting 5 at index 1 of {3, 7} shifts 7 up one place, giving {3, 5, 7}.
  std::memmove(positions + index + 1, positions + index, std::size_t(at->size - index) * sizeof(qsizetype));
  positions[index] = position;
  ++at->size;
}

void HeldPositions::removeOne(qsizetype position) {
  qsizetype* from = begin();
  qsizetype* to = end();
  qsizetype* found = std::find(from, to, position);
  if (found == to) return;
  // The last removal must return the word to kNone, because isEmpty() looks at nothing else. A
  // block that drops to one position stays a block.
  if (size() == 1) {
    release();
    return;
  }
  std::memmove(found, found + 1, std::size_t(to - found - 1) * sizeof(qsizetype));
  --block()->size;
}

bool operator==(const HeldPositions& a, const HeldPositions& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

HeldPositions::Block* HeldPositions::allocate(qsizetype capacity, const qsizetype* from, qsizetype size) {
  void* bytes = ::operator new(sizeof(Block) + std::size_t(capacity) * sizeof(qsizetype));
  Block* made = new (bytes) Block{.size = size, .capacity = capacity};
  if (size > 0) std::memcpy(positionsOf(made), from, std::size_t(size) * sizeof(qsizetype));
  return made;
}

void HeldPositions::release() {
  if (isBlock()) ::operator delete(static_cast<void*>(block()));
  word_ = kNone;
}
