#include "domain/ledger/trimmed_name_slots.h"

#include <utility>

TrimmedNameSlots::TrimmedNameSlots(qsizetype expected) {
  std::size_t places = places_.size();
  while (places < std::size_t(expected) * 2) places *= 2;
  places_.assign(places, Place{});
  slotByName_.reserve(expected);
  names_.reserve(expected);
}

int TrimmedNameSlots::slotOfNew(const QString& name) {
  const bool isKeyed = keyed(name);
  const AddressKey key = isKeyed ? keyOf(name.constData(), name.size()) : 0;
  // Names are nearly always stored trimmed: such a name is kept as it is, with no trimmed copy made.
  const bool trimmedAlready = name.isEmpty() || (!name.front().isSpace() && !name.back().isSpace());
  QString trimmed = trimmedAlready ? name : name.trimmed();
  auto known = slotByName_.constFind(trimmed);
  const bool newName = known == slotByName_.cend();
  if (newName) {
    known = slotByName_.insert(trimmed, int(names_.size()));
    names_.append(std::move(trimmed));
  }
  const int slot = *known;
  if (!isKeyed) return slot;
  if (!newName && addressCount_ >= kAddressesPerName * std::size_t(names_.size()) + kAddressesAnyway) return slot;
  places_[placeOf(key)] = {.key = key, .slot = slot};
  // Kept at most half full, so that a probe ends after a step or two.
  if (++addressCount_ * 2 > places_.size()) growAddresses();
  return slot;
}

void TrimmedNameSlots::growAddresses() {
  const std::vector<Place> old = std::exchange(places_, std::vector<Place>(places_.size() * 2));
  for (const Place& known : old)
    if (known.key != 0) places_[placeOf(known.key)] = known;
}
