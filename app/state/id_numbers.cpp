/*
 * Gives each distinct id text a small number through an open hash table that is probed one slot at
 * a time.
 */
#include "state/id_numbers.h"

#include <QHashFunctions>
#include <algorithm>

std::uint32_t IdNumbers::number(const QString& text) {
  if (text.isEmpty()) return 0;
  // Growing comes first, because it would move the slot found below. With 8 ids in 16 slots, (8 +
  // 1) * 2 = 18 is over 16, so the table doubles to 32.
  if ((ids_.size() + 1) * 2 > slots_.size()) grow();
  const CompactId id(text);
  const auto hash = std::uint32_t(qHash(text));
  std::uint32_t& slot = slots_[slotOf(id, hash)];
  if (slot == 0) {
    ids_.push_back(id);
    hashes_.push_back(hash);
    slot = std::uint32_t(ids_.size());
  }
  return slot;
}

std::size_t IdNumbers::slotOf(const CompactId& id, std::uint32_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const std::uint32_t held = slots_[slot];
    if (held == 0 || (hashes_[held - 1] == hash && ids_[held - 1] == id)) return slot;
  }
}

void IdNumbers::grow() {
  slots_.assign(std::max<std::size_t>(16, slots_.size() * 2), 0);
  for (std::size_t i = 0; i < ids_.size(); ++i) slots_[slotOf(ids_[i], hashes_[i])] = std::uint32_t(i + 1);
}
