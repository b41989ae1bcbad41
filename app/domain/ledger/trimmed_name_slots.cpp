#include "domain/ledger/trimmed_name_slots.h"

#include <utility>

TrimmedNameSlots::TrimmedNameSlots(qsizetype expected) {
  std::size_t places = keys_.size();
  while (places < std::size_t(expected) * 2) places *= 2;
  keys_.assign(places, 0);
  slotAt_.assign(places, 0);
  slotByName_.reserve(expected);
  names_.reserve(expected);
}

int TrimmedNameSlots::slotOf(const QString& name) {
  const bool keyed = name.size() <= longestKeyed && reinterpret_cast<std::uintptr_t>(name.constData()) >> 48 == 0;
  const AddressKey key = keyed ? keyOf(name.constData(), name.size()) : 0;
  std::size_t place = 0;
  if (keyed) {
    place = placeOf(key);
    if (keys_[place] != 0) return slotAt_[place];
  }
  // Names are nearly always stored trimmed: such a name is kept as it is, with no trimmed copy made.
  const bool trimmedAlready = name.isEmpty() || (!name.front().isSpace() && !name.back().isSpace());
  QString trimmed = trimmedAlready ? name : name.trimmed();
  auto known = slotByName_.constFind(trimmed);
  if (known == slotByName_.cend()) {
    known = slotByName_.insert(trimmed, int(names_.size()));
    names_.append(std::move(trimmed));
  }
  const int slot = *known;
  if (!keyed) return slot;
  keys_[place] = key;
  slotAt_[place] = slot;
  // Kept at most half full, so that a probe ends after a step or two.
  if (++addressCount_ * 2 > keys_.size()) growAddresses();
  return slot;
}

TrimmedNameSlots::AddressKey TrimmedNameSlots::keyOf(const QChar* chars, qsizetype length) {
  // Addresses below 2^48 (all of user space but with five-level paging), which leaves the low 16
  // bits for the length.
  return AddressKey(reinterpret_cast<std::uintptr_t>(chars)) << 16 | AddressKey(length);
}

std::size_t TrimmedNameSlots::placeOf(AddressKey key) const {
  const std::size_t mask = keys_.size() - 1;
  // Fibonacci hashing: heap addresses differ mostly in their middle bits.
  std::size_t place = std::size_t(key * 0x9E3779B97F4A7C15ull >> 32) & mask;
  while (keys_[place] != 0 && keys_[place] != key) place = (place + 1) & mask;
  return place;
}

void TrimmedNameSlots::growAddresses() {
  std::vector<AddressKey> oldKeys = std::exchange(keys_, std::vector<AddressKey>(keys_.size() * 2, 0));
  std::vector<int> oldSlots = std::exchange(slotAt_, std::vector<int>(slotAt_.size() * 2, 0));
  for (std::size_t k = 0; k < oldKeys.size(); ++k) {
    if (oldKeys[k] == 0) continue;
    const std::size_t place = placeOf(oldKeys[k]);
    keys_[place] = oldKeys[k];
    slotAt_[place] = oldSlots[k];
  }
}
