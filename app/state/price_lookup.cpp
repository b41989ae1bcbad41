/*
 * Finds the row of a customer and item pair in a CustomerItemPriceList through a hash table with
 * linear probing. A slot holds the row's position plus one, and 0 means empty. Keys are not stored
 * but read back from the list, so every call needs the list the table was built from, and set must
 * be told when a pair's row changes.
 */
#include "state/price_lookup.h"

#include <QHashFunctions>

namespace {

bool names(const CustomerItemPriceList& held, qsizetype at, const QString& customerKey, const QString& itemId) {
  return held.itemId(at) == itemId && held.customerKey(at) == customerKey;
}

}  // namespace

void PriceLookup::rebuild(const CustomerItemPriceList& held) {
  clear();
  // The size stays a power of two, as the masks need, and at least twice the row count: 20 rows
  // give 64 slots.
  std::size_t size = 16;
  while (size < std::size_t(held.size()) * 2) size *= 2;
  slots_.assign(size, 0);
  for (qsizetype at = 0; at < held.size(); ++at) {
    if (held.isDeleted(at) || held.itemId(at).isEmpty()) continue;
    const std::size_t slot = slotOf(held, held.customerKey(at), held.itemId(at));
    if (slots_[slot] == 0) ++used_;
    slots_[slot] = std::uint32_t(at + 1);  // a later row of the same pair answers instead
  }
}

// Leaves no slots at all. slotOf must not run in this state, which is why the callers test for it
// or reserve first.
void PriceLookup::clear() {
  slots_.clear();
  slots_.shrink_to_fit();
  used_ = 0;
}

std::optional<qsizetype> PriceLookup::position(const CustomerItemPriceList& held, const QString& customerKey,
                                               const QString& itemId) const {
  if (slots_.empty()) return std::nullopt;
  const std::uint32_t position = slots_[slotOf(held, customerKey, itemId)];
  if (position == 0) return std::nullopt;
  return qsizetype(position) - 1;
}

std::optional<double> PriceLookup::price(const CustomerItemPriceList& held, const QString& customerKey,
                                         const QString& itemId) const {
  const std::optional<qsizetype> at = position(held, customerKey, itemId);
  if (!at) return std::nullopt;
  return held.price(*at);
}

void PriceLookup::set(const CustomerItemPriceList& held, const QString& customerKey, const QString& itemId,
                      std::optional<qsizetype> position) {
  if (!position) {
    if (!slots_.empty()) erase(held, slotOf(held, customerKey, itemId));
    return;
  }
  // Comes before slotOf, because growing the table moves the pairs to other slots.
  reserveOneMore(held);
  const std::size_t slot = slotOf(held, customerKey, itemId);
  if (slots_[slot] == 0) ++used_;
  slots_[slot] = std::uint32_t(*position + 1);
}

std::size_t PriceLookup::home(const QString& customerKey, const QString& itemId) const {
  return qHashMulti(0, customerKey, itemId) & (slots_.size() - 1);
}

// Returns the pair's slot, or the empty one where it belongs. The search ends because some slot is
// always free; with 16 slots it goes on from 15 to 0.
std::size_t PriceLookup::slotOf(const CustomerItemPriceList& held, const QString& customerKey,
                                const QString& itemId) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = home(customerKey, itemId);; slot = (slot + 1) & mask) {
    const std::uint32_t position = slots_[slot];
    if (position == 0) return slot;
    // A position beyond the list or a row of another pair is passed over as any other pair's.
    if (qsizetype(position) <= held.size() && names(held, position - 1, customerKey, itemId)) return slot;
  }
}

void PriceLookup::reserveOneMore(const CustomerItemPriceList& held) {
  // With 16 slots the eighth pair still fits, as 8 * 2 is 16; the ninth doubles the table to 32.
  if (!slots_.empty() && std::size_t(used_ + 1) * 2 <= slots_.size()) return;
  const std::vector<std::uint32_t> old = std::move(slots_);
  slots_.assign(std::max<std::size_t>(16, old.size() * 2), 0);
  for (const std::uint32_t position : old) {
    if (position == 0 || qsizetype(position) > held.size()) continue;
    slots_[slotOf(held, held.customerKey(position - 1), held.itemId(position - 1))] = position;
  }
}

void PriceLookup::erase(const CustomerItemPriceList& held, std::size_t slot) {
  if (slots_[slot] == 0) return;
  slots_[slot] = 0;
  --used_;
  // The pairs after it in the same run move back, so that no lookup stops at the hole.
  const std::size_t mask = slots_.size() - 1;
  // If two pairs share home slot 3 and sit in 3 and 4, erasing the first moves the second back to
  // 3.
  for (std::size_t next = (slot + 1) & mask; slots_[next] != 0; next = (next + 1) & mask) {
    const std::uint32_t position = slots_[next];
    // Emptied before the search, so the pair can return to this slot if no earlier one is free.
    slots_[next] = 0;
    if (qsizetype(position) > held.size()) {
      --used_;  // a row the list no longer has
      continue;
    }
    slots_[slotOf(held, held.customerKey(position - 1), held.itemId(position - 1))] = position;
  }
}
