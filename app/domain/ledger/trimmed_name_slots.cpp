#include "domain/ledger/trimmed_name_slots.h"

#include <utility>

TrimmedNameSlots::TrimmedNameSlots(qsizetype expected) {
  std::size_t places = places_.size();
  while (places < std::size_t(expected) * 2) places *= 2;
  places_.assign(places, Place{});
  slotByName_.reserve(expected);
  names_.reserve(expected);
}

int TrimmedNameSlots::slotOf(const QString& name) {
  const bool keyed = name.size() <= longestKeyed && reinterpret_cast<std::uintptr_t>(name.constData()) >> 48 == 0;
  const AddressKey key = keyed ? keyOf(name.constData(), name.size()) : 0;
  std::size_t place = 0;
  if (keyed) {
    place = placeOf(key);
    if (places_[place].key != 0) return places_[place].slot;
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
  places_[place] = {.key = key, .slot = slot};
  // Kept at most half full, so that a probe ends after a step or two.
  if (++addressCount_ * 2 > places_.size()) growAddresses();
  return slot;
}

TrimmedNameSlots::AddressKey TrimmedNameSlots::keyOf(const QChar* chars, qsizetype length) {
  // Addresses below 2^48 (all of user space but with five-level paging), which leaves the low 16
  // bits for the length.
  return AddressKey(reinterpret_cast<std::uintptr_t>(chars)) << 16 | AddressKey(length);
}

std::size_t TrimmedNameSlots::placeOf(AddressKey key) const {
  const std::size_t mask = places_.size() - 1;
  // Fibonacci hashing: heap addresses differ mostly in their middle bits.
  std::size_t place = std::size_t(key * 0x9E3779B97F4A7C15ull >> 32) & mask;
  while (places_[place].key != 0 && places_[place].key != key) place = (place + 1) & mask;
  return place;
}

void TrimmedNameSlots::growAddresses() {
  const std::vector<Place> old = std::exchange(places_, std::vector<Place>(places_.size() * 2));
  for (const Place& known : old)
    if (known.key != 0) places_[placeOf(known.key)] = known;
}
